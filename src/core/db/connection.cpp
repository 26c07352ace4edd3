#include "connection.h"

#include "dblog.h"
#include "runner.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

// With QtWarningMsg as the default level, debug and info messages of fm.db stay off unless logging
// rules turn them on.
Q_LOGGING_CATEGORY(lcDb, "fm.db", QtWarningMsg)

namespace fm::db {

namespace {

// SQLite primary result codes (the low byte of an extended code).
enum SqliteCode {
    kSqliteBusy = 5,
    kSqliteLocked = 6,
    kSqliteReadOnly = 8,
    kSqliteIoError = 10,
    kSqliteCorrupt = 11,
    kSqliteFull = 13,
    kSqliteCantOpen = 14,
    kSqliteConstraint = 19,
    kSqliteNotADatabase = 26,
};

Failure SqliteFailure(const QSqlError &error)
{
    bool ok = false;
    // Only the low byte is compared, so an extended code such as 2067 (2067 & 0xff = 19) falls
    // into the constraint case.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    const QString text = error.databaseText();
    if (ok) {
        switch (code) {
        case kSqliteBusy:
        case kSqliteLocked:
            return Failure::Busy;
        case kSqliteReadOnly:
            return Failure::ReadOnly;
        case kSqliteFull:
            return Failure::DiskFull;
        case kSqliteCorrupt:
        case kSqliteNotADatabase:
            return Failure::Damaged;
        case kSqliteConstraint:
            // A constraint failure counts as a duplicate only for unique and primary keys; others,
            // such as NOT NULL or CHECK, stay Other.
            if (text.contains(QLatin1String("UNIQUE")) || text.contains(QLatin1String("PRIMARY")))
                return Failure::Duplicate;
            return Failure::Other;
        case kSqliteCantOpen:
        case kSqliteIoError:
            return Failure::ReadOnly;
        default:
            break;
        }
    }
    // Drivers that report no code still carry the engine's text.
    if (text.contains(QLatin1String("UNIQUE constraint failed")))
        return Failure::Duplicate;
    if (text.contains(QLatin1String("disk is full")))
        return Failure::DiskFull;
    if (text.contains(QLatin1String("readonly database")))
        return Failure::ReadOnly;
    if (text.contains(QLatin1String("not a database")) || text.contains(QLatin1String("malformed")))
        return Failure::Damaged;
    return Failure::Other;
}

Failure PostgresFailure(const QSqlError &error)
{
    const QString state = error.nativeErrorCode();
    if (state == QLatin1String("23505"))
        return Failure::Duplicate;
    if (state == QLatin1String("53100"))
        return Failure::DiskFull;
    if (state == QLatin1String("25006"))
        return Failure::ReadOnly;
    if (state == QLatin1String("22001"))
        return Failure::TooLong;
    if (state == QLatin1String("40P01") || state == QLatin1String("40001"))
        return Failure::Conflict;
    if (state == QLatin1String("55P03"))
        return Failure::Busy;
    // An error with no SQLSTATE at all, a class 08 connection code or a 57P code is taken to mean
    // the server is gone.
    if (state.isEmpty() || state.startsWith(QLatin1String("08"))
        || state.startsWith(QLatin1String("57P")))
        return Failure::LostServer;
    return Failure::Other;
}

// Writers wait this long for a lock held by another program on the same file.
constexpr int kBusyTimeoutMs = 10000;

// The pragmas, then one read of the schema page: a file that is not a database or whose
// first pages are damaged fails here rather than in the middle of the first posting.
bool PrepareSqlite(QSqlDatabase &db, const QString &synchronous, QString *error, Failure *failure)
{
    const QStringList statements = {
        QStringLiteral("pragma journal_mode=wal"),
        QStringLiteral("pragma synchronous=") + synchronous,
        QStringLiteral("pragma foreign_keys=off"),
        QStringLiteral("select count(*) from sqlite_master"),
    };
    QSqlQuery query(db);
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            *error = query.lastError().text();
            if (failure)
                *failure = SqliteFailure(query.lastError());
            qCWarning(lcDb).noquote() << db.databaseName() << error << "|" << statement;
            return false;
        }
    }
    return true;
}

} // namespace

Connection::Connection(QString name, Dialect dialect, QString location)
    : m_name(std::move(name))
    , m_dialect(dialect)
    , m_location(std::move(location))
{}

Connection::~Connection()
{
    // The cached queries are dropped first, and the QSqlDatabase copy lives only in the inner
    // scope, so no handle of the connection remains when removeDatabase is called.
    m_prepared.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

// Any dialect other than Sqlite is classified with the PostgreSQL state codes.
FailureInfo ClassifyFailure(const QSqlError &error, Dialect dialect)
{
    return {dialect == Dialect::Sqlite ? SqliteFailure(error) : PostgresFailure(error),
            error.text()};
}

std::unique_ptr<Connection> Connection::OpenSqlite(const QString &name, const QString &path,
                                                   QString *error, Failure *failure,
                                                   const QString &synchronous)
{
    // The Connection exists before the name is registered, so each early return below destroys it,
    // and its destructor removes the registration again.
    std::unique_ptr<Connection> connection(new Connection(name, Dialect::Sqlite, path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    // SQLite then retries a file locked by another program for up to 10 seconds before it reports
    // busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        *error = db.lastError().text();
        if (failure)
            *failure = SqliteFailure(db.lastError());
        qCWarning(lcDb).noquote() << "cannot open" << path << *error;
        return nullptr;
    }
    if (!PrepareSqlite(db, synchronous, error, failure))
        return nullptr;
    return connection;
}

std::unique_ptr<Connection> Connection::OpenPostgres(const QString &name,
                                                     const ServerAddress &address, QString *error)
{
    const QString location =
        QStringLiteral("%1:%2/%3").arg(address.host).arg(address.port).arg(address.database);
    std::unique_ptr<Connection> connection(new Connection(name, Dialect::Postgres, location));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(address.user);
    db.setPassword(address.password);
    // libpq gives up on an unreachable server after 10 seconds instead of letting open() wait
    // without limit.
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open()) {
        *error = db.lastError().text();
        qCWarning(lcDb).noquote() << "cannot connect to" << location << *error;
        return nullptr;
    }
    // "already exists, skipping" and the like are not worth a line on the console.
    QSqlQuery(db).exec(QStringLiteral("set client_min_messages to warning"));
    return connection;
}

QString Connection::adapted(const QString &sql)
{
    const auto found = m_adapted.constFind(sql);
    if (found != m_adapted.constEnd())
        return *found;
    // Statements built with varying filters would grow the cache without end.
    if (m_adapted.size() > 1024)
        m_adapted.clear();
    // At 1025 entries the next new text clears the whole cache, which then holds only that text; a
    // repeated text costs one lookup.
    return *m_adapted.insert(sql, AdaptStatement(sql, m_dialect));
}

QString Connection::placeholder(const QString &key)
{
    const auto found = m_placeholders.constFind(key);
    if (found != m_placeholders.constEnd())
        return *found;
    // Placeholder names are ':' plus the key, so "id" gives ":id"; this cache has no limit.
    return *m_placeholders.insert(key, u':' + key);
}

std::shared_ptr<QSqlQuery> Connection::preparedQuery(const QString &sql, QString *error)
{
    // Statements built with varying filters would grow the cache without end: past the
    // limit, texts with no query in use are dropped.
    constexpr qsizetype kCacheLimit = 256;
    // Pruning drops whole texts, including ones whose list is empty, and runs before
    // m_prepared[sql] is taken, so the reference below stays valid.
    if (m_prepared.size() > kCacheLimit) {
        m_prepared.removeIf([](const auto &entry) {
            return std::all_of(entry.value().begin(), entry.value().end(),
                               [](const auto &query) { return query.use_count() == 1; });
        });
    }
    QList<std::shared_ptr<QSqlQuery>> &queries = m_prepared[sql];
    for (const auto &query : queries) {
        // A use count of 1 means only the cache holds the query, so it is free; while a caller
        // still holds one, a second query with the same text is prepared.
        if (query.use_count() == 1)
            return query;
    }
    auto query = std::make_shared<QSqlQuery>(database());
    // Rows are only ever read forwards; the driver then keeps one row, not all of them.
    query->setForwardOnly(true);
    // A query that fails to prepare is not cached, and its classified failure is kept in
    // m_lastFailure for the caller.
    if (!query->prepare(sql)) {
        *error = query->lastError().text();
        m_lastFailure = ClassifyFailure(query->lastError(), m_dialect);
        return nullptr;
    }
    queries.append(query);
    return query;
}

} // namespace fm::db
