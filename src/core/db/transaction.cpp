/*
 * Runs a write transaction over a main connection and an optional second one, and replays member
 * writes that a failed commit left behind. The constructor begins on both connections, raises each
 * connection's transaction depth and, for a member database, installs its own journal on the
 * member connection so that writes there are recorded. At commit the journal is stored as pending
 * rows in the main database and marked applied in the member database. Then main commits first and
 * the member second, and a failed member commit replays the batch at once. The destructor rolls
 * back whatever was not committed. RunIgnoringFailure sets the connection's lost flag, which
 * commit reads.
 */
#include "transaction.h"

#include "dblog.h"
#include "runner.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace fm::db {

namespace {

// Closing statements (rollback) keep the failure that made them necessary as the one to tell.
enum class Keep { Failure, Cause };

// Sends the statement with no bound values. Keep::Cause leaves the failure the connection already
// holds in place. Every failure is logged either way.
bool Exec(Connection &connection, const QString &sql, Keep keep = Keep::Failure)
{
    connection.countRoundTrip();
    QSqlQuery query(connection.database());
    if (query.exec(sql))
        return true;
    if (keep == Keep::Failure)
        connection.setFailure(ClassifyFailure(query.lastError(), connection.dialect()));
    qCWarning(lcDb).noquote() << connection.name() << query.lastError().text() << "|" << sql;
    return false;
}

bool Begin(Connection &connection)
{
    // On SQLite, IMMEDIATE takes the write lock at the start instead of at the first write.
    const QString sql = connection.dialect() == Dialect::Sqlite ? QStringLiteral("begin immediate")
                                                                : QStringLiteral("begin");
    return Exec(connection, sql);
}

// Bound values survive the pending table as JSON with their type, so that dates stay dates
// and integers integers when the statement runs again.
QJsonObject ParamsToJson(const QVariantMap &params)
{
    // Each value is stored as [type, value]. Integers are stored as decimal text so that 64-bit
    // values survive JSON's double numbers: 9007199254740993 as a double would read back as …992.
    // Other types fall through as text, and a QDate comes back as a QDateTime at midnight.
    QJsonObject json;
    for (auto it = params.begin(); it != params.end(); ++it) {
        const QVariant &value = it.value();
        QString type = QStringLiteral("text");
        QJsonValue stored = value.toString();
        if (value.isNull()) {
            type = QStringLiteral("null");
            stored = QJsonValue();
        } else if (value.typeId() == QMetaType::Bool) {
            type = QStringLiteral("bool");
            stored = value.toBool();
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
            type = QStringLiteral("int");
            stored = QString::number(value.toLongLong());
        } else if (value.typeId() == QMetaType::Double) {
            type = QStringLiteral("double");
            stored = value.toDouble();
        } else if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
            type = QStringLiteral("time");
            stored = value.toDateTime().toString(Qt::ISODateWithMs);
        }
        json.insert(it.key(), QJsonArray{type, stored});
    }
    return json;
}

QVariantMap ParamsFromJson(const QString &text)
{
    QVariantMap params;
    // Text that is not a JSON object gives an empty object, so no values are bound.
    const QJsonObject json = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const QJsonArray pair = it.value().toArray();
        const QString type = pair.at(0).toString();
        const QJsonValue stored = pair.at(1);
        QVariant value;
        if (type == QLatin1String("null"))
            value = QVariant(QMetaType(QMetaType::QString));
        else if (type == QLatin1String("bool"))
            value = stored.toBool();
        else if (type == QLatin1String("int"))
            value = stored.toString().toLongLong();
        else if (type == QLatin1String("double"))
            value = stored.toDouble();
        else if (type == QLatin1String("time"))
            value = QDateTime::fromString(stored.toString(), Qt::ISODateWithMs);
        else
            value = stored.toString();
        params.insert(it.key(), value);
    }
    return params;
}

bool StorePending(Connection &main, const QString &batch, const StatementJournal &journal)
{
    const QDateTime now = QDateTime::currentDateTime();
    // 序号 counts from 1 in journal order, and replay orders by it. For example, three recorded
    // writes become rows 1, 2 and 3 under one batch and one time.
    int sequence = 0;
    for (const StatementJournal::Entry &entry : journal.entries()) {
        const QString params = QString::fromUtf8(
            QJsonDocument(ParamsToJson(entry.params)).toJson(QJsonDocument::Compact));
        if (!RunSql(main,
                    QStringLiteral("insert into 会员待办 (批次, 序号, 语句, 参数, 时间) values "
                                   "(:b, :i, :s, :p, :t)"),
                    {{QStringLiteral("b"), batch},
                     {QStringLiteral("i"), ++sequence},
                     {QStringLiteral("s"), entry.sql},
                     {QStringLiteral("p"), params},
                     {QStringLiteral("t"), now}}))
            return false;
    }
    return true;
}

bool MarkApplied(Connection &member, const QString &batch)
{
    return RunSql(
               member, QStringLiteral("insert into 会员已办 (批次, 时间) values (:b, :t)"),
               {{QStringLiteral("b"), batch}, {QStringLiteral("t"), QDateTime::currentDateTime()}})
        .ok();
}

bool DeletePending(Connection &main, const QString &batch)
{
    return RunSql(main, QStringLiteral("delete from 会员待办 where 批次 = :b"),
                  {{QStringLiteral("b"), batch}})
        .ok();
}

// One pending batch, applied in a member transaction of its own.
bool ApplyPendingBatch(Connection &main, Connection &member, const QString &batch)
{
    // The statements are read on main before the member transaction starts. That transaction is
    // opened with no second connection, so the replayed writes are not journaled again.
    const std::optional<RowSet> rows = QueryRows(
        main, QStringLiteral("select 语句, 参数 from 会员待办 where 批次 = :b order by 序号"),
        {{QStringLiteral("b"), batch}});
    if (!rows)
        return false;
    Transaction transaction(member);
    if (!transaction.isActive())
        return false;
    // The mark is checked inside the same member transaction that replays and marks, so a batch is
    // applied at most once.
    SqlRun marked = RunSql(member, QStringLiteral("select 1 from 会员已办 where 批次 = :b"),
                           {{QStringLiteral("b"), batch}});
    if (!marked.ok())
        return false;
    if (!marked.next()) {
        // Discards the check's result set before other statements and the commit run on the member
        // connection.
        marked = {};
        for (int row = 0; row < rows->rows.size(); ++row) {
            if (!RunSql(member, rows->value(row, QStringLiteral("语句")).toString(),
                        ParamsFromJson(rows->value(row, QStringLiteral("参数")).toString())))
                return false;
        }
        if (!MarkApplied(member, batch))
            return false;
    }
    marked = {};
    if (!transaction.commit())
        return false;
    qCInfo(lcDb).noquote() << "pending member changes applied:" << batch;
    // The result is ignored; the batch is already marked, so a leftover is only deleted next time.
    DeletePending(main, batch);
    return true;
}

} // namespace

// A second connection that is the main one counts as none. Only a Members second connection is
// journaled.
Transaction::Transaction(Connection &main, Connection *second, Second kind)
    : m_main(main)
    , m_member(second == &main ? nullptr : second)
    , m_journaled(m_member && kind == Second::Members)
{
    Q_ASSERT(!main.inTransaction());
    if (!Begin(m_main))
        return;
    ++m_main.m_transactionDepth;
    // When the member cannot begin, main is rolled back and its depth restored, and the
    // transaction stays inactive.
    if (m_member && !Begin(*m_member)) {
        Exec(m_main, QStringLiteral("rollback"), Keep::Cause);
        --m_main.m_transactionDepth;
        return;
    }
    if (m_member) {
        ++m_member->m_transactionDepth;
        if (m_journaled)
            m_member->m_journal = &m_journal;
    }
    m_active = true;
}

Transaction::~Transaction()
{
    // Does nothing after a commit, because m_active is then false.
    rollback();
}

void Transaction::detachJournal()
{
    // Clears the pointer only while it still refers to this transaction's journal.
    if (m_member && m_member->m_journal == &m_journal)
        m_member->m_journal = nullptr;
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    // A savepoint that could not be rolled back leaves the transaction in an unknown state, so
    // everything is rolled back.
    if (m_main.m_transactionLost || (m_member && m_member->m_transactionLost)) {
        rollback();
        return false;
    }
    // Detached first, so that MarkApplied's write on the member connection is not recorded into
    // the journal being stored.
    detachJournal();
    QString batch;
    if (m_journaled && m_journal.size() > 0) {
        batch = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!StorePending(m_main, batch, m_journal) || !MarkApplied(*m_member, batch)) {
            rollback();
            return false;
        }
    }
    if (!Exec(m_main, QStringLiteral("commit"))) {
        rollback();
        return false;
    }
    --m_main.m_transactionDepth;
    bool memberCommitted = true;
    // From here on main is committed and the call returns true. A Scratch second connection has no
    // batch, so its failed commit is not reported.
    if (m_member) {
        memberCommitted = Exec(*m_member, QStringLiteral("commit"));
        if (!memberCommitted)
            Exec(*m_member, QStringLiteral("rollback"), Keep::Cause);
        --m_member->m_transactionDepth;
    }
    m_active = false;
    if (batch.isEmpty())
        return true;
    if (memberCommitted) {
        // A leftover (the delete failing) is found marked at the next start and removed.
        DeletePending(m_main, batch);
        return true;
    }
    qCWarning(lcDb).noquote() << "member commit failed after the main commit; pending:" << batch;
    // Replays in a fresh member transaction; the rows stay pending if that fails too.
    m_memberPending = !ApplyPendingBatch(m_main, *m_member, batch);
    return true;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    detachJournal();
    m_main.m_transactionLost = false;
    if (m_member)
        m_member->m_transactionLost = false;
    // Main is rolled back only while it is still open.
    if (m_main.inTransaction()) {
        Exec(m_main, QStringLiteral("rollback"), Keep::Cause);
        --m_main.m_transactionDepth;
    }
    if (m_member) {
        Exec(*m_member, QStringLiteral("rollback"), Keep::Cause);
        --m_member->m_transactionDepth;
    }
    m_active = false;
}

bool SerialiseWriters(Connection &connection, const QString &key)
{
    if (connection.dialect() == Dialect::Sqlite)
        return true;
    // hashtext turns the key into the lock number, and the lock is released when the transaction
    // ends. Two keys that hash alike only queue each other more often.
    return RunSql(connection, QStringLiteral("select pg_advisory_xact_lock(hashtext(:key))"),
                  {{QStringLiteral("key"), key}})
        .ok();
}

bool RunIgnoringFailure(Connection &connection, const std::function<bool()> &step)
{
    // Alone, the step gets a transaction of its own: a failure halfway leaves nothing.
    if (!connection.inTransaction()) {
        Transaction transaction(connection);
        if (!transaction.isActive())
            return false;
        return step() && transaction.commit();
    }
    // Names are numbered per connection, so nested calls use different savepoints.
    const QString name = QStringLiteral("step%1").arg(connection.nextSavepointNumber());
    if (!Exec(connection, QStringLiteral("savepoint ") + name))
        return step();
    StatementJournal *journal = connection.journal();
    // The journal length before the step, so the entries of a failed step can be cut off.
    const qsizetype recorded = journal ? journal->size() : 0;
    const bool ok = step();
    if (!ok) {
        if (!Exec(connection, QStringLiteral("rollback to savepoint ") + name, Keep::Cause))
            connection.m_transactionLost = true;
        if (journal)
            journal->truncate(recorded); // undone, so not to be applied again either
    }
    // After a lost transaction there is no savepoint left to release.
    if (!connection.m_transactionLost)
        Exec(connection, QStringLiteral("release savepoint ") + name, Keep::Cause);
    return ok;
}

bool ApplyPendingMemberChanges(Connection &main, Connection &member)
{
    // One connection never gets a journal, so nothing can be pending.
    if (&main == &member)
        return true;
    // Batches are ordered by their first row's ID, which puts the oldest first.
    const std::optional<RowSet> batches = QueryRows(
        main,
        QStringLiteral("select 批次, min(ID) as 首行 from 会员待办 group by 批次 order by 首行"));
    if (!batches)
        return false;
    bool all = true;
    for (int row = 0; row < batches->rows.size(); ++row)
        all =
            ApplyPendingBatch(main, member, batches->value(row, QStringLiteral("批次")).toString())
            && all;
    return all;
}

} // namespace fm::db
