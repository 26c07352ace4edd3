#pragma once

#include "core/db/runner.h"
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

    // The first column of the first row of a select; null when there is none.
    QVariant scalar(db::Connection &connection, const QString &sql, const db::Params &params = {});
    QVariant scalar(const QString &sql, const db::Params &params = {})
    {
        return scalar(main(), sql, params);
    }
};

} // namespace fm::test
