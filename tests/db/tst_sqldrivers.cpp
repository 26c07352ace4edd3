// The database drivers the program needs are installed, and the test run's PostgreSQL
// server answers. A failure here points at a missing install step, not at program code.

#include "testpgserver.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Confirms the install before any database test runs: the SQLite and PostgreSQL Qt drivers load,
// SQLite can create a file with non-ASCII table and column names, and the PostgreSQL test server
// accepts a connection.
class TstSqlDrivers : public QObject
{
    Q_OBJECT

private slots:
    void driversInstalled_data();
    void driversInstalled();
    void sqliteOpensFile();
    void testServerAnswers();
};

void TstSqlDrivers::driversInstalled_data()
{
    QTest::addColumn<QString>("driver");
    // Each row runs driversInstalled once, with the driver name fetched from the "driver" column.
    QTest::newRow("SQLite") << "QSQLITE";
    QTest::newRow("PostgreSQL") << "QPSQL";
}

void TstSqlDrivers::driversInstalled()
{
    QFETCH(QString, driver);
    // On failure the message lists every driver Qt did find, separated by spaces.
    QVERIFY2(QSqlDatabase::isDriverAvailable(driver),
             qPrintable(QSqlDatabase::drivers().join(QLatin1Char(' '))));
}

void TstSqlDrivers::sqliteOpensFile()
{
    QTemporaryDir dir;
    {
        // The inner block destroys db and query before removeDatabase, so the named connection is
        // no longer in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "file");
        db.setDatabaseName(dir.filePath(QStringLiteral("data.sdb")));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("create table 商品 (名称 text)")));
        QVERIFY(query.exec(QStringLiteral("select sqlite_version()")) && query.next());
        // The comparison is between strings, so "3.45.1" passes and "3.39.4" fails.
        QVERIFY(query.value(0).toString() >= QStringLiteral("3.40"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("file"));
}

void TstSqlDrivers::testServerAnswers()
{
    const auto server = fm::test::TestPgServerFromEnvironment();
    if (!server)
        QSKIP("FOODMGR_TEST_PG is not set");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "server");
        db.setHostName(server->host);
        db.setPort(server->port);
        db.setUserName(server->user);
        db.setPassword(server->password);
        db.setDatabaseName(server->database);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("show server_version_num")) && query.next());
        // server_version_num counts major times 10000, so 150000 is 15.0 and a 16.2 server
        // (160002) passes.
        QVERIFY(query.value(0).toInt() >= 150000);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("server"));
}

QTEST_GUILESS_MAIN(TstSqlDrivers)
#include "tst_sqldrivers.moc"
