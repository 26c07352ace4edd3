/*
 * Hands out document numbers that no posted, held or draft document uses yet, and keeps each
 * document type's sequence counter. DocumentNumberInUse checks 出入库集 and 临时开单集 on the main
 * connection, and also 临时开单集 on the print connection when there is one. Both number generators
 * keep stepping until that check finds the number free. NextDocumentNumber only reads the counter
 * row in 常用对象. SaveDocumentCounter writes it afterwards and never lowers the stored value.
 */
#include "numbering.h"

#include "core/db/runner.h"
#include "core/startup/session.h"

namespace fm {

namespace {

// The counter row's 对象类型 is the type name followed by 编号, so each document type keeps its own
// counter row in 常用对象.
QString CounterKey(const QString &type)
{
    return type + QStringLiteral("编号");
}

bool Found(db::Connection &connection, const QString &sql, const QString &number)
{
    // True when the query yields a first row for the number bound as :n.
    return db::RunSql(connection, sql, {{"n", number}}).next();
}

} // namespace

bool DocumentNumberInUse(Session &session, const QString &number)
{
    db::Connection &main = session.connections.MainConnection();
    if (Found(main, QStringLiteral("select ID from 出入库集 where 单据号 = :n"), number)
        || Found(main, QStringLiteral("select ID from 临时开单集 where 单号 = :n"), number))
        return true;
    // Draft copies live on the workstation.
    return session.connections.print
           && Found(session.connections.PrintConnection(),
                    QStringLiteral("select ID from 临时开单集 where 单号 = :n"), number);
}

QString NextTimeBasedNumber(Session &session, const QString &prefix)
{
    // Two documents made in one second would share a number; the next free second is
    // taken instead, so no held copy is ever replaced by another document.
    QDateTime time = session.ServerNow();
    QString number;
    do {
        // Each pass moves one second on, so when prefix plus the current second is taken, the
        // following second is tried, and so on until a free one turns up.
        number = prefix + time.toString(QStringLiteral("yyMMddhhmmss"));
        time = time.addSecs(1);
    } while (DocumentNumberInUse(session, number));
    return number;
}

DocumentNumber NextDocumentNumber(Session &session, const QString &type, const QString &prefix)
{
    DocumentNumber result;
    if (!session.settings.sequentialNumbers) {
        result.number = NextTimeBasedNumber(session, prefix);
        return result;
    }
    db::SqlRun counter = db::RunSql(session.connections.MainConnection(),
                                    QStringLiteral("select 值 from 常用对象 where 对象类型 = :t"),
                                    {{"t", CounterKey(type)}});
    // A type without a counter row starts from 0, so its first number uses sequence 1.
    int sequence = counter.next() ? counter.value(QStringLiteral("值")).toInt() : 0;
    // Releases the counter query before the loop runs its own queries on the main connection.
    counter = {};
    do {
        ++sequence;
        // The sequence is padded to eight digits: prefix "CG-" and sequence 42 give "CG-00000042".
        result.number = prefix + QStringLiteral("%1").arg(sequence, 8, 10, QLatin1Char('0'));
    } while (DocumentNumberInUse(session, result.number));
    // The sequence returned is the one actually used, after skipping any numbers already taken.
    result.sequence = sequence;
    return result;
}

bool SaveDocumentCounter(Session &session, const QString &type, int sequence)
{
    if (!session.settings.sequentialNumbers)
        return true;
    db::Connection &main = session.connections.MainConnection();
    const db::Params params{{"t", CounterKey(type)}, {"n", sequence}};
    // The case keeps the counter from going back: a stored 50 stays 50 when 42 is saved, while a
    // null or 41 becomes 42.
    db::SqlRun update =
        db::RunSql(main,
                   QStringLiteral("update 常用对象 set 值 = case when 值 is null or "
                                  "值 < :n then :n else 值 end where 对象类型 = :t"),
                   params);
    if (!update.ok())
        return false;
    // A matched row means the type already had a counter.
    if (update.rowsAffected() > 0)
        return true;
    // No counter row for the type yet, so one is inserted holding this sequence.
    return db::RunSql(main, QStringLiteral("insert into 常用对象 (对象类型, 值) values (:t, :n)"),
                      params)
        .ok();
}

} // namespace fm
