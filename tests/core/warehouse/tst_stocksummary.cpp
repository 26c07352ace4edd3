// The older stock list: its filters, pages, cost columns and the commands that write the
// batches' figures back.

#include "core/db/runner.h"
#include "core/warehouse/stocksummary.h"
#include "sessionfixture.h"

#include <QTest>

using namespace fm;
using namespace fm::db;
using namespace fm::warehouse;

namespace {

using Kind = StockSummaryFilter::Kind;

// G001..G050 (category 干货, G001 also 饮料 in 分仓) in 总仓, G050 also in 分仓, so the name
// G050 straddles the boundary of the first page. G001 has open batches in 总仓: 6 left at
// 2 and 4 at 3; a sale and a unit with ratio 0 count nothing.
struct Shop : test::SessionFixture
{
    explicit Shop(Dialect dialect, bool costRight = true)
        : SessionFixture(dialect)
    {
        session.user.userName = "王五";
        session.user.rolePermissions = costRight ? "%显示成本价%" : "%商品销售%";
        for (int index = 1; index <= 50; ++index)
            exec("insert into 库存 (编码, 名称, 简码, 类型, 规格, 数量, 单位, 仓库) values (:c, "
                 ":g, :q, '干货', '', '2', '件', '总仓')",
                 {{"c", QString::number(index)},
                  {"g", QStringLiteral("G%1").arg(index, 3, 10, QChar('0'))},
                  {"q", QStringLiteral("g%1").arg(index)}});
        exec("insert into 库存 (编码, 名称, 简码, 类型, 规格, 数量, 单位, 仓库) values ('50', "
             "'G050', 'g50', '干货', '', '1.5', '件', '分仓'), ('1', 'G001', 'g1', '饮料', '', "
             "'3', '件', '分仓')");
        exec("insert into 商品基本信息 (名称, 单位, 采购价, 成本) values ('G001', '件', 9, 0), "
             "('G002', '件', 7, 0)");
        exec("insert into 商品单位 (商品名称, 单位名称, 比率) values ('G001', '件', 0.5)");
        batch("采购入库", 10, 4, 1, 2);
        batch("调拨入库", 4, 0, 1, 3);
        batch("销售单", 100, 0, 1, 5);
        batch("采购入库", 8, 0, 0, 5);
    }
    void exec(const QString &sql, const Params &params = {})
    {
        QVERIFY2(Run(main(), sql, params), qPrintable(sql));
    }
    void batch(const QString &type, double quantity, double issued, double ratio, double price)
    {
        exec("insert into 出入库表 (单据类型, 名称, 仓库, 数量, 已出数量, 比率, 采购价) values "
             "(:t, 'G001', '总仓', :q, :o, :r, :p)",
             {{"t", type}, {"q", quantity}, {"o", issued}, {"r", ratio}, {"p", price}});
    }
    StockSummaryPage page(const StockSummaryFilter &filter, int number)
    {
        return StockSummary(session, filter, number).value_or(StockSummaryPage());
    }
};

QString Shown(const StockSummaryLine &line)
{
    return QStringLiteral("%1@%2 %3 %4 %5")
        .arg(line.name, line.warehouse)
        .arg(line.openQuantity)
        .arg(line.averageCost)
        .arg(line.totalCost);
}

} // namespace

class TestStockSummary : public QObject
{
    Q_OBJECT

private slots:
    // Pages of 50 in name order lose no row where a name continues on the next page.
    void pagesKeepEveryRow_data() { test::AddEngineRows(); }
    void pagesKeepEveryRow()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        const StockSummaryFilter all{Kind::AllCategories, {}, {}};
        const StockSummaryPage first = shop.page(all, 1);
        QCOMPARE(first.recordCount, 52);
        QCOMPARE(first.pageCount, 2);
        QCOMPARE(first.totalQuantity, 50 * 2 + 1.5 + 3);
        QCOMPARE(first.totalCost, 24.0);
        QCOMPARE(first.lines.size(), 50);
        QCOMPARE(Shown(first.lines[0]), QString("G001@分仓 0 0 0"));
        QCOMPARE(Shown(first.lines[1]), QString("G001@总仓 10 2.4 24"));
        QCOMPARE(Shown(first.lines.last()), QString("G049@总仓 0 0 0"));
        const StockSummaryPage second = shop.page(all, 2);
        QStringList names;
        for (const StockSummaryLine &line : second.lines)
            names << line.name + u'@' + line.warehouse;
        QCOMPARE(names, QStringList({"G050@分仓", "G050@总仓"}));
        QVERIFY(shop.page(StockSummaryFilter(), 1).lines.isEmpty());
    }

    // The search text, a category and a warehouse narrow the rows; without the right to
    // see costs both cost columns and the total cost stay 0.
    void filtersAndCostRight_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<bool>("costRight");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QStringList>("lines");
        for (const Dialect dialect : test::TestDb::Engines()) {
            const char *engine = dialect == Dialect::Sqlite ? "SQLite" : "PostgreSQL";
            const auto row = [&](const char *name, bool right, Kind kind, const char *text,
                                 const char *warehouse, const QStringList &lines) {
                QTest::addRow("%s %s", engine, name)
                    << dialect << right << int(kind) << text << warehouse << lines;
            };
            row("initials", true, Kind::Text, " g5 ", "",
                {"G005@总仓 0 0 0", "G050@分仓 0 0 0", "G050@总仓 0 0 0"});
            row("name in a warehouse", true, Kind::Text, "G00", "分仓", {"G001@分仓 0 0 0"});
            row("category", true, Kind::Category, "饮料", "", {"G001@分仓 0 0 0"});
            row("no cost right", false, Kind::Text, "G001", "总仓", {"G001@总仓 10 0 0"});
        }
    }
    void filtersAndCostRight()
    {
        QFETCH(Dialect, dialect);
        QFETCH(bool, costRight);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, warehouse);
        QFETCH(QStringList, lines);
        Shop shop(dialect, costRight);
        const StockSummaryPage page = shop.page({Kind(kind), text, warehouse}, 1);
        QStringList shown;
        for (const StockSummaryLine &line : page.lines)
            shown << Shown(line);
        QCOMPARE(shown, lines);
        if (!costRight)
            QCOMPARE(page.totalCost, 0.0);
    }

    // The open quantity goes into the goods' plain stock row (created with the unit's
    // inverted ratio, then updated); the average cost, or failing batches the purchase
    // price, into 成本. Without the right nothing is written.
    void writingFiguresBack_data() { test::AddEngineRows(); }
    void writingFiguresBack()
    {
        QFETCH(Dialect, dialect);
        const StockSummaryFilter filter{Kind::Text, "G00", "总仓"};
        {
            Shop refused(dialect, false);
            QCOMPARE(WriteOpenQuantitiesToStockRows(refused.session, filter), 0);
            QCOMPARE(WriteBatchCostsToGoods(refused.session, filter), 0);
            QCOMPARE(refused.scalar("select count(*) from 商品库").toInt(), 0);
        }
        Shop shop(dialect);
        QCOMPARE(WriteOpenQuantitiesToStockRows(shop.session, filter), 9);
        shop.exec("update 出入库表 set 已出数量 = 5 where 单据类型 = '采购入库' and 比率 = 1");
        QCOMPARE(WriteOpenQuantitiesToStockRows(shop.session, filter), 9);
        QCOMPARE(shop.scalar("select count(*) from 商品库").toInt(), 9);
        QCOMPARE(shop.scalar("select 库存数量 from 商品库 where 名称 = 'G001'").toDouble(), 9.0);
        QCOMPARE(shop.scalar("select 比率 from 商品库 where 名称 = 'G001'").toDouble(), 2.0);
        QCOMPARE(shop.scalar("select 比率 from 商品库 where 名称 = 'G002'").toDouble(), 0.0);

        QCOMPARE(WriteBatchCostsToGoods(shop.session, filter), 2);
        QCOMPARE(shop.scalar("select 成本 from 商品基本信息 where 名称 = 'G001'").toDouble(),
                 (5 * 2 + 4 * 3) / 9.0);
        QCOMPARE(shop.scalar("select 成本 from 商品基本信息 where 名称 = 'G002'").toDouble(), 7.0);

        QVERIFY(ConvertOlderPurchases(shop.session));
        QCOMPARE(shop.scalar("select count(*) from 出入库表 where 单据类型 = '采购单'").toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestStockSummary)
#include "tst_stocksummary.moc"
