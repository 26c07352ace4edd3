/*
 * Builds the pieces the statistics statements share: a date condition and an in-list, whose values
 * go into the caller's named parameters, and a reader that runs a select into a StatsTable.
 * ReadTable reports progress between rows and stops on a cancel. On a failed statement it leaves
 * the table's default Failed outcome and tells the operator through TellFailure.
 */
#include "statementparts.h"

#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/startup/session.h"
#include "messages.h"

#include <QSqlRecord>

namespace fm::statistics {

namespace {

// Rows read between two progress reports: often enough for a moving bar, rarely enough to
// cost nothing beside the reading.
constexpr qsizetype kProgressStride = 256;

} // namespace

QString PeriodCondition(const QString &column, const QDate &from, const QDate &to,
                        db::Params &params)
{
    // The range is half-open: a filter from and to the same day binds that day's midnight and the
    // next day's midnight, so every time of that day counts exactly once.
    params.insert(QStringLiteral("from"), QDateTime(from, QTime(0, 0)));
    params.insert(QStringLiteral("to"), QDateTime(to.addDays(1), QTime(0, 0)));
    return QStringLiteral(" and %1 >= :from and %1 < :to").arg(column);
}

QString InList(const QString &name, const QStringList &values, db::Params &params)
{
    // Placeholders carry the colon and parameter keys do not, so three values under "type" give
    // "(:type0, :type1, :type2)" and keys type0 to type2. An empty list gives "()".
    QStringList placeholders;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString placeholder = name + QString::number(i);
        placeholders.append(u':' + placeholder);
        params.insert(placeholder, values[i]);
    }
    return u'(' + placeholders.join(QStringLiteral(", ")) + u')';
}

StatsTable ReadTable(Session &session, const QString &sql, const db::Params &params,
                     const Progress &progress)
{
    StatsTable table;
    // Asked once before the statement runs, so a cancel at this point skips the statement
    // entirely.
    if (progress && !progress(0)) {
        table.outcome = RunOutcome::Cancelled;
        return table;
    }
    db::SqlRun run = db::RunSql(session.connections.MainConnection(), sql, params);
    if (!run.ok()) {
        TellFailure(session, messages::kStatisticsFailed);
        return table;
    }
    const QSqlRecord record = run.query()->record();
    for (int column = 0; column < record.count(); ++column)
        table.rows.columns.append(record.fieldName(column));
    while (run.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int column = 0; column < record.count(); ++column)
            row.append(run.query()->value(column));
        table.rows.rows.append(std::move(row));
        // Reported only at each 256th row. Rows read before a cancel stay in the table, but its
        // outcome says Cancelled.
        if (progress && table.rows.rows.size() % kProgressStride == 0
            && !progress(table.rows.rows.size())) {
            table.outcome = RunOutcome::Cancelled;
            return table;
        }
    }
    table.outcome = RunOutcome::Done;
    return table;
}

void TellFailure(Session &session, const QString &generic)
{
    db::Connection &main = session.connections.MainConnection();
    session.prompter->info(
        db::messages::FailureMessage(main.lastFailure(), main.location(), generic),
        messages::kHint);
}

} // namespace fm::statistics
