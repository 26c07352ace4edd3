/*
 * Drives UpgradeSchema on throwaway databases and checks both the resulting tables and the list of
 * action strings it returns. Most tests build a seeded pair of business ("main") and print
 * connections through NewInstallation, and run once per engine row from AddEngineRows. The tests
 * cover reruns at the same version, duplicate rows merged before unique indexes return, a cost
 * conversion that must not repeat, and counterparties moved out of the legacy 顾客 and 供应商 tables.
 * In the actions list, an entry starting with 失败 marks a failure and one starting with 建表 marks a
 * table creation. olderDatabaseGainsColumnsAndKeepsRows builds an old layout by hand on SQLite
 * only.
 */
#include "core/db/legacycounterparties.h"
#include "core/db/runner.h"
#include "core/db/schema.h"
#include "core/db/upgrade.h"
#include "testdb.h"

#include <QTest>

using namespace fm;
using namespace fm::db;

namespace {

// A business and a print database upgraded and seeded as a new installation has them.
struct Installation
{
    // Holds the tables SchemaTables assigns to Database::Business.
    std::unique_ptr<Connection> main;
    // Holds the tables SchemaTables assigns to Database::Print.
    std::unique_ptr<Connection> print;
};

Installation NewInstallation(test::TestDb &testDb, Dialect dialect)
{
    Installation installation{testDb.open(dialect, "main"), testDb.open(dialect, "print")};
    // Seeding needs the tables this first call creates. The second call then runs over the seeded
    // rows, so a third call at "1.0" is expected to report nothing.
    UpgradeSchema(*installation.main, *installation.print, "1.0");
    SeedBusinessDatabase(*installation.main, "digest");
    SeedPrintDatabase(*installation.print);
    UpgradeSchema(*installation.main, *installation.print, "1.0");
    return installation;
}

double Cost(Connection &db, const QString &number)
{
    // A missing row returns -999, which no expected cost uses, so it fails the comparison instead
    // of passing as 0.
    SqlRun run = RunSql(db, "select 成本 from 出入库表 where 单据编号 = :n", {{"n", number}});
    return run.next() ? run.value("成本").toDouble() : -999;
}

} // namespace

class TstUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void engines_data();
    void newDatabaseHasTheWholeModel_data() { engines_data(); }
    void newDatabaseHasTheWholeModel();
    void sameVersionRunsNothing_data() { engines_data(); }
    void sameVersionRunsNothing();
    void costConversionRunsOnce_data() { engines_data(); }
    void costConversionRunsOnce();
    void duplicatesMergedBeforeUniqueIndexes_data() { engines_data(); }
    void duplicatesMergedBeforeUniqueIndexes();
    void olderDatabaseGainsColumnsAndKeepsRows();
    void legacyCounterpartiesMovedOnce_data() { engines_data(); }
    void legacyCounterpartiesMovedOnce();
};

void TstUpgrade::engines_data()
{
    test::AddEngineRows();
}

void TstUpgrade::newDatabaseHasTheWholeModel()
{
    QFETCH(fm::db::Dialect, dialect);
    test::TestDb testDb;
    Installation installation = NewInstallation(testDb, dialect);
    for (const TableDef &table : SchemaTables()) {
        // Tables that belong to neither database are skipped.
        Connection *db = table.database == Database::Business ? installation.main.get()
                         : table.database == Database::Print  ? installation.print.get()
                                                              : nullptr;
        if (!db)
            continue;
        // On SQLite a postgresOnly table must be absent rather than present with its columns.
        if (table.postgresOnly && dialect == Dialect::Sqlite) {
            QVERIFY2(!TableExists(*db, table.name), qPrintable(table.name));
            continue;
        }
        const QStringList columns = TableColumns(*db, table.name);
        // The match ignores case because the engine may report a column name in a different case
        // than ColumnDef spells it.
        for (const ColumnDef &column : table.columns)
            QVERIFY2(columns.contains(column.name, Qt::CaseInsensitive),
                     qPrintable(table.name + "." + column.name));
    }
    // Compares the defaults that seeding writes into the first operator row and the first 前台设置
    // row.
    SqlRun operatorRow = RunSql(*installation.main, "select * from 操作员");
    QVERIFY(operatorRow.next());
    QCOMPARE(operatorRow.value("用户名").toString(), QStringLiteral("管理员"));
    QCOMPARE(operatorRow.value("权限1").toString(), QStringLiteral("总经理"));
    SqlRun counter = RunSql(*installation.print, "select * from 前台设置");
    QVERIFY(counter.next());
    QCOMPARE(counter.value("商品编码位数").toInt(), 7);
    QCOMPARE(counter.value("条码秤识别码").toString(), QStringLiteral("25"));
    QCOMPARE(counter.value("数据库版本").toString(), QStringLiteral("1.0"));
    // gethuizong is only checked on PostgreSQL, and only for returning at least one row for the
    // date.
    if (dialect == Dialect::Postgres)
        QVERIFY(
            RunSql(*installation.main, "select * from gethuizong(:d)", {{"d", QDate(2026, 12, 13)}})
                .next());
}

void TstUpgrade::sameVersionRunsNothing()
{
    QFETCH(fm::db::Dialect, dialect);
    test::TestDb testDb;
    Installation installation = NewInstallation(testDb, dialect);
    // Rerunning at the stored version must return an empty action list.
    QCOMPARE(UpgradeSchema(*installation.main, *installation.print, "1.0"), QStringList());
    // A new version with nothing to change only stores the markers.
    const QStringList actions = UpgradeSchema(*installation.main, *installation.print, "1.1");
    QVERIFY2(
        std::none_of(actions.begin(), actions.end(),
                     [](const QString &a) { return a.startsWith("失败") || a.startsWith("建表"); }),
        qPrintable(actions.join('\n')));
    QVERIFY(actions.contains("版本标记 系统设置 = 1.1"));
    QVERIFY(actions.contains("版本标记 前台设置 = 1.1"));
}

// Rows two workstations made twice before the indexes were unique: one stock row per
// identity (an absent and an empty batch are the same) with the quantities summed, one
// goods per name; then the indexes hold.
void TstUpgrade::duplicatesMergedBeforeUniqueIndexes()
{
    // Expected result in order of 名称 then 库存数量: 大米 first, then the 面粉 row with batch B1 alone (5),
    // then the 面粉 rows with null and '' batches merged (3 + 4 = 7).
    QFETCH(fm::db::Dialect, dialect);
    test::TestDb testDb;
    Installation installation = NewInstallation(testDb, dialect);
    Connection &main = *installation.main;
    // Dropping both unique indexes lets the duplicates below be inserted, as an older database
    // could hold them.
    QVERIFY(RunSql(main, "drop index \"ux_商品库_identity\""));
    QVERIFY(RunSql(main, "drop index \"ux_商品基本信息_名称\""));
    for (const char *sql : {
             "insert into 商品基本信息 (名称, 编码) values ('面粉', '1'), ('面粉', '2'), ('大米', "
             "'3')",
             "insert into 商品库 (名称, 仓库, 单位, 批号, 库存数量) values ('面粉', '主仓库', "
             "'袋', null, 3), "
             "('面粉', '主仓库', '袋', '', 4), ('面粉', '主仓库', '袋', 'B1', 5), ('大米', "
             "'主仓库', '袋', null, 1)",
         })
        QVERIFY(RunSql(main, QString::fromUtf8(sql)));

    const QStringList actions = UpgradeSchema(main, *installation.print, "1.1");
    QVERIFY2(std::none_of(actions.begin(), actions.end(),
                          [](const QString &a) { return a.startsWith("失败"); }),
             qPrintable(actions.join('\n')));
    const auto rows =
        QueryRows(main, "select 名称, 批号, 库存数量 from 商品库 order by 名称, 库存数量");
    QCOMPARE(rows->rows.size(), 3);
    QCOMPARE(rows->value(0, "名称").toString(), QStringLiteral("大米"));
    QCOMPARE(rows->value(1, "库存数量").toDouble(), 5.0); // the batch B1 row, alone
    QCOMPARE(rows->value(2, "库存数量").toDouble(), 7.0); // no batch: 3 + 4
    const auto goods = QueryRows(main, "select 编码 from 商品基本信息 where 名称 = '面粉'");
    QCOMPARE(goods->rows.size(), 1);
    // Of the two 面粉 goods, the one with 编码 '1' is kept.
    QCOMPARE(goods->value(0, "编码").toString(), QStringLiteral("1"));
    // This must fail because the name index is back and 大米 already exists.
    QVERIFY(!RunSqlDirect(main, "insert into 商品基本信息 (名称) values ('大米')"));
}

void TstUpgrade::costConversionRunsOnce()
{
    QFETCH(fm::db::Dialect, dialect);
    test::TestDb testDb;
    Installation installation = NewInstallation(testDb, dialect);
    Connection &db = *installation.main;
    const QString insert = "insert into 出入库表 (单据编号, 比率, 成本, 退货数, 检验报告号) "
                           "values (:n, :r, :c, :t, :k)";
    // Each line gives the inserted values and the expected cost after the upgrades. For "box", a
    // ratio of 12 and a cost of 120 give 120 / 12 = 10. A returned count of -1, a report number, a
    // ratio of 1 or 0, or a cost of 0 leaves the cost unchanged.
    struct Line
    {
        const char *number;
        double ratio, cost, returned;
        const char *report;
        double costAfter;
    };
    const Line lines[] = {
        {"box", 12, 120, 0, "", 10},           // secondary unit: converted
        {"done", 12, 120, -1, "", 120},        // converted before
        {"report888", 12, 120, 0, "888", 120}, // marked by its report number
        {"main unit", 1, 120, 0, "", 120},     // ratio 1
        {"no ratio", 0, 120, 0, "", 120},      // unknown unit
        {"no cost", 12, 0, 0, "", 0},
    };
    for (const Line &line : lines)
        QVERIFY(RunSql(db, insert,
                       {{"n", line.number},
                        {"r", line.ratio},
                        {"c", line.cost},
                        {"t", line.returned},
                        {"k", line.report}}));
    UpgradeSchema(db, *installation.print, "2.0");
    // If the conversion ran again, "box" would drop from 10 to 10 / 12 and the comparison would
    // fail.
    UpgradeSchema(db, *installation.print, "3.0"); // a later version converts nothing again
    for (const Line &line : lines)
        QCOMPARE(Cost(db, line.number), line.costAfter);
}

void TstUpgrade::olderDatabaseGainsColumnsAndKeepsRows()
{
    test::TestDb testDb;
    // Only SQLite is used, so there is no _data function for this test.
    auto main = testDb.open(Dialect::Sqlite, "old-main");
    auto print = testDb.open(Dialect::Sqlite, "old-print");
    QVERIFY(RunSql(*main, "create table 商品基本信息 (编码 text, 名称 text, 销售价 double)"));
    QVERIFY(RunSql(*main, "insert into 商品基本信息 values ('1', '面包', 5), ('2', '牛奶', 3)"));
    QVERIFY(RunSql(*main, "create table 系统设置 (公司名称 text)"));
    QVERIFY(RunSql(*main, "insert into 系统设置 values ('老店')"));
    const QStringList actions = UpgradeSchema(*main, *print, "1.0");
    // The ID column is added to rows that already exist. Ordered by ID, 牛奶 comes second with ID 2,
    // and the new 批发价 column reads 0.
    QVERIFY2(actions.contains("增加列 商品基本信息.ID"), qPrintable(actions.join('\n')));
    auto goods = QueryRows(*main, "select * from 商品基本信息 order by ID");
    QCOMPARE(goods->rows.size(), 2);
    QCOMPARE(goods->value(1, "名称").toString(), QStringLiteral("牛奶"));
    QCOMPARE(goods->value(1, "ID").toInt(), 2);
    QCOMPARE(goods->value(1, "批发价").toDouble(), 0.0); // added with its default
    // 系统设置 gains the version marker and keeps its existing 公司名称 value.
    QCOMPARE(QueryRows(*main, "select * from 系统设置")->value(0, "数据库版本").toString(),
             QStringLiteral("1.0"));
    QCOMPARE(QueryRows(*main, "select * from 系统设置")->value(0, "公司名称").toString(),
             QStringLiteral("老店"));
    QCOMPARE(UpgradeSchema(*main, *print, "1.0"), QStringList());
}

void TstUpgrade::legacyCounterpartiesMovedOnce()
{
    QFETCH(fm::db::Dialect, dialect);
    test::TestDb testDb;
    Installation installation = NewInstallation(testDb, dialect);
    Connection &db = *installation.main;
    for (const char *sql :
         {"insert into 对象管理 (对象类型, 名称, 电话) values ('顾客', '甲', '111')",
          "insert into 对象管理 (对象类型, 名称, 电话) values ('顾客', '丙', '555')",
          "insert into 顾客 (名称, 电话) values ('甲', '999')",
          "insert into 顾客 (名称, 电话, 会员号, 积分, 结余) values ('乙', '222', 'M1', 5, -3)",
          "insert into 顾客 (电话) values ('nameless')",
          "insert into 供应商 (名称, 电话, 结余) values ('丙', '333', 7)"})
        QVERIFY(RunSql(db, sql));

    // Only 乙 and the supplier 丙 are moved. 甲 already exists as a 顾客 in 对象管理, and the nameless row
    // has no name to match on.
    QVERIFY(UpgradeSchema(db, *installation.print, "2.0").contains("往来单位移入对象管理: 2"));

    // Collects the four values of every matching row, so a duplicate would give eight values and
    // fail the comparison.
    auto row = [&db](const char *kind, const char *name) {
        SqlRun run = RunSql(db,
                            "select 电话, 会员号, 积分, 结余 from 对象管理 "
                            "where 对象类型 = :k and 名称 = :n",
                            {{"k", QString::fromUtf8(kind)}, {"n", QString::fromUtf8(name)}});
        QStringList values;
        while (run.next()) {
            for (int i = 0; i < 4; ++i)
                values.append(run.query()->value(i).toString());
        }
        return values;
    };
    // 甲 keeps its existing phone 111, not 999. The column it lacks reads as an empty string, and
    // the unset numbers read as "0".
    QCOMPARE(row("顾客", "甲"), QStringList({"111", "", "0", "0"}));
    QCOMPARE(row("顾客", "乙"), QStringList({"222", "M1", "5", "-3"}));
    // The supplier 丙 is added beside the customer 丙 and keeps its 结余 of 7.
    QCOMPARE(row("供应商", "丙"), QStringList({"333", "", "0", "7"}));
    const auto count = [&db](const char *sql) {
        return QueryRows(db, QString::fromUtf8(sql))->value(0, "n").toInt();
    };
    QCOMPARE(count("select count(*) as n from 顾客 where 名称 = '甲'"), 1);
    // The rows left in 顾客 are 甲, which was not moved, and the nameless row.
    QCOMPARE(count("select count(*) as n from 顾客"), 2); // 甲 and the nameless row
    QCOMPARE(count("select count(*) as n from 供应商"), 0);
    // A second move finds nothing left to move, so 对象管理 stays at four rows: 甲, 丙 and 乙 as
    // customers, and 丙 as a supplier.
    QCOMPARE(MoveLegacyCounterparties(db), 0);
    QCOMPARE(count("select count(*) as n from 对象管理"), 4);
}

QTEST_GUILESS_MAIN(TstUpgrade)
#include "tst_upgrade.moc"
