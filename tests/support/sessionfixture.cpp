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

} // namespace fm::test
