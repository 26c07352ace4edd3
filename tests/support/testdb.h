#pragma once

#include "core/db/connection.h"

#include <QHash>
#include <QList>
#include <QTemporaryDir>

#include <memory>

namespace fm::test {

// Opens scratch databases for a test: SQLite files in a temporary folder always, and on
// the test run's PostgreSQL server (FOODMGR_TEST_PG) a schema of its own per connection,
// dropped again when the TestDb is destroyed.
class TestDb
{
public:
    TestDb();
    ~TestDb();

    // The engines this run can test: SQLite, plus PostgreSQL when a server is named.
    static QList<db::Dialect> Engines();

    // A new scratch database on the engine; null (with a test failure) when it cannot open.
    // On PostgreSQL `shareWith` opens a second connection on the same schema instead.
    std::unique_ptr<db::Connection> open(db::Dialect dialect, const QString &name,
                                         const db::Connection *shareWith = nullptr);

    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QStringList m_schemas;
    QHash<const db::Connection *, QString> m_schemaOf;
    int m_counter = 0;
};

// Adds the data column "dialect" and one row per engine of this run, for tests that run
// the same case on every engine.
void AddEngineRows();
// The same rows twice, with the columns "dialect" and "separateMembers": members in the
// business database, and members in a database of their own.
void AddEngineAndMemberRows();

} // namespace fm::test

Q_DECLARE_METATYPE(fm::db::Dialect)
