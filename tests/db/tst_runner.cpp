/*
 * Exercises the SQL layer on SQLite and, when a test server is configured, on PostgreSQL.
 * AdaptStatement is checked text-to-text for its rewrites of "delete *", "#date#" literals, "top
 * n", "like" and "adddays". The engine cases then run rewritten statements for real, with rows
 * from engines_data supplying the dialect. Other cases cover bound values, AddAndReturn, a
 * transaction spanning two connections, savepoint recovery with RunIgnoringFailure, lost-server
 * handling and lookup of processes by program path.
 */
#include "core/db/lostserver.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/schema.h"
#include "core/db/transaction.h"
#include "recordingprompter.h"
#include "testdb.h"
#include "testpgserver.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace fm;
using namespace fm::db;

class TstRunner : public QObject
{
    Q_OBJECT

private slots:
    void adaptStatement_data();
    void adaptStatement();
    void engines_data();
    void valuesSurviveEveryRewrite_data() { engines_data(); }
    void valuesSurviveEveryRewrite();
    void rewritesRunOnTheEngine_data() { engines_data(); }
    void rewritesRunOnTheEngine();
    void addAndReturn_data() { engines_data(); }
    void addAndReturn();
    void failedTransactionLeavesNothing_data() { engines_data(); }
    void failedTransactionLeavesNothing();
    void savepointKeepsTransactionUsable_data() { engines_data(); }
    void savepointKeepsTransactionUsable();
    void lostServerEndsProgram();
    void ownProcessesOfThisUser();
};

void TstRunner::adaptStatement_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<fm::db::Dialect>("dialect");
    QTest::addColumn<QString>("adapted");
    const auto sqlite = Dialect::Sqlite;
    const auto pg = Dialect::Postgres;
    // "delete *" loses only the star, leaving two blanks. It is rewritten in all-lower,
    // capitalised and all-upper spelling only; mixed case, an extra blank or text inside a literal
    // stays untouched.
    QTest::newRow("delete star") << "delete * from t" << sqlite << "delete  from t";
    QTest::newRow("Delete star") << "Delete * FROM t where a=1" << pg << "Delete  FROM t where a=1";
    QTest::newRow("DELETE star") << "DELETE * from t" << pg << "DELETE  from t";
    QTest::newRow("two blanks kept") << "delete  * from t" << pg << "delete  * from t";
    QTest::newRow("mixed case kept") << "DeLeTe * from t" << pg << "DeLeTe * from t";
    QTest::newRow("star in a literal") << "select 'delete * x'" << pg << "select 'delete * x'";
    // A #yyyy-mm-dd# literal becomes a quoted string on both engines; a '#' not in date form is
    // kept.
    QTest::newRow("date literals")
        << "select * from 出入库集 where (操作时间>=#2026-12-01#) and (操作时间<#2026-12-02#)" << pg
        << "select * from 出入库集 where (操作时间>='2026-12-01') and (操作时间<'2026-12-02')";
    QTest::newRow("date literal on SQLite")
        << "select 1 where d=#2026-01-01#" << sqlite << "select 1 where d='2026-01-01'";
    QTest::newRow("hash without date form") << "select '#1' as x" << pg << "select '#1' as x";
    // "top n" is removed and "limit n" appended at the end, after "order by". A trailing semicolon
    // is dropped first, so the limit stays inside the statement.
    QTest::newRow("top") << "SELECT top 50 * FROM 商品基本信息  order by 名称" << sqlite
                         << "SELECT * FROM 商品基本信息  order by 名称 limit 50";
    QTest::newRow("top distinct;")
        << "select distinct top 5 名称 from t;" << pg << "select distinct 名称 from t limit 5";
    // On PostgreSQL every "like" keyword becomes "ilike". Placeholders named ":like", and
    // literals, stay as they are.
    QTest::newRow("like on PostgreSQL")
        << "select * from t where 名称 like :p or 简码 LIKE :p" << pg
        << "select * from t where 名称 ilike :p or 简码 ilike :p";
    QTest::newRow("like on SQLite")
        << "select * from t where a like :p" << sqlite << "select * from t where a like :p";
    QTest::newRow("like in a literal") << "select 'like' from t" << pg << "select 'like' from t";
    QTest::newRow("placeholder named like")
        << "select * from t where a like :like or b like :like_2" << pg
        << "select * from t where a ilike :like or b ilike :like_2";
    // adddays(a, n) becomes datetime(a, (n) || ' days') on SQLite and a timestamp plus n days on
    // PostgreSQL. Both arguments are wrapped in parentheses, and commas inside nested calls do not
    // split them.
    QTest::newRow("adddays SQLite") << "select * from t where d < adddays(:end, 1)" << sqlite
                                    << "select * from t where d < datetime(:end, (1) || ' days')";
    QTest::newRow("adddays PostgreSQL")
        << "select * from t where d < adddays(:end, 1)" << pg
        << "select * from t where d < ((:end)::timestamp + ((1)::float8) * interval '1 day')";
    QTest::newRow("adddays nested call") << "select adddays(max(d), f(1, 2))" << sqlite
                                         << "select datetime(max(d), (f(1, 2)) || ' days')";
}

void TstRunner::adaptStatement()
{
    QFETCH(QString, sql);
    QFETCH(fm::db::Dialect, dialect);
    QFETCH(QString, adapted);
    QCOMPARE(AdaptStatement(sql, dialect), adapted);
}

void TstRunner::engines_data()
{
    // Supplies the dialect rows shared by every engine case.
    test::AddEngineRows();
}

void TstRunner::valuesSurviveEveryRewrite()
{
    QFETCH(fm::db::Dialect, dialect);
    test::TestDb testDb;
    auto db = testDb.open(dialect, "values");
    QVERIFY(RunSql(*db, "create table 备注表 (ID integer, 备注 text, 时间 timestamp)"));
    // A value that looks like every construct the rewrite touches.
    const QString tricky = "O'Brien #2026-01-01# delete * top 5 like 50% adddays(x, 1) \"q\"";
    const QDateTime when(QDate(2026, 12, 13), QTime(8, 5, 9));
    // Values travel as bound parameters, so none of the rewrites touch them.
    QVERIFY(RunSql(*db, "insert into 备注表 (ID, 备注, 时间) values (1, :t, :w)",
                   {{"t", tricky}, {"w", when}}));
    SqlRun run = RunSql(*db, "select * from 备注表 where 备注 like :t and 时间 = :w",
                        {{"t", tricky}, {"w", when}});
    QVERIFY2(run.next(), qPrintable(run.error()));
    QCOMPARE(run.value("备注").toString(), tricky);
    QCOMPARE(run.value("时间").toDateTime(), when);
    // The column was created as "ID" and is read as "id", which must work on both engines.
    QCOMPARE(run.value("id").toInt(), 1);
}

void TstRunner::rewritesRunOnTheEngine()
{
    QFETCH(fm::db::Dialect, dialect);
    test::TestDb testDb;
    auto db = testDb.open(dialect, "rewrites");
    QVERIFY(RunSql(*db, "create table t (名称 text, d timestamp)"));
    for (int day = 1; day <= 3; ++day) {
        // Three rows, each at 23:59:59 on 1, 2 and 3 December.
        QVERIFY(RunSql(*db, "insert into t (名称, d) values (:n, :d)",
                       {{"n", QStringLiteral("Apple%1").arg(day)},
                        {"d", QDateTime(QDate(2026, 12, day), QTime(23, 59, 59))}}));
    }
    // Half-open day range [start, start + 1 day), matching ignoring case, and a row limit.
    auto rows = QueryRows(*db,
                          "select top 1 名称 from t where d >= :start and d < adddays(:start, 1)"
                          " and 名称 like :p order by 名称",
                          {{"start", QDate(2026, 12, 2)}, {"p", "apple%"}});
    QVERIFY(rows);
    QCOMPARE(rows->rows.size(), 1);
    // Only the 2 December row lies in [2 Dec 00:00, 3 Dec 00:00). "apple%" matches "Apple2"
    // despite the case, and "top 1" limits the result to one row.
    QCOMPARE(rows->value(0, "名称").toString(), QStringLiteral("Apple2"));
    // Removes the 1 December row, which is the only one before 2 December, leaving 2.
    QVERIFY(RunSql(*db, "delete * from t where (d<#2026-12-02#)"));
    QCOMPARE(QueryRows(*db, "select * from t")->rows.size(), 2);
}

void TstRunner::addAndReturn()
{
    QFETCH(fm::db::Dialect, dialect);
    test::TestDb testDb;
    auto db = testDb.open(dialect, "balances");
    QVERIFY(RunSql(*db, "create table 对象管理 (名称 text, 结余 double precision)"));
    QVERIFY(RunSql(*db, "insert into 对象管理 (名称, 结余) values ('张三', null)"));
    const QString where = "名称 = :n";
    // The stored balance is null, and adding 10.5 gives 10.5; adding -3 then gives 7.5.
    QCOMPARE(AddAndReturn(*db, "对象管理", "结余", 10.5, where, {{"n", "张三"}}).value, 10.5);
    QCOMPARE(AddAndReturn(*db, "对象管理", "结余", -3, where, {{"n", "张三"}}).value, 7.5);
    const AddedValue missing = AddAndReturn(*db, "对象管理", "结余", 1, where, {{"n", "李四"}});
    // No row matches: this is reported as success with matched false, not as a failure.
    QVERIFY(missing.ok && !missing.matched);
    // An unknown column makes the call fail.
    QVERIFY(!AddAndReturn(*db, "对象管理", "no_such_column", 1, where, {{"n", "张三"}}).ok);
}

void TstRunner::failedTransactionLeavesNothing()
{
    QFETCH(fm::db::Dialect, dialect);
    test::TestDb testDb;
    auto main = testDb.open(dialect, "main");
    auto member = testDb.open(dialect, "member");
    QVERIFY(RunSql(*main, "create table 出入库集 (单据号 text unique)"));
    QVERIFY(RunSql(*member, "create table 积分 (名称 text, 积分 double precision)"));
    QVERIFY(RunSql(*member, "insert into 积分 values ('会员', 0)"));
    // Where a commit keeps the member changes until both sides are through.
    QVERIFY(
        RunSql(*main, CreateTableStatement(*FindTable(Database::Business, "会员待办"), dialect)));
    QVERIFY(
        RunSql(*member, CreateTableStatement(*FindTable(Database::Business, "会员已办"), dialect)));
    QVERIFY(RunSql(*main, "insert into 出入库集 values ('XS-1')"));
    {
        // One transaction covering both connections: the main one and the member one.
        Transaction transaction(*main, member.get());
        QVERIFY(transaction.isActive());
        QVERIFY(RunSql(*main, "insert into 出入库集 values ('XS-2')"));
        QVERIFY(AddAndReturn(*member, "积分", "积分", 5, "名称 = '会员'").matched);
        // The duplicate document number fails inside the transaction.
        QVERIFY(!RunSqlDirect(*main, "insert into 出入库集 values ('XS-1')")); // duplicate
        // No commit: leaving the scope rolls both connections back.
    }
    // Only the row inserted before the transaction remains, and the member points are back at 0.
    QCOMPARE(QueryRows(*main, "select * from 出入库集")->rows.size(), 1);
    QCOMPARE(QueryRows(*member, "select 积分 from 积分")->value(0, "积分").toDouble(), 0.0);
    {
        Transaction transaction(*main, member.get());
        QVERIFY(RunSql(*main, "insert into 出入库集 values ('XS-3')"));
        QVERIFY(AddAndReturn(*member, "积分", "积分", 5, "名称 = '会员'").matched);
        // Commit applies both sides: one more header and 5 points.
        QVERIFY(transaction.commit());
    }
    QCOMPARE(QueryRows(*main, "select * from 出入库集")->rows.size(), 2);
    QCOMPARE(QueryRows(*member, "select 积分 from 积分")->value(0, "积分").toDouble(), 5.0);
}

void TstRunner::savepointKeepsTransactionUsable()
{
    QFETCH(fm::db::Dialect, dialect);
    test::TestDb testDb;
    auto db = testDb.open(dialect, "savepoint");
    QVERIFY(RunSql(*db, "create table t (a integer)"));
    Transaction transaction(*db);
    QVERIFY(RunSql(*db, "insert into t values (1)"));
    // The second statement fails, so the wrapped call reports false. The insert of 2 made inside
    // it is undone, yet the outer transaction stays usable.
    QVERIFY(!RunIgnoringFailure(*db, [&] {
        return RunSqlDirect(*db, "insert into t values (2)").ok()
               && RunSqlDirect(*db, "insert into missing values (3)").ok();
    }));
    QVERIFY(RunSql(*db, "insert into t values (4)"));
    QVERIFY(transaction.commit());
    auto rows = QueryRows(*db, "select a from t order by a");
    QCOMPARE(rows->rows.size(), 2);
    // Rows 1 and 4 remain, so the second in order is 4.
    QCOMPARE(rows->value(1, "a").toInt(), 4);
}

void TstRunner::lostServerEndsProgram()
{
    if (!test::TestPgServerFromEnvironment())
        QSKIP("FOODMGR_TEST_PG is not set");
    test::TestDb testDb;
    auto db = testDb.open(Dialect::Postgres, "lost");
    auto admin = testDb.open(Dialect::Postgres, "admin", db.get());
    test::RecordingPrompter prompter;
    // Counts calls of the end callback; it is atomic because the check below polls it, and the
    // callback may fire from elsewhere.
    std::atomic_int ends = 0;
    // Handler built from the prompter, the end callback and a 50 ms delay.
    db->setLostServerHandler(MakeLostServerHandler(
        prompter, [&ends] { ++ends; }, std::chrono::milliseconds(50)));

    // A bad statement on a live server is an ordinary failure.
    QVERIFY(!RunSql(*db, "select * from missing_table"));
    QCOMPARE(ends.load(), 0);

    SqlRun pid = RunSql(*db, "select pg_backend_pid() as pid");
    QVERIFY(pid.next());
    // Ends this connection's server process from a second connection, so the next statement finds
    // the server gone.
    QVERIFY(RunSql(*admin, "select pg_terminate_backend(:p)", {{"p", pid.value("pid")}}).next());
    QVERIFY(!RunSql(*db, "select 1"));
    QVERIFY(!RunSql(*db, "select 2")); // reported once only
    // Exactly one message, kServerLost, shown with an empty caption.
    QCOMPARE(prompter.messages(), QStringList{messages::kServerLost});
    QCOMPARE(prompter.entries().first().caption, QString());
    // The end callback ran once right after the message; the poll below waits for the second call,
    // which comes after the delay.
    QCOMPARE(ends.load(), 1);
    QTRY_COMPARE(ends.load(), 2); // the exit guard fires even if the message stayed open
}

void TstRunner::ownProcessesOfThisUser()
{
    // A private copy of a harmless program, so that ending "every copy" ends only the one
    // this test started and never another process on the machine.
    QTemporaryDir dir;
    const QString program = dir.filePath("fm-test-sleeper");
    QVERIFY(QFile::copy("/bin/sleep", program));
    QProcess sleeper;
    sleeper.start(program, {QStringLiteral("30")});
    QVERIFY(sleeper.waitForStarted());
    // Finds the started process by the path of its program.
    QVERIFY(OwnProcesses(program).contains(sleeper.processId()));
    KillOwnProcesses(program);
    QVERIFY(sleeper.waitForFinished(5000));
    // Looking up this test's own program does not report the calling process.
    QVERIFY(!OwnProcesses(QCoreApplication::applicationFilePath())
                 .contains(QCoreApplication::applicationPid()));
}

QTEST_GUILESS_MAIN(TstRunner)
#include "tst_runner.moc"
