#pragma once

#include "core/db/runner.h"
#include "statsrun.h"

#include <QStringList>

// Pieces the statistics statements share. Internal to core/statistics.
namespace fm::statistics {

// " and <column> >= :from and <column> < :to" for the filter's days, the values added to
// `params` (the start of `from` and the start of the day after `to`).
QString PeriodCondition(const QString &column, const QDate &from, const QDate &to,
                        db::Params &params);

// "(:name0, :name1, ...)" for an in-list, the values added to `params`.
QString InList(const QString &name, const QStringList &values, db::Params &params);

// Runs a select and reads its rows, reporting the count read to `progress` every few rows.
// Cancelled when `progress` says so; Failed (told to the operator with `failure` as the
// general text) when the statement fails.
StatsTable ReadTable(Session &session, const QString &sql, const db::Params &params,
                     const Progress &progress);

// Tells the operator that a statement on the main database failed.
void TellFailure(Session &session, const QString &generic);

} // namespace fm::statistics
