#pragma once

#include "core/db/rowset.h"

#include <QDate>
#include <QString>

#include <functional>

namespace fm {
struct Session;
}

namespace fm::statistics {

// The filters of a statistics run. Both days count in full: the lines from the start of
// `from` up to, not including, the start of the day after `to`.
struct StatsFilter
{
    QDate from;
    QDate to;
    QString counterpart; // summaries: 对象 equals it; detail lists: 对象 contains it
    QString goods;       // summaries: 名称 equals it; detail lists: 名称 contains it
    QString salesman; // sales detail: the lines' 业务员; empty or "全部业务员" filters nothing
};

// Called while a run reads its rows, with the number read so far; returning false cancels
// the run. A statement already running finishes first, so a cancel takes effect between
// rows.
using Progress = std::function<bool(qsizetype rowsRead)>;

enum class RunOutcome { Done, Cancelled, Failed };

// The rows of a run and the text under them. A failed run has been told to the operator;
// a cancelled one has not (the operator asked for it).
struct StatsTable
{
    RunOutcome outcome = RunOutcome::Failed;
    db::RowSet rows;
    QString footer;

    bool done() const { return outcome == RunOutcome::Done; }
};

} // namespace fm::statistics
