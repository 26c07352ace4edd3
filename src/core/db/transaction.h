#pragma once

#include "connection.h"

#include <functional>

namespace fm::db {

// A write transaction on the main connection and, when members live in a separate
// database, on the member connection too. It rolls back in its destructor unless
// committed, so every early return and every refusal leaves nothing behind. SQLite
// transactions start with BEGIN IMMEDIATE, so two programs on one file queue at the start
// instead of failing at their first write.
class Transaction
{
public:
    explicit Transaction(Connection &main, Connection *member = nullptr);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // False when a transaction could not be started on every connection.
    bool isActive() const { return m_active; }

    // Commits the main connection, then the member one. False when a commit failed; what
    // was not committed is rolled back.
    bool commit();
    void rollback();

private:
    Connection &m_main;
    Connection *m_member = nullptr;
    bool m_active = false;
};

// Runs `step` inside a savepoint of an open transaction. When the step fails (returns
// false) its changes are undone and the transaction stays usable, which PostgreSQL needs
// after any failed statement. Returns the step's result.
bool RunIgnoringFailure(Connection &connection, const std::function<bool()> &step);

} // namespace fm::db
