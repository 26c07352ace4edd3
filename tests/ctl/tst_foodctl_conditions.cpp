// What scripts and broken storage throw at the program: values no window accepts, data files
// that are empty, damaged or not databases, and a folder that cannot be written.

#include "core/common/inifile.h"
#include "core/common/scrambler.h"
#include "core/db/connection.h"
#include "core/db/runner.h"
#include "core/db/upgrade.h"
#include "foodctlprocess.h"
#include "testpgserver.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace fm;
using test::Foodctl;

namespace {

// Drives the command-line program against a demo shop and against broken storage, and checks that
// every failure is reported and nothing is written. The helpers in the unnamed namespace build a
// posting: Sale starts from one valid cash sale, and a Change lambda from LineValue,
// SettlementValue or HeaderValue edits it before it is serialised. footprint reads counts and
// totals from the shared shop, so a refused posting can be shown to leave the data file untouched.
// Each storage test works on its own temporary home and compares SHA-256 hashes of the data file
// taken before and after the run. Json parses the program's standard output as one JSON object,
// giving an empty object if it is not valid JSON.
QJsonObject Json(const test::FoodctlRun &run)
{
    return QJsonDocument::fromJson(run.output.toUtf8()).object();
}

QByteArray FileHash(const QString &path)
{
    // An unreadable file hashes to an empty array, so a missing file only matches another missing
    // file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// A sale to a known customer with one line of goods in stock; `change` edits it.
QByteArray Sale(const std::function<void(QJsonObject &document, QJsonObject &line)> &change)
{
    // Two bottles at 3 make 6 due against 1 paid, which is the base that the settlement rows below
    // are measured against.
    QJsonObject line{{"名称", "可乐"}, {"规格", "500ml"}, {"数量", 2}, {"单位", "瓶"}, {"单价", 3}};
    QJsonObject document{{"type", "销售单"},
                         {"header", QJsonObject{{"对象", "好再来饭店"}, {"仓库", "主仓库"}}},
                         {"settlement", QJsonObject{{"paid", 1}, {"method", "现金"}}}};
    // The change runs before lines are filled in, so a change that sets "lines" itself, as the "no
    // lines" row does, replaces the default line instead of being added to it.
    change(document, line);
    if (!document.contains("lines"))
        document.insert("lines", QJsonArray{line});
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

using Change = std::function<void(QJsonObject &, QJsonObject &)>;

// Every caller passes a string literal, so the captured key pointer outlives the lambda.
Change LineValue(const char *key, const QJsonValue &value)
{
    return [key, value](QJsonObject &, QJsonObject &line) { line.insert(key, value); };
}

Change SettlementValue(const char *key, const QJsonValue &value)
{
    return [key, value](QJsonObject &document, QJsonObject &) {
        // The settlement is copied out, edited and put back, because value() gives a copy and
        // editing it alone would not reach the document.
        QJsonObject settlement = document.value("settlement").toObject();
        settlement.insert(key, value);
        document.insert("settlement", settlement);
    };
}

Change HeaderValue(const char *key, const QJsonValue &value)
{
    return [key, value](QJsonObject &document, QJsonObject &) {
        // Same copy, edit and reinsert as for the settlement, applied to the header.
        QJsonObject header = document.value("header").toObject();
        header.insert(key, value);
        document.insert("header", header);
    };
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the std::function through the data table.
Q_DECLARE_METATYPE(Change)

class TstFoodctlConditions : public QObject
{
    Q_OBJECT

private:
    // One shop, initialised once with demo data, is shared by every row of badValuesAreRefused;
    // this works only because each row must leave it unchanged.
    QTemporaryDir m_shop;
    QStringList operatorArguments(const QString &home) const
    {
        // The login used for every command that needs an operator.
        return {"--home", home, "--user", "管理员", "--password", "888888"};
    }
    QString dataFile(const QString &home) const { return QDir(home).filePath("data/data.sdb"); }

    // Counts and sums that any posting changes.
    QStringList footprint()
    {
        QString error;
        // A fresh connection each call reads what the child process left on disk; an open error
        // shows up as "?" entries.
        auto data = db::Connection::OpenSqlite("footprint", dataFile(m_shop.path()), &error);
        QStringList result;
        for (const char *sql :
             {"select count(*) from 出入库集", "select count(*) from 出入库表",
              "select count(*) from 财务记录", "select count(*) from 日常收支",
              "select count(*) from 商品基本信息", "select count(*) from 对象管理",
              "select total(结余) from 对象管理", "select total(库存数量) from 商品库",
              "select total(成本) from 商品基本信息"}) {
            db::SqlRun run = db::RunSql(*data, QString::fromUtf8(sql));
            // SQLite total() gives 0.0 rather than NULL on an empty table, so each query yields
            // one row; "?" marks a query that produced none.
            result << (run.next() ? run.query()->value(0).toString() : QStringLiteral("?"));
        }
        return result;
    }

private slots:
    void initTestCase()
    {
        // init creates the empty shop and demo then fills it, so demo must come second.
        QCOMPARE(Foodctl({"--home", m_shop.path(), "init"}).exitCode, 0);
        QCOMPARE(Foodctl(operatorArguments(m_shop.path()) + QStringList{"demo"}).exitCode, 0);
    }

    // Each is refused with the window's message, and nothing at all is written.
    void badValuesAreRefused_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("message");
        const QString quantity = "请输入正确的数量！";
        const QString price = "请输入正确的单价！";
        QTest::newRow("quantity as text") << LineValue("数量", "abc") << quantity;
        QTest::newRow("quantity true") << LineValue("数量", true) << quantity;
        QTest::newRow("quantity missing") << LineValue("数量", QJsonValue()) << quantity;
        QTest::newRow("quantity 1e308") << LineValue("数量", 1e308) << quantity;
        QTest::newRow("quantity inf") << LineValue("数量", "inf") << quantity;
        QTest::newRow("quantity NaN") << LineValue("数量", "NaN") << quantity;
        QTest::newRow("quantity negative") << LineValue("数量", -2) << quantity;
        QTest::newRow("price negative") << LineValue("单价", -3) << price;
        QTest::newRow("price as object") << LineValue("单价", QJsonObject{{"a", 1}}) << price;
        // 1e9 × 1e9 gives 1e18 as the line amount, well past the range the program accepts.
        QTest::newRow("amount overflows") << Change([](QJsonObject &, QJsonObject &line) {
            line.insert("数量", 1e9);
            line.insert("单价", 1e9);
        }) << "金额超出允许范围！";
        // 100 off against the 6 due from the default line.
        QTest::newRow("discount above due")
            << SettlementValue("discount", 100) << "优惠金额不能大于应付金额！";
        QTest::newRow("paid NaN") << SettlementValue("paid", "NaN") << "请填上正确的付款金额!";
        // The base sale owes 6, so -6 is that amount with the sign flipped.
        QTest::newRow("due negative") << SettlementValue("due", -6) << "请填上正确的应付金额!";
        QTest::newRow("long goods name")
            << LineValue("名称", QString(300, u'米')) << "“名称”的内容太长";
        QTest::newRow("long customer")
            << HeaderValue("对象", QString(80, u'客')) << "“对象”的内容太长";
        QTest::newRow("long number") << Change([](QJsonObject &document, QJsonObject &) {
            document.insert("number", QString(300, u'9'));
        }) << "“单号”的内容太长";
        QTest::newRow("no lines") << Change([](QJsonObject &document, QJsonObject &) {
            document.insert("lines", QJsonArray{});
        }) << "请先填写单据内容！";
    }
    void badValuesAreRefused()
    {
        QFETCH(Change, change);
        QFETCH(QString, message);
        // Taken right before the run, so any change to counts, stock, cost or balances fails the
        // last comparison.
        const QStringList before = footprint();
        const test::FoodctlRun run =
            Foodctl(operatorArguments(m_shop.path()) + QStringList{"post", "-"}, Sale(change));
        // Exit code 1 together with a JSON "messages" array is the refusal path; only one message
        // has to contain the expected text.
        QCOMPARE(run.exitCode, 1);
        const QJsonArray messages = Json(run).value("messages").toArray();
        QVERIFY2(std::any_of(messages.begin(), messages.end(),
                             [&](const QJsonValue &m) { return m.toString().contains(message); }),
                 qPrintable(run.output));
        QCOMPARE(footprint(), before);
    }

    // The shop's data file is never initialised over or replaced: the operator is told what is
    // wrong with it, by name, and how to get the data back.
    void brokenDataFileIsReportedAndKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // Truncated to zero bytes before the program sees it.
        QTest::newRow("empty") << QByteArray() << "是空的（0 字节）";
        // 500 repeats of a text line make a non-empty file without a database header.
        QTest::newRow("not a database")
            << QByteArray("收银员交接记录\n").repeated(500) << "已损坏或不是本系统的数据库";
        // The header of a database over pages of rubbish.
        QTest::newRow("damaged") << QByteArray() << "已损坏或不是本系统的数据库";
    }
    void brokenDataFileIsReportedAndKept()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir home;
        QCOMPARE(Foodctl({"--home", home.path(), "init"}).exitCode, 0);
        QFile file(dataFile(home.path()));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Keeps the first 100 bytes, the SQLite file header, and fills the rest with one repeated
        // byte, so the file still starts like a database but every page is invalid.
        if (QByteArray(QTest::currentDataTag()) == "damaged") {
            const qint64 size = file.size();
            QVERIFY(file.seek(100));
            file.write(QByteArray(size - 100, '\x5a'));
        } else {
            file.resize(0);
            file.write(content);
        }
        file.close();
        // Hashed after the damage, so the later comparisons prove the program neither rewrote nor
        // replaced the file.
        const QByteArray hash = FileHash(file.fileName());

        const test::FoodctlRun run =
            Foodctl(operatorArguments(home.path()) + QStringList{"post", "-"},
                    Sale([](QJsonObject &, QJsonObject &) {}));
        QCOMPARE(run.exitCode, 1);
        // The report may reach either stream, so both are searched for the cause, the file name
        // and the recovery hint.
        const QString said = run.output + run.errors;
        QVERIFY2(said.contains(message) && said.contains("data.sdb") && said.contains("备份恢复"),
                 qPrintable(said));
        QCOMPARE(FileHash(file.fileName()), hash);
        // init does not make a new shop over it either.
        Foodctl({"--home", home.path(), "init"});
        QCOMPARE(FileHash(file.fileName()), hash);
    }

    // The workstation's scratch database broken: a warning about printing, and the posting
    // still goes through.
    void brokenPrintDatabaseOnlyWarns()
    {
        QTemporaryDir home;
        QCOMPARE(Foodctl({"--home", home.path(), "init"}).exitCode, 0);
        QCOMPARE(Foodctl(operatorArguments(home.path()) + QStringList{"demo"}).exitCode, 0);
        QFile print(QDir(home.path()).filePath("data/print.sdb"));
        QVERIFY(print.open(QIODevice::ReadWrite));
        // 8192 filler bytes with no database header stand in place of the workstation's print
        // database.
        print.resize(0);
        print.write(QByteArray(8192, '\x01'));
        print.close();
        const test::FoodctlRun run =
            Foodctl(operatorArguments(home.path()) + QStringList{"post", "-"},
                    Sale([](QJsonObject &, QJsonObject &) {}));
        // The output is printed on failure to show why a broken print database stopped the
        // posting.
        QVERIFY2(run.exitCode == 0, qPrintable(run.output + run.errors));
        QVERIFY(Json(run).value("ok").toBool());
    }

    // A folder the operator's account cannot write to: said so at once, nothing changed.
    void readOnlyFolder()
    {
        QTemporaryDir home;
        QCOMPARE(Foodctl({"--home", home.path(), "init"}).exitCode, 0);
        QCOMPARE(Foodctl(operatorArguments(home.path()) + QStringList{"demo"}).exitCode, 0);
        const QString data = dataFile(home.path());
        // The program path is built here because the root branch may need to run a copy under
        // setpriv.
        QStringList command{QDir(QCoreApplication::applicationDirPath()).filePath("foodctl")};
        QTemporaryDir programs;
        // The superuser ignores permission bits, so taking away write access works only for other
        // accounts; in that case the program runs as uid and gid 65534 with no extra groups.
        if (geteuid() == 0) {
            const QStringList asNobody{"--reuid=65534", "--regid=65534", "--clear-groups"};
            // Nobody must reach the program too: a build inside a private folder is copied out.
            if (QProcess::execute("setpriv", asNobody + QStringList{"test", "-x", command.first()})
                != 0) {
                const QString copy = QDir(programs.path()).filePath("foodctl");
                QVERIFY(QFile::copy(command.first(), copy));
                // QTemporaryDir creates its folder for the owner only, so others get read and
                // search rights on it.
                QVERIFY(QFile::setPermissions(programs.path(), QFile::permissions(programs.path())
                                                                   | QFileDevice::ReadOther
                                                                   | QFileDevice::ExeOther));
                command.first() = copy;
            }
            // The superuser writes anyway; run as nobody, who may read but not write.
            QDirIterator it(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                            QDirIterator::Subdirectories);
            // The home folder itself is included, because the iterator lists only what lies inside
            // it.
            QStringList paths{home.path()};
            while (it.hasNext())
                paths << it.next();
            for (const QString &path : paths) {
                // Others get read on every entry and search on folders, but never write, so the
                // unprivileged account can open the shop and fails only when it writes.
                const auto readable = QFileDevice::ReadOther
                                      | (QFileInfo(path).isDir() ? QFileDevice::ExeOther
                                                                 : QFileDevice::Permissions());
                QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | readable));
            }
            // setpriv and its options go in front, so takeFirst below starts setpriv with the
            // program as its argument.
            command = QStringList{"setpriv"} + asNobody + command;
        } else {
            // Without write on the data folder the owner can still read the file but cannot create
            // files beside it or replace it.
            QVERIFY(QFile::setPermissions(QDir(home.path()).filePath("data"),
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const QByteArray hash = FileHash(data);
        QProcess process;
        process.start(command.takeFirst(),
                      command + operatorArguments(home.path()) + QStringList{"post", "-"});
        process.write(Sale([](QJsonObject &, QJsonObject &) {}));
        process.closeWriteChannel();
        // Waits up to 120 seconds; a hang counts as a failure rather than blocking the run.
        QVERIFY(process.waitForFinished(120000));
        const QString said =
            QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(said.contains("只读"), qPrintable(said));
        QCOMPARE(FileHash(data), hash);
        // Owner write is restored so QTemporaryDir can delete the tree when it goes out of scope.
        QFile::setPermissions(QDir(home.path()).filePath("data"), QFileDevice::ReadOwner
                                                                      | QFileDevice::WriteOwner
                                                                      | QFileDevice::ExeOwner);
    }

    // The member database refusing the commit of a posting whose main side went through:
    // posted and said so, the member changes finished at the next start, exactly once.
    void memberCommitFailingIsFinishedAtNextStart()
    {
        // Without a PostgreSQL server given in the environment the test is skipped rather than
        // failed.
        const auto server = test::TestPgServerFromEnvironment();
        if (!server)
            QSKIP("FOODMGR_TEST_PG is not set");
        // The process id in the name keeps concurrent runs on one server out of each other's way.
        const QString members =
            QStringLiteral("fm_members_%1").arg(QCoreApplication::applicationPid());
        QString error;
        auto maintenance = db::Connection::OpenPostgres(
            "maintenance",
            {server->host, server->port, server->database, server->user, server->password}, &error);
        QVERIFY2(maintenance, qPrintable(error));
        QVERIFY(db::RunSqlDirect(*maintenance, "create database " + members));
        // The guard drops the database on every exit from the function, including a failed
        // QVERIFY; force closes sessions still attached to it.
        const auto dropMembers = qScopeGuard([&] {
            db::RunSqlDirect(
                *maintenance,
                QStringLiteral("drop database if exists %1 with (force)").arg(members));
        });
        {
            auto member = db::Connection::OpenPostgres(
                "members", {server->host, server->port, members, server->user, server->password},
                &error);
            QVERIFY2(member, qPrintable(error));
            // Creates the business tables, so the member side has the 财务记录 table the trigger is
            // attached to.
            db::EnsureTables(*member, db::Database::Business);
            // Statements succeed; the commit fails while the switch is on.
            for (const char *sql : {"create table 故障开关 (开 integer)",
                                    "create function 注入故障() returns trigger language plpgsql "
                                    "as $$ begin if exists "
                                    "(select 1 from 故障开关) then raise exception '注入的故障'; "
                                    "end if; return null; end $$",
                                    "create constraint trigger 注入故障 after insert on 财务记录 "
                                    "deferrable initially deferred "
                                    "for each row execute function 注入故障()",
                                    "insert into 故障开关 values (1)"})
                QVERIFY(db::RunSqlDirect(*member, QString::fromUtf8(sql)));
        }
        QTemporaryDir home;
        QCOMPARE(Foodctl({"--home", home.path(), "init"}).exitCode, 0);
        // Points this shop's member connection at the new database; the string holds user,
        // password, catalog, and host with port.
        IniFile settings(QDir(home.path()).filePath("setinfo.dll"));
        settings.writeString(
            "系统设置", "会员地址",
            ScrambleText(QStringLiteral("ID=%1;Password=%2;Initial Catalog=%3;Data Source=%4,%5")
                             .arg(server->user, server->password, members, server->host)
                             .arg(server->port),
                         QString()));
        QVERIFY(settings.save());
        // 2 × 5 gives 10 due with 4 paid, which leaves the customer the balance of 6 checked
        // below.
        const QByteArray sale =
            R"({"type": "销售单", "header": {"对象": "会员丙", "仓库": "主仓库"},
            "lines": [{"名称": "面包", "数量": 2, "单位": "个", "单价": 5}],
            "settlement": {"paid": 4, "method": "现金"}})";
        const test::FoodctlRun posted =
            Foodctl(operatorArguments(home.path()) + QStringList{"post", "-"}, sale);
        // The main side committed, so the posting counts as done even though the member commit
        // failed.
        QVERIFY2(posted.exitCode == 0, qPrintable(posted.output + posted.errors));
        QVERIFY2(posted.output.contains("会员数据库暂时无法写入"), qPrintable(posted.output));

        auto member = db::Connection::OpenPostgres(
            "members-check", {server->host, server->port, members, server->user, server->password},
            &error);
        auto data = db::Connection::OpenSqlite("main-check", dataFile(home.path()), &error);
        // -1 marks a query that returned no row, which no count or balance here can equal.
        const auto scalar = [](db::Connection &connection, const char *sql) {
            db::SqlRun run = db::RunSql(connection, QString::fromUtf8(sql));
            return run.next() ? run.query()->value(0).toDouble() : -1;
        };
        // One document on the main side, nothing on the member side, and pending member work
        // queued in the main file.
        QCOMPARE(scalar(*data, "select count(*) from 出入库集"), 1.0);
        QCOMPARE(scalar(*member, "select count(*) from 财务记录"), 0.0);
        QVERIFY(scalar(*data, "select count(*) from 会员待办") > 0);

        // The next two starts: the first finishes the changes, the second finds nothing to do.
        QVERIFY(db::RunSqlDirect(*member, "delete from 故障开关"));
        // Each start runs the pending member work before handling its command, so the command's
        // outcome is not checked; identical results after both starts show the work was applied
        // once.
        for (int start = 0; start < 2; ++start) {
            Foodctl(operatorArguments(home.path()) + QStringList{"post", "-"},
                    R"({"type": "借条"})");
            QCOMPARE(scalar(*member, "select count(*) from 财务记录"), 2.0);
            // 10 due minus 4 paid leaves 6 as the customer's balance.
            QCOMPARE(scalar(*member, "select 结余 from 对象管理 where 名称 = '会员丙'"), 6.0);
            QCOMPARE(scalar(*data, "select count(*) from 会员待办"), 0.0);
        }
    }
};

// No GUI is needed, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TstFoodctlConditions)
#include "tst_foodctl_conditions.moc"
