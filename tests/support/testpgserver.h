#pragma once

#include <QString>

#include <optional>

namespace fm::test {

// The throwaway PostgreSQL server of the test run, named by FOODMGR_TEST_PG in libpq
// keyword form ("host=127.0.0.1 port=54321 user=postgres dbname=postgres"). Empty when
// the variable is unset: database tests then run on SQLite only.
struct TestPgServer
{
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;
};

std::optional<TestPgServer> TestPgServerFromEnvironment();

} // namespace fm::test
