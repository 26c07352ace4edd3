// The two record windows of recview.dll, opened through the plug-in host as the plug-in
// menu opens them, on SQLite and on PostgreSQL.

#include "core/printing/spreadsheetreader.h"
#include "modaldriver.h"
#include "recviewhost.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace fm;
using namespace fm::test;

namespace {

// Record types of the seeded rows; the stocktake window lists only kStocktake rows and the
// transfer window only kTransfer rows, as the filter cases expect.
const QString kStocktake = QStringLiteral("物品盘点");
const QString kTransfer = QStringLiteral("物品库存调拨");
// The first choice in each warehouse box and the one the windows preselect; it limits nothing, so
// a stocktake query over all of March with it finds every stocktake row.
const QString kAll = QStringLiteral("全部仓库");

// All seeded times fall in March 2026, so cases give only the day of the month; At(10, 23, 59) is
// the last minute of 10 March.
QDateTime At(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

// Stock counts and transfers around 10 March; the windows list them by time.
void SeedLog(RecviewHost &host)
{
    // One warehouse name holds an apostrophe, so the quote cases can check that it reaches the
    // query as text.
    for (const char *warehouse : {"主仓", "分仓", "王's 仓"})
        host.addWarehouse(warehouse);
    // Fields are type, time, goods, warehouse, target warehouse (empty for a count) and two
    // quantities: for a count the amount before and after, for a transfer 0 and the amount moved,
    // which the export shows as 2 and 5. The 23:59 row and the midnight row of the 11th sit on
    // either side of the end of 10 March.
    const LogRecord records[] = {
        {kStocktake, At(9, 12), "O'Neil 饼干", "主仓", "", 3, 4},
        {kStocktake, At(10, 0), "可乐", "主仓", "", 10, 12.5},
        {kTransfer, At(10, 10), "可乐", "主仓", "分仓", 0, 2},
        {kTransfer, At(10, 11), "雪碧", "分仓", "主仓", 0, 5},
        {kStocktake, At(10, 23, 59), "大可乐", "分仓", "", 1, 0},
        {kStocktake, At(11, 0), "雪碧", "主仓", "", 7, 6},
        {kStocktake, At(12, 9), "奶糖", "王's 仓", "", 2, 2},
    };
    for (const LogRecord &record : records)
        host.addRecord(record);
}

// Receives what the export hands to the desktop instead of starting a program.
class Desktop : public QObject
{
    Q_OBJECT
public:
    // Sends every file URL that QDesktopServices::openUrl receives to open() for as long as this
    // object lives; the destructor removes the handler again.
    Desktop() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~Desktop() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // Q_INVOKABLE because the URL handler is called by method name through the meta-object system.
    Q_INVOKABLE void open(const QUrl &url) { opened.append(url.toLocalFile()); }
    QStringList opened;
};

// The widgets the Tab key visits from the first field until it comes back to it, by object
// name (the inner editor of a box stands for the box).
QStringList TabOrder(QDialog &window)
{
    QStringList names;
    // Bounded, so a chain that never returns fails instead of looping.
    for (int step = 0; step < 40 && (names.size() < 2 || names.last() != names.first()); ++step) {
        // Climbs to the nearest ancestor with an object name, so the inner editor of a date or
        // combo box is reported under the box's name; the window itself stops the climb.
        QWidget *focus = window.focusWidget();
        while (focus && focus->objectName().isEmpty() && focus != &window)
            focus = focus->parentWidget();
        const QString name = focus ? focus->objectName() : QString();
        // A Tab press that leaves focus under the same name adds nothing, so each widget appears
        // once per visit and the list closes on the first name, e.g. from, to, name, warehouse,
        // query, grid, from.
        if (names.isEmpty() || names.last() != name)
            names.append(name);
        // The key goes to the widget holding focus now, not to the name just recorded, which may
        // be an ancestor.
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
    }
    return names;
}

} // namespace

class TstRecview : public QObject
{
    Q_OBJECT

private slots:
    void filters_data();
    void filters();
    void windowsOpenOnTheirFirstField_data();
    void windowsOpenOnTheirFirstField();
    void firstOpeningStoresTheDesign_data();
    void firstOpeningStoresTheDesign();
    void laterOpeningsFollowTheStoredLayout_data();
    void laterOpeningsFollowTheStoredLayout();
    void export__data();
    void export_();
};

void TstRecview::filters_data()
{
    QTest::addColumn<db::Dialect>("dialect");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("warehouses");
    QTest::addColumn<QStringList>("found"); // goods names by time

    // from and to are days of March 2026 and become QDates when the rows are added.
    struct Case
    {
        const char *tag;
        QString entry;
        int from;
        int to;
        QString name;
        QStringList warehouses;
        QStringList found;
    };
    // "one day" keeps 可乐 at 0:00 and 大可乐 at 23:59 on the 10th but drops 雪碧 at 0:00 on the 11th, so
    // the end date covers its whole day and nothing after. "Typed in part" finds nothing, so
    // warehouses match whole names only, while goods names match anywhere. For transfers the two
    // warehouse texts are source then target.
    const Case cases[] = {
        {"one day, 23:59 in, next midnight out",
         kStocktakeEntry,
         10,
         10,
         "",
         {kAll},
         {"可乐", "大可乐"}},
        {"name anywhere in the goods name",
         kStocktakeEntry,
         1,
         31,
         "可乐",
         {kAll},
         {"可乐", "大可乐"}},
        {"name with a quote", kStocktakeEntry, 1, 31, "O'Neil", {kAll}, {"O'Neil 饼干"}},
        {"name that would rewrite the statement",
         kStocktakeEntry,
         1,
         31,
         "' or '1'='1",
         {kAll},
         {}},
        {"warehouse exactly",
         kStocktakeEntry,
         1,
         31,
         "",
         {"主仓"},
         {"O'Neil 饼干", "可乐", "雪碧"}},
        {"warehouse typed in part", kStocktakeEntry, 1, 31, "", {"主"}, {}},
        {"warehouse with a quote", kStocktakeEntry, 1, 31, "", {"王's 仓"}, {"奶糖"}},
        {"emptied box filters nothing",
         kStocktakeEntry,
         1,
         31,
         "",
         {""},
         {"O'Neil 饼干", "可乐", "大可乐", "雪碧", "奶糖"}},
        {"transfers only", kTransferEntry, 1, 31, "", {kAll, kAll}, {"可乐", "雪碧"}},
        {"transfer source", kTransferEntry, 1, 31, "", {"主仓", kAll}, {"可乐"}},
        {"transfer target", kTransferEntry, 1, 31, "", {kAll, "主仓"}, {"雪碧"}},
        {"transfer source and target", kTransferEntry, 1, 31, "", {"主仓", "主仓"}, {}},
        {"transfer name", kTransferEntry, 10, 10, "雪", {"", ""}, {"雪碧"}},
    };
    // Every case is added once for each engine TestDb::Engines gives, with the engine name leading
    // the tag.
    for (const db::Dialect dialect : TestDb::Engines()) {
        // Any dialect other than SQLite is labelled PostgreSQL.
        const char *engine = dialect == db::Dialect::Sqlite ? "SQLite" : "PostgreSQL";
        for (const Case &c : cases) {
            QTest::addRow("%s: %s", engine, c.tag)
                << dialect << c.entry << QDate(2026, 3, c.from) << QDate(2026, 3, c.to) << c.name
                << c.warehouses << c.found;
        }
    }
}

void TstRecview::filters()
{
    QFETCH(db::Dialect, dialect);
    QFETCH(QString, entry);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, name);
    QFETCH(QStringList, warehouses);
    QFETCH(QStringList, found);

    RecviewHost host(dialect);
    SeedLog(host);
    ModalDriver driver;
    QStringList names;
    // Runs on the window the call shows modally; the goods-name column is read while the window is
    // still open, after Query has been given the dates, name and warehouse texts.
    driver.then([&](QDialog &window) {
        Query(window, from, to, name, warehouses);
        names = ColumnTexts(Grid(window), "商品名称");
    });
    // The call returns "err" even when the window worked; success is told by the checks after it:
    // nothing pending, no unexpected dialog, the expected names and no message through the host's
    // prompter.
    QCOMPARE(host.call(entry), QStringLiteral("err"));
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(driver.unexpected(), QStringList());
    QCOMPARE(names, found);
    QCOMPARE(host.prompter.messages(), QStringList());
}

void TstRecview::windowsOpenOnTheirFirstField_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("tabOrder");
    QTest::addColumn<QStringList>("warehouseChoices");

    // tabOrder gives object names in Tab order; warehouseChoices is kAll followed by the
    // warehouses in the order they were added.
    QTest::newRow("stocktake") << kStocktakeEntry << "商品盘点记录查询"
                               << QStringList{"from", "to", "name", "warehouse", "query", "grid"}
                               << QStringList{kAll, "主仓", "分仓"};
    QTest::newRow("transfer") << kTransferEntry << "商品调拨记录查询"
                              << QStringList{"from",   "to",    "name", "source",
                                             "target", "query", "grid"}
                              << QStringList{kAll, "主仓", "分仓"};
}

void TstRecview::windowsOpenOnTheirFirstField()
{
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QStringList, tabOrder);
    QFETCH(QStringList, warehouseChoices);

    RecviewHost host;
    host.addWarehouse("主仓");
    host.addWarehouse("分仓");
    QWidget mainWindow;
    ModalDriver driver;
    driver.then([&](QDialog &window) {
        QCOMPARE(window.windowTitle(), caption);
        // The window is parented to the widget handed to the call.
        QCOMPARE(window.parentWidget(), &mainWindow);
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        // At its smallest size the window must fit into 1366 by 768.
        QVERIFY(window.minimumSizeHint().width() <= 1366);
        QVERIFY(window.minimumSizeHint().height() <= 768);
        // The date range opens on the seven days up to today.
        QCOMPARE(window.findChild<QDateEdit *>("from")->date(), QDate::currentDate().addDays(-7));
        QCOMPARE(window.findChild<QDateEdit *>("to")->date(), QDate::currentDate());
        // Picks the warehouse boxes out of the tab order: "warehouse" for stocktake, "source" and
        // "target" for transfers.
        for (const QString &box : tabOrder.filter(QRegularExpression("warehouse|source|target"))) {
            auto *choices = window.findChild<QComboBox *>(box);
            QCOMPARE(choices->currentText(), kAll);
            QStringList items;
            for (int item = 0; item < choices->count(); ++item)
                items.append(choices->itemText(item));
            QCOMPARE(items, warehouseChoices);
        }
        // The Tab walk must come back to the first field, so the expected list ends with "from"
        // again.
        QCOMPARE(TabOrder(window), tabOrder + QStringList{"from"});
    });
    host.call(entry, &mainWindow);
    QCOMPARE(driver.pending(), 0);
}

void TstRecview::firstOpeningStoresTheDesign_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("stored");

    // Stored rows read field|caption|flag|width; the caption is taken from 别名 where it has an
    // entry, so 规格 is stored as 型号.
    const QStringList tail{"单位|单位|是|40",         "名称|商品名称|是|150",   "规格|型号|是|100",
                           "批号|批号|是|70",         "尺码|尺码|是|70",        "颜色|颜色|是|80",
                           "生产日期|生产日期|是|70", "有效日期|有效日期|是|80"};
    // The running number has no field, so its row starts with an empty field name.
    const QStringList head{"|序号|是|40", "时间|时间|是|120", "操作员|操作员|是|80"};
    // captions are what the first window shows: 规格 rather than its alias and 批号 despite its hidden
    // attribute.
    QTest::newRow("stocktake") << kStocktakeEntry << "盘点记录查询"
                               << QStringList{"序号",       "时间",       "操作员", "仓库",
                                              "调整前数量", "调整后数量", "单位",   "商品名称",
                                              "规格",       "批号",       "尺码",   "颜色",
                                              "生产日期",   "有效日期"}
                               << head
                                      + QStringList{"源仓库|仓库|是|70", "原数量|调整前数量|是|65",
                                                    "调整量|调整后数量|是|65"}
                                      + tail;
    QTest::newRow("transfer") << kTransferEntry << "调拨记录查询"
                              << QStringList{"序号",     "时间", "操作员",   "源仓库",  "目标仓库",
                                             "调拨数量", "单位", "商品名称", "规格",    "批号",
                                             "尺码",     "颜色", "生产日期", "有效日期"}
                              << head
                                     + QStringList{"源仓库|源仓库|是|70", "目标仓库|目标仓库|是|70",
                                                   "调整量|调拨数量|是|65"}
                                     + tail;
}

// The design is shown as designed, with its hidden attribute and without the captions stored
// for its fields, while the stored layout takes those captions.
void TstRecview::firstOpeningStoresTheDesign()
{
    QFETCH(QString, entry);
    QFETCH(QString, key);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, stored);

    RecviewHost host;
    SeedLog(host);
    // On first opening 批号 stays visible although it is hidden here; the loop below checks that no
    // column is hidden.
    host.addHiddenAttribute("批号");
    // This alias appears only in the stored layout, not in the first window's captions.
    host.runOnSettings("insert into 别名 (字段, 别名) values ('规格', '型号')");
    ModalDriver driver;
    QStringList numbers;
    QList<int> widths;
    driver.then([&](QDialog &window) {
        QTableView *grid = Grid(window);
        QCOMPARE(Captions(grid), captions);
        for (int column = 0; column < captions.size(); ++column) {
            QVERIFY(!grid->isColumnHidden(column));
            widths.append(grid->columnWidth(column));
        }
        Query(window, QDate(2026, 3, 1), QDate(2026, 3, 31), "", {});
        numbers = ColumnTexts(grid, "序号");
    });
    host.call(entry);
    QCOMPARE(driver.pending(), 0);
    QStringList storedWidths;
    // The width is the fourth |-section, e.g. "40" from "单位|单位|是|40".
    for (const QString &row : stored)
        storedWidths.append(row.section('|', 3));
    QStringList shownWidths;
    for (const int width : std::as_const(widths))
        shownWidths.append(QString::number(width));
    // Each shown column width equals the width stored for it, column by column.
    QCOMPARE(shownWidths, storedWidths);
    QCOMPARE(host.storedLayout(key), stored);
    QVERIFY(!numbers.isEmpty());
    // Numbers run from 1 up to the row count.
    QCOMPARE(numbers.first(), QStringLiteral("1"));
    QCOMPARE(numbers.last(), QString::number(numbers.size()));
}

void TstRecview::laterOpeningsFollowTheStoredLayout_data()
{
    QTest::addColumn<db::Dialect>("dialect");
    QTest::addColumn<QString>("permissions");
    QTest::addColumn<bool>("costShown");
    for (const db::Dialect dialect : TestDb::Engines()) {
        const char *engine = dialect == db::Dialect::Sqlite ? "SQLite" : "PostgreSQL";
        // The two permission strings differ by one more %-delimited item, and only the longer one
        // leaves the cost column visible.
        QTest::addRow("%s, may see costs", engine) << dialect << "%销售%%显示成本价%" << true;
        QTest::addRow("%s, may not see costs", engine) << dialect << "%销售%" << false;
    }
}

// Removed and hidden rows, a changed width, a stored and an overriding caption, a hidden
// attribute and a cost column.
void TstRecview::laterOpeningsFollowTheStoredLayout()
{
    QFETCH(db::Dialect, dialect);
    QFETCH(QString, permissions);
    QFETCH(bool, costShown);

    RecviewHost host(dialect);
    SeedLog(host);
    host.session.user.rolePermissions = permissions;
    ModalDriver driver;
    // A first opening that does nothing in the window stores the 14-row layout the statements
    // below edit.
    driver.then([](QDialog &) {});
    host.call(kStocktakeEntry);
    QCOMPARE(host.storedLayout("盘点记录查询").size(), 14);

    // 颜色 is deleted, 名称 gets width 200 and caption 品名, 尺码 is set not shown, a 成本 row is added, and
    // 单位 gets an alias that overrides its stored caption.
    host.runOnSettings("delete from 字段设置 where 类型 = '盘点记录查询' and 字段 = '颜色'");
    host.runOnSettings("update 字段设置 set 宽度 = 200, 别名 = '品名' where 字段 = '名称'");
    host.runOnSettings("update 字段设置 set 显示 = :no where 字段 = '尺码'", {{"no", false}});
    host.runOnSettings("insert into 字段设置 (类型, 字段, 别名, 显示, 宽度) "
                       "values ('盘点记录查询', '成本', '成本', :yes, 60)",
                       {{"yes", true}});
    host.runOnSettings("insert into 别名 (字段, 别名) values ('单位', '计量单位')");
    // 批号 carries a hidden attribute now, and later openings leave it out of the captions entirely.
    host.addHiddenAttribute("批号");

    QStringList captions;
    QStringList hidden;
    int nameWidth = 0;
    QStringList quantities;
    driver.then([&](QDialog &window) {
        QTableView *grid = Grid(window);
        captions = Captions(grid);
        for (int column = 0; column < captions.size(); ++column) {
            if (grid->isColumnHidden(column))
                hidden.append(captions[column]);
        }
        // indexOf returns a qsizetype, hence the cast for columnWidth.
        nameWidth = grid->columnWidth(int(captions.indexOf("品名")));
        // On 10 March two counts match: 可乐 ending at 12.5 and 大可乐 at 0, shown with two decimals as
        // "12.50" and "0.00".
        Query(window, QDate(2026, 3, 10), QDate(2026, 3, 10), "", {kAll});
        quantities = ColumnTexts(grid, "调整后数量");
    });
    host.call(kStocktakeEntry);
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(captions,
             (QStringList{"序号", "时间", "操作员", "仓库", "调整前数量", "调整后数量", "计量单位",
                          "品名", "规格", "尺码", "生产日期", "有效日期", "成本"}));
    // 尺码 is hidden by its stored flag in both cases; 成本 is hidden as well unless the role may see
    // costs.
    QCOMPARE(hidden, (costShown ? QStringList{"尺码"} : QStringList{"尺码", "成本"}));
    QCOMPARE(nameWidth, 200);
    QCOMPARE(quantities, (QStringList{"12.50", "0.00"}));
}

void TstRecview::export__data()
{
    QTest::addColumn<bool>("queried");
    QTest::addColumn<bool>("usableFolder");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("opened");

    // shown holds the expected message boxes as caption|text, in the order they come up.
    QTest::newRow("rows") << true << true << QStringList() << true;
    QTest::newRow("empty result") << false << true
                                  << QStringList{"提示|请先查询到可用信息后，再使用本导出功能！"
                                                 "       "}
                                  << false;
    QTest::newRow("temporary folder unusable")
        << true << false << QStringList{"提示信息|导入数据出错！请检查文件的格式是否正确！"}
        << false;
}

// The workbook holds every column with a field, a hidden one too, and the rows as shown
// with numbers as numbers.
void TstRecview::export_()
{
    QFETCH(bool, queried);
    QFETCH(bool, usableFolder);
    QFETCH(QStringList, shown);
    QFETCH(bool, opened);

    RecviewHost host;
    SeedLog(host);
    ModalDriver driver;
    // The first opening stores the layout, so the update below has a 颜色 row to change.
    driver.then([](QDialog &) {});
    host.call(kTransferEntry);
    // 颜色 is set not shown, yet the workbook must still hold its column.
    host.runOnSettings("update 字段设置 set 显示 = :no where 字段 = '颜色'", {{"no", false}});

    // The workbook goes to the temporary folder; a file in its place makes it unusable.
    QTemporaryDir temporary;
    const QString notAFolder = temporary.filePath("file");
    // An empty file whose path stands in for the temporary folder.
    QFile(notAFolder).open(QIODevice::WriteOnly);
    // Qt's temporary path follows TMPDIR on Unix; the guard puts the old value back even when a
    // check returns early.
    const QByteArray oldTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", (usableFolder ? temporary.path() : notAFolder).toUtf8());
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTemporary); });

    Desktop desktop;
    QStringList messages;
    driver.then([&](QDialog &window) {
        if (queried)
            Query(window, QDate(2026, 3, 1), QDate(2026, 3, 31), "", {kAll, kAll});
        // The grid carries one action, which is the export.
        const QList<QAction *> actions = Grid(window)->actions();
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.first()->text(), QStringLiteral("导出Excel文件"));
        actions.first()->trigger();
    });
    // One message handler is queued per expected box, after the window's handler.
    for (int message = 0; message < shown.size(); ++message)
        driver.thenMessage(&messages);
    host.call(kTransferEntry);
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(messages, shown);
    QCOMPARE(desktop.opened.size(), opened ? 1 : 0);
    if (!opened)
        return;

    printing::SpreadsheetReader sheet;
    QVERIFY2(sheet.open(desktop.opened.first()), qPrintable(sheet.errorDetail()));
    // No running-number column, since it has no field; 颜色 is present though hidden; amounts come
    // as plain numbers 2 and 5; only the two March transfers appear.
    QCOMPARE(sheet.rows(), (QList<QStringList>{
                               {"时间", "操作员", "源仓库", "目标仓库", "调拨数量", "单位",
                                "商品名称", "规格", "批号", "尺码", "颜色", "生产日期", "有效日期"},
                               {"2026-03-10 10:00:00", "张三", "主仓", "分仓", "2", "瓶", "可乐",
                                "500ml", "B1", "", "", "", ""},
                               {"2026-03-10 11:00:00", "张三", "分仓", "主仓", "5", "瓶", "雪碧",
                                "500ml", "B1", "", "", "", ""},
                           }));
}

QTEST_MAIN(TstRecview)
#include "tst_recview.moc"
