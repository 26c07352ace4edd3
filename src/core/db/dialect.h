#pragma once

namespace fm::db {

// The SQL engine behind a connection. Local files are SQLite; the shared database of a
// multi-workstation installation is PostgreSQL. Statements are written once in the SQL
// both share; the few places that differ ask the connection's dialect.
enum class Dialect { Sqlite, Postgres };

} // namespace fm::db
