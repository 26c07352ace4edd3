#include "connection.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace fm::db {

namespace {

// Writers wait this long for a lock held by another program on the same file.
constexpr int kBusyTimeoutMs = 10000;

bool RunPragmas(QSqlDatabase &db, QString *error)
{
    const QStringList pragmas = {
        QStringLiteral("pragma journal_mode=wal"),
        QStringLiteral("pragma synchronous=full"),
        QStringLiteral("pragma foreign_keys=off"),
    };
    QSqlQuery query(db);
    for (const QString &pragma : pragmas) {
        if (!query.exec(pragma)) {
            *error = query.lastError().text();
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

std::unique_ptr<Connection> Connection::OpenSqlite(const QString &name, const QString &path,
                                                   QString *error)
{
    std::unique_ptr<Connection> connection(new Connection(name, Dialect::Sqlite, path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        *error = db.lastError().text();
        return nullptr;
    }
    if (!RunPragmas(db, error))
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
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open()) {
        *error = db.lastError().text();
        return nullptr;
    }
    // "already exists, skipping" and the like are not worth a line on the console.
    QSqlQuery(db).exec(QStringLiteral("set client_min_messages to warning"));
    return connection;
}

std::shared_ptr<QSqlQuery> Connection::preparedQuery(const QString &sql, QString *error)
{
    // Statements built with varying filters would grow the cache without end: past the
    // limit, texts with no query in use are dropped.
    constexpr qsizetype kCacheLimit = 256;
    if (m_prepared.size() > kCacheLimit) {
        m_prepared.removeIf([](const auto &entry) {
            return std::all_of(entry.value().begin(), entry.value().end(),
                               [](const auto &query) { return query.use_count() == 1; });
        });
    }
    QList<std::shared_ptr<QSqlQuery>> &queries = m_prepared[sql];
    for (const auto &query : queries) {
        if (query.use_count() == 1)
            return query;
    }
    auto query = std::make_shared<QSqlQuery>(database());
    if (!query->prepare(sql)) {
        *error = query->lastError().text();
        return nullptr;
    }
    queries.append(query);
    return query;
}

} // namespace fm::db
