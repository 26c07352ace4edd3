// Several workstations posting at the same moment, as real processes: one program folder on
// SQLite, and four program folders sharing one PostgreSQL database.

#include "core/common/inifile.h"
#include "core/db/connection.h"
#include "core/db/runner.h"
#include "core/db/schema.h"
#include "core/masterdata/stockrows.h"
#include "foodctlprocess.h"
#include "testpgserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace fm;
using test::Foodctl;

namespace {

// The customers the sales cycle through by index modulo three; eightPostingsAtOnce reads their
// balances before and after posting.
const QStringList kCustomers{"阳光幼儿园食堂", "好再来饭店", "零售散客"};

// The workstations of one shop: their program folders and a connection to the data they
// share, for checking what the processes left behind.
class Shop
{
public:
    // The check connection is dropped first so it is not among the sessions the forced drop must
    // end; for a PostgreSQL shop the shared qrjxc database is then removed, so the next shop
    // builds it afresh. Each temporary folder removes itself when its pointer goes.
    ~Shop()
    {
        m_data.reset();
        if (m_server) {
            QString error;
            auto maintenance =
                db::Connection::OpenPostgres("maintenance",
                                             {m_server->host, m_server->port, m_server->database,
                                              m_server->user, m_server->password},
                                             &error);
            // If the maintenance connection cannot be opened the database is left in place; the
            // destructor reports nothing.
            if (maintenance)
                db::RunSqlDirect(*maintenance, "drop database if exists qrjxc with (force)");
        }
    }

    // One folder on its own SQLite files, with the sample shop.
    bool openSqlite()
    {
        // The demo command run in folder 0 fills the sample shop; the check connection then opens
        // that folder's data/data.sdb directly, next to the processes that write it.
        if (!addFolder() || !run(0, {"demo"}))
            return false;
        QString error;
        m_data = db::Connection::OpenSqlite(
            "check", QDir(m_folders[0]->path()).filePath("data/data.sdb"), &error);
        return m_data != nullptr;
    }

    // `count` folders on the shared database, the sample shop posted from the first.
    bool openPostgres(const test::TestPgServer &server, int count)
    {
        // m_server is set before anything can fail, so the destructor drops the database even when
        // opening stops halfway.
        m_server = server;
        QString error;
        {
            auto maintenance = db::Connection::OpenPostgres(
                "maintenance",
                {server.host, server.port, server.database, server.user, server.password}, &error);
            // Any qrjxc left from an earlier run is forced away, so init-server below must create
            // it.
            if (!maintenance
                || !db::RunSqlDirect(*maintenance, "drop database if exists qrjxc with (force)"))
                return false;
        }
        for (int i = 0; i < count; ++i) {
            if (!addFolder())
                return false;
            // Each folder's settings file gets the server's account, password, host and port,
            // which is how its processes reach the shared database.
            IniFile settings(QDir(m_folders.back()->path()).filePath("setinfo.dll"));
            settings.writeString("系统设置", "数据库账户", server.user);
            settings.writeString("系统设置", "数据库密码", server.password);
            settings.writeString("系统设置", "连接地址", server.host);
            settings.writeString("系统设置", "连接端口", QString::number(server.port));
            if (!settings.save())
                return false;
            const QString home = m_folders.back()->path();
            // Only the first folder runs init-server; every folder is then switched to the network
            // edition.
            if (i == 0
                && Foodctl({"--home", home, "init-server",
                            QStringLiteral("%1:%2").arg(server.host).arg(server.port)})
                           .exitCode
                       != 0)
                return false;
            if (Foodctl({"--home", home, "edition", "网络版"}).exitCode != 0)
                return false;
        }
        // The sample shop is posted once, from folder 0, after every folder points at the server.
        if (!run(0, {"demo"}))
            return false;
        m_data = db::Connection::OpenPostgres(
            "check", {server.host, server.port, "qrjxc", server.user, server.password}, &error);
        return m_data != nullptr;
    }

    int folderCount() const { return int(m_folders.size()); }
    db::Connection &data() { return *m_data; }

    // Every process logs in as the same operator with the same password; only the program folder
    // differs.
    QStringList operatorArguments(int folder) const
    {
        return {"--home", m_folders[folder]->path(), "--user", "管理员", "--password", "888888"};
    }

    // A failing command's arguments, output and errors are printed as a warning before false is
    // returned.
    bool run(int folder, const QStringList &command)
    {
        const test::FoodctlRun done = Foodctl(operatorArguments(folder) + command);
        if (done.exitCode != 0)
            qWarning().noquote() << command << done.output << done.errors;
        return done.exitCode == 0;
    }

    // Starts `documents.size()` posting processes at once, spread over the folders, and
    // returns each one's JSON answer in the same order.
    QList<QJsonObject> postTogether(const QList<QByteArray> &documents)
    {
        return runTogether(QList<QStringList>(documents.size(), {"post", "-"}), documents);
    }

    // Starts one process per command at once, spread over the folders, with the input of the
    // same index; each one's JSON answer in the same order.
    QList<QJsonObject> runTogether(const QList<QStringList> &commands,
                                   const QList<QByteArray> &inputs = {})
    {
        return finish(startTogether(commands, inputs));
    }

    // All processes are started before any input is written, so they overlap as far as start-up
    // allows. Process i runs in folder i % folderCount: with four folders, processes 0 and 4 share
    // folder 0; on SQLite every process uses folder 0.
    std::vector<std::unique_ptr<QProcess>> startTogether(const QList<QStringList> &commands,
                                                         const QList<QByteArray> &inputs = {})
    {
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < commands.size(); ++i) {
            auto process = std::make_unique<QProcess>();
            process->start(QDir(QCoreApplication::applicationDirPath()).filePath("foodctl"),
                           operatorArguments(i % folderCount()) + commands[i]);
            processes.push_back(std::move(process));
        }
        for (int i = 0; i < commands.size(); ++i) {
            // Input i goes to process i; QList::value gives an empty byte array where no input
            // exists. Closing the write channel ends the input, which a command reading "-" waits
            // for.
            processes[i]->write(inputs.value(i));
            processes[i]->closeWriteChannel();
        }
        return processes;
    }

    // Processes are waited for in order, up to five minutes each. Standard output is parsed as one
    // JSON object; output that is not JSON gives an empty object, whose "ok" reads false. Anything
    // on standard error is printed for the log.
    QList<QJsonObject> finish(const std::vector<std::unique_ptr<QProcess>> &processes)
    {
        QList<QJsonObject> answers;
        for (auto &process : processes) {
            process->waitForFinished(300000);
            answers.append(QJsonDocument::fromJson(process->readAllStandardOutput()).object());
            const QByteArray errors = process->readAllStandardError();
            if (!errors.isEmpty())
                qInfo().noquote() << QString::fromUtf8(errors);
        }
        return answers;
    }

    // The first column of the first row, or an invalid QVariant when no row comes back, which
    // number() turns into 0.
    QVariant value(const QString &sql, const db::Params &params = {})
    {
        db::SqlRun run = db::RunSql(*m_data, sql, params);
        return run.next() ? run.query()->value(0) : QVariant();
    }

    double number(const QString &sql, const db::Params &params = {})
    {
        return value(sql, params).toDouble();
    }

    double balance(const QString &customer)
    {
        return number("select 结余 from 对象管理 where 对象类型 = '顾客' and 名称 = :n",
                      {{"n", customer}});
    }

    // Sums the quantity over every stock row of the goods in all warehouses; coalesce gives 0 when
    // it has no rows.
    double stock(const QString &goods)
    {
        return number("select coalesce(sum(库存数量), 0) from 商品库 where 名称 = :n",
                      {{"n", goods}});
    }

private:
    // The folder is kept even when init fails, so it is still removed with the shop.
    bool addFolder()
    {
        auto folder = std::make_unique<QTemporaryDir>();
        const bool ok = Foodctl({"--home", folder->path(), "init"}).exitCode == 0;
        m_folders.push_back(std::move(folder));
        return ok;
    }

    // One temporary program folder per workstation; the index is the folder number used by run and
    // startTogether.
    std::vector<std::unique_ptr<QTemporaryDir>> m_folders;
    // The test's own connection to the data the processes share, used only for checking.
    std::unique_ptr<db::Connection> m_data;
    // Set only for a PostgreSQL shop; tells the destructor which server to drop the shared
    // database on.
    std::optional<test::TestPgServer> m_server;
};

// Each data-driven case runs once on a single SQLite folder and once on four folders sharing
// PostgreSQL.
void AddShops()
{
    QTest::addColumn<bool>("shared");
    QTest::newRow("one folder, SQLite") << false;
    QTest::newRow("four folders, PostgreSQL") << true;
}

bool OpenShop(Shop &shop, bool shared)
{
    // Dereferences the environment's server without checking, so callers skip the PostgreSQL row
    // through ServerMissing first.
    return shared ? shop.openPostgres(*test::TestPgServerFromEnvironment(), 4) : shop.openSqlite();
}

bool ServerMissing(bool shared)
{
    return shared && !test::TestPgServerFromEnvironment();
}

// A sale document for "post -": customer and warehouse 主仓库 in the header, the given lines, and a
// cash settlement of `paid`.
QByteArray Sale(const QString &customer, const QJsonArray &lines, double paid)
{
    const QJsonObject document{{"type", "销售单"},
                               {"header", QJsonObject{{"对象", customer}, {"仓库", "主仓库"}}},
                               {"lines", lines},
                               {"settlement", QJsonObject{{"paid", paid}, {"method", "现金"}}}};
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

// 可乐 gets the 500ml specification and every other goods 550ml, each sold in 瓶.
QJsonObject Line(const QString &goods, double quantity, double price)
{
    return {{"名称", goods},
            {"规格", goods == "可乐" ? "500ml" : "550ml"},
            {"数量", quantity},
            {"单位", "瓶"},
            {"单价", price}};
}

} // namespace

class TstFoodctlConcurrency : public QObject
{
    Q_OBJECT

private slots:
    // Eight processes post at once. Each document must hold exactly its own lines and
    // customer, every number once, stock and balances moved by exactly what was posted.
    void eightPostingsAtOnce_data() { AddShops(); }
    // Posting i sells i+1 可乐 at 3 and 2(i+1) 矿泉水 at 1.5, so it is due 6(i+1) and pays i; for i = 2
    // that is 18 due, 2 paid, the balance up by 16.
    void eightPostingsAtOnce()
    {
        QFETCH(bool, shared);
        if (ServerMissing(shared))
            QSKIP("FOODMGR_TEST_PG is not set");
        Shop shop;
        QVERIFY(OpenShop(shop, shared));
        const int postings = 8;
        const double colaBefore = shop.stock("可乐");
        const double waterBefore = shop.stock("矿泉水");
        QMap<QString, double> balances;
        for (const QString &customer : kCustomers)
            balances[customer] = shop.balance(customer);
        // Document count read before posting, so the demo's own documents do not disturb the
        // check.
        const int documentsBefore = shop.number("select count(*) from 出入库集");

        QList<QByteArray> documents;
        for (int i = 0; i < postings; ++i)
            documents.append(Sale(kCustomers[i % 3],
                                  {Line("可乐", i + 1, 3), Line("矿泉水", 2 * (i + 1), 1.5)}, i));
        const QList<QJsonObject> answers = shop.postTogether(documents);

        QSet<QString> numbers;
        double colaSold = 0, waterSold = 0;
        for (int i = 0; i < postings; ++i) {
            const QJsonObject &answer = answers[i];
            QVERIFY2(answer.value("ok").toBool(), QJsonDocument(answer).toJson().constData());
            const QString number = answer.value("number").toString();
            QVERIFY(!number.isEmpty());
            numbers.insert(number);
            const QString customer = kCustomers[i % 3];
            // Each answered number must carry its own customer and amount due, so no process wrote
            // into another's document.
            QCOMPARE(shop.value("select 对象 from 出入库集 where 单据号 = :n", {{"n", number}})
                         .toString(),
                     customer);
            QCOMPARE(
                shop.number("select 应结金额 from 出入库集 where 单据号 = :n", {{"n", number}}),
                6.0 * (i + 1));
            // Lines sorted by name must be exactly this posting's two, with its quantities and its
            // customer.
            db::SqlRun lines = db::RunSql(
                shop.data(),
                "select 名称, 数量, 对象 from 出入库表 where 单据编号 = :n order by 名称",
                {{"n", number}});
            QStringList seen;
            while (lines.next())
                seen << QStringLiteral("%1 %2 %3")
                            .arg(lines.value("名称").toString())
                            .arg(lines.value("数量").toDouble())
                            .arg(lines.value("对象").toString());
            const QStringList expected{
                QStringLiteral("可乐 %1 %2").arg(i + 1).arg(customer),
                QStringLiteral("矿泉水 %1 %2").arg(2 * (i + 1)).arg(customer)};
            QCOMPARE(seen, expected);
            colaSold += i + 1;
            waterSold += 2 * (i + 1);
            balances[customer] += 6.0 * (i + 1) - i;
        }
        // Eight distinct numbers, and as many documents and distinct numbers in the table as
        // before plus eight, show no number was handed out twice.
        QCOMPARE(numbers.size(), postings);
        QCOMPARE(shop.number("select count(*) from 出入库集"), double(documentsBefore + postings));
        QCOMPARE(shop.number("select count(distinct 单据号) from 出入库集"),
                 double(documentsBefore + postings));
        // Stock falls by 1+2+…+8 = 36 可乐 and 72 矿泉水 in all.
        QCOMPARE(shop.stock("可乐"), colaBefore - colaSold);
        QCOMPARE(shop.stock("矿泉水"), waterBefore - waterSold);
        for (const QString &customer : kCustomers) {
            QCOMPARE(shop.balance(customer), balances[customer]);
            // The last ledger row carries the balance it left behind.
            QCOMPARE(
                shop.number("select 结余 from 财务记录 where 对象 = :n order by ID desc limit 1",
                            {{"n", "[顾客:" + customer + "]"}}),
                balances[customer]);
        }
        // Nobody's working copy was touched by a script.
        QCOMPARE(shop.number("select count(*) from 临时开单集"), 0.0);
    }

    // The first sale of goods nobody has entered yet, from four workstations at once: one
    // goods and one stock row, moved by every sale.
    void firstSaleOfNewGoods_data() { AddShops(); }
    // Four identical sales of goods missing from the master data: exactly one goods and one stock
    // row must exist afterwards, and four sales of 2 leave that row at -8.
    void firstSaleOfNewGoods()
    {
        QFETCH(bool, shared);
        if (ServerMissing(shared))
            QSKIP("FOODMGR_TEST_PG is not set");
        Shop shop;
        QVERIFY(OpenShop(shop, shared));
        // Unlike Line(), this line has no specification.
        const QJsonObject line{{"名称", "新品桂花糕"}, {"数量", 2}, {"单位", "盒"}, {"单价", 9}};
        const QList<QJsonObject> answers =
            shop.postTogether(QList<QByteArray>(4, Sale("零售散客", {line}, 18)));
        for (const QJsonObject &answer : answers)
            QVERIFY2(answer.value("ok").toBool(), QJsonDocument(answer).toJson().constData());
        QCOMPARE(shop.number("select count(*) from 商品基本信息 where 名称 = '新品桂花糕'"), 1.0);
        QCOMPARE(shop.number("select count(*) from 商品库 where 名称 = '新品桂花糕'"), 1.0);
        QCOMPARE(shop.stock("新品桂花糕"), -8.0);
    }

    // Four workstations take a payment against one document of 25 at the same moment, 10
    // each: two fit into the rest and are booked, the others are refused, and the document,
    // balance, cash book and ledger agree.
    void repaymentsOfOneDocumentAtOnce_data() { AddShops(); }
    // The sale of 5 可乐 at 5 is due 25 with nothing paid. After two payments of 10 only 5 remains,
    // so the third and fourth exceed it and are refused: 20 paid, the balance down 20, 20 income
    // in the cash book and two ledger rows.
    void repaymentsOfOneDocumentAtOnce()
    {
        QFETCH(bool, shared);
        if (ServerMissing(shared))
            QSKIP("FOODMGR_TEST_PG is not set");
        Shop shop;
        QVERIFY(OpenShop(shop, shared));
        const QString customer = "好再来饭店";
        // postTogether with one document is a single posting through folder 0.
        const QJsonObject sale = shop.postTogether({Sale(customer, {Line("可乐", 5, 5)}, 0)})[0];
        QVERIFY2(sale.value("ok").toBool(), QJsonDocument(sale).toJson().constData());
        const QString number = sale.value("number").toString();
        const double before = shop.balance(customer);

        const QList<QJsonObject> answers = shop.runTogether(QList<QStringList>(
            4, {"pay", "收顾客货款", customer, "10", "现金", "--number", number}));

        int booked = 0;
        for (const QJsonObject &answer : answers) {
            if (answer.value("ok").toBool()) {
                ++booked;
                continue;
            }
            // A refused payment carries the refusal as the first of its messages.
            QCOMPARE(answer.value("messages").toArray().first().toString(),
                     "操作取消，单据还款不能超过本单的欠款金额！");
        }
        QCOMPARE(booked, 2);
        QCOMPARE(shop.number("select 已结金额 from 出入库集 where 单据号 = :n", {{"n", number}}),
                 20.0);
        QCOMPARE(shop.balance(customer), before - 20);
        QCOMPARE(shop.number("select sum(金额) from 日常收支 where 单号 = :n and 类型 = '收入'",
                             {{"n", number}}),
                 20.0);
        QCOMPARE(shop.number("select count(*) from 财务记录 where 类型 = '收顾客货款'"), 2.0);
    }

    // The goods window puts a goods' stock rows into the main unit while eight workstations
    // sell it. Each round adds a row of one 箱 (24 瓶) beside the 瓶 row and merges the two;
    // the sales land on the 瓶 row that the merge deletes and appends again. Nothing is lost:
    // the stock is what it was, plus the boxes, less what was sold.
    void normalisationRacingSales_data() { AddShops(); }
    void normalisationRacingSales()
    {
        QFETCH(bool, shared);
        if (ServerMissing(shared))
            QSKIP("FOODMGR_TEST_PG is not set");
        Shop shop;
        QVERIFY(OpenShop(shop, shared));
        // Total stock in 瓶: each row's quantity times its ratio, so a 箱 row with ratio 24 counts
        // as 24 瓶.
        const QString total = "select sum(库存数量 * 比率) from 商品库 where 名称 = '可乐'";
        // Normalising first means the starting total is read from rows already in 瓶.
        QVERIFY(masterdata::NormalizeStockRows(shop.data(), "可乐", "瓶"));
        const double before = shop.number(total);
        // The box rows take the main warehouse row's specification, so each one sits beside that 瓶
        // row.
        const QString specification =
            shop.value("select 规格 from 商品库 where 名称 = '可乐' and 仓库 = '主仓库'")
                .toString();

        const int sales = 8;
        QList<QByteArray> documents;
        for (int i = 0; i < sales; ++i)
            documents.append(Sale(kCustomers[i % 3], {Line("可乐", i + 1, 3)}, 0));
        // The sales start without being waited for, so the box rounds below run while they post.
        const auto processes =
            shop.startTogether(QList<QStringList>(sales, {"post", "-"}), documents);
        // A zero wait lets each process update its state; the lambda is true while any sale is
        // still running.
        const auto running = [&] {
            return std::any_of(processes.begin(), processes.end(), [](const auto &process) {
                process->waitForFinished(0);
                return process->state() != QProcess::NotRunning;
            });
        };
        int boxes = 0;
        // The do-while runs at least one round even if every sale has already finished, so boxes
        // is at least 1.
        do {
            // If a box row with the same identity is still there, the conflict clause adds 1 to it
            // instead of failing; either way each round adds one box of 24 瓶.
            QVERIFY(db::Run(
                shop.data(),
                QStringLiteral("insert into 商品库 (名称, 仓库, 单位, 比率, 库存数量, 规格, "
                               "批号, 尺码, 颜色) values ('可乐', '主仓库', '箱', 24, "
                               "1, :s, '', '', '') on conflict (%1) do update set "
                               "库存数量 = 商品库.库存数量 + 1")
                    .arg(db::StockRowIdentity()),
                {{"s", specification}}));
            ++boxes;
            QVERIFY(masterdata::NormalizeStockRows(shop.data(), "可乐", "瓶"));
        } while (running());

        double sold = 0;
        const QList<QJsonObject> answers = shop.finish(processes);
        for (int i = 0; i < sales; ++i) {
            QVERIFY2(answers[i].value("ok").toBool(),
                     QJsonDocument(answers[i]).toJson().constData());
            sold += i + 1;
        }
        // A last normalisation merges any remaining box row, so no 箱 row may be left and the total
        // equals the start plus 24 per round less the 36 sold.
        QVERIFY(masterdata::NormalizeStockRows(shop.data(), "可乐", "瓶"));
        QCOMPARE(shop.number(total), before + 24.0 * boxes - sold);
        QCOMPARE(shop.number("select count(*) from 商品库 where 名称 = '可乐' and 仓库 = '主仓库' "
                             "and 单位 = '箱'"),
                 0.0);
    }

    // Four tills start a sale in the same second, so their sales share a number, and hold
    // them at once: four held sales, none replacing another.
    void tillsHoldingAtOnce()
    {
        // Runs only on the shared database with four folders.
        if (ServerMissing(true))
            QSKIP("FOODMGR_TEST_PG is not set");
        Shop shop;
        QVERIFY(OpenShop(shop, true));
        // Four processes, one per folder, scan the same code; the holds run as a second round
        // after every scan has finished.
        const QList<QJsonObject> scans =
            shop.runTogether(QList<QStringList>(4, {"till-scan", "50002"}));
        for (const QJsonObject &answer : scans)
            QVERIFY2(answer.value("ok").toBool(), QJsonDocument(answer).toJson().constData());
        const QList<QJsonObject> holds = shop.runTogether(QList<QStringList>(4, {"till-hold"}));
        for (const QJsonObject &answer : holds)
            QVERIFY2(answer.value("ok").toBool(), QJsonDocument(answer).toJson().constData());
        // Four distinct numbers among the held sales and four held lines show that no hold
        // replaced another.
        QCOMPARE(
            shop.number("select count(distinct 单号) from 临时开单集 where 表类 = '前台销售单'"),
            4.0);
        QCOMPARE(shop.number("select count(*) from 临时数据表 where 表类 = '前台销售单'"), 4.0);
    }

    // Four workstations exchange points of one member at once: the points pay for two
    // exchanges; the others are refused and change nothing.
    void exchangesOfOneMemberAtOnce_data() { AddShops(); }
    void exchangesOfOneMemberAtOnce()
    {
        QFETCH(bool, shared);
        if (ServerMissing(shared))
            QSKIP("FOODMGR_TEST_PG is not set");
        Shop shop;
        QVERIFY(OpenShop(shop, shared));
        // A member with 100 points and a gift of 可乐 costing 40 points with 5 on hand: two
        // exchanges take the points to 60 and then 20, after which 40 no longer fits, leaving 3
        // gifts, stock down 2 and two exchange records.
        QVERIFY(db::Run(shop.data(), "insert into 对象管理 (对象类型, 名称, 积分) values ('顾客', "
                                     "'积分会员', 100)"));
        QVERIFY(db::Run(shop.data(), "insert into 临时数据表 (表类, 名称, 单价, 数量, 单位) values "
                                     "('礼品表', '可乐', 40, 5, '瓶')"));
        // The first stock row of 可乐 holding more than 10 gives the exchange line its warehouse,
        // specification and batch.
        db::SqlRun row = db::RunSql(shop.data(), "select 仓库, 规格, 批号 from 商品库 where 名称 = "
                                                 "'可乐' and 库存数量 > 10 order by ID");
        QVERIFY(row.next());
        const QJsonObject line{{"名称", "可乐"},
                               {"数量", 1},
                               {"仓库", row.value("仓库").toString()},
                               {"规格", row.value("规格").toString()},
                               {"批号", row.value("批号").toString()}};
        // Releases the query on the check connection before the processes start.
        row = {};
        const double stockBefore = shop.stock("可乐");
        const QByteArray input =
            QJsonDocument(QJsonObject{{"lines", QJsonArray{line}}}).toJson(QJsonDocument::Compact);
        const QList<QJsonObject> answers = shop.runTogether(
            QList<QStringList>(4, {"exchange", "积分会员", "-"}), QList<QByteArray>(4, input));
        int done = 0;
        for (const QJsonObject &answer : answers) {
            if (answer.value("ok").toBool()) {
                ++done;
                continue;
            }
            // The refusal text, trailing spaces included, must match exactly.
            QCOMPARE(answer.value("messages").toArray().first().toString(),
                     "当前积分不足，兑换取消！        ");
        }
        QCOMPARE(done, 2);
        QCOMPARE(shop.number("select 积分 from 对象管理 where 名称 = '积分会员'"), 20.0);
        QCOMPARE(shop.number("select 数量 from 临时数据表 where 表类 = '礼品表'"), 3.0);
        QCOMPARE(shop.stock("可乐"), stockBefore - 2);
        QCOMPARE(shop.number("select count(*) from 临时数据表 where 表类 = '积分兑换纪录'"), 2.0);
    }

    // Four workstations count one batch at once. Whatever order their gains land in, the
    // stock summary ends where the posted gains and losses take it, every count has its
    // own number, and a script line that names no open batch posts nothing.
    void stocktakesOfOneBatchAtOnce_data() { AddShops(); }
    void stocktakesOfOneBatchAtOnce()
    {
        QFETCH(bool, shared);
        if (ServerMissing(shared))
            QSKIP("FOODMGR_TEST_PG is not set");
        Shop shop;
        QVERIFY(OpenShop(shop, shared));
        // An open purchase batch K1 of 10 at price 2 and a 库存 figure of 10 give the counts
        // something to compare with.
        QVERIFY(
            db::Run(shop.data(),
                    "insert into 出入库表 (单据编号, 单据类型, 名称, 仓库, 批号, 数量, 已出数量, "
                    "比率, 单位, 采购价, 操作时间) values ('OLD', '采购入库', '可乐', '主仓库', "
                    "'K1', 10, 0, 1, '瓶', 2, :at)",
                    {{"at", QDateTime(QDate(2026, 1, 5), QTime(8, 0))}}));
        QVERIFY(db::Run(shop.data(),
                        "insert into 库存 (编码, 名称, 类型, 规格, 数量, 单位, 仓库, "
                        "采购价) values ('', '可乐', '', '', '10', '瓶', '主仓库', 2)"));
        // Each line is posted on its own against the figure read when the script was
        // checked, so many lines raise the chance that two workstations' postings meet.
        const auto script = [](const QJsonValue &counted, const char *batch = "K1", int lines = 1) {
            // Odd-numbered lines always count 7 and even-numbered lines the given figure, so a
            // script of 20 lines alternates between the two, and the processes post both gains and
            // losses.
            QJsonArray array;
            for (int i = 0; i < lines; ++i)
                array.append(QJsonObject{{"名称", "可乐"},
                                         {"仓库", "主仓库"},
                                         {"批号", batch},
                                         {"生产日期", ""},
                                         {"实际数量", i % 2 ? 7 : counted}});
            return QJsonDocument(QJsonObject{{"lines", array}}).toJson(QJsonDocument::Compact);
        };
        // A negative count, a count written as a string and a batch K9 with nothing open must each
        // exit non-zero, and the check below shows none of them posted a count.
        for (const QByteArray &refused : {script(-1), script("12"), script(12, "K9")}) {
            const test::FoodctlRun run =
                Foodctl(shop.operatorArguments(0) + QStringList{"stocktake", "-"}, refused);
            QVERIFY2(run.exitCode != 0, qPrintable(run.output));
        }
        QCOMPARE(shop.number("select count(*) from 出入库集 where 对象 = '盘点'"), 0.0);

        // Four 20-line scripts counting 12, 13, 14 and 15 against the same batch run at once.
        const QList<QJsonObject> answers =
            shop.runTogether(QList<QStringList>(4, {"stocktake", "-"}),
                             {script(12, "K1", 20), script(13, "K1", 20), script(14, "K1", 20),
                              script(15, "K1", 20)});
        for (const QJsonObject &answer : answers)
            QVERIFY2(answer.value("ok").toBool(),
                     qPrintable(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
        // Sums of every gain and every loss posted; alternating counts must post something, so at
        // least one of them is above 0.
        const double gained =
            shop.number("select coalesce(sum(数量), 0) from 出入库表 where 单据类型 = '报益入库'");
        const double lost =
            shop.number("select coalesce(sum(数量), 0) from 出入库表 where 单据类型 = '报损出库'");
        QVERIFY(gained + lost > 0);
        // The 库存 quantity is stored as text, hence the conversion; whatever the order, it must end
        // at 10 plus the gains less the losses.
        QCOMPARE(shop.value("select 数量 from 库存 where 名称 = '可乐'").toString().toDouble(),
                 10 + gained - lost);
        // Every count document has its own number, and there are exactly as many 盘点 lines as 盘点
        // documents.
        QCOMPARE(shop.number("select count(distinct 单据号) from 出入库集 where 对象 = '盘点'"),
                 shop.number("select count(*) from 出入库集 where 对象 = '盘点'"));
        QCOMPARE(shop.number("select count(*) from 出入库表 where 对象 = '盘点'"),
                 shop.number("select count(*) from 出入库集 where 对象 = '盘点'"));
    }
};

QTEST_GUILESS_MAIN(TstFoodctlConcurrency)
#include "tst_foodctl_concurrency.moc"
