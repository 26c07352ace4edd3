#include "transaction.h"

#include <QSqlQuery>

namespace fm::db {

namespace {

bool Exec(Connection &connection, const QString &sql)
{
    QSqlQuery query(connection.database());
    return query.exec(sql);
}

bool Begin(Connection &connection)
{
    const QString sql = connection.dialect() == Dialect::Sqlite ? QStringLiteral("begin immediate")
                                                                : QStringLiteral("begin");
    return Exec(connection, sql);
}

} // namespace

Transaction::Transaction(Connection &main, Connection *member)
    : m_main(main)
    , m_member(member == &main ? nullptr : member)
{
    Q_ASSERT(!main.inTransaction());
    if (!Begin(m_main))
        return;
    ++m_main.m_transactionDepth;
    if (m_member && !Begin(*m_member)) {
        Exec(m_main, QStringLiteral("rollback"));
        --m_main.m_transactionDepth;
        return;
    }
    if (m_member)
        ++m_member->m_transactionDepth;
    m_active = true;
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    if (!Exec(m_main, QStringLiteral("commit"))) {
        rollback();
        return false;
    }
    --m_main.m_transactionDepth;
    // The main side is durable now; a member commit that fails is rolled back alone.
    const bool memberCommitted = !m_member || Exec(*m_member, QStringLiteral("commit"));
    if (m_member) {
        if (!memberCommitted)
            Exec(*m_member, QStringLiteral("rollback"));
        --m_member->m_transactionDepth;
    }
    m_active = false;
    return memberCommitted;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    if (m_main.inTransaction()) {
        Exec(m_main, QStringLiteral("rollback"));
        --m_main.m_transactionDepth;
    }
    if (m_member) {
        Exec(*m_member, QStringLiteral("rollback"));
        --m_member->m_transactionDepth;
    }
    m_active = false;
}

bool RunIgnoringFailure(Connection &connection, const std::function<bool()> &step)
{
    const QString name = QStringLiteral("step%1").arg(connection.nextSavepointNumber());
    if (!Exec(connection, QStringLiteral("savepoint ") + name))
        return step();
    const bool ok = step();
    if (!ok)
        Exec(connection, QStringLiteral("rollback to savepoint ") + name);
    Exec(connection, QStringLiteral("release savepoint ") + name);
    return ok;
}

} // namespace fm::db
