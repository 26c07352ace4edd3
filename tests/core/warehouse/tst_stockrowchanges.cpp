// The stock-row dialog's changes: counted, added, initial and moved stock with their log.

#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/warehouse/messages.h"
#include "core/warehouse/stockrowchanges.h"
#include "sessionfixture.h"

#include <QSqlRecord>
#include <QTest>

using namespace fm;
using namespace fm::db;
using namespace fm::warehouse;
namespace msg = fm::warehouse::messages;

namespace {

// 牛奶 in 件, a 箱 holding 12 of them, one row of 10 件 in 总仓 expiring on 2025-01-01.
struct Shop : test::SessionFixture
{
    explicit Shop(Dialect dialect)
        : SessionFixture(dialect)
    {
        session.user.userName = "张三";
        exec("insert into 商品基本信息 (名称, 单位) values ('牛奶', '件')");
        exec("insert into 商品单位 (商品名称, 单位名称, 比率) values ('牛奶', '件', 1), ('牛奶', "
             "'箱', 0.0833333333)");
        exec("insert into 商品库 (名称, 仓库, 单位, 比率, 库存数量, 规格, 批号, 尺码, 颜色, "
             "有效日期) "
             "values ('牛奶', '总仓', '件', 1, 10, '', 'B1', '', '', :e)",
             {{"e", QDateTime(QDate(2025, 1, 1), QTime(0, 0))}});
    }

    void exec(const QString &sql, const Params &params = {})
    {
        QVERIFY2(Run(main(), sql, params), qPrintable(sql));
    }
    // "warehouse quantity expiry" per stock row, by warehouse.
    QStringList rows()
    {
        QStringList shown;
        SqlRun run =
            RunSql(main(), "select 仓库, 库存数量, 有效日期 from 商品库 order by 库存数量");
        while (run.next())
            shown << QStringLiteral("%1 %2 %3")
                         .arg(run.value("仓库").toString())
                         .arg(run.value("库存数量").toDouble())
                         .arg(run.value("有效日期").toDateTime().toString("yyyy-MM-dd"));
        return shown;
    }
    QStringList log()
    {
        QStringList shown;
        SqlRun run = RunSql(main(), "select 操作类型, 源仓库, 目标仓库, 单位, 操作员, 原数量, "
                                    "调整量 from 商品调整记录 order by ID");
        while (run.next()) {
            QStringList cells;
            for (int i = 0; i < run.query()->record().count(); ++i)
                cells << run.query()->value(i).toString();
            shown << cells.join(u'|');
        }
        return shown;
    }
};

// The entry of the dialog opened on the 总仓 row.
StockRowEntry RowEntry(StockRowMode mode, const QString &quantity)
{
    StockRowEntry entry;
    entry.mode = mode;
    entry.goods = "牛奶";
    entry.warehouse = "总仓";
    entry.unit = "件";
    entry.batch = "B1";
    entry.expiryDate = "2025-01-01";
    entry.rowQuantity = 10;
    entry.quantityText = quantity;
    entry.quantityLabel = mode == StockRowMode::Transfer ? msg::kTransferLabel : msg::kCountedLabel;
    return entry;
}

} // namespace

class TestStockRowChanges : public QObject
{
    Q_OBJECT

private slots:
    // Added and initial stock go into the row of the unit's base unit (2 箱 = 24 件) and are
    // logged with nothing before them; a count sets the row to what was counted.
    void changesAndTheirLog_data() { test::AddEngineRows(); }
    void changesAndTheirLog()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        StockRowEntry add = RowEntry(StockRowMode::AddStock, "2");
        add.unit = "箱";
        add.rowQuantity = 0;
        add.quantityLabel = msg::kAddedLabel;
        QVERIFY(ConfirmStockRow(shop.session, add).done);
        StockRowEntry initial = RowEntry(StockRowMode::InitialStock, "1");
        initial.warehouse = "分仓";
        initial.rowQuantity = 0;
        initial.expiryDate.clear();
        QVERIFY(ConfirmStockRow(shop.session, initial).done);
        StockRowEntry count = RowEntry(StockRowMode::Stocktake, "30");
        count.rowQuantity = 34;
        QVERIFY(ConfirmStockRow(shop.session, count).done);

        QCOMPARE(shop.rows(), QStringList({"分仓 1 ", "总仓 30 2025-01-01"}));
        QCOMPARE(shop.log(), QStringList({"增加物品库存数量|总仓||箱|张三|0|2",
                                          "创建商品初始库存|分仓||件|张三|0|1",
                                          "物品盘点|总仓||件|张三|34|30"}));
        QVERIFY(shop.prompter.messages().isEmpty());
    }

    // The count compares with the row's unrounded quantity, so counting what the row holds
    // leaves it exactly as it was.
    void countingTheUnroundedQuantityChangesNothing()
    {
        Shop shop(Dialect::Sqlite);
        shop.exec("update 商品库 set 库存数量 = 2.3333333");
        StockRowEntry count = RowEntry(StockRowMode::Stocktake, "2.3333333");
        count.rowQuantity = 2.3333333;
        QVERIFY(ConfirmStockRow(shop.session, count).done);
        QCOMPARE(shop.scalar("select 库存数量 from 商品库").toDouble(), 2.3333333);
        QCOMPARE(shop.log().size(), 1);
    }

    // A move takes the row's quantity off the source and adds it to the same row, expiry
    // date included, in the target warehouse.
    void transferMovesTheRow_data() { test::AddEngineRows(); }
    void transferMovesTheRow()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        StockRowEntry move = RowEntry(StockRowMode::Transfer, "4");
        move.targetWarehouse = "分仓";
        QVERIFY(ConfirmStockRow(shop.session, move).done);
        QCOMPARE(shop.rows(), QStringList({"分仓 4 2025-01-01", "总仓 6 2025-01-01"}));
        QCOMPARE(shop.log(), QStringList{"物品库存调拨|总仓|分仓|件|张三|10|4"});
    }

    // Every refusal is told, leaves the focus on its field and writes nothing.
    void refusals_data()
    {
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("production");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("field");
        const auto row = [](const char *name, const char *w, const char *t, const char *p,
                            const char *q, const QString &told, StockRowField field) {
            QTest::newRow(name) << w << t << p << q << told << int(field);
        };
        row("no warehouse", "", "分仓", "", "1", msg::kChooseWarehouse, StockRowField::Warehouse);
        row("no target", "总仓", "", "", "1", msg::kChooseTarget, StockRowField::Target);
        row("same warehouse", "总仓", "总仓", "", "1", msg::kSameWarehouse, StockRowField::Target);
        row("bad date", "总仓", "分仓", "2024-13-01", "1", msg::kBadProductionDate,
            StockRowField::ProductionDate);
        row("nothing moved", "总仓", "分仓", "", "0", msg::EnterQuantity(msg::kTransferLabel),
            StockRowField::Quantity);
        row("negative", "总仓", "分仓", "", "-1", msg::EnterQuantity(msg::kTransferLabel),
            StockRowField::Quantity);
        row("more than the row", "总仓", "分仓", "", "10.5", msg::kTransferTooLarge,
            StockRowField::Quantity);
    }
    void refusals()
    {
        QFETCH(QString, warehouse);
        QFETCH(QString, target);
        QFETCH(QString, production);
        QFETCH(QString, quantity);
        QFETCH(QString, told);
        QFETCH(int, field);
        Shop shop(Dialect::Sqlite);
        StockRowEntry move = RowEntry(StockRowMode::Transfer, quantity);
        move.warehouse = warehouse;
        move.targetWarehouse = target;
        move.productionDate = production;
        const StockRowOutcome outcome = ConfirmStockRow(shop.session, move);
        QVERIFY(!outcome.done);
        QCOMPARE(int(outcome.refusedField), field);
        QCOMPARE(shop.prompter.messages(), QStringList{told});
        QCOMPARE(shop.rows(), QStringList{"总仓 10 2025-01-01"});
        QVERIFY(shop.log().isEmpty());
    }

    // A log that cannot be written undoes the stock change.
    void failureRollsBack_data() { test::AddEngineRows(); }
    void failureRollsBack()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        shop.exec("drop table 商品调整记录");
        QVERIFY(!ConfirmStockRow(shop.session, RowEntry(StockRowMode::Stocktake, "3")).done);
        QCOMPARE(shop.rows(), QStringList{"总仓 10 2025-01-01"});
        QCOMPARE(shop.prompter.messages().size(), 1);
        QVERIFY(shop.prompter.messages()[0].startsWith(db::messages::kUpdateFailed));
    }
};

QTEST_GUILESS_MAIN(TestStockRowChanges)
#include "tst_stockrowchanges.moc"
