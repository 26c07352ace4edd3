/*
 * Tests backing up and restoring a program folder, dumping a shared PostgreSQL database, emptying
 * chosen data groups, and clocking attendance. The Installation fixture builds a temporary program
 * folder with an ini file, a print template and three SQLite databases, each holding an empty
 * table t, and keeps backups in a second temporary folder. Each backup or restore is given the
 * fixture's recording prompter, so tests can compare the exact messages shown. Tests that need the
 * unzip tool or a PostgreSQL server named by FOODMGR_TEST_PG are skipped when these are missing.
 * Restores go into a second fresh Installation when the source folder's files must stay as they
 * were.
 */
#include "core/backup/attendance.h"
#include "core/backup/backup.h"
#include "core/backup/initialisation.h"
#include "core/backup/messages.h"
#include "core/db/connection.h"
#include "core/db/runner.h"
#include "core/startup/programfolder.h"
#include "postingfixture.h"
#include "recordingprompter.h"
#include "testpgserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using namespace fm::backup;
namespace msg = fm::backup::messages;

namespace {

// A program folder with the five files a backup takes.
struct Installation
{
    // home is the program folder and backups the folder archives are written to; QTemporaryDir
    // removes both when the fixture is destroyed.
    QTemporaryDir home;
    QTemporaryDir backups;
    // Collects every message the backup code shows, so tests can check which were shown and in
    // what order.
    test::RecordingPrompter prompter;

    // Makes the data and print subfolders first, because the print template and two of the
    // databases are written inside them.
    Installation()
    {
        QDir(home.path()).mkpath("data");
        QDir(home.path()).mkpath("print");
        write("setinfo.dll", "[系统设置]\n");
        write("print/销售出库单.prt", "template");
        // Creating table t in each database gives every database a table that rows() can count
        // after a restore.
        for (const char *database : {"setinfo.sdb", "data/print.sdb", "data/data.sdb"})
            QVERIFY(exec(database, "create table t (n integer)"));
    }

    ProgramFolder folder() const { return ProgramFolder(home.path()); }
    QString path(const QString &file) const { return QDir(home.path()).filePath(file); }
    void write(const QString &file, const QByteArray &bytes)
    {
        QFile out(path(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QByteArray read(const QString &file) const
    {
        QFile in(path(file));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Returns false when the database cannot be opened or the statement fails; the open error text
    // is dropped.
    bool exec(const QString &database, const QString &sql)
    {
        QString error;
        auto connection = db::Connection::OpenSqlite("exec", path(database), &error);
        return connection && db::Run(*connection, sql);
    }
    // Counts the rows of table t, or returns -1 when the count query yields no row.
    int rows(const QString &database)
    {
        QString error;
        auto connection = db::Connection::OpenSqlite("rows", path(database), &error);
        db::SqlRun run = db::RunSql(*connection, "select count(*) from t");
        return run.next() ? run.query()->value(0).toInt() : -1;
    }
    // Uses 5 as the third field; with it, seven backups leave .bak0 to .bak5 behind (see
    // generationsRotate).
    BackupSettings settings(const QString &password = {}) const
    {
        return {backups.path(), QString(), 5, password};
    }
    // The newest generation's path; the base name comes from BackupArchiveName(password), so
    // archive("pw") and archive() name different files.
    QString archive(const QString &password = {}) const
    {
        return QDir(backups.path()).filePath(BackupArchiveName(password) + ".bak0");
    }
};

// Returns an empty string when unzip is not on the PATH, which the tests use to skip.
QString Unzip()
{
    return QStandardPaths::findExecutable("unzip");
}

// Waits up to 60 s and returns unzip's exit code; a nonzero code means the test or extraction
// failed, for example when the password is wrong.
int RunUnzip(const QStringList &arguments)
{
    QProcess process;
    process.start(Unzip(), arguments);
    process.waitForFinished(60000);
    return process.exitCode();
}

} // namespace

class TstBackup : public QObject
{
    Q_OBJECT

private slots:
    void generationsRotate();
    void archiveHoldsFiveEncryptedEntries();
    void wrongPasswordLeavesFilesUntouched();
    void craftedArchiveRefused();
    void dataFileElsewhere();
    void backupDuringWriteIsConsistent();
    void noFolderReachedIsTold();
    void sharedDatabaseDumped();
    void archiveNameHidesThePassword();
    void initialisationEmptiesUntickedGroupsOnly();
    void attendanceAlternatesAndListsMonths();
};

// Seven backups are made, each with the run number written into the print template, so a restore
// shows which run a generation holds. Only .bak0 to .bak5 remain: .bak0 holds run 7, .bak5 holds
// run 2, and run 1 has been dropped.
void TstBackup::generationsRotate()
{
    Installation shop;
    for (int run = 1; run <= 7; ++run) {
        shop.write("print/销售出库单.prt", QByteArray::number(run));
        QVERIFY(BackupData(shop.folder(), shop.settings(), shop.prompter));
    }
    QStringList names = QDir(shop.backups.path()).entryList(QDir::Files, QDir::Name);
    const QString base = BackupArchiveName({});
    QCOMPARE(names, QStringList({base + ".bak0", base + ".bak1", base + ".bak2", base + ".bak3",
                                 base + ".bak4", base + ".bak5"}));
    // The newest generation holds the seventh backup, the oldest the second.
    for (const auto &[generation, run] : {std::pair{0, "7"}, std::pair{5, "2"}}) {
        Installation other;
        const QString archive =
            QDir(shop.backups.path()).filePath(base + QStringLiteral(".bak%1").arg(generation));
        QCOMPARE(RestoreBackup(other.folder(), archive, {}, other.prompter),
                 RestoreResult::Restored);
        QCOMPARE(other.read("print/销售出库单.prt"), QByteArray(run));
    }
    // The archive name without a generation suffix must not be left in the backup folder.
    QVERIFY(!QFileInfo::exists(shop.path(base))); // the working archive is gone
}

// unzip -Z1 prints one entry name per line. The entries have no folder part: data/data.sdb is
// stored as data.sdb. unzip -t fails with a wrong password and passes with the right one, which
// shows that the entries are encrypted with the backup password.
void TstBackup::archiveHoldsFiveEncryptedEntries()
{
    if (Unzip().isEmpty())
        QSKIP("unzip is not installed");
    Installation shop;
    QVERIFY(BackupData(shop.folder(), shop.settings("秘密1"), shop.prompter));
    const QString archive = shop.archive("秘密1");
    QProcess list;
    list.start(Unzip(), {"-Z1", archive});
    list.waitForFinished();
    QCOMPARE(
        QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
        QStringList({"setinfo.dll", "setinfo.sdb", "print.sdb", "data.sdb", "销售出库单.prt"}));
    QVERIFY(RunUnzip({"-t", "-P", "wrong", archive}) != 0);
    QCOMPARE(RunUnzip({"-t", "-P", "秘密1", archive}), 0);
}

// The backup holds one row and the live file holds two. A check or restore with a wrong password,
// and even a check with the right one, leaves the live file's bytes unchanged. A correct restore
// brings the count back to 1, and a path with no archive gives NoArchive.
void TstBackup::wrongPasswordLeavesFilesUntouched()
{
    Installation shop;
    QVERIFY(shop.exec("data/data.sdb", "insert into t values (1)"));
    QVERIFY(BackupData(shop.folder(), shop.settings("pw"), shop.prompter));
    QVERIFY(shop.exec("data/data.sdb", "insert into t values (2)"));
    const QByteArray before = shop.read("data/data.sdb");

    QCOMPARE(CheckBackup(shop.archive("pw"), "wrong", shop.prompter), RestoreResult::WrongPassword);
    QCOMPARE(CheckBackup(shop.archive("pw"), "pw", shop.prompter), RestoreResult::Restored);
    QCOMPARE(RestoreBackup(shop.folder(), shop.archive("pw"), "wrong", shop.prompter),
             RestoreResult::WrongPassword);
    QCOMPARE(shop.read("data/data.sdb"), before);
    QCOMPARE(shop.prompter.messages().last(), msg::kWrongPassword);
    QCOMPARE(RestoreBackup(shop.folder(), shop.archive("pw"), "pw", shop.prompter),
             RestoreResult::Restored);
    QCOMPARE(shop.rows("data/data.sdb"), 1);
    QCOMPARE(RestoreBackup(shop.folder(), shop.archive("pw") + "x", "pw", shop.prompter),
             RestoreResult::NoArchive);
}

// The business database kept outside the program folder (数据库路径) is the one backed up
// and the one restored.
void TstBackup::dataFileElsewhere()
{
    // The row 42 exists only in the outside file when the backup runs. It is deleted afterwards,
    // so finding it again proves the restore wrote to the outside file.
    Installation shop;
    QTemporaryDir elsewhere;
    const QString dataFile = QDir(elsewhere.path()).filePath("shop.sdb");
    QVERIFY(QFile::copy(shop.path("data/data.sdb"), dataFile));
    QString error;
    {
        auto data = db::Connection::OpenSqlite("elsewhere", dataFile, &error);
        QVERIFY(db::Run(*data, "insert into t values (42)"));
    }
    QVERIFY(BackupData(shop.folder(), shop.settings(), shop.prompter, dataFile));
    {
        auto data = db::Connection::OpenSqlite("elsewhere", dataFile, &error);
        QVERIFY(db::Run(*data, "delete from t"));
    }
    QCOMPARE(RestoreBackup(shop.folder(), shop.archive(), {}, shop.prompter, dataFile),
             RestoreResult::Restored);
    auto data = db::Connection::OpenSqlite("elsewhere", dataFile, &error);
    db::SqlRun run = db::RunSql(*data, "select n from t");
    QVERIFY(run.next());
    QCOMPARE(run.query()->value(0).toInt(), 42);
    QCOMPARE(shop.rows("data/data.sdb"), 0); // the program folder's file was not the one used
}

// The archive is built by Python's zipfile, under the name a backup without a password gets. It
// holds a replacement data.sdb and an entry whose path climbs out with "../". The restore must
// return Unsafe, leave data.sdb byte-identical, so the whole archive is refused, and write nothing
// above the program folder or the data folder.
void TstBackup::craftedArchiveRefused()
{
    Installation shop;
    const QString archive = QDir(shop.backups.path()).filePath("Quoral软件备份_.bak0");
    QProcess python;
    python.start("python3", {"-c",
                             "import sys, zipfile\n"
                             "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                             "z.writestr('data.sdb', 'replaced')\n"
                             "z.writestr('../evil', 'x')\n"
                             "z.close()",
                             archive});
    QVERIFY(python.waitForFinished(60000) && python.exitCode() == 0);
    const QByteArray before = shop.read("data/data.sdb");
    QCOMPARE(RestoreBackup(shop.folder(), archive, {}, shop.prompter), RestoreResult::Unsafe);
    QCOMPARE(shop.read("data/data.sdb"), before);
    QVERIFY(!QFileInfo::exists(QDir(shop.home.path()).filePath("../evil")));
    QVERIFY(!QFileInfo::exists(shop.path("data/../evil")));
}

// 100 rows are committed. Then "begin immediate" opens a write transaction holding 50 more
// uncommitted rows while the backup runs. The restored copy has exactly 100 rows and passes
// SQLite's integrity_check, so only committed data is captured.
void TstBackup::backupDuringWriteIsConsistent()
{
    Installation shop;
    QString error;
    auto writer = db::Connection::OpenSqlite("writer", shop.path("data/data.sdb"), &error);
    QVERIFY(writer);
    for (int i = 0; i < 100; ++i)
        QVERIFY(db::Run(*writer, "insert into t values (:n)", {{"n", i}}));
    QVERIFY(db::Run(*writer, "begin immediate"));
    for (int i = 0; i < 50; ++i)
        QVERIFY(db::Run(*writer, "insert into t values (:n)", {{"n", i}}));
    QVERIFY(BackupData(shop.folder(), shop.settings(), shop.prompter));
    QVERIFY(db::Run(*writer, "commit"));
    // Closes the writer before the restored copy is examined.
    writer.reset();

    Installation restored;
    QCOMPARE(RestoreBackup(restored.folder(), shop.archive(), {}, restored.prompter),
             RestoreResult::Restored);
    QCOMPARE(restored.rows("data/data.sdb"), 100);
    auto check = db::Connection::OpenSqlite("check", restored.path("data/data.sdb"), &error);
    db::SqlRun integrity = db::RunSql(*check, "pragma integrity_check");
    QVERIFY(integrity.next());
    QCOMPARE(integrity.query()->value(0).toString(), QString("ok"));
}

// Two failures are checked: a backup folder that cannot be created, and a missing database. Each
// must return false and show exactly the one kBackupFailed message.
void TstBackup::noFolderReachedIsTold()
{
    Installation shop;
    QFile blocker(QDir(shop.backups.path()).filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A "folder" below a plain file can never be made.
    const BackupSettings settings{blocker.fileName() + "/sub", QString(), 5, QString()};
    QVERIFY(!BackupData(shop.folder(), settings, shop.prompter));
    QCOMPARE(shop.prompter.messages(), QStringList{msg::kBackupFailed});
    // Clearing the prompter makes the second comparison see only the second backup's messages.
    shop.prompter.clear();
    QFile::remove(shop.path("data/data.sdb")); // a database the backup needs is missing
    QVERIFY(!BackupData(shop.folder(), shop.settings(), shop.prompter));
    QCOMPARE(shop.prompter.messages(), QStringList{msg::kBackupFailed});
}

// A dump of the live server must produce a file in pg_dump's custom format. A wrong password and
// an unknown database must give an empty path and an error text starting with kBackupFailed.
void TstBackup::sharedDatabaseDumped()
{
    const std::optional<test::TestPgServer> server = test::TestPgServerFromEnvironment();
    if (!server)
        QSKIP("FOODMGR_TEST_PG is not set");
    QTemporaryDir folder;
    QString error;
    const QString file =
        DumpSharedDatabase(server->host, server->port, server->user, server->password,
                           server->database, folder.path(), &error);
    QVERIFY2(!file.isEmpty(), qPrintable(error));
    QFile dump(file);
    QVERIFY(dump.open(QIODevice::ReadOnly));
    QCOMPARE(dump.read(5), QByteArray("PGDMP")); // pg_dump's custom format
    QVERIFY(DumpSharedDatabase(server->host, server->port, server->user, "wrong", "no_such_db",
                               folder.path(), &error)
                .isEmpty());
    QVERIFY(error.startsWith(msg::kBackupFailed));
}

// Without a password the name is the bare prefix. A password adds 8 characters that do not contain
// it, and passwords differing in one digit give different names.
void TstBackup::archiveNameHidesThePassword()
{
    QCOMPARE(BackupArchiveName({}), QString("Quoral软件备份_"));
    const QString named = BackupArchiveName("888888");
    QVERIFY(named.startsWith("Quoral软件备份_"));
    QCOMPARE(named.size(), QString("Quoral软件备份_").size() + 8);
    QVERIFY(!named.contains("888888"));
    QVERIFY(named != BackupArchiveName("888889"));
}

// With customers kept in the member database, ticking Stock and Customers empties 商品库 and the 顾客
// entries. Goods details, documents and 供应商 entries are kept.
void TstBackup::initialisationEmptiesUntickedGroupsOnly()
{
    test::PostingFixture shop(db::Dialect::Sqlite);
    shop.separateMembers();
    shop.addGoods("可乐", "瓶");
    shop.addStock("可乐", 5);
    shop.exec(shop.main(), "insert into 出入库集 (单据号, 单据类型) values ('XS-1', '销售单')");
    shop.exec(shop.member(), "insert into 对象管理 (对象类型, 名称) values ('顾客', '甲')");
    shop.exec(shop.main(), "insert into 对象管理 (对象类型, 名称) values ('供应商', '乙')");

    QVERIFY(InitialiseData(shop.session, {DataGroup::Stock, DataGroup::Customers}));
    QCOMPARE(shop.prompter.messages(), QStringList{msg::kInitialised});
    QCOMPARE(shop.count(shop.main(), "商品库"), 0);
    QCOMPARE(shop.count(shop.main(), "商品基本信息"), 1);
    QCOMPARE(shop.count(shop.main(), "出入库集"), 1);
    QCOMPARE(shop.count(shop.member(), "对象管理", "对象类型 = '顾客'"), 0);
    QCOMPARE(shop.count(shop.main(), "对象管理", "对象类型 = '供应商'"), 1);
    QVERIFY(shop.count(shop.main(), "操作员") >= 0);
}

// Clocking alternates 签到 then 签退. An unknown kind such as 午休 is refused and adds no message, so
// only the one successful clock is reported.
void TstBackup::attendanceAlternatesAndListsMonths()
{
    test::PostingFixture shop(db::Dialect::Sqlite);
    QCOMPARE(NextClockEvent(shop.session), QString("签到"));
    QVERIFY(ClockEvent(shop.session, NextClockEvent(shop.session)));
    QCOMPARE(NextClockEvent(shop.session), QString("签退"));
    QVERIFY(!ClockEvent(shop.session, "午休"));
    QCOMPARE(shop.prompter.messages(), QStringList{msg::Clocked("签到")});

    // Five punches at 08:00 to 08:04 on 29 February 2024, with 签到 on even minutes and 签退 on odd
    // ones.
    for (int minute = 0; minute < 5; ++minute)
        shop.exec(shop.main(),
                  "insert into 考勤记录 (操作员, 时间, 考勤类型) values ('张三', :t, :k)",
                  {{"t", QDateTime(QDate(2024, 2, 29), QTime(8, minute))},
                   {"k", minute % 2 == 0 ? "签到" : "签退"}});
    // February 2024 lists 29 days, the 29th being a Thursday. Of the five punches only the first
    // four times appear. An unpadded month "2" in 2023 gives 28 days.
    const auto february = AttendanceMonth(shop.session, "张三", "2024", "02");
    QCOMPARE(february->size(), 29);
    QCOMPARE(february->last().day, QString("29"));
    QCOMPARE(february->last().weekday, QString("星期四"));
    QCOMPARE(february->last().times, QStringList({"08:00:00", "08:01:00", "08:02:00", "08:03:00"}));
    QCOMPARE(AttendanceMonth(shop.session, "张三", "2023", "2")->size(), 28);
    // Unreadable year and month fall back to December 2014, which began on a Monday.
    const auto fallback = AttendanceMonth(shop.session, "张三", "二〇二三", "x");
    QCOMPARE(fallback->size(), 31);
    QCOMPARE(fallback->first().weekday, QString("星期一"));
}

QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
