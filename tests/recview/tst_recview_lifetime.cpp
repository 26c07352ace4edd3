// recview.dll as a library the host loads for one call and unloads again: nothing it makes
// outlives the call, its faults stay inside it, and the program's menu reaches it.

#include "core/common/inifile.h"
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "core/startup/startup.h"
#include "modaldriver.h"
#include "plugin-abi/foodmgr_plugin.h"
#include "recviewhost.h"
#include "ui/plugins/pluginmenus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTableView>
#include <QTest>

#include <vector>

using namespace fm;
using namespace fm::test;

namespace {

const QString kServerLost =
    QStringLiteral("|失败,连接不到服务器，请先确认服务器与网络能正常运行后，再打开本程序！");

// Whether the library file is mapped into this process now.
bool IsMapped(const QString &library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    return QString::fromUtf8(maps.readAll()).contains(QFileInfo(library).canonicalFilePath());
}

QSet<QWidget *> TopLevelWidgets()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return {widgets.begin(), widgets.end()};
}

} // namespace

class TstRecviewLifetime : public QObject
{
    Q_OBJECT

private slots:
    void fiftyCallsLeaveNothingBehind();
    void lostServerIsToldInsideTheLibrary();
    void ownSettingsConnectionFollowsTheHost();
    void unusableSettingsShowNoWindow();
    void menuItemsOpenTheWindows_data();
    void menuItemsOpenTheWindows();
    void findDllFillsOnlyTheGivenBuffer_data();
    void findDllFillsOnlyTheGivenBuffer();
};

// Each call loads the library, shows a window that queries, and unloads it again: no
// window, connection or mapping is left, texts taken from the window stay readable once
// the library is gone, and sanitizers see no fault or leak.
void TstRecviewLifetime::fiftyCallsLeaveNothingBehind()
{
    RecviewHost host;
    host.addWarehouse("主仓");
    const QDate day(2026, 3, 10);
    host.addRecord({"物品盘点", day.startOfDay().addSecs(9 * 3600), "可乐", "主仓", "", 1, 2});
    const QSet<QWidget *> widgets = TopLevelWidgets();
    const QStringList connections = QSqlDatabase::connectionNames();
    ModalDriver driver;
    for (int round = 0; round < 50; ++round) {
        const bool transfer = round % 2;
        int rows = -1;
        QStringList texts;
        driver.then([&](QDialog &window) {
            QVERIFY(IsMapped(kRecviewBuilt));
            Query(window, day, day, "", {});
            rows = Grid(window)->model()->rowCount();
            texts = QStringList{window.windowTitle()} + Captions(Grid(window)).mid(0, 2);
        });
        QCOMPARE(host.call(transfer ? kTransferEntry : kStocktakeEntry), QStringLiteral("err"));
        QCOMPARE(rows, transfer ? 0 : 1);
        QCOMPARE(texts,
                 (QStringList{transfer ? "商品调拨记录查询" : "商品盘点记录查询", "序号", "时间"}));
        QVERIFY2(!IsMapped(kRecviewBuilt), qPrintable(QString::number(round)));
        QCOMPARE(TopLevelWidgets(), widgets);
        QCOMPARE(QSqlDatabase::connectionNames(), connections);
    }
    QCOMPARE(driver.unexpected(), QStringList());
}

// The server goes away under the host's open connection: every statement the library tries
// is told in its own box, and the call returns to the host, whose own handling of a lost
// server (which ends the program) is never reached.
void TstRecviewLifetime::lostServerIsToldInsideTheLibrary()
{
    if (!TestDb::Engines().contains(db::Dialect::Postgres))
        QSKIP("no PostgreSQL server named by FOODMGR_TEST_PG");
    RecviewHost host(db::Dialect::Postgres);
    bool hostHandlerCalled = false;
    host.main().setLostServerHandler([&] { hostHandlerCalled = true; });
    std::unique_ptr<db::Connection> other =
        host.testDb.open(db::Dialect::Postgres, "other", &host.main());
    db::SqlRun pid = db::RunSql(host.main(), "select pg_backend_pid()");
    QVERIFY(pid.next());
    QVERIFY(db::RunSql(*other, "select pg_terminate_backend(:p)", {{"p", pid.query()->value(0)}})
                .next());

    ModalDriver driver;
    QStringList shown;
    driver.thenMessage(&shown); // the warehouse list
    driver.then([&](QDialog &window) {
        QCOMPARE(window.windowTitle(), QStringLiteral("商品调拨记录查询"));
        Query(window, QDate::currentDate(), QDate::currentDate(), "", {});
        QCOMPARE(Grid(window)->model()->rowCount(), 0);
    });
    driver.thenMessage(&shown); // the query
    QCOMPARE(host.call(kTransferEntry), QStringLiteral("err"));
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(driver.unexpected(), QStringList());
    QCOMPARE(shown, (QStringList{kServerLost, kServerLost}));
    QVERIFY(!hostHandlerCalled);
    QCOMPARE(host.prompter.messages(), QStringList());
}

// The library's own connection goes to the file of the host's settings connection, wherever
// that is, with the host's connection values; the program folder's file is not touched.
void TstRecviewLifetime::ownSettingsConnectionFollowsTheHost()
{
    RecviewHost host;
    const QString elsewhere = QDir(host.testDb.folder()).filePath("elsewhere.sdb");
    host.session.connections.settings.reset();
    QFile::remove(host.session.folder.settingsDatabase());
    QString error;
    host.session.connections.settings =
        db::Connection::OpenSqlite("SettingsConnection", elsewhere, &error);
    QVERIFY2(host.session.connections.settings, qPrintable(error));
    db::EnsureTables(host.settings(), db::Database::Settings);

    ModalDriver driver;
    driver.then([](QDialog &) {});
    host.call(kStocktakeEntry);
    QCOMPARE(driver.pending(), 0);
    QCOMPARE(host.storedLayout("盘点记录查询").size(), 14);
    QVERIFY(!QFile::exists(host.session.folder.settingsDatabase()));
}

// A settings file that is gone when the call comes ends the call with the reason; no window.
void TstRecviewLifetime::unusableSettingsShowNoWindow()
{
    RecviewHost host;
    const QString file = host.session.folder.settingsDatabase();
    QVERIFY(QFile::remove(file));
    QWidget mainWindow;
    ModalDriver driver;
    QStringList shown;
    QWidget *owner = nullptr;
    driver.then([&](QDialog &box) {
        owner = box.parentWidget();
        shown.append(qobject_cast<QMessageBox *>(&box)->text());
    });
    QCOMPARE(host.call(kStocktakeEntry, &mainWindow), QStringLiteral("err"));
    QCOMPARE(driver.unexpected(), QStringList());
    QCOMPARE(shown, QStringList{"无法打开设置数据库 " + file + "：文件不存在"});
    QCOMPARE(owner, &mainWindow);
    QVERIFY(!QFile::exists(file));
}

void TstRecviewLifetime::menuItemsOpenTheWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::newRow("stocktake") << "盘点记录查询"
                               << "商品盘点记录查询";
    QTest::newRow("transfer") << "调拨记录查询"
                              << "商品调拨记录查询";
}

// The registrations every login writes, the menu the main window builds from them, and the
// library found beside the program file although the program folder lacks it.
void TstRecviewLifetime::menuItemsOpenTheWindows()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);

    RecviewHost host;
    QVERIFY(QDir(host.session.folder.home).entryList({"*recview*"}).isEmpty());
    IniFile settings(host.session.folder.settingsFile());
    WritePluginRegistrations(settings);
    QVERIFY(settings.save());
    QMainWindow mainWindow;
    ui::AddPluginMenus(mainWindow.menuBar(), host.session, &mainWindow);
    QAction *action = nullptr;
    for (QAction *menu : mainWindow.menuBar()->actions()) {
        for (QAction *candidate : menu->menu()->actions()) {
            if (candidate->text() == item)
                action = candidate;
        }
    }
    QVERIFY(action);

    ModalDriver driver;
    QString shownCaption;
    QWidget *parent = nullptr;
    driver.then([&](QDialog &window) {
        shownCaption = window.windowTitle();
        parent = window.parentWidget();
    });
    action->trigger();
    QCOMPARE(shownCaption, caption);
    QCOMPARE(parent, &mainWindow);
    QCOMPARE(host.prompter.messages(), QStringList());
}

void TstRecviewLifetime::findDllFillsOnlyTheGivenBuffer_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("length");
    QTest::newRow("room for all") << 4096 << 284;
    QTest::newRow("exactly enough") << 285 << 284;
    QTest::newRow("short buffer") << 16 << 15;
    QTest::newRow("only the terminator") << 1 << 0;
}

// Called as the host calls it, with a buffer exactly as large as the capacity it states, so
// the address sanitizer catches any write past it.
void TstRecviewLifetime::findDllFillsOnlyTheGivenBuffer()
{
    QFETCH(int, capacity);
    QFETCH(int, length);

    QLibrary library(kRecviewBuilt);
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    const auto entry = reinterpret_cast<FmPluginEntry>(library.resolve("Find_DLL"));
    QVERIFY(entry);
    std::vector<char> buffer(std::size_t(capacity), 'x');
    FmPluginCall call{};
    call.struct_size = sizeof(FmPluginCall);
    call.abi_version = FM_PLUGIN_ABI_VERSION;
    call.shape = FM_PLUGIN_SHAPE_THREE_CONNECTIONS;
    call.parameter = "";
    call.result = buffer.data();
    call.result_capacity = uint32_t(capacity);
    entry(&call);
    QVERIFY(library.unload());

    const QByteArray text(buffer.data(), int(qstrnlen(buffer.data(), buffer.size())));
    QCOMPARE(text.size(), length);
    QVERIFY(QRegularExpression("^[0-9A-F]*$").match(QString::fromLatin1(text)).hasMatch());
}

QTEST_MAIN(TstRecviewLifetime)
#include "tst_recview_lifetime.moc"
