/*
 * Empties the data groups a caller picks by running a fixed list of SQL statements for each group
 * against the session's databases. StatementsOf maps a group to its statements, and DataGroups
 * fixes the order and the labels. InitialiseData walks DataGroups in that order and opens one
 * transaction per group over the main connection and the separate member connection. A statement
 * whose table is absent on its connection is skipped. The first failing statement or commit rolls
 * that group back, reports the failure through the session's prompter and stops, leaving the
 * groups before it emptied.
 */
#include "initialisation.h"

#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/startup/session.h"
#include "messages.h"

namespace fm::backup {

namespace {

namespace msg = backup::messages;

// The statements of a group; those on tables that older databases may lack are allowed to
// fail.
struct Statement
{
    // Decoded from UTF-8 and passed to db::TableExists on the statement's own connection; when
    // that table is absent, sql is not run at all.
    const char *table;
    const char *sql;
    bool members = false; // on the member connection
};

// A group with no case here falls through to the empty list, so InitialiseData opens and commits a
// transaction that runs nothing.
QList<Statement> StatementsOf(DataGroup group)
{
    switch (group) {
    case DataGroup::CompanyInfo:
        return {{"系统设置", "update 系统设置 set 公司名称 = '', 公司电话 = '', 公司地址 = ''"}};
    case DataGroup::Documents:
        return {{"出入库表", "delete from 出入库表"},
                {"出入库集", "delete from 出入库集"},
                {"仓库调拨", "delete from 仓库调拨"},
                {"配料集", "delete from 配料集"},
                {"销售排行", "delete from 销售排行"},
                {"投料表", "delete from 投料表"},
                {"配料表", "delete from 配料表"},
                {"留样记录", "delete from 留样记录"},
                {"检验记录", "delete from 检验记录"},
                {"不良品处理", "delete from 不良品处理"},
                {"不合格品销毁", "delete from 不合格品销毁"}};
    case DataGroup::Stock:
        return {{"库存", "delete from 库存"}, {"商品库", "delete from 商品库"}};
    case DataGroup::Finance:
        return {{"财务记录", "delete from 财务记录"},
                {"日常收支", "delete from 日常收支"},
                {"财务记录", "delete from 财务记录", true}};
    case DataGroup::Suppliers:
        return {{"供应商", "delete from 供应商"},
                {"对象管理", "delete from 对象管理 where 对象类型 = '供应商'"}};
    case DataGroup::Customers:
        return {{"顾客", "delete from 顾客"},
                {"对象管理", "delete from 对象管理 where 对象类型 = '顾客'", true}};
    case DataGroup::Goods:
        return {{"商品基本信息", "delete from 商品基本信息"},
                {"生产单位", "delete from 生产单位"},
                {"商品单位", "delete from 商品单位"},
                {"常用对象", "delete from 常用对象 where 对象类型 = '类别'"}};
    }
    return {};
}

} // namespace

// Function-local static, built once on the first call. Its order, not the order of the caller's
// list, decides which group InitialiseData empties first.
const QList<DataGroupInfo> &DataGroups()
{
    static const QList<DataGroupInfo> groups{
        {DataGroup::CompanyInfo, QStringLiteral("保留公司基本信息"), QStringLiteral("company")},
        {DataGroup::Documents, QStringLiteral("保留出入库记录"), QStringLiteral("documents")},
        {DataGroup::Stock, QStringLiteral("保留库存数据"), QStringLiteral("stock")},
        {DataGroup::Finance, QStringLiteral("保留财务信息"), QStringLiteral("finance")},
        {DataGroup::Suppliers, QStringLiteral("保留供应商基本信息"), QStringLiteral("suppliers")},
        {DataGroup::Customers, QStringLiteral("保留客户基本信息"), QStringLiteral("customers")},
        {DataGroup::Goods, QStringLiteral("保留商品基本信息"), QStringLiteral("goods")},
    };
    return groups;
}

bool InitialiseData(Session &session, const QList<DataGroup> &clear)
{
    db::Connection &main = session.connections.MainConnection();
    for (const DataGroupInfo &info : DataGroups()) {
        if (!clear.contains(info.group))
            continue;
        // Opened before any statement so the statements of both connections are rolled back
        // together. If it cannot start, done is false and the group fails without running
        // anything.
        db::Transaction transaction(main, session.connections.separateMember.get());
        bool done = transaction.isActive();
        for (const Statement &statement : StatementsOf(info.group)) {
            if (!done)
                break;
            db::Connection &connection =
                statement.members ? session.connections.MemberConnection() : main;
            // A table this database does not have is nothing to empty.
            if (!db::TableExists(connection, QString::fromUtf8(statement.table)))
                continue;
            // A false result stops the inner loop on its next turn, so the group's later
            // statements are not run.
            done = db::Run(connection, QString::fromUtf8(statement.sql));
        }
        // A commit that fails after every statement succeeded is handled the same way as a failing
        // statement.
        if (!done || !transaction.commit()) {
            transaction.rollback();
            // The message is taken from the main connection even when the failing statement ran on
            // the member connection.
            session.prompter->info(db::messages::LastFailureMessage(main), msg::kHintInfo);
            return false;
        }
    }
    // The in-memory company info is reset only after every chosen group committed, in step with
    // the blanked 系统设置 columns.
    if (clear.contains(DataGroup::CompanyInfo))
        session.company = {};
    session.prompter->info(msg::kInitialised, msg::kHintInfo);
    return true;
}

} // namespace fm::backup
