// The disassembly window driven by keys, its typing pause before a goods search, its cells
// and drop-downs, its templates, and the record query that shows a posted document
// read-only.

#include "core/warehouse/assembly.h"
#include "postingfixture.h"
#include "ui/common/datagrid.h"
#include "ui/warehouse/assemblygrid.h"
#include "ui/warehouse/assemblylines.h"
#include "ui/warehouse/assemblymessages.h"
#include "ui/warehouse/assemblysearchpanel.h"
#include "ui/warehouse/tform_czjl.h"
#include "ui/warehouse/tform_dymb.h"
#include "ui/warehouse/tform_sp_cz.h"
#include "whenshown.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QThread>

using namespace fm;
using namespace fm::ui;
using fm::test::WhenShown;
namespace text = fm::ui::assemblytext;

namespace {

// 面粉 (code MF01, 斤, purchase price 1) with 12 in 主仓库; 面包 (code MB01, 个, purchase
// price 2) without stock.
struct Shop : test::PostingFixture
{
    // Codes are set after addGoods, because addGoods stores the name as the code and the tests
    // search by MF01 and MB01. Only 面粉 gets stock.
    Shop()
        : PostingFixture(db::Dialect::Sqlite)
    {
        addGoods("面粉", "斤", 1);
        addGoods("面包", "个", 2);
        exec(main(), "update 商品基本信息 set 编码 = 'MF01' where 名称 = '面粉'");
        exec(main(), "update 商品基本信息 set 编码 = 'MB01' where 名称 = '面包'");
        addStock("面粉", 12);
    }

    int lines(const QString &where, const db::Params &params = {})
    {
        // Counts rows of 商品拆装记录 in main, one per document line.
        return count(main(), "商品拆装记录", where, params);
    }
};

warehouse::AssemblyLine Line(const QString &goods, double quantity, const QString &unit,
                             const QString &warehouse = QStringLiteral("主仓库"))
{
    warehouse::AssemblyLine line;
    line.goods = goods;
    line.quantity = quantity;
    line.unit = unit;
    // The price is fixed at 1 for every line built here.
    line.price = 1;
    line.warehouse = warehouse;
    return line;
}

QString Title(const AssemblyGrid *grid, const QString &field)
{
    // The header text of the field's column, looked up by field name.
    return grid->model()->headerData(grid->columnOf(field), Qt::Horizontal).toString();
}

QString Cell(const AssemblyGrid *grid, int row, const QString &field)
{
    return grid->model()->index(row, grid->columnOf(field)).data().toString();
}

// The first key opens the current cell's editor, as it does for the operator; the others
// go to that editor.
QLineEdit *Type(AssemblyGrid *grid, const char *editorName, const QString &keys)
{
    // The first character goes to the grid as a key click, which opens the cell editor. The rest
    // go to the editor found by object name, and null comes back when no editor opened.
    QTest::keyClick(grid, keys.front().toLatin1());
    auto *editor = grid->findChild<QLineEdit *>(editorName);
    if (editor)
        QTest::keyClicks(editor, keys.mid(1));
    return editor;
}

// Types a code into the name cell, waits for the list, takes the first goods, types the
// quantity and ends it with Enter, which leads to the next row's name.
void EnterGoods(TForm_sp_CZ &window, AssemblyGrid *grid, const QString &code,
                const QString &quantity, bool throughList)
{
    // Remembers the row being filled, so the later checks can expect the cursor on that row's
    // quantity and then on the next row's name.
    const int row = grid->currentIndex().row();
    QCOMPARE(grid->currentIndex().column(), grid->columnOf("名称"));
    QLineEdit *name = Type(grid, "nameEditor", code);
    QVERIFY(name);
    // QTRY waits, because the search starts only after a pause in typing.
    QTRY_VERIFY(window.searchPanel()->isVisible());
    // Through the list, Down moves focus into it and Return there takes the chosen row. Otherwise
    // Return in the name editor takes the first goods directly.
    if (throughList) {
        QTest::keyClick(name, Qt::Key_Down);
        QCOMPARE(window.focusWidget(), window.searchPanel()->list());
        QTest::keyClick(window.searchPanel()->list(), Qt::Key_Return);
    } else {
        QTest::keyClick(name, Qt::Key_Return);
    }
    QTRY_VERIFY(!window.searchPanel()->isVisible());
    QCOMPARE(grid->currentIndex(), grid->model()->index(row, grid->columnOf("数量")));
    // Taking a goods appends a new empty row, so a grid of row + 1 rows grows to row + 2.
    QCOMPARE(grid->model()->rowCount(), row + 2);
    QLineEdit *number = Type(grid, "cellNumber", quantity);
    QVERIFY(number);
    QTest::keyClick(number, Qt::Key_Return);
    QTRY_COMPARE(grid->currentIndex(), grid->model()->index(row + 1, grid->columnOf("名称")));
}

template<typename Window> QList<Window *> Windows()
{
    QList<Window *> windows;
    // Collects the top-level widgets of the given type, used to count and delete the windows that
    // the openers create.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(widget))
            windows.append(window);
    return windows;
}

} // namespace

class TestAssemblyUi : public QObject
{
    Q_OBJECT

private slots:
    void keyboardDocumentIsConfirmed()
    {
        Shop shop;
        TForm_sp_CZ window(shop.session, TForm_sp_CZ::Mode::Entry);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), "商品拆装");
        // The window's minimum size must fit within 1366 by 700.
        QVERIFY(window.minimumSizeHint().width() <= 1366);
        QVERIFY(window.minimumSizeHint().height() <= 700);
        // The number comes from the fixed clock and the first sequence value.
        QCOMPARE(window.numberBox()->text(), "CZ-261213090000");
        QCOMPARE(window.dateBox()->date(), QDate(2026, 12, 13));
        QCOMPARE(window.outgoingWarehouse()->currentText(), "主仓库");
        AssemblyGrid *out = window.outgoingGrid();
        AssemblyGrid *in = window.incomingGrid();
        QCOMPARE(Title(out, "名称"), "出库商品名称");
        QCOMPARE(Title(in, "仓库"), "入库仓库");
        QVERIFY(out->isColumnHidden(out->columnOf("编码")));

        // Tab goes down the window: number, date, warehouse, then the grid's first name.
        QList<QWidget *> visited{window.focusWidget()};
        // Tab is pressed until four distinct widgets are seen, or at most ten times. A Tab that
        // leaves focus on the same widget adds nothing, so an extra stop inside a widget still
        // passes.
        for (int presses = 0; visited.size() < 4 && presses < 10; ++presses) {
            QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
            if (window.focusWidget() != visited.last())
                visited.append(window.focusWidget());
        }
        QCOMPARE(visited, (QList<QWidget *>{window.numberBox(), window.dateBox(),
                                            window.outgoingWarehouse(), out}));
        // Five 斤 of 面粉 at purchase price 1 give an amount of 5. In the incoming grid, 3 of 面包 at 2
        // give 6.
        EnterGoods(window, out, "MF01", "5", false);
        QTest::keyClick(out, Qt::Key_Tab);
        QCOMPARE(window.focusWidget(), window.incomingWarehouse());
        QTest::keyClick(window.incomingWarehouse(), Qt::Key_Tab);
        QCOMPARE(window.focusWidget(), in);
        EnterGoods(window, in, "MB01", "3", true);

        QCOMPARE(Cell(out, 0, "名称"), "面粉");
        QCOMPARE(Cell(out, 0, "单位"), "斤");
        QCOMPARE(Cell(out, 0, "仓库"), "主仓库");
        QCOMPARE(Cell(out, 0, "金额"), "5");
        QCOMPARE(Cell(in, 0, "金额"), "6");
        QCOMPARE(window.outgoingTotals()->text(), text::Totals("5", "5"));
        QCOMPARE(window.incomingTotals()->text(), text::Totals("3", "6"));

        window.findChild<QPushButton *>("confirm")->click();
        // An empty message list shows that confirming asked and told nothing.
        QCOMPARE(shop.prompter.messages(), QStringList());
        QCOMPARE(shop.lines("单据类型 = '拆装单' and 单据号 = 'CZ-261213090000'"), 2);
        QCOMPARE(shop.lines("出入 = '出' and 名称 = '面粉' and 数量 = 5 and 仓库 = '主仓库'"), 1);
        QCOMPARE(shop.lines("出入 = '入' and 名称 = '面包' and 数量 = 3"), 1);
        // 面粉 goes from 12 to 12 − 5 = 7, and 面包 goes from none to 3.
        QCOMPARE(shop.stock("面粉"), 7.0);
        QCOMPARE(shop.stock("面包"), 3.0);
        // A new document follows.
        QCOMPARE(window.numberBox()->text(), "CZ-261213090001");
        QCOMPARE(out->model()->rowCount(), 1);
        QCOMPARE(in->model()->rowCount(), 1);
    }

    // Keys 300 ms apart never start the search, however long the typing goes on: the event
    // loop runs between the keys, so a search waiting since an earlier key would run there.
    // Once the keys stop, the list comes, found without the typed blank.
    void searchWaitsForAPauseInTyping()
    {
        Shop shop;
        TForm_sp_CZ window(shop.session, TForm_sp_CZ::Mode::Entry);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AssemblyGrid *grid = window.outgoingGrid();
        grid->focusCell(0, "名称");
        QLineEdit *editor = Type(grid, "nameEditor", "M");
        QVERIFY(editor);
        for (const char key : {'F', ' ', '0', '1'}) {
            // msleep blocks the event loop, and processEvents then runs whatever timers came due.
            // The panel staying hidden after each 300 ms gap shows that the search waits longer
            // than that.
            QThread::msleep(300);
            QCoreApplication::processEvents();
            QVERIFY(!window.searchPanel()->isVisible());
            QTest::keyClick(editor, key);
        }
        QThread::msleep(300);
        QCoreApplication::processEvents();
        QVERIFY(!window.searchPanel()->isVisible());
        // QTRY keeps polling the event loop until the waiting search has run.
        QTRY_VERIFY(window.searchPanel()->isVisible());
        const db::RowSet &found = window.searchPanel()->rows();
        QCOMPARE(found.rows.size(), 1);
        QCOMPARE(found.value(0, "名称").toString(), "面粉");
        // The search box keeps the typed blank, while the single match shows the search itself ran
        // without it.
        QCOMPARE(window.searchPanel()->searchBox()->text(), "MF 01");
        QCOMPARE(window.searchPanel()->list()->model()->headerData(2, Qt::Horizontal).toString(),
                 "商品名称");
    }

    // "查找商品" lists what the name cell holds (everything when it is empty; incoming goods
    // need no stock), the list's own search narrows it, "录入" takes the goods, and "删除"
    // removes a filled row but never the empty last one.
    void buttonsFindTakeAndDelete()
    {
        Shop shop;
        TForm_sp_CZ window(shop.session, TForm_sp_CZ::Mode::Entry);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AssemblyGrid *in = window.incomingGrid();
        in->focusCell(0, "名称");
        AssemblySearchPanel *panel = window.searchPanel();
        // With the name cell empty, all goods are listed, including 面包, which has no stock but may
        // come in.
        window.findChild<QPushButton *>("findGoods")->click();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->rows().rows.size(), 2);
        panel->searchBox()->setText("MB");
        panel->findChild<QPushButton *>("query")->click();
        QCOMPARE(panel->rows().rows.size(), 1);
        panel->findChild<QPushButton *>("take")->click();
        QVERIFY(!panel->isVisible());
        QCOMPARE(Cell(in, 0, "名称"), "面包");
        // 单价 takes 面包's purchase price of 2, and the quantity starts at 1.
        QCOMPARE(Cell(in, 0, "单价"), "2");
        QCOMPARE(Cell(in, 0, "数量"), "1");
        QCOMPARE(Cell(in, 0, "仓库"), "主仓库");
        QCOMPARE(window.focusWidget(), in);
        QCOMPARE(in->currentIndex().column(), in->columnOf("数量"));
        QCOMPARE(window.activeGrid(), in);
        QPushButton *remove = window.findChild<QPushButton *>("deleteLine");
        // The first click removes the filled row and leaves the empty last row. The second click
        // finds only that row and leaves it in place.
        for (int i = 0; i < 2; ++i) {
            remove->click();
            QCOMPARE(in->model()->rowCount(), 1);
            QCOMPARE(Cell(in, 0, "名称"), "");
        }
    }

    void dropDownsOfferTheGoodsValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("specification") << "规格" << QStringList{"25kg", ""};
        QTest::newRow("batch") << "批号" << QStringList{"B1", ""};
        QTest::newRow("production date") << "生产日期" << QStringList{"2026-12-01"};
        // The units come from the 商品单位 rows of 面粉: 斤 from addGoods and 袋 inserted by the test.
        QTest::newRow("unit") << "单位" << QStringList{"袋", "斤"};
        // The warehouses are 主仓库 and 副仓, which the test adds through 常用对象.
        QTest::newRow("warehouse") << "仓库" << QStringList{"主仓库", "副仓"};
    }

    // The drop-down of a cell lists the values of the goods' stock rows, its units or the
    // warehouses; the first one chosen is what the cell then holds, a date with its time.
    void dropDownsOfferTheGoodsValues()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, offered);
        Shop shop;
        shop.exec(shop.main(), "insert into 商品单位 (商品名称, 单位名称, 比率) values ('面粉', "
                               "'袋', 0.04)");
        shop.exec(shop.main(),
                  "insert into 商品库 (名称, 仓库, 单位, 比率, 库存数量, 规格, 批号, "
                  "尺码, 颜色, 生产日期) values ('面粉', '主仓库', '袋', 25, 2, "
                  "'25kg', 'B1', '', '', :d)",
                  {{"d", QDateTime(QDate(2026, 12, 1), QTime(8, 0))}});
        shop.exec(shop.main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', '副仓')");
        TForm_sp_CZ window(shop.session, TForm_sp_CZ::Mode::Entry);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AssemblyGrid *grid = window.outgoingGrid();
        // The grid is filled with one 面粉 line in 斤 at 主仓库 before a cell is opened.
        grid->lines()->setLines({Line("面粉", 1, "斤")}, "主仓库");
        const QModelIndex cell = grid->model()->index(0, grid->columnOf(field));
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto *box = grid->findChild<QComboBox *>("cellChoices");
        QVERIFY(box);
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        QCOMPARE(items, offered);
        box->setCurrentIndex(0);
        // Emitting commitData makes the delegate write the box's choice into the model, as ending
        // an edit would.
        emit grid->itemDelegate()->commitData(box);
        QCOMPARE(cell.data().toString(), offered.first());
        // The cell shows only the date, but the line keeps the stock row's time of 08:00.
        if (field == "生产日期")
            QCOMPARE(grid->lines()->rows().first().line.productionDate.time(), QTime(8, 0));
    }

    void cellsTakeOnlyWhatFits_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("editable");
        QTest::newRow("quantity") << "数量"
                                  << "2.5"
                                  << "2.5" << true;
        // A text that is not a number leaves the quantity at its earlier 1.
        QTest::newRow("quantity, not a number") << "数量"
                                                << "2.5.1"
                                                << "1" << true;
        QTest::newRow("price") << "单价"
                               << "4"
                               << "4" << true;
        QTest::newRow("shelf life") << "保质期"
                                    << "30"
                                    << "30" << true;
        // A text that is not a number leaves the shelf life at 10, the goods' value.
        QTest::newRow("shelf life, not a number") << "保质期"
                                                  << "一月"
                                                  << "10" << true;
        QTest::newRow("production date") << "生产日期"
                                         << "2026-12-01"
                                         << "2026-12-01" << true;
        // Text that is not a date clears the production date.
        QTest::newRow("production date, no date") << "生产日期"
                                                  << "明天"
                                                  << "" << true;
        // Blanks around the batch are trimmed.
        QTest::newRow("batch") << "批号"
                               << " B7 "
                               << "B7" << true;
        // The amount is not editable, so typing changes nothing: it stays 1 × 2 = 2. The same
        // holds for 原价 and the flag and category columns below.
        QTest::newRow("amount") << "金额"
                                << "9"
                                << "2" << false;
        QTest::newRow("list price") << "原价"
                                    << "9"
                                    << "2" << false;
        QTest::newRow("category") << "类型"
                                  << "x"
                                  << "面点" << false;
        QTest::newRow("discount flag") << "参与折扣"
                                       << "否"
                                       << "是" << false;
        QTest::newRow("points flag") << "参与积分"
                                     << "是"
                                     << "否" << false;
    }

    // A goods taken from the search, then one cell typed over.
    void cellsTakeOnlyWhatFits()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, editable);
        // Tests the line model alone, without a window, so each cell rule is checked directly.
        AssemblyLinesModel lines("0.00", "0.00");
        QList<GridColumnDef> columns;
        for (const char *name : {"名称", "数量", "单价", "保质期", "生产日期", "批号", "金额",
                                 "原价", "类型", "参与折扣", "参与积分"})
            AddColumnDef(columns, name, name, true, "60");
        lines.setColumns(columns);
        const db::RowSet found{{"名称", "采购价", "单位", "保质期", "类型", "参与折扣", "参与积分"},
                               {{"面包", 2.0, "个", "10", "面点", true, false}}};
        // Fills row 0 from the first row found, which also appends the empty last row, giving two
        // rows.
        lines.fillFromGoods(0, found, 0, "主仓库");
        QCOMPARE(lines.rowCount(), 2);
        const QModelIndex cell = lines.index(0, lines.columnOf(field));
        QCOMPARE(bool(lines.flags(cell) & Qt::ItemIsEditable), editable);
        lines.setData(cell, typed, Qt::EditRole);
        QCOMPARE(cell.data().toString(), shown);
        // Only the name of the empty last row can be typed.
        QVERIFY(!(lines.flags(lines.index(1, lines.columnOf(field))) & Qt::ItemIsEditable));
        QVERIFY(lines.flags(lines.index(1, 0)) & Qt::ItemIsEditable);
    }

    void templateIsSavedChosenAndDeleted()
    {
        Shop shop;
        TForm_sp_CZ window(shop.session, TForm_sp_CZ::Mode::Entry);
        warehouse::AssemblyLine flour = Line("面粉", 5, "斤", "副仓");
        flour.productionDate = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
        // The outgoing line sits in 副仓 and has a production date, so the test can see what loading
        // a template keeps.
        window.outgoingGrid()->lines()->setLines({flour}, "主仓库");
        window.incomingGrid()->lines()->setLines({Line("面包", 3, "个")}, "主仓库");
        // The scripted name carries blanks; the stored key holds it without them.
        shop.prompter.answerInput(" 早 点 ");
        window.findChild<QPushButton *>("saveTemplate")->click();
        const auto &asked = shop.prompter.entries().last();
        QCOMPARE(asked.caption, "存为模板");
        QCOMPARE(asked.text, "请为该模板设置一个名称，方便区分。   ");
        // The key joins the clock's day and the name. Each template line is stored under it as
        // 单据类型, which gives two rows here.
        const QString key = "[模板2026-12-13]：早点";
        QCOMPARE(shop.lines("单据类型 = :k", {{"k", key}}), 2);
        // Saving a template empties the outgoing grid.
        QCOMPARE(window.outgoingGrid()->lines()->lines().size(), 0);

        // WhenShown is queued before the click, because the chooser runs modally and the click
        // returns only after it closes.
        WhenShown<Tform_dymb>([&](Tform_dymb &chooser) {
            QCOMPARE(chooser.windowTitle(), "调用模板");
            QCOMPARE(chooser.parentWidget(), &window);
            QCOMPARE(chooser.list()->count(), 1);
            QCOMPARE(chooser.list()->item(0)->text(), key);
            QTest::keyClick(chooser.list(), Qt::Key_Return);
        });
        window.findChild<QPushButton *>("useTemplate")->click();
        const QList<warehouse::AssemblyLine> loaded = window.outgoingGrid()->lines()->lines();
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().goods, "面粉");
        QCOMPARE(loaded.first().quantity, 5.0);
        // The warehouse is replaced by the one chosen above the grid, while the production date is
        // kept.
        QCOMPARE(loaded.first().warehouse, "主仓库"); // the warehouse chosen above the grid
        QCOMPARE(loaded.first().productionDate, flour.productionDate);
        QCOMPARE(Cell(window.outgoingGrid(), 0, "生产日期"), "2026-12-01");
        QCOMPARE(window.incomingGrid()->lines()->lines().first().goods, "面包");

        // Deleting asks first: No keeps the template, Yes deletes it.
        Tform_dymb chooser(shop.session, &window);
        // No comes first and keeps the template; Yes then deletes both of its rows. Each click
        // uses one scripted answer.
        for (const bool yes : {false, true}) {
            shop.prompter.answerAsk(yes);
            chooser.findChild<QPushButton *>("deleteTemplate")->click();
            QCOMPARE(shop.prompter.entries().last().text, "确定要删除当前模板吗？");
            QCOMPARE(shop.prompter.entries().last().caption, "提示");
            QCOMPARE(chooser.list()->count(), yes ? 0 : 1);
            QCOMPARE(shop.lines("单据类型 = :k", {{"k", key}}), yes ? 0 : 2);
        }
    }

    void recordQueryOpensPostedDocumentReadOnly()
    {
        Shop shop;
        // The document is posted with the day before the clock's day and a 副仓 outgoing line.
        const warehouse::AssemblyDocument posted{warehouse::NextAssemblyNumber(shop.session),
                                                 QDate(2026, 12, 12),
                                                 {Line("面粉", 5, "斤", "副仓")},
                                                 {Line("面包", 3, "个")}};
        QVERIFY(warehouse::ConfirmAssembly(shop.session, posted));

        TForm_czjl records(shop.session);
        records.show();
        QVERIFY(QTest::qWaitForWindowExposed(&records));
        QCOMPARE(records.windowTitle(), "拆装纪录查询");
        QCOMPARE(records.focusWidget(), records.fromBox());
        // Both dates start on the clock's day, so the document is listed only after the from date
        // moves back a day.
        QCOMPARE(records.fromBox()->date(), QDate(2026, 12, 13));
        QCOMPARE(records.toBox()->date(), QDate(2026, 12, 13));
        // Return in the from box runs the query.
        QTest::keyClick(records.fromBox(), Qt::Key_Return);
        DataGrid *grid = records.grid();
        QCOMPARE(grid->recordCount(), 0);
        records.fromBox()->setDate(QDate(2026, 12, 12));
        QTest::keyClick(records.fromBox(), Qt::Key_Return);
        QCOMPARE(grid->recordCount(), 1);
        QCOMPARE(grid->value(0, "单据号").toString(), posted.number);
        QCOMPARE(grid->model()->index(0, 2).data().toString(), "2026-12-12");
        // The goods column joins the line names into one summary text.
        QCOMPARE(grid->value(0, "商品").toString(), "面粉 、面包 等");
        QCOMPARE(grid->value(0, "操作员").toString(), "张三");

        // Return on a record opens that document in a TForm_sp_CZ that is a child of the records
        // window.
        QTest::keyClick(grid, Qt::Key_Return);
        auto *view = records.findChild<TForm_sp_CZ *>();
        QVERIFY(view);
        QCOMPARE(view->numberBox()->text(), posted.number);
        QCOMPARE(view->dateBox()->date(), QDate(2026, 12, 12));
        QVERIFY(!view->dateBox()->isVisibleTo(view));
        QVERIFY(!view->outgoingWarehouse()->isVisibleTo(view));
        QVERIFY(!view->incomingWarehouse()->isVisibleTo(view));
        for (const char *hidden : {"confirm", "saveTemplate", "useTemplate"})
            QVERIFY(!view->findChild<QPushButton *>(hidden)->isVisibleTo(view));
        QCOMPARE(Cell(view->outgoingGrid(), 0, "名称"), "面粉");
        // The viewer shows the posted warehouse, unlike loading a template.
        QCOMPARE(Cell(view->outgoingGrid(), 0, "仓库"), "副仓"); // as posted
        QCOMPARE(Cell(view->incomingGrid(), 0, "数量"), "3");
        // Every cell of both grids, the trailing row included, must be read-only.
        for (const AssemblyGrid *shown : {view->outgoingGrid(), view->incomingGrid()})
            for (int row = 0; row < shown->model()->rowCount(); ++row)
                for (int column = 0; column < shown->model()->columnCount(); ++column)
                    QVERIFY(!(shown->model()->flags(shown->model()->index(row, column))
                              & Qt::ItemIsEditable));
    }

    // A number no document carries is told, and the window keeps what it had.
    void unknownNumberIsTold()
    {
        Shop shop;
        TForm_sp_CZ window(shop.session, TForm_sp_CZ::Mode::Entry);
        // A number that no document carries, loaded through the button.
        window.numberBox()->setText("CZ-000000000000");
        window.findChild<QPushButton *>("loadDocument")->click();
        QCOMPARE(shop.prompter.messages(), QStringList{text::kNoSuchDocument});
        QCOMPARE(window.numberBox()->text(), "CZ-000000000000");
        // Nothing is replaced: the grid still holds its one empty row.
        QCOMPARE(window.outgoingGrid()->model()->rowCount(), 1);
    }

    void openersKeepOneWindowEach()
    {
        Shop shop;
        // Each opener is called twice, and each must keep a single window.
        for (int i = 0; i < 2; ++i) {
            OpenAssembly(shop.session, nullptr);
            OpenAssemblyRecords(shop.session, nullptr);
        }
        QCOMPARE(Windows<TForm_sp_CZ>().size(), 1);
        QCOMPARE(Windows<TForm_czjl>().size(), 1);
        // The opened windows are deleted here, before shop and its session go out of scope.
        qDeleteAll(Windows<TForm_sp_CZ>());
        qDeleteAll(Windows<TForm_czjl>());
    }
};

QTEST_MAIN(TestAssemblyUi)
#include "tst_assembly.moc"
