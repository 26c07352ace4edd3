/*
 * Checks three warehouse helpers against a fresh posting database per engine. PageStatement's
 * paged-query text is compared character for character, LowStockGoods is checked against lower
 * limits, and ExpiringStock against shelf lives counted from production dates. The Shop fixture
 * writes goods and stock rows through the main connection, and Names reduces a result to its names
 * in the order returned.
 */
#include "core/warehouse/pagestatement.h"
#include "core/warehouse/stockalerts.h"
#include "postingfixture.h"

#include <QTest>

using namespace fm;
using fm::db::Dialect;

namespace {

struct Shop : test::PostingFixture
{
    explicit Shop(Dialect dialect)
        : PostingFixture(dialect)
    {}

    // addGoods must run first so the update finds a row; the shelf life goes in as text, so the
    // tests can store " 30 " or "12个月".
    void goods(const QString &name, double lowerLimit, const QString &shelfLife)
    {
        addGoods(name);
        exec(main(), "update 商品基本信息 set 库存下限 = :l, 保质期 = :s where 名称 = :n",
             {{"l", lowerLimit}, {"s", shelfLife}, {"n", name}});
    }

    // Every row lands in 主仓库; a ratio of 0 picks unit 箱, the unit-without-ratio case lowStock
    // relies on. The batch comes from the quantity (5 gives "B5"), and an invalid date is stored
    // as a null datetime.
    void row(const QString &name, double quantity, double ratio, const QDate &produced = {})
    {
        exec(main(),
             "insert into 商品库 (名称, 仓库, 单位, 批号, 规格, 尺码, 颜色, 库存数量, 比率, "
             "生产日期) "
             "values (:n, '主仓库', :u, :b, '', '', '', :q, :r, :d)",
             {{"n", name},
              {"u", ratio == 0 ? "箱" : "件"},
              {"b", QStringLiteral("B%1").arg(quantity)},
              {"q", quantity},
              {"r", ratio},
              {"d", produced.isValid() ? QVariant(QDateTime(produced, QTime(8, 0)))
                                       : QVariant(QMetaType(QMetaType::QDateTime))}});
    }
};

QStringList Names(const db::RowSet &rows)
{
    QStringList names;
    for (int row = 0; row < rows.rows.size(); ++row)
        names.append(rows.value(row, "名称").toString());
    return names;
}

} // namespace

class TestStockAlerts : public QObject
{
    Q_OBJECT

private slots:
    void pageStatement_data()
    {
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("text");
        // With 50 a page, page 3 skips the TOP 100 = (3 − 1) × 50 earliest names through the max
        // subquery; page 1 needs no subquery; descending swaps to min and <.
        QTest::newRow("first page")
            << false << "where (类型='粮油')" << 1
            << "SELECT TOP 50 * FROM 库存 where (类型='粮油')  order by 名称";
        QTest::newRow("third page")
            << false << "where (类型='粮油')" << 3
            << "SELECT TOP 50 * FROM 库存 where (类型='粮油') and 名称 >(select max(名称) FROM "
               "(SELECT TOP 100 名称 FROM 库存 where (类型='粮油')  order by 名称) as tblTmp) "
               "order "
               "by 名称";
        QTest::newRow("second page, descending, no condition")
            << true << "" << 2
            << "SELECT TOP 50 * FROM 库存 where 名称  <(select min(名称) FROM (SELECT TOP 50 名称 "
               "FROM 库存  order by 名称 DESC) as tblTmp) order by 名称 DESC";
    }

    // The older paged list's text, character for character.
    void pageStatement()
    {
        QFETCH(bool, descending);
        QFETCH(QString, condition);
        QFETCH(int, page);
        QFETCH(QString, text);
        QCOMPARE(warehouse::PageStatement("库存", "名称", 50, descending, condition, "*", page),
                 text);
    }

    void lowStock_data() { test::AddEngineRows(); }

    // Below the limit only; rows of a unit without a ratio never count.
    void lowStock()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        shop.goods("白糖", 10, "");
        shop.row("白糖", 5, 1);
        shop.row("白糖", 100, 0);
        shop.goods("食盐", 10, "");
        shop.row("食盐", 10, 1);
        shop.goods("酱油", 0, "");
        shop.goods("香醋", 3, "");
        // 白糖 counts 5, since its 100 箱 at ratio 0 are ignored, so toBuy is 10 − 5 = 5; 食盐 at
        // exactly 10 is not below 10; 酱油's limit 0 never alerts; 香醋 without rows has stock 0 below
        // 3.
        const auto low = warehouse::LowStockGoods(shop.session);
        QVERIFY(low);
        QCOMPARE(low->size(), 2);
        QCOMPARE(low->at(0).name, QStringLiteral("白糖"));
        QCOMPARE(low->at(0).stock, 5.0);
        QCOMPARE(low->at(0).toBuy(), 5.0);
        QCOMPARE(low->at(1).name, QStringLiteral("香醋"));
        QCOMPARE(low->at(1).stock, 0.0);
    }

    void expiry_data() { test::AddEngineRows(); }

    // Expired: expiry today or earlier; expiring: after today and within the days; shelf
    // lives of 0 or of text that is no number of days never expire; near-empty rows are
    // left out.
    void expiry()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        const QDate today(2026, 12, 13);
        shop.goods("牛奶", 0, "10");
        shop.row("牛奶", 4, 1, today.addDays(-10)); // expires today
        shop.goods("面包", 0, "10");
        shop.row("面包", 2, 1, today.addDays(-5)); // in five days
        shop.goods("饼干", 0, " 30 ");
        shop.row("饼干", 1, 1, today.addDays(-1)); // in 29 days
        shop.goods("罐头", 0, "12个月");
        shop.row("罐头", 3, 1, today.addDays(-400));
        shop.goods("大米", 0, "0");
        shop.row("大米", 3, 1, today.addDays(-400));
        shop.goods("酸奶", 0, "7");
        shop.row("酸奶", 0.005, 1, today.addDays(-30));

        // A day count of -1 asks for expired rows; 牛奶 made 10 days ago with a shelf life of 10
        // expires today, and the row's 保质期 holds that expiry date. 酸奶 has expired too but is left
        // out at 0.005.
        const auto expired = warehouse::ExpiringStock(shop.session, today, -1, "");
        QVERIFY(expired);
        QCOMPARE(Names(*expired), QStringList{"牛奶"});
        QCOMPARE(StoredDate(expired->value(0, "保质期")).date(), today);
        // 面包 expires in 5 days and 饼干 in 29, its " 30 " read as 30; a window of 5 keeps only 面包,
        // and the text "饼" narrows the 30-day list to 饼干.
        QCOMPARE(Names(*warehouse::ExpiringStock(shop.session, today, 30, "")),
                 (QStringList{"面包", "饼干"}));
        QCOMPARE(Names(*warehouse::ExpiringStock(shop.session, today, 5, "")), QStringList{"面包"});
        QCOMPARE(Names(*warehouse::ExpiringStock(shop.session, today, 30, "饼")),
                 QStringList{"饼干"});
    }
};

QTEST_GUILESS_MAIN(TestStockAlerts)
#include "tst_stockalerts.moc"
