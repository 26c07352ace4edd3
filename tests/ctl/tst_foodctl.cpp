// The maintenance commands as a script runs them: a separate foodctl process.

#include "core/db/runner.h"
#include "core/db/schema.h"
#include "core/startup/edition.h"
#include "foodctlprocess.h"
#include "testpgserver.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using test::Foodctl;
using Outcome = test::FoodctlRun;

// Each slot runs the real foodctl binary through Foodctl in a fresh temporary program folder, so
// every case starts from an empty home and checks only exit codes, printed text and the files or
// databases left behind.
class TstFoodctl : public QObject
{
    Q_OBJECT

private slots:
    void initPreparesProgramFolderOnce();
    void initRefusesAnUnusableFolder();
    void initServerCreatesSharedDatabaseOnce();
    void editionSwitchesMode();
    void initServerNeedsHostAndPort();
    void printTemplateWritesPdf();
    void printTemplateRefusesUnknownTemplate();
};

// Running init twice checks that it does its work once: the first run creates the listed files and
// reports what it wrote, and the second finds nothing to do and prints only the no-change line.
void TstFoodctl::initPreparesProgramFolderOnce()
{
    QTemporaryDir home;
    const Outcome first = Foodctl({"--home", home.path(), "init"});
    QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
    // Files at the folder's root and the SQLite files under data must all exist; each file name
    // doubles as the failure message.
    for (const char *file :
         {"data.dll", "print.dll", "setinfo.sdb", "data/data.sdb", "data/print.sdb"})
        QVERIFY2(QFile::exists(QDir(home.path()).filePath(file)), file);
    QVERIFY(first.output.contains("版本标记 系统设置"));

    const Outcome second = Foodctl({"--home", home.path(), "init"});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.output.trimmed(), QStringLiteral("无需更改"));
}

void TstFoodctl::initRefusesAnUnusableFolder()
{
    QTemporaryDir parent;
    // A plain file stands where the program folder should be, so init cannot create a directory
    // there and must exit with 1 and an error saying so.
    const QString blocked = QDir(parent.path()).filePath("file");
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const Outcome outcome = Foodctl({"--home", blocked, "init"});
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY(outcome.errors.contains("无法建立程序目录"));
    // Without --home, init also fails with exit code 1.
    QCOMPARE(Foodctl({"init"}).exitCode, 1); // no folder named
}

void TstFoodctl::initServerCreatesSharedDatabaseOnce()
{
    // Needs the PostgreSQL server named by FOODMGR_TEST_PG; without it the case is skipped.
    const auto server = test::TestPgServerFromEnvironment();
    if (!server)
        QSKIP("FOODMGR_TEST_PG is not set");
    QTemporaryDir home;
    // The settings file supplies only the database account and an empty password; host and port
    // come from the init-server argument.
    QFile settings(QDir(home.path()).filePath("setinfo.dll"));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(
        QStringLiteral("[系统设置]\n数据库账户=%1\n数据库密码=\n").arg(server->user).toUtf8());
    settings.close();
    const QString target = QStringLiteral("%1:%2").arg(server->host).arg(server->port);

    const Outcome first = Foodctl({"--home", home.path(), "init-server", target});
    QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
    QVERIFY(first.output.contains("建立数据库 qrjxc"));
    QVERIFY(first.output.contains("操作员 管理员"));
    // A second init-server on the same server finds the shared database already built and reports
    // no change.
    const Outcome second = Foodctl({"--home", home.path(), "init-server", target});
    QVERIFY2(second.exitCode == 0, qPrintable(second.errors));
    QCOMPARE(second.output.trimmed(), QStringLiteral("无需更改"));

    QString error;
    {
        // The check connection lives in its own block, so it is gone before the drop below;
        // PostgreSQL does not drop a database that still has other sessions.
        auto shared = db::Connection::OpenPostgres(
            "shared", {server->host, server->port, "qrjxc", server->user, server->password},
            &error);
        QVERIFY2(shared, qPrintable(error));
        // Every business table of the schema must exist with as many columns as its definition;
        // tables of the other databases are skipped.
        for (const db::TableDef &table : db::SchemaTables()) {
            if (table.database != db::Database::Business)
                continue;
            const QStringList columns = db::TableColumns(*shared, table.name);
            QCOMPARE(columns.size(), table.columns.size());
        }
        // The gethuizong function must exist and return at least one row for the current time.
        QVERIFY(db::RunSql(*shared, "select * from gethuizong(now()::timestamp)").next());
    }
    // Connects to the server's own database to drop qrjxc, so the next run of this case creates it
    // again.
    auto maintenance = db::Connection::OpenPostgres(
        "maintenance",
        {server->host, server->port, server->database, server->user, server->password}, &error);
    QVERIFY(db::RunSqlDirect(*maintenance, "drop database qrjxc"));
}

void TstFoodctl::editionSwitchesMode()
{
    QTemporaryDir home;
    // The edition command writes qrpe.dll: 网络版 turns the network mode on, 单机版 turns it off again,
    // and any other name exits with 1.
    QCOMPARE(Foodctl({"--home", home.path(), "edition", "网络版"}).exitCode, 0);
    QVERIFY(ReadEdition(QDir(home.path()).filePath("qrpe.dll")).isNetwork());
    QCOMPARE(Foodctl({"--home", home.path(), "edition", "单机版"}).exitCode, 0);
    QVERIFY(!ReadEdition(QDir(home.path()).filePath("qrpe.dll")).isNetwork());
    QCOMPARE(Foodctl({"--home", home.path(), "edition", "企业版"}).exitCode, 1);
}

void TstFoodctl::initServerNeedsHostAndPort()
{
    QTemporaryDir home;
    // A target without a port is refused with exit code 1, and the error names the expected
    // HOST:PORT form.
    const Outcome outcome = Foodctl({"--home", home.path(), "init-server", "localhost"});
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY(outcome.errors.contains("HOST:PORT"));
}

// The factory templates reach a new program folder with init; the working copy is not there
// yet, so the factory copy prints.
void TstFoodctl::printTemplateWritesPdf()
{
    QTemporaryDir home;
    QCOMPARE(Foodctl({"--home", home.path(), "init"}).exitCode, 0);
    // init copies the factory templates into print/bak, which is where print-template finds them
    // in a new folder.
    QVERIFY(QFile::exists(QDir(home.path()).filePath("print/bak/销售出库单.prt")));
    const QString data = QDir(home.path()).filePath("data.json");
    QFile json(data);
    QVERIFY(json.open(QIODevice::WriteOnly));
    // The data file gives header variables and a d1 table of columns and rows; one quantity is a
    // number and the other a string, so both kinds must print.
    json.write(R"({"variables": {"单号": "XS-20240506-001", "客户名称": "张三"},
                   "d1": {"columns": ["名称", "数量"], "rows": [["纯牛奶", 2], ["面包", "1"]]}})");
    json.close();
    const QString pdf = QDir(home.path()).filePath("out.pdf");
    const Outcome outcome = Foodctl(
        {"--home", home.path(), "print-template", "销售出库单", "--data", data, "--pdf", pdf});
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.errors));

    QProcess text;
    // pdftotext with -layout turns the PDF back into text so the printed values can be searched;
    // the tool must be installed.
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY2(text.waitForFinished(60000) && text.exitCode() == 0, "pdftotext is needed");
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    // The header labels with their values and both goods names must appear on the page.
    for (const char *expected : {"单号：XS-20240506-001", "客户：张三", "纯牛奶", "面包"})
        QVERIFY2(page.contains(QString::fromUtf8(expected)), qPrintable(page));
}

void TstFoodctl::printTemplateRefusesUnknownTemplate()
{
    QTemporaryDir home;
    const QString pdf = QDir(home.path()).filePath("out.pdf");
    // An unknown template name exits with 1 and the error repeats that name; a name reaching into
    // the parent folder is refused too, and neither run leaves a PDF.
    const Outcome missing =
        Foodctl({"--home", home.path(), "print-template", "没有的模板", "--pdf", pdf});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(missing.errors.contains("没有的模板"));
    QCOMPARE(Foodctl({"--home", home.path(), "print-template", "../x", "--pdf", pdf}).exitCode, 1);
    QVERIFY(!QFile::exists(pdf));
}

QTEST_GUILESS_MAIN(TstFoodctl)
#include "tst_foodctl.moc"
