/*
 * Builds the session a test runs in. The program folder lies under TestDb's temporary folder, the
 * main database of the chosen dialect gets the Business tables, and the recording prompter is
 * attached.
 */
#include "sessionfixture.h"

#include "core/db/upgrade.h"

namespace fm::test {

SessionFixture::SessionFixture(db::Dialect dialect)
    : session(ProgramFolder(testDb.folder()))
{
    session.connections.main = testDb.open(dialect, QStringLiteral("main"));
    db::EnsureTables(main(), db::Database::Business);
    session.prompter = &prompter;
}

QVariant SessionFixture::scalar(db::Connection &connection, const QString &sql,
                                const db::Params &params)
{
    db::SqlRun run = db::RunSql(connection, sql, params);
    return run.next() ? run.query()->value(0) : QVariant();
}

} // namespace fm::test
