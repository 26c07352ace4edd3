// The statistics windows driven on the offscreen platform.

#include "core/db/upgrade.h"
#include "core/printing/reportfiles.h"
#include "core/printing/reporttemplate.h"
#include "core/printing/spreadsheetreader.h"
#include "core/statistics/messages.h"
#include "postingfixture.h"
#include "render/reportrenderer.h"
#include "ui/common/datagrid.h"
#include "ui/mainwindow/tformmain.h"
#include "ui/statistics/saleschartview.h"
#include "ui/statistics/tform_xsphb.h"
#include "ui/statistics/tform_xxtj.h"
#include "ui/statistics/tform_yytj.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using namespace fm::ui;
namespace msg = fm::statistics::messages;

namespace {

// Builds a moment on the given day of the fixture's month, at a whole hour. The lines below fall
// on days 8 to 12, inside the week that the summary query covers.
QDateTime At(int day, int hour = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, 0));
}

// A shop whose clock reads 2026-12-13, with lines of sales, a return and a purchase.
struct Shop : test::PostingFixture
{
    // Each line's total is quantity times price: sales of 10 × 3 = 30 and 4 × 2 = 8, a return of 3
    // × 3 = 9 and a purchase of 20 × 2 = 40. Every line also carries a 成本 of 1. The settings
    // database is opened and given its tables next to the main one.
    Shop()
        : PostingFixture(db::Dialect::Sqlite)
    {
        session.user.areas = "全部";
        session.connections.settings = testDb.open(db::Dialect::Sqlite, "settings");
        db::EnsureTables(*session.connections.settings, db::Database::Settings);
        addGoods("可乐", "瓶", 2);
        addGoods("饼干", "包", 1);
        line("XS-1", "销售单", "可乐", 10, 3, At(8), "甲", "加急");
        line("XS-2", "销售单", "饼干", 4, 2, At(10), "乙");
        line("XT-1", "销售退货单", "可乐", 3, 3, At(12), "甲");
        line("CG-1", "采购单", "可乐", 20, 2, At(9), "丰收");
        // Each document gets a header row in 出入库集 whose 应结金额 equals its line total. A line without
        // a header counts as invalid in the detail window, like XS-9 in the detail test.
        exec(main(),
             "insert into 出入库集 (单据号, 单据类型, 单据日期, 应结金额, 优惠金额) values "
             "('XS-1', '销售单', :a, 30, 0), ('XS-2', '销售单', :b, 8, 0), ('XT-1', "
             "'销售退货单', :c, 9, 0), ('CG-1', '采购单', :d, 40, 0)",
             {{"a", At(8)}, {"b", At(10)}, {"c", At(12)}, {"d", At(9)}});
    }

    // Binds the one price to both 销售价 and 采购价, with ratio 1, unit 件 and cost 1. A line's amount is
    // therefore quantity times price, whichever price a window reads.
    void line(const QString &number, const QString &type, const QString &goods, double quantity,
              double price, const QDateTime &date, const QString &counterpart,
              const QString &remark = {})
    {
        exec(
            main(),
            "insert into 出入库表 (单据编号, 单据类型, 名称, 数量, 单位, 比率, 销售价, 采购价, "
            "成本, "
            "对象, 单据日期, 备注, 操作员) values (:n, :t, :g, :q, '件', 1, :p, :p, 1, :o, :d, :r, "
            "'张三')",
            {{"n", number},
             {"t", type},
             {"g", goods},
             {"q", quantity},
             {"p", price},
             {"o", counterpart},
             {"d", date},
             {"r", remark}});
    }
};

// Returns the first visible top-level widget of the given class, or null when there is none. The
// tests find each window opened by an Open… call this way, so only one window of the class should
// be visible at a time.
template<typename Window> Window *OpenWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// Reads one field of every grid record as text, in grid order, so a whole column compares in one
// QCOMPARE.
QStringList Column(const DataGrid *grid, const QString &field)
{
    QStringList values;
    for (int row = 0; row < grid->recordCount(); ++row)
        values.append(grid->value(row, field).toString());
    return values;
}

// 1366 x 768 less a task bar and the window frame.
bool FitsTheSmallestScreen(const QWidget *window)
{
    const QSize needed = window->minimumSizeHint();
    return needed.width() <= 1366 && needed.height() <= 700;
}

} // namespace

// Each slot builds its own Shop and opens the windows it checks. Every window is either closed or
// deleted before the slot ends, so the OpenWindow search in the next slot does not find a stale
// window.
class TstStatisticsUi : public QObject
{
    Q_OBJECT

private slots:
    void salesSummaryShowsTableFooterAndCharts();
    void detailListNarrowsExportsAndDeletesInvalidLines();
    void rankingAndBusinessSheet();
    void mainWindowItemsOpenTheWindows();
};

void TstStatisticsUi::salesSummaryShowsTableFooterAndCharts()
{
    Shop shop;
    OpenStatistics(shop.session, nullptr, "商品销售统计");
    auto *window = OpenWindow<TForm_XXtj>();
    QVERIFY(window);
    // Deleting through the guard removes the window even when a failed check returns early from
    // the slot.
    auto closeWindow = qScopeGuard([window] { delete window; });
    QCOMPARE(window->windowTitle(), msg::kSalesSummaryCaption);
    QVERIFY(window->isMaximized());
    QVERIFY(FitsTheSmallestScreen(window));
    QCOMPARE(window->focusWidget(), window->findChild<QLineEdit *>("counterpart"));
    QCOMPARE(window->findChild<QLabel *>("tableLabel")->text(), msg::kSalesSummaryTable);
    QCOMPARE(window->grid()->recordCount(), 0); // nothing is read before 查询

    // Moving the start to day 7 makes the period run seven days up to the shop's day, which is why
    // seven days are drawn below.
    window->findChild<QDateEdit *>("from")->setDate(QDate(2026, 12, 7));
    QTest::mouseClick(window->findChild<QPushButton *>("query"), Qt::LeftButton);
    // There is one row per goods. 可乐 nets 10 sold less 3 returned and 饼干 sells 4, giving 销售总数 11.
    // The amounts give 30 + 8 − 9 = 29元, so returns are subtracted here.
    QCOMPARE(window->grid()->recordCount(), 2);
    QCOMPARE(window->footer(), QString("  统计时段从 2026-12-07 至 2026-12-13            "
                                       "销售总数：11      销售总额：29元 "));
    SalesChartView *charts = window->charts();
    QVERIFY(charts && charts->isVisible());
    QCOMPARE(charts->drawnDays(), 7);
    QCOMPARE(charts->drawnGoods(), 2);
    // 可乐 leads with 7 units against 4.
    QCOMPARE(charts->topGoods().first().name, "可乐");
    // Neither opening the window nor querying raised a prompt.
    QVERIFY(shop.prompter.messages().isEmpty());

    // The charts print through the report layer: the picture above the goods' rows.
    QString error;
    // The chart template is read from the source tree named by FOODMGR_SOURCE_DIR, so that
    // variable must be set for this slot.
    const auto report = printing::LoadReportTemplate(
        QDir(qEnvironmentVariable("FOODMGR_SOURCE_DIR")).filePath("data/print/bak/统计图表.prt"),
        &error);
    QVERIFY2(report, qPrintable(error));
    // The report data's first band holds one row per charted goods, two here.
    const printing::ReportData data = ChartReportData(
        shop.session, msg::kSalesSummaryCaption, QDate(2026, 12, 7), QDate(2026, 12, 13), *charts);
    QCOMPARE(data.d1.rows.size(), 2);
    QTemporaryDir folder;
    const QString pdf = folder.filePath("charts.pdf");
    QVERIFY(printing::WriteReportPdf(pdf, *report, data, &error));
    // pdfimages must be on the path, and the slot waits up to a minute for it. Each picture in the
    // PDF adds one line to its -list output.
    QProcess images;
    images.start("pdfimages", {"-list", pdf});
    QVERIFY(images.waitForFinished(60000));
    QCOMPARE(
        QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size(),
        3); // two title lines and the picture
}

void TstStatisticsUi::detailListNarrowsExportsAndDeletesInvalidLines()
{
    Shop shop;
    shop.line("XS-9", "销售单", "饼干", 1, 2, At(11), "甲"); // its header is gone
    OpenStatistics(shop.session, nullptr, "销售明细查询");
    auto *window = OpenWindow<TForm_XXtj>();
    QVERIFY(window);
    auto closeWindow = qScopeGuard([window] { delete window; });
    QVERIFY(FitsTheSmallestScreen(window));
    QTest::mouseClick(window->findChild<QPushButton *>("query"), Qt::LeftButton);
    // The sales detail lists sales and sales returns, the orphan XS-9 included, but leaves out the
    // purchase CG-1.
    QCOMPARE(Column(window->grid(), "单据编号"), QStringList({"XS-1", "XS-2", "XT-1", "XS-9"}));
    // Here returns add instead of subtract: 30 + 8 + 9 + 2 = 49元 and 10 + 4 + 3 + 1 = 18.
    QCOMPARE(window->footer(), QString("总成交额: 49元    总成交数：18"));

    auto *type = window->findChild<QComboBox *>("documentType");
    // Changing the document type refilters the grid at once, without another click on 查询.
    type->setCurrentText("销售退货单");
    QCOMPARE(Column(window->grid(), "单据编号"), QStringList{"XT-1"});
    QCOMPARE(window->footer(), QString("总成交额: 9元    总成交数：3"));
    QTest::mouseClick(window->findChild<QPushButton *>("advancedFilter"), Qt::LeftButton);
    window->findChild<QLineEdit *>("remark")->setText("加急");
    // The remark filter yields XS-1 although the type box still reads 销售退货单. So the remark filter
    // does not combine with the type choice, and its footer shows only the amount.
    QTest::mouseClick(window->findChild<QPushButton *>("remarkApply"), Qt::LeftButton);
    QCOMPARE(Column(window->grid(), "单据编号"), QStringList{"XS-1"});
    QCOMPARE(window->footer(), QString("总成交额: 30元"));

    // The export ends with the totals of 数量 and 金额.
    type->setCurrentText("全部单据");
    QTemporaryDir folder;
    const QString path = folder.filePath("lines.xlsx");
    // Going back to 全部单据 restores all four lines. The sheet therefore holds a header row, four
    // line rows and the totals row at index 5.
    QVERIFY(window->writeSpreadsheet(path));
    printing::SpreadsheetReader sheet;
    QVERIFY(sheet.open(path));
    QCOMPARE(sheet.rowCount(), 6);
    QCOMPARE(sheet.cell(5, sheet.columnIndex("单据编号")), "合计：");
    QCOMPARE(sheet.cell(5, sheet.columnIndex("数量")), "18");
    QCOMPARE(sheet.cell(5, sheet.columnIndex("金额")), "49");
    // Columns other than the two totals stay blank in the totals row.
    QCOMPARE(sheet.cell(5, sheet.columnIndex("商品名称")), "");

    // The hidden command shows after a double-click on "日期：" and removes the orphan line.
    QAction *deleteInvalid = window->deleteInvalidAction();
    QVERIFY(!deleteInvalid->isVisible());
    QTest::mouseDClick(window->findChild<QLabel *>("dateLabel"), Qt::LeftButton);
    QVERIFY(deleteInvalid->isVisible());
    // Triggering the command deletes the headerless line from the database as well as from the
    // grid.
    deleteInvalid->trigger();
    QCOMPARE(Column(window->grid(), "单据编号"), QStringList({"XS-1", "XS-2", "XT-1"}));
    QCOMPARE(shop.count(shop.main(), "出入库表", "单据编号 = 'XS-9'"), 0);

    // Without "显示成本价" the purchase price stays hidden in the purchase detail.
    OpenStatistics(shop.session, nullptr, "商品采购明细查询");
    auto *purchases = OpenWindow<TForm_XXtj>();
    // The new window differs from the first, which the opener has already closed.
    QVERIFY(purchases && purchases != window);
    closeWindow.dismiss(); // closed by the opener
    auto closePurchases = qScopeGuard([purchases] { delete purchases; });
    // The shop never grants 显示成本价, so the 采购价 column must exist but be hidden.
    const QList<GridColumn> columns = purchases->grid()->columns();
    const auto price = std::find_if(columns.begin(), columns.end(),
                                    [](const GridColumn &c) { return c.field == "采购价"; });
    QVERIFY(price != columns.end() && !price->visible);
}

void TstStatisticsUi::rankingAndBusinessSheet()
{
    Shop shop;
    OpenSalesRanking(shop.session, nullptr);
    auto *ranking = OpenWindow<TForm_XSPHB>();
    QVERIFY(ranking);
    auto closeRanking = qScopeGuard([ranking] { delete ranking; });
    QCOMPARE(ranking->windowTitle(), msg::kRankingCaption);
    QVERIFY(FitsTheSmallestScreen(ranking));
    QTest::mouseClick(ranking->findChild<QPushButton *>("query"), Qt::LeftButton);
    // The ranking counts net units per goods: 可乐 with 10 − 3 = 7 comes ahead of 饼干 with 4.
    QCOMPARE(Column(ranking->grid(), "名称"), QStringList({"可乐", "饼干"}));
    QCOMPARE(Column(ranking->grid(), "数量"), QStringList({"7", "4"}));
    QCOMPARE(ranking->charts()->drawnGoods(), 2);

    OpenBusinessStatistics(shop.session, nullptr);
    auto *sheet = OpenWindow<TForm_YYTJ>();
    QVERIFY(sheet);
    auto closeSheet = qScopeGuard([sheet] { delete sheet; });
    QCOMPARE(sheet->windowTitle(), msg::kBusinessCaption);
    QVERIFY(FitsTheSmallestScreen(sheet));
    // The business sheet opens with the focus on its start date and shows 0 until it is queried.
    QCOMPARE(sheet->focusWidget(), sheet->findChild<QDateEdit *>("from"));
    QCOMPARE(sheet->figureText("sales"), "0");
    // Starting on day 1 brings every fixture line into the period.
    sheet->findChild<QDateEdit *>("from")->setDate(QDate(2026, 12, 1));
    QTest::mouseClick(sheet->findChild<QPushButton *>("query"), Qt::LeftButton);
    const QStringList figures{sheet->figureText("sales"),    sheet->figureText("salesReturns"),
                              sheet->figureText("netSales"), sheet->figureText("netCost"),
                              sheet->figureText("profit"),   sheet->figureText("purchases")};
    // Sales are 30 + 8 = 38, returns 9 and net sales 29. Net cost 11 matches the eleven net units
    // at the line cost of 1. Profit is 29 − 11 = 18, and purchases are the 40 of CG-1.
    QCOMPARE(figures,
             QStringList({"38.00元", "9.00元", "29.00元", "11.00元", "18.00元", "40.00元"}));

    // Printing shows the heading instead of the date controls only on paper.
    QTemporaryDir folder;
    QPdfWriter pdf(folder.filePath("sheet.pdf"));
    QVERIFY(sheet->printSheet(pdf));
    // After printing, the screen is as before: the query button is back, the heading is hidden and
    // the figures are kept.
    QVERIFY(sheet->findChild<QPushButton *>("query")->isVisible());
    QVERIFY(!sheet->findChild<QLabel *>("printHeader")->isVisible());
    QCOMPARE(sheet->findChild<QLabel *>("printHeader")->text(),
             QString("统计日期：2026-12-01 至 2026-12-13       操作员:张三"));
    QCOMPARE(sheet->figureText("profit"), "18.00元");
}

void TstStatisticsUi::mainWindowItemsOpenTheWindows()
{
    Shop shop;
    // This permission string is what lets every item below be enabled, which the loop asserts.
    shop.session.user.rolePermissions = "%%%全部权限%";
    shop.session.company.companyName = "食品店"; // no usage wizard
    TFormMain main(shop.session);
    main.show();
    // Finds an action by its text but skips any action that carries a submenu, so a menu title
    // with the same caption is never chosen.
    const auto item = [&](const QString &caption) -> QAction * {
        for (QAction *action : main.findChildren<QAction *>())
            if (action->text() == caption && !action->menu())
                return action;
        return nullptr;
    };
    const struct
    {
        const char *item;
        QString caption;
    } cases[] = {{"商品销售统计", msg::kSalesSummaryCaption},
                 {"商品采购统计", msg::kPurchaseSummaryCaption},
                 {"商品销售明细查询", msg::kSalesDetailCaption},
                 {"商品采购明细查询", msg::kPurchaseDetailCaption},
                 {"畅销商品排行榜", msg::kRankingCaption},
                 {"营业统计", msg::kBusinessCaption}};
    // Each item must open a visible top-level window with its caption. That window is closed
    // before the next item is tried, so windows with different captions do not pile up.
    for (const auto &c : cases) {
        QAction *action = item(c.item);
        QVERIFY2(action && action->isEnabled(), c.item);
        action->trigger();
        QWidget *opened = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget != &main && widget->isVisible() && widget->windowTitle() == c.caption)
                opened = widget;
        QVERIFY2(opened, c.item);
        opened->close();
    }
}

QTEST_MAIN(TstStatisticsUi)
#include "tst_statistics.moc"
