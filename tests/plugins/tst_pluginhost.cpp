/*
 * Exercises the plug-in host against the echo plug-in and plain files in a temporary program
 * folder. It covers how a requested library name is resolved, how result texts come back, which
 * connections each shape passes, the call context, the day count, and how the settings file
 * becomes plug-in menus that can be run. Each test builds its own Host and copies the built echo
 * library in under the name it needs. It then calls through CallPlugin or the menu, member-card or
 * import helpers, and compares both the returned text and the messages the recording prompter
 * collected.
 */
#include "core/common/inifile.h"
#include "core/plugins/messages.h"
#include "core/plugins/pluginhost.h"
#include "core/startup/session.h"
#include "plugin-abi/foodmgr_plugin.h"
#include "recordingprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
namespace msg = fm::plugins::messages;

namespace {

// The echo plug-in as the build left it; its file name is the "lib" form of "echoplugin.dll".
const QString kEchoBuilt = QStringLiteral(FM_ECHO_PLUGIN);
// The name every call asks for. The host resolves it to the lib form that install() copies in, so
// these calls also go through name resolution.
const QString kEcho = QStringLiteral("echoplugin.dll");

// A logged-in session with the three local connections. The program folder is "home" inside
// a temporary root, so tests can also place files above it.
struct Host
{
    // Declared first because home is built from its path and members initialize in declaration
    // order. The directory and everything below it is removed when the Host goes.
    QTemporaryDir root;
    QString home = QDir(root.path()).filePath("home");
    test::RecordingPrompter prompter;
    // Comes after home and prompter for the same reason. The prompter is attached in the
    // constructor body.
    Session session{ProgramFolder(home)};

    Host()
    {
        QDir().mkpath(home);
        session.prompter = &prompter;
        // The operator record. passesTheCallContext expects these fields back from the plug-in,
        // comma-joined in this order and ending with the 310 file port.
        session.user = {
            "张三", "店长", "%销售%", "全部", "张三丰", "门店", "e10adc3949ba59abbe56e057f20f883e",
            "主仓", "",     310};
        session.terminalIdentifier = "终端-甲";
        // The tick source always returns 0, so the clock stays at the base time set below, which
        // passesTheCallContext expects as day count 46369.5.
        session.clock = SessionClock([] { return qint64(0); });
        session.clock.setBase(QDateTime(QDate(2026, 12, 13), QTime(12, 0)));
        db::Connections &connections = session.connections;
        // Only these three are opened. No separate member connection exists unless a test sets
        // separateMember, so shape 3 then passes the main connection as its member connection.
        connections.main = open("MainConnection");
        connections.settings = open("SettingsConnection");
        connections.print = open("PrintConnection");
    }

    // Opens a SQLite file of the same name under root, outside the program folder. A failure
    // aborts the whole test program through qFatal rather than failing one test.
    std::unique_ptr<db::Connection> open(const QString &name)
    {
        QString error;
        auto connection =
            db::Connection::OpenSqlite(name, QDir(root.path()).filePath(name), &error);
        if (!connection)
            qFatal("%s", qPrintable(error));
        return connection;
    }

    // Copies the echo plug-in to `relativePath` below the program folder.
    void install(const QString &relativePath = QFileInfo(kEchoBuilt).fileName())
    {
        const QString target = QDir(home).filePath(relativePath);
        // Parent folders are made first because QFile::copy does not create them. The copy also
        // fails when the target exists, so each path can be installed once per Host.
        QDir().mkpath(QFileInfo(target).path());
        QVERIFY(QFile::copy(kEchoBuilt, target));
    }

    void writeSettings(const QString &text)
    {
        IniFile settings(session.folder.settingsFile());
        settings.setText(text);
        QVERIFY(settings.save());
    }

    // Every call asks for echoplugin.dll with no parent window; the shape defaults to one
    // connection and the parameter to empty.
    QString call(const QString &entry, PluginShape shape = PluginShape::OneConnection,
                 const QString &parameter = {})
    {
        return CallPlugin(session, {kEcho, entry, shape, parameter, nullptr});
    }

    // Every message shown, as "caption: text".
    QStringList shown() const
    {
        QStringList lines;
        for (const auto &entry : prompter.entries())
            lines << entry.caption + ": " + entry.text;
        return lines;
    }
};

// Builds one expected line of shown(). Note the argument order: text first, caption second.
QString Shown(const QString &text, const QString &caption)
{
    return caption + ": " + text;
}

} // namespace

class TstPluginHost : public QObject
{
    Q_OBJECT

private slots:
    void resolvesOnlyInsideTheProgramFolder_data();
    void resolvesOnlyInsideTheProgramFolder();
    void echoRoundTripStartsFreshEachCall();
    void unusableLibraryIsReported_data();
    void unusableLibraryIsReported();
    void resultTexts_data();
    void resultTexts();
    void connectionsByShape_data();
    void connectionsByShape();
    void passesTheCallContext();
    void dayCount_data();
    void dayCount();
    void readsPluginMenus_data();
    void readsPluginMenus();
    void runsMenuItems_data();
    void runsMenuItems();
    void memberCardReading();
    void dataImportNeedsItsFile();
};

void TstPluginHost::resolvesOnlyInsideTheProgramFolder_data()
{
    QTest::addColumn<QStringList>("files"); // relative to the program folder
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("found"); // relative to the program folder; empty: refused

    // A requested .dll name maps to lib<name>.so or <name>.so in the program folder, and the lib
    // form wins when both exist. A name without the .dll suffix is taken as written.
    QTest::newRow("lib form") << QStringList{"librecview.so"} << "recview.dll"
                              << "librecview.so";
    QTest::newRow("plain form") << QStringList{"recview.so"} << "recview.dll"
                                << "recview.so";
    QTest::newRow("lib form first") << QStringList{"recview.so", "librecview.so"} << "recview.dll"
                                    << "librecview.so";
    QTest::newRow("suffix in capitals") << QStringList{"libMirelo.so"} << "Mirelo.DLL"
                                        << "libMirelo.so";
    QTest::newRow("other names as written") << QStringList{"tool.so"} << "tool.so"
                                            << "tool.so";
    // A file literally named recview.dll is not a match; only the mapped .so names count.
    QTest::newRow("windows file not loaded") << QStringList{"recview.dll"} << "recview.dll"
                                             << "";
    QTest::newRow("missing") << QStringList{} << "recview.dll"
                             << "";
    QTest::newRow("parent folder") << QStringList{"../librecview.so"} << "../recview.dll"
                                   << "";
    QTest::newRow("sub folder") << QStringList{"sub/librecview.so"} << "sub/recview.dll"
                                << "";
    // A backslash counts as a separator too, even though sub/librecview.so exists.
    QTest::newRow("backslash") << QStringList{"sub/librecview.so"} << "sub\\recview.dll"
                               << "";
    // A folder is never a plug-in file, even when the requested name matches it exactly.
    QTest::newRow("folder name") << QStringList{"sub/x"} << "sub"
                                 << "";
}

void TstPluginHost::resolvesOnlyInsideTheProgramFolder()
{
    QFETCH(QStringList, files);
    QFETCH(QString, requested);
    QFETCH(QString, found);
    Host host;
    const QDir home(host.home);
    // Empty files suffice, as only the returned path is compared.
    for (const QString &file : files) {
        QDir().mkpath(QFileInfo(home.filePath(file)).path());
        QFile touched(home.filePath(file));
        QVERIFY(touched.open(QIODevice::WriteOnly));
    }
    // The host answers with an absolute path, or with an empty string when it refuses.
    const QString expected = found.isEmpty() ? QString() : home.absoluteFilePath(found);
    QCOMPARE(ResolvePluginFile(host.home, requested), expected);
}

void TstPluginHost::echoRoundTripStartsFreshEachCall()
{
    Host host;
    host.install();
    // The counter lives in a static variable of the plug-in: 1 again on the second call
    // only if the host really unloaded the library in between.
    QCOMPARE(host.call("show_DLL_From", PluginShape::OneConnection, "参数：甲乙"),
             QStringLiteral("参数：甲乙|张三|1"));
    QCOMPARE(host.call("show_DLL_From", PluginShape::ThreeConnections, "第二次"),
             QStringLiteral("第二次|张三|1"));
    // A successful call shows no message.
    QVERIFY(host.prompter.entries().isEmpty());
}

void TstPluginHost::unusableLibraryIsReported_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("missing") << "nothere.dll";
    QTest::newRow("parent folder") << "../echoplugin.dll";
    QTest::newRow("sub folder") << "sub/echoplugin.dll";
    // Resolves to libbroken.so, which the test writes as plain text, so only loading fails.
    QTest::newRow("not a library") << "broken.dll";
}

void TstPluginHost::unusableLibraryIsReported()
{
    QFETCH(QString, library);
    Host host;
    // Real plug-ins where the refused names point, so only the refusal keeps them out.
    QVERIFY(QFile::copy(kEchoBuilt, QDir(host.root.path()).filePath("libechoplugin.so")));
    host.install("sub/libechoplugin.so");
    QFile broken(QDir(host.home).filePath("libbroken.so"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("text, not a library");
    broken.close();

    const QString result = CallPlugin(
        host.session, {library, "show_DLL_From", PluginShape::OneConnection, "x", nullptr});
    QCOMPARE(result, QString());
    // Every cause gives the same single message: the requested name as written plus 文件错误 under
    // 操作失败, and an empty result.
    QCOMPARE(host.shown(), QStringList{Shown(library + "文件错误", "操作失败")});
}

void TstPluginHost::resultTexts_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("result");
    // A missing entry and an entry that leaves the buffer alone both come back as err, and neither
    // shows a message.
    QTest::newRow("entry missing") << "no_such_entry"
                                   << "err";
    QTest::newRow("result untouched") << "silent"
                                      << "err";
    // Bytes that are not UTF-8 come back as an empty string, also without a message.
    QTest::newRow("not UTF-8") << "bad_bytes"
                               << "";
    // Cut to the buffer at a character boundary: "a" and as many three-byte characters as
    // fit before the terminating zero.
    QTest::newRow("longer than the buffer")
        << "long_result"
        << "a" + QString("汉").repeated((kPluginResultCapacity - 2) / 3);
}

// For a capacity of 256, 254 bytes are left after the a and the terminating zero. So 84 three-byte
// characters fit, 253 bytes in all, matching (256 - 2) / 3.
void TstPluginHost::resultTexts()
{
    QFETCH(QString, entry);
    QFETCH(QString, result);
    Host host;
    host.install();
    QCOMPARE(host.call(entry), result);
    QVERIFY(host.prompter.entries().isEmpty());
}

void TstPluginHost::connectionsByShape_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("memberConnection");
    QTest::addColumn<bool>("separateMembers");
    QTest::addColumn<QString>("seen"); // shape|main|settings|print|member

    // Shape 1 passes one connection: the separate member connection when the call asks for it and
    // one is open, otherwise the main one.
    QTest::newRow("1") << 1 << false << true << "1|MainConnection|-|-|-";
    QTest::newRow("1 member, shared") << 1 << true << false << "1|MainConnection|-|-|-";
    QTest::newRow("1 member, separate") << 1 << true << true << "1|MemberConnection|-|-|-";
    // Shape 2 passes the three local connections and never a member connection.
    QTest::newRow("2") << 2 << false << true
                       << "2|MainConnection|SettingsConnection|PrintConnection|-";
    QTest::newRow("3 shared")
        << 3 << false << false
        << "3|MainConnection|SettingsConnection|PrintConnection|MainConnection";
    QTest::newRow("3 separate")
        << 3 << false << true
        << "3|MainConnection|SettingsConnection|PrintConnection|MemberConnection";
}

void TstPluginHost::connectionsByShape()
{
    QFETCH(int, shape);
    QFETCH(bool, memberConnection);
    QFETCH(bool, separateMembers);
    QFETCH(QString, seen);
    Host host;
    host.install();
    // Opened only for these rows, so the other rows see no separate member connection.
    if (separateMembers)
        host.session.connections.separateMember = host.open("MemberConnection");
    // The last field asks for the member connection; only rows with memberConnection set it.
    const PluginCall call{kEcho, "connections", PluginShape(shape), {}, nullptr, memberConnection};
    QCOMPARE(CallPlugin(host.session, call), seen);
}

void TstPluginHost::passesTheCallContext()
{
    Host host;
    host.install();
    // A plain QObject is enough: the plug-in only receives its address and echoes it back.
    QObject parentWindow;
    const QString result =
        CallPlugin(host.session, {kEcho, "context", PluginShape::OneConnection, {}, &parentWindow});
    // Lowercase hexadecimal without prefix, as the plug-in's %llx prints it.
    auto hex = [](const void *pointer) { return QString::number(quintptr(pointer), 16); };
    const QStringList expected = {
        kStatementPrefix,
        "张三,店长,%销售%,全部,张三丰,门店,e10adc3949ba59abbe56e057f20f883e,主仓,,310",
        QString::number(sizeof(FmPluginCall)),
        "1",
        QString::number(kPluginResultCapacity),
        "46369.500000",
        hex(qApp),
        hex(QGuiApplication::primaryScreen()),
        hex(&parentWindow),
    };
    // Without a screen both sides would print 0, and the comparison would prove nothing.
    QVERIFY(QGuiApplication::primaryScreen());
    // The user record is comma-joined inside a single |-separated part, so the split yields nine
    // parts.
    QCOMPARE(result.split('|'), expected);
}

void TstPluginHost::dayCount_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<double>("days");
    // Day 0 is the start of the count, and the fraction is the part of the day gone, so 06:00 adds
    // .25 and 18:00 adds .75.
    QTest::newRow("first day") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    // 1900 is no leap year: 2 + 31 + 28 days.
    QTest::newRow("1900-03-01 06:00") << QDateTime(QDate(1900, 3, 1), QTime(6, 0)) << 61.25;
    QTest::newRow("2000-01-01 18:00") << QDateTime(QDate(2000, 1, 1), QTime(18, 0)) << 36526.75;
    // The Host's clock time, so passesTheCallContext relies on this conversion.
    QTest::newRow("2026-12-13 12:00") << QDateTime(QDate(2026, 12, 13), QTime(12, 0)) << 46369.5;
}

void TstPluginHost::dayCount()
{
    QFETCH(QDateTime, time);
    QFETCH(double, days);
    QCOMPARE(ToDayCount(time), days);
}

void TstPluginHost::readsPluginMenus_data()
{
    // Families come out in a fixed order: 功能扩展, then 其他 for 插件扩展, then 高级功能. A family section with
    // no keys, like [高级功能] in the first row, gives no menu.
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("menus"); // caption:item,item;...

    // 功能扩展 has three keys, "2" empty; 插件扩展 has two keys, "1" and "3": the count
    // stops at "2", which is missing, so "3" is never read.
    QTest::newRow("skipped and empty keys")
        << "[功能扩展]\n1=甲\n3=丙\n2=\n[插件扩展]\n1=仓库调拨\n3=调拨记录查询\n"
           "[高级功能]\n"
        << "功能扩展:甲,丙;其他:仓库调拨";
    // 高级功能 comes before 插件扩展 in the file yet after 其他 in the result. Its one empty key still
    // yields a menu with no items.
    QTest::newRow("order is fixed, empty values still give the menu")
        << "[高级功能]\n1=\n[插件扩展]\n1=盘点记录查询\n"
        << "其他:盘点记录查询;高级功能:";
    // A section outside the plug-in families is ignored.
    QTest::newRow("nothing registered") << "[系统设置]\n1=甲\n"
                                        << "";
}

void TstPluginHost::readsPluginMenus()
{
    QFETCH(QString, settings);
    QFETCH(QString, menus);
    Host host;
    host.writeSettings(settings);
    QStringList read;
    // Each item must carry its menu's family; only the captions go into the compared text.
    for (const PluginMenu &menu : ReadPluginMenus(IniFile(host.session.folder.settingsFile()))) {
        QStringList items;
        for (const PluginMenuItem &item : menu.items) {
            QCOMPARE(item.family, menu.family);
            items << item.caption;
        }
        read << menu.caption + ":" + items.join(',');
    }
    QCOMPARE(read.join(';'), menus);
}

void TstPluginHost::runsMenuItems_data()
{
    QTest::addColumn<PluginFamily>("family");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("shown");

    const QStringList none;
    // Extension items use shape 1 with the terminal identifier as parameter. The 1 after 张三 shows
    // the library was freshly loaded.
    QTest::newRow("extension: shape 1, terminal as parameter") << PluginFamily::Extension << "回显"
                                                               << "终端-甲|张三|1" << none;
    QTest::newRow("extension connections") << PluginFamily::Extension << "连接"
                                           << "1|MainConnection|-|-|-" << none;
    QTest::newRow("plug-in: shape 2")
        << PluginFamily::Plugin << "连接"
        << "2|MainConnection|SettingsConnection|PrintConnection|-" << none;
    QTest::newRow("advanced: shape 3")
        << PluginFamily::Advanced << "连接"
        << "3|MainConnection|SettingsConnection|PrintConnection|MainConnection" << none;
    // No [插件-改名后] section exists, so the item reports a missing function file under the
    // no-permission caption and returns empty.
    QTest::newRow("renamed caption")
        << PluginFamily::Plugin << "改名后"
        << "" << QStringList{Shown(msg::kNoFunctionFile, msg::kCaptionNoPermission)};
    // An empty ADD key counts as no entry.
    QTest::newRow("no entry") << PluginFamily::Plugin << "无入口"
                              << "" << QStringList{Shown(msg::kNoEntry, msg::kCaptionInvalid)};
    // The library named under DLL is missing, so the usual file error names it as written.
    QTest::newRow("missing library")
        << PluginFamily::Advanced << "缺文件"
        << "" << QStringList{Shown("stockmove.dll文件错误", msg::kCaptionFailed)};
}

void TstPluginHost::runsMenuItems()
{
    QFETCH(PluginFamily, family);
    QFETCH(QString, caption);
    QFETCH(QString, result);
    QFETCH(QStringList, shown);
    Host host;
    host.install();
    // Key names in any case; "插件-改名前" is the section of the caption before renaming.
    host.writeSettings("[扩展-回显]\nDLL=echoplugin.dll\nADD=show_DLL_From\n"
                       "[扩展-连接]\ndll=echoplugin.dll\nadd=connections\n"
                       "[插件-连接]\nDll=echoplugin.dll\nAdd=connections\n"
                       "[高级-连接]\nDLL=echoplugin.dll\nADD=connections\n"
                       "[插件-改名前]\nDLL=echoplugin.dll\nADD=connections\n"
                       "[插件-无入口]\nDLL=echoplugin.dll\nADD=\n"
                       "[高级-缺文件]\nDLL=stockmove.dll\nADD=show_DLL_From\n");
    // The section is found from the family's prefix, 扩展, 插件 or 高级, plus the caption. The result is
    // empty whenever a message was shown.
    QCOMPARE(RunPluginMenuItem(host.session, {family, caption}, nullptr), result);
    QCOMPARE(host.shown(), shown);
}

void TstPluginHost::memberCardReading()
{
    Host host;
    // Before anything is installed, the lookup of Mirelo.dll fails with the file error and an
    // empty result.
    QCOMPARE(ReadMemberCard(host.session, nullptr, false), QString());
    QCOMPARE(host.shown(), QStringList{Shown("Mirelo.dll文件错误", msg::kCaptionFailed)});

    // Cleared so the second call is checked on its own.
    host.prompter.clear();
    // The lib form that the requested Mirelo.dll resolves to.
    host.install("libMirelo.so");
    // The echo entry shows the empty parameter before the first "|".
    QCOMPARE(ReadMemberCard(host.session, nullptr, true), QStringLiteral("|张三|1"));
    QVERIFY(host.prompter.entries().isEmpty());
}

void TstPluginHost::dataImportNeedsItsFile()
{
    Host host;
    // False while libTesvani.so is absent from the program folder.
    QVERIFY(!HasDataImportPlugin(host.session));
    ImportBaseData(host.session, nullptr, BaseDataImport::Customers);
    // Only the import message: a call attempt would add the file-error message.
    QCOMPARE(host.shown(), QStringList{Shown(msg::kImportModuleMissing, msg::kCaptionFailed)});

    host.prompter.clear();
    // The lib form that the data-import check and call look for.
    host.install("libTesvani.so");
    QVERIFY(HasDataImportPlugin(host.session));
    // The echo plug-in has no "kh_info": the call is made and stays silent.
    ImportBaseData(host.session, nullptr, BaseDataImport::Customers);
    QVERIFY(host.prompter.entries().isEmpty());
}

QTEST_MAIN(TstPluginHost)
#include "tst_pluginhost.moc"
