// The maintenance commands as a script runs them: a separate foodctl process.

#include "core/db/runner.h"
#include "core/db/schema.h"
#include "core/startup/edition.h"
#include "testpgserver.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;

namespace {

struct Outcome
{
    int exitCode = -1;
    QString output;
    QString errors;
};

Outcome Foodctl(const QStringList &arguments)
{
    QProcess process;
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath("foodctl"), arguments);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

class TstFoodctl : public QObject
{
    Q_OBJECT

private slots:
    void initPreparesProgramFolderOnce();
    void initRefusesAnUnusableFolder();
    void initServerCreatesSharedDatabaseOnce();
    void editionSwitchesMode();
    void initServerNeedsHostAndPort();
};

void TstFoodctl::initPreparesProgramFolderOnce()
{
    QTemporaryDir home;
    const Outcome first = Foodctl({"--home", home.path(), "init"});
    QVERIFY2(first.exitCode == 0, qPrintable(first.errors));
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
    const QString blocked = QDir(parent.path()).filePath("file");
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const Outcome outcome = Foodctl({"--home", blocked, "init"});
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY(outcome.errors.contains("无法建立程序目录"));
    QCOMPARE(Foodctl({"init"}).exitCode, 1); // no folder named
}

void TstFoodctl::initServerCreatesSharedDatabaseOnce()
{
    const auto server = test::TestPgServerFromEnvironment();
    if (!server)
        QSKIP("FOODMGR_TEST_PG is not set");
    QTemporaryDir home;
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
    const Outcome second = Foodctl({"--home", home.path(), "init-server", target});
    QVERIFY2(second.exitCode == 0, qPrintable(second.errors));
    QCOMPARE(second.output.trimmed(), QStringLiteral("无需更改"));

    QString error;
    {
        auto shared = db::Connection::OpenPostgres(
            "shared", {server->host, server->port, "qrjxc", server->user, server->password},
            &error);
        QVERIFY2(shared, qPrintable(error));
        for (const db::TableDef &table : db::SchemaTables()) {
            if (table.database != db::Database::Business)
                continue;
            const QStringList columns = db::TableColumns(*shared, table.name);
            QCOMPARE(columns.size(), table.columns.size());
        }
        QVERIFY(db::RunSql(*shared, "select * from gethuizong(now()::timestamp)").next());
    }
    auto maintenance = db::Connection::OpenPostgres(
        "maintenance",
        {server->host, server->port, server->database, server->user, server->password}, &error);
    QVERIFY(db::RunSqlDirect(*maintenance, "drop database qrjxc"));
}

void TstFoodctl::editionSwitchesMode()
{
    QTemporaryDir home;
    QCOMPARE(Foodctl({"--home", home.path(), "edition", "网络版"}).exitCode, 0);
    QVERIFY(ReadEdition(QDir(home.path()).filePath("qrpe.dll")).isNetwork());
    QCOMPARE(Foodctl({"--home", home.path(), "edition", "单机版"}).exitCode, 0);
    QVERIFY(!ReadEdition(QDir(home.path()).filePath("qrpe.dll")).isNetwork());
    QCOMPARE(Foodctl({"--home", home.path(), "edition", "企业版"}).exitCode, 1);
}

void TstFoodctl::initServerNeedsHostAndPort()
{
    QTemporaryDir home;
    const Outcome outcome = Foodctl({"--home", home.path(), "init-server", "localhost"});
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY(outcome.errors.contains("HOST:PORT"));
}

QTEST_GUILESS_MAIN(TstFoodctl)
#include "tst_foodctl.moc"
