/*
 * Drives the stock detail, low-stock and expired-goods windows against one small shop and checks
 * the rows each one shows. The Shop fixture adds goods with a lower limit, a shelf life in days
 * and a cost. It writes stock rows with a production date straight into 商品库, while the fixture's
 * addStock supplies rows for the goods that only need a quantity. Each window is built in its own
 * block on the same data, so the expected rows follow from the setup at the top of the slot.
 */
#include "core/common/messages.h"
#include "postingfixture.h"
#include "ui/common/datagrid.h"
#include "ui/warehouse/tform_dkctj.h"
#include "ui/warehouse/tform_gqsp.h"
#include "ui/warehouse/tform_kucunmx.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace fm;
using namespace fm::ui;

namespace {

// A shop on the fixture's day, 2026-12-13: goods with lower limits and shelf lives, some
// stock rows with production dates.
struct Shop : test::PostingFixture
{
    Shop()
        : PostingFixture(db::Dialect::Sqlite)
    {}

    // Adds the goods at the given cost, then sets 库存下限 and 保质期 on it by name.
    void goods(const QString &name, double lowerLimit, const QString &shelfLife, double cost = 2)
    {
        addGoods(name, QStringLiteral("件"), cost);
        exec(main(), "update 商品基本信息 set 库存下限 = :l, 保质期 = :s where 名称 = :n",
             {{"l", lowerLimit}, {"s", shelfLife}, {"n", name}});
    }

    // The batch is built from the quantity, so the two 面包 rows of 2 and 0 get the distinct batches
    // B2 and B0. The time of day is fixed at 8:00.
    void row(const QString &name, double quantity, const QDate &produced)
    {
        exec(main(),
             "insert into 商品库 (名称, 仓库, 单位, 批号, 规格, 尺码, 颜色, 库存数量, 比率, "
             "生产日期) values (:n, '主仓库', '件', :b, '', '', '', :q, 1, :d)",
             {{"n", name},
              {"b", QStringLiteral("B%1").arg(quantity)},
              {"q", quantity},
              {"d", QDateTime(produced, QTime(8, 0))}});
    }
};

QStringList Column(const DataGrid &grid, const QString &field)
{
    QStringList values;
    for (int row = 0; row < grid.recordCount(); ++row)
        values.append(grid.value(row, field).toString());
    return values;
}

// Collects the model's horizontal header texts, so a column can be checked by its caption.
QStringList Titles(const DataGrid &grid)
{
    QStringList titles;
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        titles.append(grid.model()->headerData(column, Qt::Horizontal).toString());
    return titles;
}

} // namespace

class TestStockQueries : public QObject
{
    Q_OBJECT

private slots:
    // Each window on the same small shop, with the rows it shows.
    void windowsShowTheirRows()
    {
        Shop shop;
        const QDate today(2026, 12, 13);
        shop.goods("白糖", 10, "");
        shop.addStock("白糖", 4);
        shop.goods("食盐", 3, "");
        shop.addStock("食盐", 3); // at its limit: not low
        shop.goods("牛奶", 0, "10", 3);
        shop.row("牛奶", 6, today.addDays(-10)); // expires today
        shop.goods("面包", 0, "10");
        shop.row("面包", 2, today.addDays(-5)); // in five days
        shop.row("面包", 0, today.addDays(-5)); // no stock: red
        shop.goods("香醋", 0, "");              // no stock rows at all

        {
            TForm_kucunMX detail(shop.session);
            QCOMPARE(detail.windowTitle(), QStringLiteral("库存商品明细查询"));
            QCOMPARE(detail.grid()->gridKey(), QStringLiteral("库存明细"));
            QCOMPARE(detail.warehouseBox()->currentText(), QStringLiteral("全部仓库"));
            QVERIFY(Titles(*detail.grid()).contains(QStringLiteral("当前库存")));
            detail.nameBox()->setText(QStringLiteral("面包"));
            detail.query();
            QCOMPARE(Column(*detail.grid(), "名称"), (QStringList{"面包", "面包"}));
            // The order of the two 面包 rows is not fixed, so the test finds the row holding stock
            // first. The other row is the empty one.
            const int empty = detail.grid()->value(0, "库存").toDouble() > 0 ? 1 : 0;
            const QModelIndex index = detail.grid()->model()->index(empty, 1);
            QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
            const QModelIndex full = detail.grid()->model()->index(1 - empty, 1);
            QCOMPARE(full.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
            // Only the row of 2 counts: 2 units at the default cost of 2 give 4元.
            QCOMPARE(detail.totalsLabel()->text(),
                     QStringLiteral("       总数量：2     总成本：4元"));
            detail.nameBox()->clear();
            detail.query();
            // There are five stock rows: 白糖, 食盐, 牛奶 and both 面包 rows. 香醋 has none.
            QCOMPARE(detail.grid()->recordCount(), 5);
            QVERIFY(detail.minimumSizeHint().width() <= 1366);
            // The session lacks the export right, so the window refuses with a prompt.
            detail.exportRows();
            QCOMPARE(shop.prompter.messages().last(),
                     QStringLiteral("对不起，使用本功能必须要有“导出商品基本信息”的权限！"));
            // A category lists its goods without stock rows too, with empty stock columns.
            const auto uncategorised =
                detail.categoryTree()->findItems(QStringLiteral("未分类"), Qt::MatchRecursive);
            QCOMPARE(uncategorised.size(), 1);
            detail.categoryChosen(uncategorised.first());
            QCOMPARE(Column(*detail.grid(), "名称"),
                     (QStringList{"牛奶", "白糖", "面包", "面包", "食盐", "香醋"}));
            // 香醋 comes last and has no stock row, so its warehouse is empty.
            QVERIFY(detail.grid()->value(5, "仓库").toString().isEmpty());
            detail.warehouseBox()->setCurrentText(QStringLiteral("主仓库"));
            detail.categoryChosen(uncategorised.first());
            // With a warehouse chosen, goods without stock rows drop out again, which leaves the
            // five stock rows.
            QCOMPARE(detail.grid()->recordCount(), 5);
        }
        {
            TForm_dkctj low(shop.session);
            QCOMPARE(low.windowTitle(), QStringLiteral("低库存统计"));
            QCOMPARE(Column(*low.grid(), "名称"), QStringList{"白糖"});
            QCOMPARE(low.grid()->value(0, "当前库存").toDouble(), 4.0);
            // The minimum purchase is the shortfall to the limit: 10 − 4 = 6.
            QCOMPARE(low.grid()->value(0, "最低采购数").toDouble(), 6.0);
        }
        {
            TForm_GQSP expired(shop.session);
            QCOMPARE(expired.windowTitle(), QStringLiteral("过期商品统计"));
            QVERIFY(expired.expiredChoice()->isChecked());
            // The days box starts at 30 but stays hidden while the expired choice is on.
            QCOMPARE(expired.daysBox()->text(), QStringLiteral("30"));
            QCOMPARE(expired.daysLabel()->text(), QStringLiteral("天内过期的"));
            QVERIFY(expired.daysBox()->isHidden());
            QVERIFY(expired.minimumSizeHint().width() <= 1366);
            // Exporting before any query finds no rows to write.
            expired.exportRows();
            QCOMPARE(shop.prompter.messages().last(), messages::kNothingToExport);
            expired.query();
            // Only 牛奶 has used up its shelf life, while 面包 still has five days left.
            QCOMPARE(Column(*expired.grid(), "名称"), QStringList{"牛奶"});
            QVERIFY(Titles(*expired.grid()).contains(QStringLiteral("有效日期")));
            expired.expiringChoice()->setChecked(true);
            QVERIFY(!expired.daysBox()->isHidden());
            // Expiring within 30 days lists 面包 alone, on a single line.
            expired.query();
            QCOMPARE(Column(*expired.grid(), "名称"), QStringList{"面包"});
            expired.daysBox()->setText(QStringLiteral("3"));
            // Three days is short of 面包's five, so nothing is listed.
            expired.query();
            QCOMPARE(expired.grid()->recordCount(), 0);
        }
    }
};

QTEST_MAIN(TestStockQueries)
#include "tst_stockqueries.moc"
