#include "upgrade.h"

#include "legacycounterparties.h"
#include "runner.h"
#include "transaction.h"

#include <functional>

namespace fm::db {

namespace {

const QString kFailed = QStringLiteral("失败: ");

bool RunStatements(Connection &connection, const QStringList &statements)
{
    for (const QString &statement : statements) {
        if (!RunSqlDirect(connection, statement))
            return false;
    }
    return true;
}

// One change, undone alone when it fails so the rest of the upgrade goes on.
void Apply(Connection &connection, const QStringList &statements, const QString &what,
           QStringList *actions)
{
    const bool ok =
        RunIgnoringFailure(connection, [&] { return RunStatements(connection, statements); });
    actions->append(ok ? what : kFailed + what);
}

void AddMissingColumns(Connection &connection, const TableDef &table, QStringList *actions)
{
    const QStringList existing = TableColumns(connection, table.name);
    for (const ColumnDef &column : table.columns) {
        if (existing.contains(column.name, Qt::CaseInsensitive))
            continue;
        const QString what = QStringLiteral("增加列 %1.%2").arg(table.name, column.name);
        const QString add = AddColumnStatement(table.name, column, connection.dialect());
        if (!add.isEmpty()) {
            Apply(connection, {add}, what, actions);
            continue;
        }
        // SQLite adds no key column by ALTER: the table is rebuilt with all its columns,
        // so the remaining missing ones come with it.
        Apply(connection, RebuildWithKeyStatements(table, existing, connection.dialect()), what,
              actions);
        return;
    }
}

bool AppliesTo(const TableDef &table, Database database, Dialect dialect)
{
    return table.database == database && (!table.postgresOnly || dialect == Dialect::Postgres);
}

QString StoredVersion(Connection &connection, const QString &table)
{
    if (!ColumnExists(connection, table, QStringLiteral("数据库版本")))
        return {};
    SqlRun run = RunSqlDirect(connection, QStringLiteral("select * from \"%1\"").arg(table));
    return run.next() ? run.value(QStringLiteral("数据库版本")).toString() : QString();
}

// Every row of the table carries the marker; the table is meant to hold one row only.
void StoreVersion(Connection &connection, const QString &table, const QString &version,
                  QStringList *actions)
{
    const QString sql = QStringLiteral("update \"%1\" set 数据库版本 = :v").arg(table);
    if (RunSqlDirect(connection, sql, {{QStringLiteral("v"), version}}).rowsAffected() > 0)
        actions->append(QStringLiteral("版本标记 %1 = %2").arg(table, version));
}

// Rows that two workstations could create twice before the unique indexes existed: stock
// rows of one identity become one with the quantities summed (in the row of the lowest ID),
// and of goods rows of one name the first stays. Runs before the indexes are created.
QStringList MergeDuplicateRows()
{
    QStringList sameIdentity;
    for (const IdentityPart &part : kStockRowIdentity) {
        const QString column = QString::fromUtf8(part.column);
        const QString empty = QString::fromUtf8(part.whenNull ? part.whenNull : "''");
        sameIdentity.append(
            QStringLiteral("coalesce(d.%1, %2) = coalesce(商品库.%1, %2)").arg(column, empty));
    }
    const QString identity = StockRowIdentity();
    return {
        QStringLiteral(
            "update 商品库 set 库存数量 = (select sum(d.库存数量) from 商品库 d where %1) "
            "where ID in (select min(ID) from 商品库 group by %2 having count(*) > 1)")
            .arg(sameIdentity.join(QStringLiteral(" and ")), identity),
        QStringLiteral(
            "delete from 商品库 where ID not in (select min(ID) from 商品库 group by %1)")
            .arg(identity),
        QStringLiteral("delete from 商品基本信息 where 名称 is not null and ID not in "
                       "(select min(ID) from 商品基本信息 group by 名称)"),
        // The goods name had a plain index before it became unique.
        QStringLiteral("drop index if exists \"ix_商品基本信息_名称\""),
    };
}

// Costs of lines entered in a secondary unit become costs per main unit, once: converted
// lines (and those whose inspection report number is "888") carry 退货数 = -1.
const QStringList kCostConversion = {
    QStringLiteral("update 出入库表 set 退货数=-1 where 检验报告号='888'"),
    QStringLiteral("update 出入库表 set 成本=成本/比率  where (比率<>0) and (比率<>1) and "
                   "(成本<>0) and (退货数=0)"),
    QStringLiteral("update 出入库表 set 退货数=-1 where (比率<>0) and (比率<>1) and (成本<>0) "
                   "and (退货数=0)"),
};

} // namespace

QStringList EnsureTables(Connection &connection, Database database,
                         const std::function<void(QStringList *)> &beforeIndexes)
{
    QStringList actions;
    for (const TableDef &table : SchemaTables()) {
        if (!AppliesTo(table, database, connection.dialect()))
            continue;
        if (TableExists(connection, table.name))
            AddMissingColumns(connection, table, &actions);
        else
            Apply(connection, {CreateTableStatement(table, connection.dialect())},
                  QStringLiteral("建表 %1").arg(table.name), &actions);
    }
    if (beforeIndexes)
        beforeIndexes(&actions);
    for (const TableDef &table : SchemaTables()) {
        if (!AppliesTo(table, database, connection.dialect()))
            continue;
        // A unique index that cannot be made (rows that still break it) is listed as failed
        // rather than passed over: the inserts that name it as their conflict target need it.
        for (const QString &index : CreateIndexStatements(table, connection.dialect())) {
            if (!RunIgnoringFailure(connection,
                                    [&] { return RunSqlDirect(connection, index).ok(); }))
                actions.append(kFailed + index);
        }
        // Only speed is lost without these; the failure is in the log.
        for (const QString &index : CreateSearchIndexStatements(table, connection.dialect()))
            RunIgnoringFailure(connection, [&] { return RunSqlDirect(connection, index).ok(); });
    }
    return actions;
}

QStringList UpgradePrintSchema(Connection &print, const QString &version)
{
    if (StoredVersion(print, QStringLiteral("前台设置")) == version)
        return {};
    Transaction transaction(print);
    QStringList actions = EnsureTables(print, Database::Print);
    StoreVersion(print, QStringLiteral("前台设置"), version, &actions);
    if (!transaction.commit())
        return {kFailed + QStringLiteral("打印数据库升级")};
    return actions;
}

QStringList UpgradeBusinessSchema(Connection &main, const QString &version)
{
    if (StoredVersion(main, QStringLiteral("系统设置")) == version)
        return {};
    Transaction transaction(main);
    QStringList actions = EnsureTables(main, Database::Business, [&](QStringList *done) {
        Apply(main, MergeDuplicateRows(), QStringLiteral("合并重复的库存行和商品"), done);
    });
    if (main.dialect() == Dialect::Postgres)
        Apply(main, {GetHuizongFunctionStatement()}, QStringLiteral("汇总函数 gethuizong"),
              &actions);
    Apply(main, kCostConversion, QStringLiteral("成本单位换算"), &actions);
    if (const int moved = MoveLegacyCounterparties(main); moved > 0)
        actions.append(QStringLiteral("往来单位移入对象管理: %1").arg(moved));
    StoreVersion(main, QStringLiteral("系统设置"), version, &actions);
    if (!transaction.commit())
        return {kFailed + QStringLiteral("业务数据库升级")};
    return actions;
}

QStringList UpgradeSchema(Connection &main, Connection &print, const QString &version)
{
    return UpgradePrintSchema(print, version) + UpgradeBusinessSchema(main, version);
}

QStringList SeedBusinessDatabase(Connection &main, const QString &administratorDigest)
{
    QStringList actions;
    auto isEmpty = [&](const QString &sql) { return !RunSqlDirect(main, sql).next(); };
    if (isEmpty(QStringLiteral("select 1 from 系统设置"))) {
        RunSqlDirect(main, QStringLiteral("insert into 系统设置 (公司名称, 公司电话, 公司地址, "
                                          "最后登陆号) values ('', '', '', '')"));
        actions.append(QStringLiteral("系统设置行"));
    }
    if (isEmpty(QStringLiteral("select 1 from 常用对象 where 对象类型 = '角色'"))) {
        RunSqlDirect(main, QStringLiteral("insert into 常用对象 (对象类型, 名称, 内容) "
                                          "values ('角色', '总经理', '全部权限')"));
        actions.append(QStringLiteral("角色 总经理"));
    }
    if (isEmpty(QStringLiteral("select 1 from 操作员"))) {
        RunSqlDirect(main,
                     QStringLiteral("insert into 操作员 (用户名, 密码, 姓名, 部门, 权限1, 权限2, "
                                    "操作仓库) values ('管理员', :p, '管理员', '', '总经理', "
                                    "'全部', '全部')"),
                     {{QStringLiteral("p"), administratorDigest}});
        actions.append(QStringLiteral("操作员 管理员"));
    }
    return actions;
}

QStringList SeedPrintDatabase(Connection &print)
{
    if (RunSqlDirect(print, QStringLiteral("select 1 from 前台设置")).next())
        return {};
    RunSqlDirect(print,
                 QStringLiteral("insert into 前台设置 (标题1, 标题2, 标题3, 脚注1, 脚注2, "
                                "脚注3, 自动打印, 商品编码位数, 条码秤识别码, "
                                "条码秤输出类型) values ('', '', '', '', '', '', :auto, 7, "
                                "'25', '金额')"),
                 {{QStringLiteral("auto"), false}});
    return {QStringLiteral("前台设置行")};
}

} // namespace fm::db
