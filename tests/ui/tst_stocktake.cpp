// The batch stocktake window, the older stock list that opens it, and the print and export
// commands of the low-stock and stock detail windows, driven as an operator drives them.

#include "core/common/messages.h"
#include "core/common/numberformat.h"
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/layout/columnsettings.h"
#include "core/masterdata/messages.h"
#include "core/printing/spreadsheetreader.h"
#include "core/warehouse/messages.h"
#include "postingfixture.h"
#include "ui/warehouse/stockquerymessages.h"
#include "ui/warehouse/stocktakemessages.h"
#include "ui/warehouse/tform_dkctj.h"
#include "ui/warehouse/tform_kucuncx.h"
#include "ui/warehouse/tform_kucunmx.h"
#include "ui/warehouse/tform_pandian.h"
#include "whenshown.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace fm;
using namespace fm::ui;
using fm::test::WhenShown;

namespace {

// A shop on the fixture's day, 2026-12-13, with two warehouses; goods counted in 袋.
struct Shop : test::PostingFixture
{
    // Gives the session an operator name and a company name, which the print variables below read.
    // It also registers two warehouses as 常用对象.
    explicit Shop(db::Dialect dialect = db::Dialect::Sqlite)
        : PostingFixture(dialect)
    {
        session.user.fullName = QStringLiteral("李四");
        session.company.companyName = QStringLiteral("好味食品");
        for (const char *name : {"主仓库", "冷库"})
            exec(main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', :n)",
                 {{"n", QString::fromUtf8(name)}});
    }

    // An inbound line of an older purchase: `quantity` 袋 at `cost`, `issued` of them gone.
    void batch(const QString &goods, const QString &warehouse, const QString &batch,
               const QDate &produced, double quantity, double cost, double issued = 0)
    {
        // Writes a purchase-receipt line under CG-1 dated day 1. An invalid produced date binds a
        // null 生产日期. The open amount a stocktake shows is quantity less issued, so 6 with 2 issued
        // shows 4.
        exec(
            main(),
            "insert into 出入库表 (单据编号, 单据类型, 名称, 仓库, 批号, 生产日期, 数量, 已出数量, "
            "比率, 单位, 采购价, 单据日期) values ('CG-1', '采购入库', :g, :w, :b, :d, :q, :i, 1, "
            "'袋', :c, :day)",
            {{"g", goods},
             {"w", warehouse},
             {"b", batch},
             {"d", produced.isValid() ? QVariant(QDateTime(produced, QTime(0, 0)))
                                      : QVariant(QMetaType::fromType<QDateTime>())},
             {"q", quantity},
             {"i", issued},
             {"c", cost},
             {"day", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}});
    }

    // A row of the stock summary 库存; its quantity is text, as the summary keeps it.
    void summary(const QString &goods, const QString &warehouse, const QString &quantity,
                 const QString &category = {})
    {
        // Both 编码 and 名称 take the goods name, and 采购价 is 0.
        exec(
            main(),
            "insert into 库存 (编码, 名称, 简码, 类型, 规格, 数量, 单位, 仓库, 采购价) values (:g, "
            ":g, '', :t, '', :q, '袋', :w, 0)",
            {{"g", goods}, {"t", category}, {"q", quantity}, {"w", warehouse}});
    }

    // Sets the category of goods that are already added, which groups them in the stock list's
    // category filter.
    void category(const QString &goods, const QString &category)
    {
        exec(main(), "update 商品基本信息 set 类型 = :t where 名称 = :g",
             {{"t", category}, {"g", goods}});
    }
};

// Sends each character as a key click to whatever widget has the focus. toLatin1 maps only Latin-1
// text, so this suits digits and spaces. The focus must already be where the text should go.
void Type(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

void Press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

// Looks the column up by its key, so the test does not depend on column order. A cell without an
// item reads as an empty string.
QString Cell(const Tform_PanDian &window, int row, const QString &key)
{
    const QTableWidgetItem *item = window.grid()->item(row, window.column(key));
    return item ? item->text() : QString();
}

// Reads one column of the top-level items, which are the rows the list counts in these tests.
QStringList Column(const QTreeWidget *list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts.append(list->topLevelItem(i)->text(column));
    return texts;
}

// A red name marks goods whose list quantity comes from no open batch, like 可乐 below.
bool IsRed(const QTreeWidgetItem *item)
{
    return item->foreground(Tform_kucunCX::Name).color() == QColor(Qt::red);
}

void ClickItem(QAbstractItemView *view, const QModelIndex &index, bool twice = false)
{
    // A widget double-click event alone; the view needs the press of the first click.
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Converts UTF-8 literals so lists of Chinese text compare with QString values.
QStringList Texts(const QList<const char *> &texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

// Goods for the older stock list: 可乐 (a drink whose summary holds 5 but no batch is open)
// and 51 rows of biscuits, 饼干49 in both warehouses, so that it ends page 1 and starts
// page 2; only 饼干00 has an open batch, 2 袋 at 3.
struct StockList : Shop
{
    // The loop pads each number to two digits, giving 饼干00 to 饼干49. The list shows 50 rows a page,
    // as the paging slot expects.
    StockList()
    {
        addGoods("可乐", "袋");
        category("可乐", "饮料");
        summary("可乐", "主仓库", "5", "饮料");
        addGoods("饼干00", "袋");
        category("饼干00", "饼干");
        for (int i = 0; i < 50; ++i)
            summary(QStringLiteral("饼干%1").arg(i, 2, 10, QChar(u'0')), "主仓库", "1", "饼干");
        summary("饼干49", "冷库", "1", "饼干");
        batch("饼干00", "主仓库", "", {}, 2, 3);
    }
};

} // namespace

class TestStocktake : public QObject
{
    Q_OBJECT

private slots:
    // The count typed by keyboard: 12 for a batch of 10 and 1 for one of 4 open, confirmed
    // from the keyboard. Each difference is its own document numbered on from "-1", the
    // loss consumes its own batch, and the summary follows both.
    void stocktakeByKeyboard_data() { test::AddEngineRows(); }
    void stocktakeByKeyboard()
    {
        QFETCH(db::Dialect, dialect);
        Shop shop(dialect);
        shop.addGoods("面粉", "袋", 5);
        shop.batch("面粉", "主仓库", "A", QDate(2026, 10, 1), 10, 5);
        shop.batch("面粉", "主仓库", "B", {}, 6, 8, 2);
        shop.batch("面粉", "冷库", "C", {}, 7, 5);
        // Batch C sits in 冷库 while the window opens for 主仓库. So only A (10) and B (6 − 2 issued =
        // 4) are listed, and the summary of 14 equals 10 + 4.
        shop.summary("面粉", "主仓库", "14");

        Tform_PanDian window(shop.session, "面粉", "主仓库");
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.windowTitle(), "库存盘点");
        QCOMPARE(window.goodsBox()->text(), "面粉");
        QTableWidget *grid = window.grid();
        const int counted = window.column(stocktake::kCountedKey);
        // Every column follows the kColumns table in header and width. Only the counted column is
        // editable, and every other column is centered.
        for (const stocktake::CountColumn &column : stocktake::kColumns) {
            const int c = window.column(column.key);
            QCOMPARE(grid->horizontalHeaderItem(c)->text(), column.header);
            QCOMPARE(grid->columnWidth(c), column.width);
            QCOMPARE(bool(grid->item(0, c)->flags() & Qt::ItemIsEditable), c == counted);
            if (c != counted)
                QCOMPARE(grid->item(0, c)->textAlignment(), int(Qt::AlignCenter));
        }
        QCOMPARE(grid->item(0, counted)->foreground().color(), QColor(Qt::red));
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE((QStringList{Cell(window, 0, "批号"), Cell(window, 0, "生产日期"),
                              Cell(window, 0, "数量"), Cell(window, 0, "单位"),
                              Cell(window, 0, "存放仓库")}),
                 Texts({"A", "2026-10-01", "10", "袋", "主仓库"}));
        QCOMPARE((QStringList{Cell(window, 1, "批号"), Cell(window, 1, "生产日期"),
                              Cell(window, 1, "数量")}),
                 Texts({"B", "", "4"}));
        QVERIFY(window.width() <= 1366 && window.height() <= 768);

        // The dialog opens with the focus in the grid, on the counted cell of the first row, so
        // typing enters the count at once.
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(grid->currentColumn(), counted);
        // Typing starts an edit of the current cell and Return commits it. QTRY then waits for the
        // focus to return to the grid before the next key.
        Type("12");
        Press(Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        Press(Qt::Key_Down);
        // After Down the count goes into row B. The cell then reads 1, so the leading space does
        // not remain in the count.
        Type(" 1");
        Press(Qt::Key_Return);
        QTRY_COMPARE(Cell(window, 1, "实际数量"), "1");
        // Tab from the grid lands on the confirm button, and Space presses it.
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), "confirm");
        Press(Qt::Key_Space);

        // Confirming raises exactly one message, hides the dialog and accepts it.
        QCOMPARE(shop.prompter.messages(), QStringList{warehouse::messages::kStocktakeDone});
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));

        const auto lines =
            db::QueryRows(shop.main(), "select 单据编号, 单据类型, 批号, 数量, 备注 from 出入库表 "
                                       "where 对象 = '盘点' order by 单据编号");
        QVERIFY(lines);
        QCOMPARE(lines->rows.size(), 2);
        // Ordered by number, row A's gain comes first, numbered -1, and row B's loss second,
        // numbered -2.
        const QString gain = lines->value(0, "单据编号").toString();
        const QString loss = lines->value(1, "单据编号").toString();
        QVERIFY2(gain.startsWith("261213") && gain.endsWith("-1"), qPrintable(gain));
        QVERIFY2(loss.endsWith("-2"), qPrintable(loss));
        QCOMPARE(lines->value(0, "单据类型").toString(), "报益入库");
        QCOMPARE(lines->value(0, "批号").toString(), "A");
        // 12 counted against 10 open gives a gain of 2. 备注 records both the computer's figure and
        // the count.
        QCOMPARE(lines->value(0, "数量").toDouble(), 2.0);
        QCOMPARE(lines->value(0, "备注").toString(), "电脑：10盘点：12");
        QCOMPARE(lines->value(1, "单据类型").toString(), "报损出库");
        // 1 counted against 4 open gives a loss of 3.
        QCOMPARE(lines->value(1, "数量").toDouble(), 3.0);
        QCOMPARE(lines->value(1, "备注").toString(), "电脑：4盘点：1");
        const auto headers = db::QueryRows(
            shop.main(),
            "select 单据号, 单据类型 from 出入库集 where 对象 = '盘点' order by 单据号");
        QVERIFY(headers);
        QCOMPARE(headers->rows.size(), 2);
        QCOMPARE(headers->value(0, "单据号").toString(), gain);
        QCOMPARE(headers->value(1, "单据号").toString(), loss);
        QCOMPARE(headers->value(1, "单据类型").toString(), "报损出库");
        // The loss is taken from batch B itself: its 已出数量 goes from 2 to 2 + 3 = 5.
        QCOMPARE(shop.scalar("select 已出数量 from 出入库表 where 批号 = 'B' and 单据类型 = "
                             "'采购入库'")
                     .toDouble(),
                 5.0);
        const QString stock =
            shop.scalar("select 数量 from 库存 where 名称 = '面粉' and 仓库 = '主仓库'").toString();
        // The summary stores text, so it is parsed, and value_or(-1) makes an unparsable value
        // fail the compare. The summary moves from 14 by +2 and −3 to 13.
        QCOMPARE(NumberFromText(stock).value_or(-1), 13.0);
    }

    // The goods name and batches go into the sheet escaped; the file gets ".xls" once.
    void exportEscapesTheCount()
    {
        Shop shop;
        const QString goods = QStringLiteral("A&B<C");
        shop.addGoods(goods, "袋");
        shop.batch(goods, "主仓库", "批<1&", {}, 3, 2);
        Tform_PanDian window(shop.session, goods, "主仓库");
        QTemporaryDir folder;
        // The path has no extension, so exportTo appends .xls, and the file is read back under
        // that name.
        QVERIFY(window.exportTo(folder.filePath("盘点&<表")));
        QFile file(folder.filePath("盘点&<表.xls"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString sheet = QString::fromUtf8(file.readAll());
        QVERIFY(sheet.contains("A&amp;B&lt;C"));
        QVERIFY(sheet.contains("批&lt;1&amp;"));
        // The raw batch text must be absent, so no copy of it was written unescaped.
        QVERIFY(!sheet.contains("批<1"));
        // A successful export reports exactly once, under the hint caption.
        QCOMPARE(shop.prompter.messages(), QStringList{stocktake::kExported});
        QCOMPARE(shop.prompter.entries().last().caption, messages::kHintCaption);
        // A path that already ends in .xls is used as given, without a second extension.
        QVERIFY(window.exportTo(folder.filePath("second.xls")));
        QVERIFY(QFile::exists(folder.filePath("second.xls")));
    }

    // Empty until asked; then a search, a category with its two pages (the name shared by
    // the last line of page 1 and the first of page 2 loses neither), the red line of goods
    // without open batches, and the print data of the page shown. The filter outlives the
    // window.
    void stockListSearchesCategoriesAndPages()
    {
        StockList shop;
        Tform_kucunCX window(shop.session);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.windowTitle(), "库存查询");
        QCOMPARE(QApplication::focusWidget(), window.searchBox());
        QTreeWidget *list = window.list();
        QCOMPARE(list->topLevelItemCount(), 0);
        // Headers and widths come from kOldQueryColumns, one entry per list column.
        for (int c = 0; c < list->columnCount(); ++c) {
            QCOMPARE(list->headerItem()->text(c), stockquery::kOldQueryColumns[c].header);
            QCOMPARE(list->columnWidth(c), stockquery::kOldQueryColumns[c].width);
        }
        QStringList categories;
        for (int i = 0; i < window.categoryList()->count(); ++i)
            categories.append(window.categoryList()->item(i)->text());
        // Categories come from the summary rows, with 全部类别 first.
        QCOMPARE(categories, Texts({"全部类别", "饮料", "饼干"}));
        QCOMPARE(window.warehouseBox()->currentText(), "");
        QStringList commands;
        // The list carries its four commands as widget actions, in this order.
        for (const QAction *action : list->actions())
            commands.append(action->text());
        QCOMPARE(commands, Texts({"把库存数写入商品信息", "把成本价写入商品信息",
                                  "转换采购单为新版本", "转换销售单为新版本"}));

        window.searchBox()->setText("可");
        // Return in the search box runs the search.
        Press(Qt::Key_Return);
        QCOMPARE(Column(list, Tform_kucunCX::Name), QStringList{"可乐"});
        // The quantity column shows open batches, and 可乐 has none. The totals still read the
        // summary's 5, and with no batch the cost is 0元.
        QCOMPARE(list->topLevelItem(0)->text(Tform_kucunCX::Quantity), "0");
        QVERIFY(IsRed(list->topLevelItem(0)));
        QCOMPARE(window.countPanel()->text(), "记录数：1");
        QCOMPARE(window.totalsPanel()->text(), "总数量：5  库存总成本：0元");
        QCOMPARE(window.pageLabel()->text(), "[1/1]");

        // Row 2 of the category list is 饼干.
        ClickItem(window.categoryList(), window.categoryList()->model()->index(2, 0));
        // There are 51 biscuit rows: page 1 holds 50, the record count shows all 51 and the page
        // box has two entries.
        QCOMPARE(list->topLevelItemCount(), 50);
        QCOMPARE(window.countPanel()->text(), "记录数：51");
        QCOMPARE(window.pageBox()->count(), 2);
        QCOMPARE(window.pageLabel()->text(), "[1/2]");
        // 饼干00 comes first with its open batch of 2, so its name is not red.
        QCOMPARE(list->topLevelItem(0)->text(Tform_kucunCX::Quantity), "2");
        QVERIFY(!IsRed(list->topLevelItem(0)));
        QTreeWidgetItem *last = list->topLevelItem(49);
        QCOMPARE(last->text(Tform_kucunCX::Name), "饼干49");
        // Which 饼干49 row falls on page 1 is not fixed, so its warehouse is kept. Together the two
        // pages must hold both warehouses.
        const QString firstWarehouse = last->text(Tform_kucunCX::Warehouse);
        window.findChild<QPushButton *>("nextPage")->click();
        QCOMPARE(Column(list, Tform_kucunCX::Name), QStringList{"饼干49"});
        QCOMPARE(
            (QSet<QString>{firstWarehouse, list->topLevelItem(0)->text(Tform_kucunCX::Warehouse)}),
            (QSet<QString>{"主仓库", "冷库"}));
        QCOMPARE(window.pageLabel()->text(), "[2/2]");

        // The print data covers only the page shown, one row on page 2. The title is built from
        // the company name, and the totals are copied from the panel.
        const printing::ReportData data = window.reportData();
        QCOMPARE(data.d1.columns,
                 Texts({"编码", "名称", "规格", "数量", "单位", "采购价", "金额", "存放仓库"}));
        QCOMPARE(data.d1.rows.size(), 1);
        QCOMPARE(data.d1.rows[0][1], "饼干49");
        QCOMPARE(data.variables.value("单据标题"), "好味食品 库存清单");
        QCOMPARE(data.variables.value("制单日期"), "制单日期：2026-12-13");
        QCOMPARE(data.variables.value("制单人"), "制单人：李四");
        QCOMPARE(data.variables.value("汇总"), window.totalsPanel()->text());

        // A second window also opens empty. The last-page command then reads rows at once, without
        // a search.
        Tform_kucunCX again(shop.session);
        QCOMPARE(again.list()->topLevelItemCount(), 0);
        again.findChild<QPushButton *>("lastPage")->click();
        QCOMPARE(again.list()->topLevelItemCount(), 50);
    }

    // An operator without "显示成本价" sees "0" in both cost columns and no total cost.
    void costsNeedTheRight_data()
    {
        // Each row says whether 显示成本价 is granted and gives the expected average, total and totals
        // text.
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("average");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("totals");
        QTest::newRow("without") << false << "0"
                                 << "0"
                                 << "总数量：1  库存总成本：0元";
        // With the right, the open batch of 2 at 3 gives an average of 3 and a total of 2 × 3 = 6.
        // 总数量 1 comes from the summary row.
        QTest::newRow("with") << true << "3"
                              << "6"
                              << "总数量：1  库存总成本：6元";
    }
    void costsNeedTheRight()
    {
        QFETCH(bool, granted);
        QFETCH(QString, average);
        QFETCH(QString, total);
        QFETCH(QString, totals);
        Shop shop;
        if (granted)
            shop.grant("显示成本价");
        shop.addGoods("饼干00", "袋");
        shop.summary("饼干00", "主仓库", "1");
        shop.batch("饼干00", "主仓库", "", {}, 2, 3);
        Tform_kucunCX window(shop.session);
        window.searchBox()->setText("饼干00");
        window.search();
        QCOMPARE(window.list()->topLevelItemCount(), 1);
        QCOMPARE(window.list()->topLevelItem(0)->text(Tform_kucunCX::AverageCost), average);
        QCOMPARE(window.list()->topLevelItem(0)->text(Tform_kucunCX::TotalCost), total);
        QCOMPARE(window.totalsPanel()->text(), totals);
    }

    // A double-click counts the line's goods in the line's warehouse; the list is read again
    // after.
    void doubleClickOpensTheStocktake()
    {
        Shop shop;
        shop.addGoods("饼干00", "袋");
        shop.summary("饼干00", "冷库", "2");
        shop.batch("饼干00", "冷库", "X1", {}, 2, 3);
        Tform_kucunCX window(shop.session);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.searchBox()->setText("饼干00");
        window.search();
        QTreeWidget *list = window.list();
        QCOMPARE(list->topLevelItemCount(), 1);
        bool counted = false;
        // The handler checks the stocktake dialog once it is shown. The counted flag proves that
        // the dialog appeared at all.
        WhenShown<Tform_PanDian>([&](Tform_PanDian &stocktake) {
            counted = true;
            QCOMPARE(stocktake.goodsBox()->text(), "饼干00");
            QCOMPARE(stocktake.grid()->rowCount(), 1);
            QCOMPARE(Cell(stocktake, 0, "存放仓库"), "冷库");
            QCOMPARE(Cell(stocktake, 0, "批号"), "X1");
        });
        ClickItem(list, list->model()->index(0, 0), true);
        QVERIFY(counted);
        // After the dialog closes the list is read again and still holds its one row.
        QCOMPARE(list->topLevelItemCount(), 1);
    }

    // "打印商品采购表": refused without rows; else the purchase list of the rows shown goes
    // to the preview with the company's and operator's variables.
    void lowStockPrintsThePurchaseList()
    {
        Shop shop;
        {
            // The shop has no goods yet, so the window has no rows and printing is refused with a
            // hint.
            TForm_dkctj empty(shop.session);
            empty.findChild<QPushButton *>("printPurchaseList")->click();
            QCOMPARE(shop.prompter.messages(), QStringList{masterdata::messages::kNothingToPrint});
            QCOMPARE(shop.prompter.entries().last().caption, messages::kHintCaption);
        }
        shop.addGoods("白糖", "袋");
        // The update has no where clause, so it gives the only goods, 白糖, a limit of 10 and a spec
        // of 1kg.
        shop.exec(shop.main(), "update 商品基本信息 set 库存下限 = 10, 规格 = '1kg'");
        shop.addStock("白糖", 4);
        shop.session.company = {"好味食品", "", "城南路1号", "0571-1234", "谢谢惠顾"};
        TForm_dkctj low(shop.session);
        // purchaseListData builds the rows and variables without printing. The minimum purchase is
        // 10 − 4 = 6.
        const printing::ReportData data = low.purchaseListData();
        QCOMPARE(data.d1.columns,
                 Texts({"名称", "规格", "单位", "库存下限", "当前库存", "最低采购数"}));
        QCOMPARE(data.d1.rows, QList<QStringList>{Texts({"白糖", "1kg", "袋", "10", "4", "6"})});
        const QHash<QString, QString> expected{
            {"制单日期", "2026-12-13"}, {"开单日期", "2026-12-13"}, {"制单人", "操作员：李四"},
            {"企业名称", "好味食品"},   {"企业电话", "0571-1234"},  {"企业地址", "城南路1号"},
            {"单据说明", "谢谢惠顾"}};
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(data.variables.value(it.key()), it.value());

        // The template is copied from the source tree into the session's home print/bak, where the
        // print command loads it.
        const QString factory = QDir(qEnvironmentVariable("FOODMGR_SOURCE_DIR"))
                                    .filePath("data/print/bak/商品采购表.prt");
        const QDir home(shop.session.folder.home);
        QVERIFY(home.mkpath("print/bak"));
        QVERIFY(QFile::copy(factory, home.filePath("print/bak/商品采购表.prt")));
        QString previewed;
        // Registered before the click, the handler records the preview's title.
        WhenShown<QPrintPreviewDialog>(
            [&](QPrintPreviewDialog &preview) { previewed = preview.windowTitle(); });
        low.findChild<QPushButton *>("printPurchaseList")->click();
        QCOMPARE(previewed, "商品采购表");
    }

    // The stock detail's export: 18 fixed columns under their aliases (会员价 renamed here),
    // codes and batches kept as text.
    void detailExportHasItsEighteenColumns()
    {
        Shop shop;
        // The export takes captions from field aliases kept in the settings database, so that
        // database is opened and given its tables before an alias is set.
        shop.session.connections.settings = shop.testDb.open(db::Dialect::Sqlite, "settings");
        db::EnsureTables(*shop.session.connections.settings, db::Database::Settings);
        // The alias set here is what puts 会员专享价 in column 12 of the sheet.
        QVERIFY(SetFieldAlias(*shop.session.connections.settings, "特价", "会员专享价"));
        shop.addGoods("奶酪", "盒", 2);
        // A 20-digit code with leading zeros, which a numeric cell would not keep.
        shop.exec(shop.main(),
                  "update 商品基本信息 set 编码 = '00012345678901234567', 特价 = 3, 批发价 = 2.5, "
                  "保质期 = '30', 生产单位 = '乳品厂'");
        // One stock row of 4 with batch 0001, which also starts with zeros.
        shop.exec(shop.main(),
                  "insert into 商品库 (名称, 仓库, 单位, 批号, 规格, 尺码, 颜色, 库存数量, 比率) "
                  "values ('奶酪', '主仓库', '盒', '0001', '', '', '', 4, 1)");
        TForm_kucunMX window(shop.session);
        window.query();
        QTemporaryDir folder;
        const QString path = folder.filePath("detail.xlsx");
        QVERIFY(window.writeSpreadsheet(path));
        printing::SpreadsheetReader sheet;
        QVERIFY(sheet.open(path));
        QStringList captions;
        for (int c = 0; c < sheet.columnCount(); ++c)
            captions.append(sheet.cell(0, c));
        QCOMPARE(captions, Texts({"编码", "名称", "类型", "规格", "批号", "单位", "仓库", "颜色",
                                  "尺码", "库存", "采购价", "零售价", "会员专享价", "批发价",
                                  "平均成本", "生产日期", "保质期", "生产单位"}));
        // The sheet has one header row and one data row.
        QCOMPARE(sheet.rowCount(), 2);
        // The code and the batch come back exactly as written, so both were stored as text.
        QCOMPARE(sheet.cell(1, 0), "00012345678901234567");
        QCOMPARE(sheet.cell(1, 4), "0001");
        QCOMPARE(sheet.cell(1, 9), "4");
        QCOMPARE(sheet.cell(1, 12), "3");
        QCOMPARE(sheet.cell(1, 13), "2.5");
        QCOMPARE(sheet.cell(1, 17), "乳品厂");
    }
};

QTEST_MAIN(TestStocktake)
#include "tst_stocktake.moc"
