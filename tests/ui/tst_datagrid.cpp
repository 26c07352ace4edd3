/*
 * Exercises DataGrid and its column settings window against a fresh SQLite settings database for
 * each test. Each test builds a grid through makeGrid, which loads the stored layout for 销售单 from
 * a three-column design and then sets the number pattern and the goods rows. The grid therefore
 * shows a row-number column at 0, with 名称, 数量 and 备注 at columns 1 to 3. The tests press keys,
 * click header titles and drive the modal settings window through timers. They then check model
 * text, header fonts, hidden columns, stored settings and the prompts that RecordingPrompter
 * records.
 */
#include "core/common/messages.h"
#include "core/db/upgrade.h"
#include "core/layout/columnsettings.h"
#include "recordingprompter.h"
#include "testdb.h"
#include "ui/common/datagrid.h"
#include "ui/common/fieldsettingsmodel.h"
#include "ui/common/tform_ziduan.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace fm;
using namespace fm::ui;

namespace {

// Three goods rows whose 数量 values differ in their decimal places, so both number formatting and
// numeric sorting show in the tests.
db::RowSet Goods()
{
    db::RowSet rows;
    rows.columns = {"名称", "数量", "备注"};
    rows.rows = {{"苹果", 9.0, "a"}, {"香蕉", 10.5, "b"}, {"橙子", 1.25, "c"}};
    return rows;
}

// Collects the display text of one column from top to bottom, so after a sort it gives the order
// the operator sees.
QStringList ColumnTexts(const QAbstractItemModel *model, int column)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->index(row, column).data().toString());
    return texts;
}

// Column titles in grid order; columns() reports the row-number column first, so 序号 leads this
// list.
QStringList Titles(const QList<GridColumn> &columns)
{
    QStringList titles;
    for (const GridColumn &column : columns)
        titles.append(column.title);
    return titles;
}

// The sorted column is marked by a bold header font, which the sort tests read through FontRole.
bool IsBold(const QAbstractItemModel *model, int column)
{
    return model->headerData(column, Qt::Horizontal, Qt::FontRole).value<QFont>().bold();
}

// Clicks 5 pixels inside the left edge of the header section, so the click lands on that title and
// not on the boundary with the previous column.
void ClickTitle(DataGrid &grid, int column)
{
    QHeaderView *header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, 5));
}

// Runs `drive` on the column settings window the grid opens modally; a window the test
// leaves open is cancelled so a failing test cannot hang.
void WithFieldSettingsWindow(DataGrid &grid, const std::function<void(TForm_ziduan &)> &drive)
{
    // A zero-delay timer fires only once the modal window's event loop runs, because trigger()
    // does not return until the window closes; drive is copied into the lambda.
    QTimer::singleShot(0, &grid, [&grid, drive] {
        if (auto *window = grid.findChild<TForm_ziduan *>())
            drive(*window);
    });
    // Both timers use the grid as their context object, so neither fires after the grid is
    // destroyed.
    QTimer::singleShot(5000, &grid, [&grid] {
        if (auto *window = grid.findChild<TForm_ziduan *>())
            window->reject();
    });
    grid.fieldSettingsAction()->trigger();
}

} // namespace

class TstDataGrid : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rowNumbersAndNumberFormat();
    void titleClickSortsDescendingThenAscending();
    void unsortableColumnGivesMessage_data();
    void unsortableColumnGivesMessage();
    void fieldSettingsSaveReordersAndHides();
    void fieldSettingsDragMovesRow();
    void fieldSettingsInitialiseForAdministratorOnly();

private:
    std::unique_ptr<DataGrid> makeGrid(const QString &user = "系统管理员");

    // Opened from m_testDb, which is why init() releases it before replacing the test database.
    std::unique_ptr<test::TestDb> m_testDb;
    std::unique_ptr<db::Connection> m_settings;
    test::RecordingPrompter m_prompter;
    // Design passed to loadLayout; each entry names one of the Goods() columns in the same order.
    const QList<GridColumn> m_design = {{"名称", "名称", true, 100, false},
                                        {"数量", "数量", true, 60, false},
                                        {"备注", "备注", true, 80, false}};
};

void TstDataGrid::init()
{
    // The old connection is dropped before its test database is replaced, so it never outlives the
    // database it was opened from.
    m_settings.reset();
    m_testDb = std::make_unique<test::TestDb>();
    m_settings = m_testDb->open(db::Dialect::Sqlite, "settings");
    // Creates the settings tables so that layouts can be read and stored.
    db::EnsureTables(*m_settings, db::Database::Settings);
    m_prompter.clear();
}

std::unique_ptr<DataGrid> TstDataGrid::makeGrid(const QString &user)
{
    // With the default user 系统管理员, the settings window shows the initialise button, which 张三 in
    // fieldSettingsDragMovesRow does not get.
    auto grid =
        std::make_unique<DataGrid>(GridEnvironment{m_settings.get(), {{}, true}, user}, m_prompter);
    grid->resize(600, 300);
    // The layout is loaded before the rows are set; fieldSettingsInitialiseForAdministratorOnly
    // expects settings for 销售单 to be stored once makeGrid returns.
    grid->loadLayout("销售单", m_design);
    grid->setNumberPattern("0.00");
    grid->setRowSet(Goods());
    grid->show();
    return grid;
}

void TstDataGrid::rowNumbersAndNumberFormat()
{
    auto grid = makeGrid();
    const QAbstractItemModel *model = grid->model();
    // Column 0 is the row-number column added ahead of the design columns, which puts 数量 at column
    // 2.
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), messages::kRowNumberTitle);
    QCOMPARE(ColumnTexts(model, 0), QStringList({"1", "2", "3"}));
    // Even with the pattern 0.00 the test expects no trailing zeros: 9.0 shows as 9, and 10.5 and
    // 1.25 keep their own digits.
    QCOMPARE(ColumnTexts(model, 2), QStringList({"9", "10.5", "1.25"}));
    QCOMPARE(grid->currentRecord(), 0);

    // Down moves the current record from 0 to 1, the 香蕉 row.
    QTest::keyClick(grid.get(), Qt::Key_Down);
    QCOMPARE(grid->currentValue("名称").toString(), QString("香蕉"));
    QSignalSpy activated(grid.get(), &DataGrid::rowActivated);
    QTest::keyClick(grid.get(), Qt::Key_Return);
    // rowActivated carries the record index as its first argument.
    QCOMPARE(activated.value(0).value(0).toInt(), 1);
}

void TstDataGrid::titleClickSortsDescendingThenAscending()
{
    auto grid = makeGrid();
    // Header clicks need the header laid out on screen, hence the wait for exposure.
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    const QAbstractItemModel *model = grid->model();
    grid->setCurrentRecord(1); // 香蕉

    // The first click on 数量 sorts descending to 10.5, 9, 1.25. Row numbers stay 1, 2, 3, and the
    // current record still reads 香蕉 after the reorder.
    ClickTitle(*grid, 2);
    QCOMPARE(ColumnTexts(model, 2), QStringList({"10.5", "9", "1.25"}));
    QCOMPARE(ColumnTexts(model, 0), QStringList({"1", "2", "3"}));
    QVERIFY(IsBold(model, 2));
    QCOMPARE(grid->currentValue("名称").toString(), QString("香蕉"));

    // A second click on the same title flips the sort to ascending.
    ClickTitle(*grid, 2);
    QCOMPARE(ColumnTexts(model, 2), QStringList({"1.25", "9", "10.5"}));

    // Another title starts descending again and takes the bold face.
    ClickTitle(*grid, 1);
    QCOMPARE(ColumnTexts(model, 1), QStringList({"香蕉", "苹果", "橙子"}));
    QVERIFY(IsBold(model, 1));
    QVERIFY(!IsBold(model, 2));
    // Sorting sortable columns raises no prompt.
    QVERIFY(m_prompter.entries().isEmpty());
}

void TstDataGrid::unsortableColumnGivesMessage_data()
{
    QTest::addColumn<int>("column");
    // Column 3 is 备注, which setUnsortableColumns marks unsortable; column 0, the row numbers,
    // refuses sorting without being listed.
    QTest::newRow("marked by caller") << 3;
    QTest::newRow("row numbers") << 0;
}

void TstDataGrid::unsortableColumnGivesMessage()
{
    QFETCH(int, column);
    auto grid = makeGrid();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    grid->setUnsortableColumns({"备注"});
    ClickTitle(*grid, column);
    QCOMPARE(m_prompter.entries().size(), 1);
    // The expected text keeps its trailing spaces, so the comparison is exact.
    QCOMPARE(m_prompter.entries()[0].text, QString("本列不支持排序！         "));
    QCOMPARE(m_prompter.entries()[0].caption, QString("系统提示"));
    // 名称 keeps the Goods() order, which shows that the refused click did not sort.
    QCOMPARE(ColumnTexts(grid->model(), 1), QStringList({"苹果", "香蕉", "橙子"}));
    QVERIFY(!IsBold(grid->model(), column));
}

void TstDataGrid::fieldSettingsSaveReordersAndHides()
{
    auto grid = makeGrid();
    QSignalSpy reloaded(grid.get(), &DataGrid::layoutReloaded);
    QStringList listed;
    WithFieldSettingsWindow(*grid, [&listed](TForm_ziduan &window) {
        QTableView *view = window.fieldView();
        FieldSettingsModel *model = window.fieldModel();
        // Captures the rows as the window first lists them, in design order.
        listed = ColumnTexts(model, FieldSettingsModel::NameColumn);
        // 备注 to the top with the keyboard, 数量 hidden with the space bar on its check box.
        view->setCurrentIndex(model->index(2, FieldSettingsModel::NameColumn));
        // Two moves lift 备注 from row 2 to row 0, leaving 名称 at row 1 and 数量 at row 2.
        QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
        // Row 2 is now 数量, so Space on its shown check box hides 数量.
        view->setCurrentIndex(model->index(2, FieldSettingsModel::ShownColumn));
        QTest::keyClick(view, Qt::Key_Space);
        // Row 1 holds 名称 after the moves; its alias 品名 becomes the grid title.
        model->setData(model->index(1, FieldSettingsModel::AliasColumn), "品名", Qt::EditRole);
        QTest::mouseClick(window.findChild<QPushButton *>("saveButton"), Qt::LeftButton);
    });
    QCOMPARE(listed, QStringList({"名称", "数量", "备注"}));
    // Saving reloads the layout exactly once.
    QCOMPARE(reloaded.size(), 1);

    const QList<GridColumn> columns = grid->columns();
    // 序号 stays first, and the saved order follows with the alias in place of 名称.
    QCOMPARE(Titles(columns), QStringList({"序号", "备注", "品名", "数量"}));
    // Column 3 is 数量, hidden both in columns() and in the view.
    QVERIFY(!columns[3].visible);
    QVERIFY(grid->isColumnHidden(3));
    QVERIFY(!grid->isColumnHidden(1));
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QString("品名"));
    // New rows keep the layout.
    grid->setRowSet(Goods());
    QVERIFY(grid->isColumnHidden(3));
    // Column 1 now holds 备注, so its values a, b and c appear there.
    QCOMPARE(ColumnTexts(grid->model(), 1), QStringList({"a", "b", "c"}));
}

void TstDataGrid::fieldSettingsDragMovesRow()
{
    // A user other than 系统管理员, so the initialise button is expected to be hidden.
    GridEnvironment environment{m_settings.get(), {{}, true}, "张三"};
    QList<GridColumn> design = m_design;
    LoadGridSettings(*m_settings, "销售单", design, environment.context);
    TForm_ziduan window(environment, "销售单", m_prompter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTableView *view = window.fieldView();
    FieldSettingsModel *model = window.fieldModel();
    QWidget *viewport = view->viewport();
    const auto centre = [&](int row) {
        return view->visualRect(model->index(row, FieldSettingsModel::NameColumn)).center();
    };
    QTest::mousePress(viewport, Qt::LeftButton, {}, centre(0));
    // A hand-built move event carries the held left button, so the view sees a drag from row 0 to
    // row 2.
    QMouseEvent move(QEvent::MouseMove, centre(2), viewport->mapToGlobal(centre(2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(2));
    // 名称 moved from row 0 to the last row, and the other two rows shifted up.
    QCOMPARE(ColumnTexts(model, FieldSettingsModel::NameColumn),
             QStringList({"数量", "备注", "名称"}));
    QCOMPARE(window.windowTitle(), QString("字段设置"));
    QVERIFY(window.findChild<QPushButton *>("initialiseButton")->isHidden());
}

void TstDataGrid::fieldSettingsInitialiseForAdministratorOnly()
{
    auto grid = makeGrid();
    // makeGrid has stored the layout for 销售单, so there is something to clear.
    QVERIFY(!ReadColumnSettings(*m_settings, "销售单").isEmpty());
    QSignalSpy reloaded(grid.get(), &DataGrid::layoutReloaded);
    WithFieldSettingsWindow(*grid, [](TForm_ziduan &window) {
        QTest::mouseClick(window.findChild<QPushButton *>("initialiseButton"), Qt::LeftButton);
    });
    // Initialising removes every stored setting for 销售单.
    QVERIFY(ReadColumnSettings(*m_settings, "销售单").isEmpty());
    QCOMPARE(m_prompter.messages(), QStringList({"初始化成功！       "}));
    QCOMPARE(m_prompter.entries().value(0).caption, QString("系统提示"));
    // Unlike saving, initialising emits no layoutReloaded.
    QCOMPARE(reloaded.size(), 0);
}

QTEST_MAIN(TstDataGrid)
#include "tst_datagrid.moc"
