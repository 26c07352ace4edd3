/*
 * Opens scratch databases for tests. SQLite connections get a numbered file in the temporary
 * folder. PostgreSQL connections get a randomly named schema on the server named in the
 * environment, or reuse the schema recorded for shareWith. The destructor drops every recorded
 * schema over one cleanup connection. The row helpers fill QTest data tables with one row per
 * engine this run offers.
 */
#include "testdb.h"

#include "core/db/runner.h"
#include "testpgserver.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

namespace fm::test {

namespace {

db::ServerAddress TestServerAddress()
{
    const auto server = TestPgServerFromEnvironment();
    return {server->host, server->port, server->database, server->user, server->password};
}

bool Exec(db::Connection &connection, const QString &sql)
{
    QSqlQuery query(connection.database());
    return query.exec(sql);
}

} // namespace

TestDb::TestDb() = default;

TestDb::~TestDb()
{
    // Nothing was created on PostgreSQL, so no cleanup connection is opened.
    if (m_schemas.isEmpty())
        return;
    QString error;
    auto cleaner =
        db::Connection::OpenPostgres(QStringLiteral("testdb-cleanup"), TestServerAddress(), &error);
    if (cleaner)
        Exec(*cleaner, QStringLiteral("set client_min_messages to warning"));
    for (const QString &schema : std::as_const(m_schemas)) {
        // If the cleanup connection cannot open, the schemas stay on the server and no error is
        // reported.
        if (cleaner)
            Exec(*cleaner, QStringLiteral("drop schema if exists %1 cascade").arg(schema));
    }
}

void AddEngineRows()
{
    QTest::addColumn<db::Dialect>("dialect");
    for (const db::Dialect dialect : TestDb::Engines())
        QTest::newRow(dialect == db::Dialect::Sqlite ? "SQLite" : "PostgreSQL") << dialect;
}

void AddEngineAndMemberRows()
{
    QTest::addColumn<db::Dialect>("dialect");
    QTest::addColumn<bool>("separateMembers");
    for (const db::Dialect dialect : TestDb::Engines()) {
        const char *engine = dialect == db::Dialect::Sqlite ? "SQLite" : "PostgreSQL";
        // Each engine gives two rows, for example "SQLite" with false and "SQLite, members apart"
        // with true.
        QTest::addRow("%s", engine) << dialect << false;
        QTest::addRow("%s, members apart", engine) << dialect << true;
    }
}

QList<db::Dialect> TestDb::Engines()
{
    QList<db::Dialect> engines{db::Dialect::Sqlite};
    if (TestPgServerFromEnvironment())
        engines.append(db::Dialect::Postgres);
    return engines;
}

std::unique_ptr<db::Connection> TestDb::open(db::Dialect dialect, const QString &name,
                                             const db::Connection *shareWith)
{
    QString error;
    std::unique_ptr<db::Connection> connection;
    if (dialect == db::Dialect::Sqlite) {
        // On SQLite, shareWith reopens the same file. Otherwise the counter names a new file:
        // db1.sdb, then db2.sdb, and so on.
        const QString file = shareWith
                                 ? shareWith->location()
                                 : m_dir.filePath(QStringLiteral("db%1.sdb").arg(++m_counter));
        connection = db::Connection::OpenSqlite(name, file, &error);
    } else {
        connection = db::Connection::OpenPostgres(name, TestServerAddress(), &error);
        if (connection) {
            // With no shareWith, or one that was never recorded, the lookup is empty and a new
            // schema is made.
            QString schema = m_schemaOf.value(shareWith);
            if (schema.isEmpty()) {
                // The name is "t", a random number, "_" and the counter, so it stays unique within
                // a run and is unlikely to clash with other runs on the same server.
                schema = QStringLiteral("t%1_%2")
                             .arg(QRandomGenerator::global()->generate())
                             .arg(++m_counter);
                Exec(*connection, QStringLiteral("create schema ") + schema);
                m_schemas.append(schema);
            }
            // Unqualified table names now resolve in this schema, so the program's SQL runs
            // unchanged inside it.
            Exec(*connection, QStringLiteral("set search_path to ") + schema);
            // The schema is recorded by connection pointer, so a later open with shareWith set to
            // this connection joins the same schema.
            m_schemaOf.insert(connection.get(), schema);
        }
    }
    // A failed open fails the test and still returns null, so callers must not dereference the
    // result unchecked.
    if (!connection)
        QTest::qFail(qPrintable(QStringLiteral("cannot open test database: ") + error), __FILE__,
                     __LINE__);
    return connection;
}

} // namespace fm::test
