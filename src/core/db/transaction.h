#pragma once

#include "connection.h"

#include <functional>

namespace fm::db {

// A write transaction on the main connection and, when members live in a separate
// database, on the member connection too. It rolls back in its destructor unless
// committed, so every early return and every refusal leaves nothing behind. SQLite
// transactions start with BEGIN IMMEDIATE, so two programs on one file queue at the start
// instead of failing at their first write.
//
// Two databases cannot commit as one. So that a change is never half done, the writes the
// transaction runs on a separate member database are recorded, and at commit they are
// stored as pending rows (会员待办) in the main transaction while the member transaction
// marks its batch as applied (会员已办). The main side commits first. When the member
// commit then fails, the pending rows are applied again at once and, failing that, at the
// next start (ApplyPendingMemberChanges); the mark makes a second application change
// nothing.
class Transaction
{
public:
    // What the second connection holds: the members, whose changes must never be lost
    // between the commits, or a workstation's scratch copies, committed after the main side
    // without that care.
    enum class Second { Members, Scratch };

    explicit Transaction(Connection &main, Connection *second = nullptr,
                         Second kind = Second::Members);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // False when a transaction could not be started on every connection.
    bool isActive() const { return m_active; }

    // Commits the main connection, then the member one. True once the main side is
    // committed; false when it was not, and everything was rolled back.
    bool commit();
    // After a true commit: the member side could not be committed, its changes wait in the
    // main database to be applied.
    bool memberPending() const { return m_memberPending; }
    void rollback();

private:
    void detachJournal();

    Connection &m_main;
    Connection *m_member = nullptr;
    bool m_journaled = false;
    StatementJournal m_journal;
    bool m_active = false;
    bool m_memberPending = false;
};

// Runs `step` inside a savepoint of an open transaction, or in a transaction of its own
// when none is open. When the step fails (returns false) its changes are undone and an
// open transaction stays usable, which PostgreSQL needs after any failed statement.
// Returns the step's result.
bool RunIgnoringFailure(Connection &connection, const std::function<bool()> &step);

// Queues the open transaction behind every other transaction that named the same `key`,
// until it ends, so that a check and the write that depends on it (a number that must still
// be free) are one step for every workstation. PostgreSQL takes a transaction-level
// advisory lock on the key (others reading and writing without it go on); SQLite's write
// transaction holds the whole file already. False when the lock failed.
bool SerialiseWriters(Connection &connection, const QString &key);

// Applies the member changes that commits left pending, oldest first, each batch in one
// member transaction together with its mark; a batch already marked is only removed from
// the pending rows. True when nothing is left pending.
bool ApplyPendingMemberChanges(Connection &main, Connection &member);

} // namespace fm::db
