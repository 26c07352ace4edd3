/*
 * Drives two document windows with key and mouse events on a SQLite posting fixture. The first is
 * the production-line query TForm_MXCX, whose defaults, tab order and goods filter are checked and
 * whose grid is exported to a spreadsheet. The second is the order-file import TForm_inTaobao, fed
 * a spreadsheet written here. Each test seeds its own fixture and reads results from the window's
 * grid, the written file or the prompter's messages.
 */
#include "core/printing/spreadsheetreader.h"
#include "core/printing/spreadsheetwriter.h"
#include "postingfixture.h"
#include "ui/common/datagrid.h"
#include "ui/common/gridexport.h"
#include "ui/documents/tform_intaobao.h"
#include "ui/documents/tform_mxcx.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using namespace fm::ui;

namespace {

// Types text character by character, Chinese included (keyClicks takes ASCII only).
void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Returns the first column whose header text equals title, or -1. The caller's "> 0" check also
// rejects column 0, which holds 序号.
int ColumnTitled(const QTableWidget &grid, const QString &title)
{
    for (int column = 0; column < grid.columnCount(); ++column)
        if (grid.horizontalHeaderItem(column)->text() == title)
            return column;
    return -1;
}

} // namespace

class TestProductionLines : public QObject
{
    Q_OBJECT

private slots:
    void goodsFilterTypedAndEnteredShowsTheLine()
    {
        test::PostingFixture shop(db::Dialect::Sqlite);
        shop.exec(shop.main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', '原料库')");
        const QDateTime today = shop.session.ServerNow();
        // One 生产领料单 header dated today, so it falls inside the default period that starts seven
        // days back.
        shop.exec(shop.main(),
                  "insert into 出入库集 (单据号, 单据类型, 对象, 业务员, 单据日期) values "
                  "('LL-1', '生产领料单', '一车间', '王师傅', :d)",
                  {{"d", today}});
        // Two lines, 面粉 and 白糖, let the goods filter show that it keeps only one of them.
        for (const char *goods : {"面粉", "白糖"})
            shop.exec(shop.main(),
                      "insert into 出入库表 (单据编号, 单据类型, 名称, 数量, 仓库, 销售价) values "
                      "('LL-1', '生产领料单', :g, 2, '原料库', 3)",
                      {{"g", QString::fromUtf8(goods)}});

        // The kind is dereferenced without a check, so 生产领料单 must be a known production-lines
        // kind.
        TForm_MXCX window(shop.session, *FindProductionLinesKind("生产领料单"));
        window.show();
        QCOMPARE(window.windowTitle(), "领料明细查询");
        auto *from = window.findChild<QDateEdit *>("from");
        QCOMPARE(window.focusWidget(), from);
        QCOMPARE(from->date(), today.date().addDays(-7));
        auto *warehouses = window.findChild<QComboBox *>("warehouse");
        // The warehouse box lists kEveryWarehouse first, then each 仓库 object; here that gives two
        // entries.
        QCOMPARE(warehouses->count(), 2);
        QCOMPARE(warehouses->itemText(0), kEveryWarehouse);
        QCOMPARE(warehouses->itemText(1), "原料库");

        // Tab leaves the dates (section by section) for the goods box before any other filter.
        auto *goods = window.findChild<QLineEdit *>("goods");
        // Each Tab before the goods box must land in one of the two date edits, since a QDateEdit
        // moves section by section. The ten-press bound makes a wrong tab order fail instead of
        // loop.
        for (int i = 0; i < 10 && window.focusWidget() != goods; ++i) {
            QVERIFY(window.focusWidget() == from
                    || window.focusWidget() == window.findChild<QDateEdit *>("to"));
            QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(window.focusWidget(), goods);
        // "面" is part of 面粉 but not of 白糖, so Return should leave exactly one line.
        Type(goods, "面");
        QTest::keyClick(goods, Qt::Key_Return);

        DataGrid *grid = window.grid();
        QCOMPARE(grid->recordCount(), 1);
        QCOMPARE(grid->value(0, "名称").toString(), "面粉");
        // 经手人 in the grid shows the header's 业务员.
        QCOMPARE(grid->value(0, "经手人").toString(), "王师傅");
        QVERIFY(shop.prompter.messages().isEmpty());

        // The sheet leaves the row numbers out and starts with the document number.
        QTemporaryDir folder;
        const QString path = folder.filePath("lines.xlsx");
        QVERIFY(WriteGridSpreadsheet(*grid, path));
        printing::SpreadsheetReader sheet;
        QVERIFY(sheet.open(path));
        // Row 0 holds the titles and row 1 the only line, so two rows in all. The first title is
        // 单据编号, because the row-number column is not exported.
        QCOMPARE(sheet.cell(0, 0), "单据编号");
        QCOMPARE(sheet.cell(1, 0), "LL-1");
        QCOMPARE(sheet.rowCount(), 2);
    }

    void orderFileFillsTheGridAndShortfallIsRed()
    {
        test::PostingFixture shop(db::Dialect::Sqlite);
        shop.addGoods("面粉", "袋");
        // Five bags in stock against orders of 3 and 4 make the second order short.
        shop.addStock("面粉", 5);
        QTemporaryDir folder;
        const QString path = folder.filePath("orders.xlsx");
        {
            printing::SpreadsheetWriter writer;
            QVERIFY(writer.open(path));
            writer.writeHeader({"交易编号", "商品名", "订单个数", "确认订单个数"});
            // 确认订单个数 is left blank so the import fills it in.
            writer.writeRow({"T1", "面粉", 3, ""});
            writer.writeRow({"T2", "面粉", 4, ""});
            QVERIFY(writer.close());
        }

        TForm_inTaobao window(shop.session);
        window.show();
        QCOMPARE(window.windowTitle(), "淘宝销售单采集");
        // The import button has the focus as soon as the window shows.
        QCOMPARE(window.focusWidget(), window.findChild<QPushButton *>("import"));
        window.importFile(path);

        QTableWidget *grid = window.grid();
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), "序号");
        const int goods = ColumnTitled(*grid, "商品名");
        const int confirmed = ColumnTitled(*grid, "确认订单个数");
        QVERIFY(goods > 0 && confirmed > 0);
        QCOMPARE(grid->rowCount(), 2);
        // Column 0 numbers the rows from 1, so the second row shows "2".
        QCOMPARE(grid->item(1, 0)->text(), "2");
        QCOMPARE(grid->item(1, goods)->text(), "面粉");
        // Stock runs down in row order: 5 − 3 = 2 remain after T1, so T1 is confirmed at 3. T2
        // then gets 2 − 4 = −2, a shortfall drawn in red.
        QCOMPARE(grid->item(0, confirmed)->text(), "3");
        QCOMPARE(grid->item(1, confirmed)->text(), "-2");
        QCOMPARE(grid->item(1, confirmed)->foreground().color(), QColor(Qt::red));
        // The goods name stays editable after import.
        QVERIFY(grid->item(1, goods)->flags() & Qt::ItemIsEditable);

        // An unreadable file is told and keeps the rows shown.
        window.importFile(folder.filePath("missing.xlsx"));
        QCOMPARE(shop.prompter.messages().size(), 1);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(shop.count(shop.main(), "出入库集"), 0);
    }
};

QTEST_MAIN(TestProductionLines)
#include "tst_productionlines.moc"
