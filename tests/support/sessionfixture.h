#pragma once

#include "core/startup/session.h"
#include "recordingprompter.h"
#include "testdb.h"

namespace fm::test {

// A session over a fresh business database with the real schema: the program folder is a
// temporary folder and every message goes to a recording prompter. Test fixtures derive
// from it and seed what their cases need.
struct SessionFixture
{
    explicit SessionFixture(db::Dialect dialect = db::Dialect::Sqlite);

    TestDb testDb;
    RecordingPrompter prompter;
    Session session;

    db::Connection &main() { return session.connections.MainConnection(); }
};

} // namespace fm::test
