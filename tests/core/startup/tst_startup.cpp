/*
 * Tests the program's startup run and what comes after it: preparing and upgrading a new program
 * folder, ending or only warning when database files are missing, the network edition asking for a
 * server, login against the prepared database, remembering passwords, and reading the member
 * address, the edition file and the workstation identity. `Started` runs `RunStartup` on a fresh
 * temporary folder, optionally changing that folder first through a callback. Tests then read the
 * files, database tables and prompter entries left behind. Helper functions such as `Login`,
 * `ParseMemberAddress` and `WorkstationNumber` are also called on their own with built inputs.
 */
#include "core/access/login.h"
#include "core/common/checksums.h"
#include "core/common/inifile.h"
#include "core/common/scrambler.h"
#include "core/db/runner.h"
#include "core/startup/edition.h"
#include "core/startup/identity.h"
#include "core/startup/messages.h"
#include "core/startup/passwordstore.h"
#include "core/startup/startup.h"
#include "recordingprompter.h"
#include "testpgserver.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
namespace msg = fm::startup::messages;

namespace {

// A keyring that keeps passwords in memory.
class MemoryPasswordStore : public PasswordStore
{
public:
    // Setting this to false makes the store report itself unavailable, which is how a missing
    // keyring is tested.
    bool present = true;
    QHash<QString, QString> passwords;

    bool available() const override { return present; }
    std::optional<QString> read(const QString &account) override
    {
        return passwords.contains(account) ? std::optional(passwords.value(account)) : std::nullopt;
    }
    void write(const QString &account, const QString &password) override
    {
        passwords.insert(account, password);
    }
    void remove(const QString &account) override { passwords.remove(account); }
};

// A new program folder started as the program starts it.
struct Started
{
    // Declared first, so the folder exists before the constructor body hands its path to
    // `prepare`.
    QTemporaryDir home;
    test::RecordingPrompter prompter;
    std::unique_ptr<Session> session;
    // Keeps Quit unless `RunStartup` returns something else.
    StartupOutcome outcome = StartupOutcome::Quit;

    explicit Started(const std::function<void(const QString &home)> &prepare = {})
    {
        // `prepare` runs before the session is created, so what it writes is there when startup
        // reads the folder.
        if (prepare)
            prepare(home.path());
        session = std::make_unique<Session>(ProgramFolder(home.path()));
        session->prompter = &prompter;
        // The hooks hold the folder of the test binary and an empty second hook.
        outcome = RunStartup(*session, {QCoreApplication::applicationDirPath(), {}});
    }

    QString path(const QString &file) const { return QDir(home.path()).filePath(file); }
};

void WriteSetting(const QString &home, const QString &key, const QString &value)
{
    IniFile settings(QDir(home).filePath("setinfo.dll"));
    // Writes under the system-settings section of the program folder's settings file.
    settings.writeString("系统设置", key, value);
    settings.save();
}

} // namespace

class TstStartup : public QObject
{
    Q_OBJECT

private slots:
    void freshFolderIsPreparedAndUpgraded();
    void secondStartChangesNothing();
    void missingDataFileEndsTheRun();
    void missingPrintDatabaseOnlyWarns();
    void memberAddressMarkedOnce();
    void networkEditionAsksForTheServer();
    void loginSucceeds();
    void loginFails_data();
    void loginFails();
    void rememberedPassword();
    void memberAddressFragment_data();
    void memberAddressFragment();
    void editionRoundTrip();
    void workstationIdentity();
};

void TstStartup::freshFolderIsPreparedAndUpgraded()
{
    Started started;
    QCOMPARE(started.outcome, StartupOutcome::Ready);
    // A fresh folder gets both database files, both settings files and the print configuration.
    for (const char *file : {"data/data.sdb", "data/print.sdb", "setinfo.sdb", "setinfo.dll",
                             "parameter/printcfg.ini"})
        QVERIFY2(QFile::exists(started.path(file)), file);
    const IniFile settings(started.path("setinfo.dll"));
    QCOMPARE(settings.readString("插件-调拨记录查询", "add"), QStringLiteral("show_DLL_TBJL"));
    QCOMPARE(settings.readString("插件扩展", "1"), QStringLiteral("仓库调拨"));
    const IniFile printConfig(started.path("parameter/printcfg.ini"));
    QCOMPARE(printConfig.readString("条码打印", "defaultway"), QStringLiteral("模板A"));
    QCOMPARE(printConfig.readString("采购退货单", "defaultway"), QStringLiteral("模板1"));

    db::Connection &main = started.session->connections.MainConnection();
    // The version stored in each database equals the session's version text, which shows both were
    // upgraded.
    QCOMPARE(db::QueryRows(main, "select * from 系统设置")->value(0, "数据库版本").toString(),
             started.session->versionText);
    QCOMPARE(db::QueryRows(*started.session->connections.print, "select * from 前台设置")
                 ->value(0, "数据库版本")
                 .toString(),
             started.session->versionText);
    QVERIFY(db::RunSql(main, "select 1 from 常用对象 where 对象类型 = '角色' and 名称 = '总经理'")
                .next());
    // A clean first start shows no messages, only status entries.
    QCOMPARE(started.prompter.messages(), QStringList());
}

void TstStartup::secondStartChangesNothing()
{
    Started first;
    WriteSetting(first.home.path(), "Title", "小店");
    auto session = std::make_unique<Session>(ProgramFolder(first.home.path()));
    test::RecordingPrompter prompter;
    session->prompter = &prompter;
    // The first session is released before the second run opens the same folder.
    first.session.reset();
    QCOMPARE(RunStartup(*session, {QCoreApplication::applicationDirPath(), {}}),
             StartupOutcome::Ready);
    QCOMPARE(session->settings.title, QStringLiteral("小店"));
    // The role table still holds one role after a second start, so seeding data does not add a
    // duplicate.
    QCOMPARE(db::QueryRows(session->connections.MainConnection(), "select * from 常用对象 "
                                                                  "where 对象类型 = '角色'")
                 ->rows.size(),
             1);
}

void TstStartup::missingDataFileEndsTheRun()
{
    Started started([](const QString &home) {
        // The configured data path points to a file that does not exist.
        WriteSetting(home, "数据库路径", QDir(home).filePath("elsewhere/none.sdb"));
        // A shipped copy that cannot be copied: nothing to make the data file from.
        QDir(home).mkpath("data.dll");
    });
    QCOMPARE(started.outcome, StartupOutcome::Quit);
    // A missing data file ends the run with exactly one message, under its own caption.
    QCOMPARE(started.prompter.messages(), QStringList{msg::kDataFileMissing});
    QCOMPARE(started.prompter.entries().first().caption, msg::kCaptionDatabaseFileMissing);
}

void TstStartup::missingPrintDatabaseOnlyWarns()
{
    Started started([](const QString &home) {
        // A folder where the print file would be: it can be neither made nor opened.
        QDir(home).mkpath("data/print.sdb");
    });
    QCOMPARE(started.outcome, StartupOutcome::Ready);
    QCOMPARE(started.prompter.messages(), QStringList{msg::kPrintDatabaseMissing});
    // A scratch database in memory stands in, so entry windows keep working.
    QVERIFY(started.session->connections.print);
    QVERIFY(db::TableExists(*started.session->connections.print, "临时开单集"));
}

void TstStartup::memberAddressMarkedOnce()
{
    // A connection-string fragment whose "Data Source" holds host and port separated by a comma.
    const QString fragment = "ID=u;Password=p;Initial Catalog=会员;Data Source=10.0.0.9,5432";
    auto prepare = [&](const QString &home) {
        WriteSetting(home, "会员地址", ScrambleText(fragment, QString()));
    };
    Started started(prepare);
    // Startup unscrambles the stored setting into the session.
    QCOMPARE(started.session->settings.memberAddress, fragment);
    // A second start on the same folder shows whether the member-address row is added again.
    Session again{ProgramFolder(started.home.path())};
    again.prompter = &started.prompter;
    started.session.reset();
    QCOMPARE(RunStartup(again, {QCoreApplication::applicationDirPath(), {}}),
             StartupOutcome::Ready);
    auto rows = db::QueryRows(again.connections.MainConnection(),
                              "select * from 对象管理 where 对象类型 = '会员地址'");
    // After two starts there is one 会员地址 row, holding the fragment in scrambled form.
    QCOMPARE(rows->rows.size(), 1);
    QCOMPARE(rows->value(0, "密码").toString(), ScrambleText(fragment, QString()));
}

void TstStartup::networkEditionAsksForTheServer()
{
    QTemporaryDir home;
    QVERIFY(WriteEdition(QDir(home.path()).filePath("qrpe.dll"), "网络版"));
    test::RecordingPrompter prompter;
    Session session{ProgramFolder(home.path())};
    session.prompter = &prompter;
    int asked = 0;
    // The second hook is the connection step. Returning false ends the startup with Quit.
    StartupHooks hooks{QCoreApplication::applicationDirPath(), [&](Session &) {
                           ++asked;
                           return false; // the operator cancelled the connection dialog
                       }};
    QCOMPARE(RunStartup(session, hooks), StartupOutcome::Quit);
    QCOMPARE(asked, 1);
    QVERIFY(session.edition.isNetwork());
    // In network mode the local data file is not created.
    QVERIFY(!QFile::exists(session.folder.dataFile())); // no local business data in this mode
}

void TstStartup::loginSucceeds()
{
    Started started;
    Session &session = *started.session;
    QVERIFY(db::RunSql(session.connections.MainConnection(),
                       "update 系统设置 set 公司名称 = '好味食品', 公司电话 = '123'"));
    // The fourth argument asks to remember the password, and the last one is the password store,
    // none here.
    const LoginOutcome outcome = Login(session, "管理员", "888888", false, nullptr);
    QVERIFY(outcome.ok);
    QCOMPARE(session.user.userName, QStringLiteral("管理员"));
    QCOMPARE(session.user.role, QStringLiteral("总经理"));
    QCOMPARE(session.user.rolePermissions, QStringLiteral("%全部权限%"));
    QCOMPARE(session.company.companyName, QStringLiteral("好味食品"));
    // Without a footer in the database, the default receipt footer is used.
    QCOMPARE(session.company.receiptFooter, msg::kReceiptFooter);
    // The user name is stored as the last login both in the settings file and in the database.
    QCOMPARE(IniFile(started.path("setinfo.dll")).readString("系统设置", "最后登录账户"),
             QStringLiteral("管理员"));
    QCOMPARE(db::QueryRows(session.connections.MainConnection(), "select * from 系统设置")
                 ->value(0, "最后登陆号")
                 .toString(),
             QStringLiteral("管理员"));
    // The last prompter entry is the logging-in status.
    QCOMPARE(started.prompter.entries().last().text, msg::kStatusLoggingIn);
}

void TstStartup::loginFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    // Only a wrong password for the administrator adds the default-password hint to the message.
    const QString hint = msg::kLoginFailed + "\n\n" + msg::kDefaultPasswordHint + "888888";
    QTest::newRow("wrong password, administrator") << "管理员"
                                                   << "1" << hint;
    QTest::newRow("unknown name") << "王五"
                                  << "888888" << msg::kLoginFailed;
    // Names and passwords with quotes, comment markers or an always-true condition are matched as
    // plain text, so each fails like any unknown name.
    QTest::newRow("quote and comment") << "管理员' --"
                                       << "x" << msg::kLoginFailed;
    QTest::newRow("always-true condition") << "' or '1'='1"
                                           << "' or '1'='1" << msg::kLoginFailed;
    // A trailing space makes the name differ, so it is not found.
    QTest::newRow("other case") << "管理员 "
                                << "888888" << msg::kLoginFailed;
}

void TstStartup::loginFails()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    Started started;
    const LoginOutcome outcome = Login(*started.session, name, password, false, nullptr);
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.message, message);
    QCOMPARE(outcome.caption, msg::kCaptionLoginFailed);
    // A failed login leaves the session's user empty.
    QVERIFY(started.session->user.userName.isEmpty());
}

void TstStartup::rememberedPassword()
{
    Started started;
    MemoryPasswordStore store;
    // A successful login with the box ticked stores the password under the user name.
    QVERIFY(Login(*started.session, "管理员", "888888", true, &store).ok);
    QCOMPARE(store.read("管理员"), std::optional<QString>("888888"));
    // Unticking forgets it at the next successful login, not before.
    QVERIFY(!Login(*started.session, "管理员", "bad", false, &store).ok);
    QVERIFY(store.read("管理员"));
    QVERIFY(Login(*started.session, "管理员", "888888", false, &store).ok);
    // A successful login with the box unticked removes the stored password.
    QVERIFY(!store.read("管理员"));
    // Without a keyring nothing but the name is kept, and never in the settings file.
    store.present = false;
    // With the store unavailable, the login still succeeds and nothing is written to the store or
    // to the settings file.
    QVERIFY(Login(*started.session, "管理员", "888888", true, &store).ok);
    QVERIFY(store.passwords.isEmpty());
    QVERIFY(!IniFile(started.path("setinfo.dll")).valueExists("系统设置", "最后密码"));
}

void TstStartup::memberAddressFragment_data()
{
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    // The port follows the host after a comma in "Data Source".
    QTest::newRow("full") << "ID=sa;Password=x;Initial Catalog=hy;Data Source=10.1.1.1,7788"
                          << "10.1.1.1" << 7788 << "hy";
    // Without a port, 5432 is used, and the key order does not matter.
    QTest::newRow("default port") << "User ID=a;Data Source=srv;Initial Catalog=hy"
                                  << "srv" << 5432 << "hy";
    // Without "Data Source" there is no address at all, so the parser returns nothing.
    QTest::newRow("no server") << "ID=sa;Password=x"
                               << "" << 0 << "";
}

void TstStartup::memberAddressFragment()
{
    QFETCH(QString, fragment);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    const auto address = ParseMemberAddress(fragment);
    QCOMPARE(address.has_value(), !host.isEmpty());
    if (address) {
        QCOMPARE(address->host, host);
        QCOMPARE(address->port, port);
        QCOMPARE(address->database, database);
    }
}

void TstStartup::editionRoundTrip()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("qrpe.dll");
    // A missing edition file reads as the non-network edition.
    QVERIFY(!ReadEdition(file).isNetwork());
    QVERIFY(WriteEdition(file, "网络版"));
    QVERIFY(ReadEdition(file).isNetwork());
    QFile stored(file);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QVERIFY(!stored.readAll().contains("网络版")); // stored scrambled
    QVERIFY(WriteEdition(file, "单机版"));
    // Writing again replaces the stored edition.
    QCOMPARE(ReadEdition(file).database, QStringLiteral("单机版"));
}

void TstStartup::workstationIdentity()
{
    QTemporaryDir dir;
    QFile id(dir.filePath("machine-id"));
    QVERIFY(id.open(QIODevice::WriteOnly));
    id.write("0123abcd\n");
    id.close();
    // The machine identifier is read with its line break removed.
    QCOMPARE(TerminalIdentifier(id.fileName()), QStringLiteral("0123abcd"));

    const QDir sys(dir.filePath("block"));
    // A block-device folder that does not exist gives an empty number.
    QCOMPARE(WorkstationNumber(sys.path()), QString());
    sys.mkpath("loop0");
    sys.mkpath("vda");
    QFile loopSerial(sys.filePath("loop0/serial"));
    QVERIFY(loopSerial.open(QIODevice::WriteOnly));
    loopSerial.write("LOOP");
    loopSerial.close();
    QCOMPARE(WorkstationNumber(sys.path()), QString()); // virtual devices do not count
    QFile serial(sys.filePath("vda/serial"));
    QVERIFY(serial.open(QIODevice::WriteOnly));
    // The serial is trimmed and cut to its first 20 characters. The result is returned scrambled,
    // so the check unscrambles it before comparing.
    serial.write("  WD-1234567890ABCDEFGHIJ  \n");
    serial.close();
    QCOMPARE(UnscrambleText(WorkstationNumber(sys.path()), QString()),
             QStringLiteral("WD-1234567890ABCDEFG"));
}

QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
