/*
 * Rewrites statements for each dialect and runs them on a Connection. RunSql and RunSqlDirect both
 * go through Execute. Execute takes the connection's cached adapted text and refuses work once the
 * engine ended the transaction. It runs schema statements unprepared and others through a cached
 * prepared query with bound values, records failures on the connection and journals successful
 * writes. RunSql then probes a failed PostgreSQL connection and calls its lost-server handler. The
 * rewrite helpers share QuotedMask so that text inside quotes is left alone, and SqlRun finishes
 * its query when dropped or replaced.
 */
#include "runner.h"

#include "dblog.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

namespace fm::db {

namespace {

// For every character: is it inside a quoted literal or identifier?
QList<bool> QuotedMask(const QString &sql)
{
    // A character is marked from its opening quote through the matching closing one; a quote of
    // the other kind inside is plain text and opens nothing.
    QList<bool> mask(sql.size(), false);
    QChar open;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (open.isNull() && (c == u'\'' || c == u'"')) {
            open = c;
            mask[i] = true;
        } else if (!open.isNull()) {
            mask[i] = true;
            if (c == open)
                open = QChar(); // a doubled quote closes and reopens: same outcome
        }
    }
    return mask;
}

// Replaces the matches of `pattern` that start outside quotes.
QString ReplaceUnquoted(const QString &sql, const QRegularExpression &pattern,
                        const std::function<QString(const QRegularExpressionMatch &)> &with)
{
    const QList<bool> quoted = QuotedMask(sql);
    QString result;
    qsizetype copied = 0;
    auto matches = pattern.globalMatch(sql);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // A match starting inside quotes is left in place; it is copied along with the text up to
        // the next kept match.
        if (quoted[match.capturedStart()])
            continue;
        result += sql.sliced(copied, match.capturedStart() - copied);
        result += with(match);
        copied = match.capturedEnd();
    }
    return result + sql.sliced(copied);
}

QString ReplaceJetDateLiterals(const QString &sql)
{
    // Only statements containing =#, <# or #) are touched, and then every # becomes a single
    // quote, so a value written between # signs turns into a quoted text.
    if (!sql.contains(u"=#") && !sql.contains(u"<#") && !sql.contains(u"#)"))
        return sql;
    QString result = sql;
    return result.replace(u'#', u'\'');
}

QString RemoveDeleteStar(const QString &sql)
{
    // Only these three spellings match; the star is dropped and the space kept, so "delete * from
    // t" becomes "delete  from t".
    static const QRegularExpression pattern(QStringLiteral("(delete|Delete|DELETE) \\*"));
    return ReplaceUnquoted(sql, pattern, [](const auto &m) { return m.captured(1) + u' '; });
}

QString TopToLimit(const QString &sql)
{
    // Only a top at the head of the statement is rewritten: "select top 5 名称 from t;" gives
    // "select 名称 from t limit 5". Trailing semicolons are dropped first because the limit must
    // come after the rest.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\s*select\\s+(?:distinct\\s+)?)top\\s+(\\d+)\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(sql);
    if (!match.hasMatch())
        return sql;
    QString rest = sql.sliced(match.capturedEnd()).trimmed();
    while (rest.endsWith(u';'))
        rest.chop(1);
    return match.captured(1) + rest + QStringLiteral(" limit ") + match.captured(2);
}

// SQLite has no row locks: a write transaction there holds the whole file from its start.
QString RemoveForUpdate(const QString &sql)
{
    // Matched only at the end of the statement, with an optional "of table" and semicolon; a match
    // starting inside quotes leaves the text whole.
    static const QRegularExpression pattern(
        QStringLiteral("\\s+for\\s+update(\\s+of\\s+[^\\s;]+)?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(sql);
    if (!match.hasMatch() || QuotedMask(sql)[match.capturedStart()])
        return sql;
    return sql.first(match.capturedStart());
}

QString LikeToIlike(const QString &sql)
{
    // Not the name of a placeholder (":like").
    static const QRegularExpression pattern(QStringLiteral("(?<!:)\\blike\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // PostgreSQL's like compares case-sensitively and ilike does not, which keeps the matching
    // SQLite gives for ASCII letters.
    return ReplaceUnquoted(sql, pattern, [](const auto &) { return QStringLiteral("ilike"); });
}

// Splits the arguments of a call whose "(" is at `open`; returns the index of its ")".
qsizetype CallArguments(const QString &sql, qsizetype open, QStringList *arguments)
{
    // Scanning starts at the "(" itself, which takes depth to 1, and commas count only at that
    // depth, so "adddays(d, f(a, b))" splits into "d" and "f(a, b)". A call that never closes
    // gives -1.
    const QList<bool> quoted = QuotedMask(sql);
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open; i < sql.size(); ++i) {
        if (quoted[i])
            continue;
        if (sql[i] == u'(') {
            ++depth;
        } else if (sql[i] == u')' && --depth == 0) {
            arguments->append(sql.sliced(start, i - start).trimmed());
            return i;
        } else if (sql[i] == u',' && depth == 1) {
            arguments->append(sql.sliced(start, i - start).trimmed());
            start = i + 1;
        }
    }
    return -1;
}

QString DateAddDays(const QString &date, const QString &days, Dialect dialect)
{
    // SQLite reads a modifier such as '2.5 days' from the concatenated text; PostgreSQL multiplies
    // a one-day interval by the count as float8, so fractional days keep their hours.
    if (dialect == Dialect::Sqlite)
        return QStringLiteral("datetime(%1, (%2) || ' days')").arg(date, days);
    return QStringLiteral("((%1)::timestamp + ((%2)::float8) * interval '1 day')").arg(date, days);
}

QString RewriteAddDays(QString sql, Dialect dialect)
{
    static const QRegularExpression pattern(QStringLiteral("\\badddays\\s*\\("),
                                            QRegularExpression::CaseInsensitiveOption);
    // The quote mask is rebuilt on each pass because a replacement shifts the text. After a
    // replacement the search resumes at its start, so an adddays call inside the arguments is
    // rewritten on the next pass.
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch match = pattern.match(sql, from);
        if (!match.hasMatch())
            return sql;
        from = match.capturedEnd();
        if (QuotedMask(sql)[match.capturedStart()])
            continue;
        QStringList arguments;
        const qsizetype close = CallArguments(sql, match.capturedEnd() - 1, &arguments);
        if (close < 0 || arguments.size() != 2)
            continue; // left as written: the engine reports the fault
        const QString replacement = DateAddDays(arguments[0], arguments[1], dialect);
        sql.replace(match.capturedStart(), close + 1 - match.capturedStart(), replacement);
        from = match.capturedStart();
    }
}

// SQLite keeps times as ISO text "yyyy-MM-dd HH:mm:ss", so that text order is time order.
QVariant BindableValue(const QVariant &value, Dialect dialect)
{
    // A QDate is written as midnight so that it compares as text with stored date-times; other
    // types, and all PostgreSQL values, pass through.
    if (dialect != Dialect::Sqlite)
        return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    default:
        return value;
    }
}

bool IsSchemaStatement(const QString &sql)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(create|alter|drop)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(sql).hasMatch();
}

// A failed statement alone does not tell a lost server from a bad statement; a trivial
// probe on the same connection does.
bool ServerIsLost(Connection &connection)
{
    // A closed connection is taken as lost without a probe. The probe is classified as PostgreSQL
    // because RunSql calls this only for that dialect.
    QSqlDatabase db = connection.database();
    if (!db.isOpen())
        return true;
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("select 1")))
        return false;
    return ClassifyFailure(probe.lastError(), Dialect::Postgres).kind == Failure::LostServer;
}

bool IsWriteStatement(const QString &sql)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(insert|update|delete)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(sql).hasMatch();
}

SqlRun Failed(Connection &connection, const QString &sql, std::shared_ptr<QSqlQuery> query,
              const QSqlError &error)
{
    // The bound values stay out of the log; only the connection name, the engine text and the
    // statement are written.
    connection.setFailure(ClassifyFailure(error, connection.dialect()));
    qCWarning(lcDb).noquote() << connection.name() << error.text() << "|" << sql;
    return SqlRun(std::move(query), false, error.text());
}

SqlRun Execute(Connection &connection, const QString &sql, const Params &params)
{
    const QString adapted = connection.adapted(sql);
    // Refused before anything reaches the driver, without counting a round trip or changing
    // lastFailure.
    if (connection.transactionLost())
        return SqlRun(nullptr, false, QStringLiteral("transaction already ended by the engine"));
    connection.countRoundTrip();
    std::shared_ptr<QSqlQuery> query;
    // Schema statements run as plain text, so `params` are not bound for them.
    if (IsSchemaStatement(adapted)) {
        // Not cached: a prepared plan outlives the structure it was made for.
        query = std::make_shared<QSqlQuery>(connection.database());
        if (!query->exec(adapted))
            return Failed(connection, adapted, query, query->lastError());
        return SqlRun(query, true, {});
    }
    QString error;
    query = connection.preparedQuery(adapted, &error);
    if (!query) {
        qCWarning(lcDb).noquote() << connection.name() << error << "|" << adapted;
        return SqlRun(nullptr, false, error);
    }
    // Each key is bound under its cached ":key" placeholder; on SQLite dates become ISO text
    // first.
    for (auto it = params.begin(); it != params.end(); ++it)
        query->bindValue(connection.placeholder(it.key()),
                         BindableValue(it.value(), connection.dialect()));
    if (!query->exec())
        return Failed(connection, adapted, query, query->lastError());
    qCDebug(lcDb).noquote() << connection.name() << adapted;
    // Only successful writes are journaled, with the statement as the caller wrote it rather than
    // its adapted text, and with the values as given.
    if (StatementJournal *journal = connection.journal(); journal && IsWriteStatement(adapted))
        journal->record(sql, params);
    return SqlRun(query, true, {});
}

} // namespace

QString AdaptStatement(const QString &sql, Dialect dialect)
{
    // The # step comes first so that the quote masks of the later steps see the literals it
    // creates; each dialect then gets its one specific step.
    QString adapted = ReplaceJetDateLiterals(sql);
    adapted = RemoveDeleteStar(adapted);
    adapted = TopToLimit(adapted);
    adapted = RewriteAddDays(adapted, dialect);
    if (dialect == Dialect::Postgres)
        adapted = LikeToIlike(adapted);
    else
        adapted = RemoveForUpdate(adapted);
    return adapted;
}

SqlRun::SqlRun(std::shared_ptr<QSqlQuery> query, bool ok, QString error)
    : m_query(std::move(query))
    , m_ok(ok)
    , m_error(std::move(error))
{}

SqlRun::~SqlRun()
{
    // Resets the statement so SQLite does not hold a read snapshot open, nor a write
    // statement that was not stepped to its end (which would block the commit).
    if (m_query)
        m_query->finish();
}

SqlRun &SqlRun::operator=(SqlRun &&other) noexcept
{
    if (this != &other) {
        // The old query is finished only when it is not the one moving in, so assigning a run that
        // holds the same query leaves that query open.
        if (m_query && m_query != other.m_query)
            m_query->finish();
        m_query = std::move(other.m_query);
        m_ok = other.m_ok;
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool SqlRun::next()
{
    // False for a failed run and for writes, so a read loop over them ends at once.
    return m_ok && m_query && m_query->isSelect() && m_query->next();
}

QVariant SqlRun::value(const QString &column) const
{
    if (!m_query)
        return {};
    // Looked up by name in the current record; an unknown column gives a null value.
    const int index = m_query->record().indexOf(column);
    return index < 0 ? QVariant() : m_query->value(index);
}

int SqlRun::rowsAffected() const
{
    return m_query ? m_query->numRowsAffected() : 0;
}

// No lost-server check on this path; TableExists and TableColumns use it.
SqlRun RunSqlDirect(Connection &connection, const QString &sql, const Params &params)
{
    return Execute(connection, sql, params);
}

SqlRun RunSql(Connection &connection, const QString &sql, const Params &params)
{
    SqlRun run = Execute(connection, sql, params);
    // The probe runs only for PostgreSQL with a handler set. It replaces the classified failure
    // with LostServer, and the failed run is still returned if the handler comes back.
    if (!run.ok() && connection.dialect() == Dialect::Postgres && connection.lostServerHandler()
        && ServerIsLost(connection)) {
        connection.setFailure({Failure::LostServer, run.error()});
        connection.lostServerHandler()();
    }
    return run;
}

std::optional<RowSet> QueryRows(Connection &connection, const QString &sql, const Params &params)
{
    SqlRun run = RunSql(connection, sql, params);
    if (!run.ok())
        return std::nullopt;
    RowSet rows;
    // A successful run always carries a query, so the dereference holds once ok() is true.
    QSqlQuery &query = *run.query();
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        rows.columns.append(record.fieldName(i));
    while (query.next()) {
        QVariantList values;
        for (int i = 0; i < record.count(); ++i)
            values.append(query.value(i));
        rows.rows.append(values);
    }
    return rows;
}

QStringList FirstColumnTexts(Connection &connection, const QString &sql, const Params &params)
{
    QStringList values;
    SqlRun run = RunSql(connection, sql, params);
    // A failed statement gives the same empty list as one that returns no rows.
    while (run.next())
        values.append(run.query()->value(0).toString());
    return values;
}

AddedValue AddAndReturn(Connection &connection, const QString &table, const QString &column,
                        double delta, const QString &where, const Params &params)
{
    // A null column counts as 0: with 结余 null and delta 5 the row gets 5, and 5 is returned. Table
    // and column names are quoted; `where` is spliced in as written and takes its values from
    // `params`.
    const QString sql = QStringLiteral("update \"%1\" set \"%2\" = coalesce(\"%2\", 0) + :delta "
                                       "where %3 returning \"%2\"")
                            .arg(table, column, where);
    Params bound = params;
    bound.insert(QStringLiteral("delta"), delta);
    SqlRun run = RunSql(connection, sql, bound);
    // Three outcomes: failed (ok false), no row matched (ok true, matched false), or the new value
    // from the first returned row.
    if (!run.ok())
        return {};
    if (!run.next())
        return {.ok = true};
    return {.ok = true, .matched = true, .value = run.value(column).toDouble()};
}

bool TableExists(Connection &connection, const QString &table)
{
    // Names compare case-insensitively on both engines; PostgreSQL looks only in the current
    // schema.
    const QString sql =
        connection.dialect() == Dialect::Sqlite
            ? QStringLiteral("select 1 from sqlite_master where type = 'table' "
                             "and lower(name) = lower(:t)")
            : QStringLiteral("select 1 from information_schema.tables where table_schema = "
                             "current_schema() and lower(table_name) = lower(:t)");
    return RunSqlDirect(connection, sql, {{QStringLiteral("t"), table}}).next();
}

QStringList TableColumns(Connection &connection, const QString &table)
{
    const QString sql =
        connection.dialect() == Dialect::Sqlite
            ? QStringLiteral("select name from pragma_table_info(:t) order by cid")
            : QStringLiteral("select column_name as name from information_schema.columns "
                             "where table_schema = current_schema() and lower(table_name) = "
                             "lower(:t) order by ordinal_position");
    QStringList columns;
    SqlRun run = RunSqlDirect(connection, sql, {{QStringLiteral("t"), table}});
    while (run.next())
        columns.append(run.value(QStringLiteral("name")).toString());
    return columns;
}

bool ColumnExists(Connection &connection, const QString &table, const QString &column)
{
    // A column is also reported missing when the table itself is absent, since the list is then
    // empty.
    return TableColumns(connection, table).contains(column, Qt::CaseInsensitive);
}

} // namespace fm::db
