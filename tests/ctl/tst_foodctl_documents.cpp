// Posting, voiding and reopening documents from scripts, and the sample shop.

#include "core/db/connection.h"
#include "core/db/runner.h"
#include "foodctlprocess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using test::Foodctl;

namespace {

// Parses the process's standard output as one JSON document and returns its top-level object;
// output that is not a JSON object gives an empty object, so later value() lookups come back
// undefined and the comparisons fail instead of crashing.
QJsonObject Json(const test::FoodctlRun &run)
{
    return QJsonDocument::fromJson(run.output.toUtf8()).object();
}

} // namespace

class TstFoodctlDocuments : public QObject
{
    Q_OBJECT

private slots:
    // Every Foodctl call is a separate process working on the same temporary home, so the steps
    // depend on their order: init, demo, post, duplicate post, reopen, then void.
    void postVoidReopenAndDemo()
    {
        QTemporaryDir home;
        QCOMPARE(Foodctl({"--home", home.path(), "init"}).exitCode, 0);
        // Login options shared by every command after init; each call appends its command to this
        // prefix.
        const QStringList as{"--home", home.path(), "--user", "管理员", "--password", "888888"};

        const test::FoodctlRun demo = Foodctl(as + QStringList{"demo"});
        // On failure the message shows both output streams of the demo run.
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.output + demo.errors));

        // The sale is 2 箱 of 可乐 at 72 each, with 100 paid in cash.
        const QByteArray sale = R"({"type": "销售单", "number": "XS-T1",
            "header": {"对象": "阳光幼儿园食堂", "仓库": "主仓库"},
            "lines": [{"名称": "可乐", "规格": "500ml", "数量": 2, "单位": "箱", "单价": 72}],
            "settlement": {"paid": 100, "method": "现金"}})";
        // The "-" argument makes post read the document from standard input, which here receives
        // the sale bytes.
        const test::FoodctlRun posted = Foodctl(as + QStringList{"post", "-"}, sale);
        QCOMPARE(posted.exitCode, 0);
        // The answer echoes the number the document was posted under.
        QCOMPARE(Json(posted).value("number").toString(), "XS-T1");

        // The same number again is refused with the system's text.
        const test::FoodctlRun again = Foodctl(as + QStringList{"post", "-"}, sale);
        // The refusal is exit code 1, with the system's message as the first entry of "messages".
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(Json(again).value("messages").toArray().first().toString(),
                 "重复单据，操作取消！系统流水帐里已经存在一个单据号是 XS-T1 的单据");

        // Shared by both OpenSqlite calls below.
        QString error;
        {
            // The braces end this connection's life before the next foodctl run touches the
            // database file.
            auto data = db::Connection::OpenSqlite(
                "check", QDir(home.path()).filePath("data/data.sdb"), &error);
            QVERIFY(data);
            db::SqlRun stock =
                db::RunSql(*data, "select sum(库存数量) from 商品库 where 名称 = '可乐'");
            QVERIFY(stock.next());
            // The expected sum is 120 − 48 = 72, which means only the first post changed stock and
            // the refused duplicate took nothing away.
            QCOMPARE(stock.query()->value(0).toDouble(), 24.0 * 5 - 48);
        }
        // The reopen has to succeed for the failing void on the next line to show that the
        // document left the posted set.
        QCOMPARE(Foodctl(as + QStringList{"reopen", "XS-T1"}).exitCode, 0);
        QCOMPARE(Foodctl(as + QStringList{"void", "XS-T1"}).exitCode, 1); // now held, not posted
        // 借条 is not a known document type, so the post is refused.
        const test::FoodctlRun badType =
            Foodctl(as + QStringList{"post", "-"}, R"({"type": "借条"})");
        QCOMPARE(badType.exitCode, 1);
        {
            // The check opens under a new connection name because "check" was used in the block
            // above.
            auto data = db::Connection::OpenSqlite(
                "check2", QDir(home.path()).filePath("data/data.sdb"), &error);
            db::SqlRun held =
                db::RunSql(*data, "select count(*) from 临时数据表 where 单号 = 'XS-T1'");
            QVERIFY(held.next());
            // After the reopen, XS-T1 sits exactly once in 临时数据表.
            QCOMPARE(held.query()->value(0).toInt(), 1);
            db::SqlRun headers = db::RunSql(*data, "select count(*) from 出入库集");
            QVERIFY(headers.next());
            // The header count has dropped back to the demo's documents, so XS-T1 is no longer
            // among the posted headers.
            QCOMPARE(headers.query()->value(0).toInt(), 4); // the demo's four documents
        }
        // A wrong password posts nothing.
        QCOMPARE(
            Foodctl({"--home", home.path(), "--user", "管理员", "--password", "x", "post", "-"},
                    sale)
                .exitCode,
            1);
    }

    // Payments, balance adjustments and daily entries from scripts, with the windows' checks.
    // Till sales from scripts are settled as at the till: a "P-" number, no debt, the
    // change and the receipt in the answer; a sale scanned by code through the folder's
    // till; the member card refused to a customer without stored value.
    void tillSales()
    {
        QTemporaryDir home;
        QCOMPARE(Foodctl({"--home", home.path(), "init"}).exitCode, 0);
        const QStringList as{"--home", home.path(), "--user", "管理员", "--password", "888888"};
        // The sample shop supplies the goods and the warehouse that the till sales below use.
        QCOMPARE(Foodctl(as + QStringList{"demo"}).exitCode, 0);

        // No number is given, so one is assigned; the sale is 2 bottles at 3 = 6 due, and paying
        // 10 leaves 4 in change.
        const test::FoodctlRun posted =
            Foodctl(as + QStringList{"post", "-"}, R"({"type": "前台销售单",
            "header": {"仓库": "主仓库"},
            "lines": [{"名称": "可乐", "规格": "500ml", "数量": 2, "单位": "瓶", "单价": 3}],
            "settlement": {"paid": 10, "method": "现金"}})");
        QVERIFY2(posted.exitCode == 0, qPrintable(posted.output));
        QVERIFY(Json(posted).value("number").toString().startsWith("P-"));
        // "due" comes back as a string while "change" is a number.
        QCOMPARE(Json(posted).value("due").toString(), "6");
        QCOMPARE(Json(posted).value("change").toDouble(), 4.0);
        QVERIFY(Json(posted).value("receipt").toString().contains("找钱：4元"));

        // Paying 5 against 6 due is refused, because a till sale may not leave a debt.
        const test::FoodctlRun shortOfDue =
            Foodctl(as + QStringList{"post", "-"}, R"({"type": "前台销售单",
            "header": {"仓库": "主仓库"},
            "lines": [{"名称": "可乐", "数量": 2, "单位": "瓶", "单价": 3}],
            "settlement": {"paid": 5}})");
        QCOMPARE(shortOfDue.exitCode, 1);
        // The expected text ends in a space that must match exactly.
        QCOMPARE(Json(shortOfDue).value("messages").toArray().first().toString(),
                 "付款金额小于折后金额，前台销售不允许欠款！ ");

        // till-sale takes entries by code; 3 units giving 9 due means 3 per unit, and 20 − 9 = 11
        // comes back as change.
        const test::FoodctlRun scanned = Foodctl(as + QStringList{"till-sale", "-"}, R"({
            "warehouse": "主仓库", "lines": [{"entry": "50002", "数量": 3}],
            "method": "现金", "paid": 20})");
        QVERIFY2(scanned.exitCode == 0, qPrintable(scanned.output));
        QCOMPARE(Json(scanned).value("due").toString(), "9");
        QCOMPARE(Json(scanned).value("change").toDouble(), 11.0);

        // Only the start of the refusal text is checked.
        const test::FoodctlRun card = Foodctl(as + QStringList{"till-sale", "-"}, R"({
            "warehouse": "主仓库", "lines": [{"entry": "50002"}], "method": "会员卡支付"})");
        QCOMPARE(card.exitCode, 1);
        QVERIFY(Json(card)
                    .value("messages")
                    .toArray()
                    .first()
                    .toString()
                    .startsWith("付款方式“会员卡支付”不可用"));
        // Nothing of the refused sale stays on the workstation.
        const test::FoodctlRun next = Foodctl(as + QStringList{"till-sale", "-"}, R"({
            "warehouse": "主仓库", "lines": [{"entry": "50002"}], "paid": 3})");
        // This sale has no method and pays 3 for one unit; it must succeed, which shows the
        // refused card sale left nothing behind.
        QVERIFY2(next.exitCode == 0, qPrintable(next.output));
    }

    // The stock detail and the low-stock list as JSON lines; contradicting switches refused.
    void stockLists()
    {
        QTemporaryDir home;
        QCOMPARE(Foodctl({"--home", home.path(), "init"}).exitCode, 0);
        const QStringList as{"--home", home.path(), "--user", "管理员", "--password", "888888"};
        QCOMPARE(Foodctl(as + QStringList{"demo"}).exitCode, 0);

        // With a name and a warehouse, stock prints one JSON object per line.
        const test::FoodctlRun detail =
            Foodctl(as + QStringList{"stock", "可乐", "--warehouse", "主仓库"});
        QCOMPARE(detail.exitCode, 0);
        // SkipEmptyParts drops the empty piece after the final newline.
        const QStringList lines = detail.output.split('\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        // Every row printed must match both filters.
        for (const QString &line : lines) {
            const QJsonObject row = QJsonDocument::fromJson(line.toUtf8()).object();
            QCOMPARE(row.value("名称").toString(), "可乐");
            QCOMPARE(row.value("仓库").toString(), "主仓库");
        }
        {
            QString error;
            // The connection is scoped to this block so it is gone before stock --low runs.
            auto data = db::Connection::OpenSqlite(
                "check", QDir(home.path()).filePath("data/data.sdb"), &error);
            QVERIFY(data);
            // Raising 库存下限 to 1000000 puts 可乐 below its minimum.
            QVERIFY(
                db::Run(*data, "update 商品基本信息 set 库存下限 = 1000000 where 名称 = '可乐'"));
        }
        const test::FoodctlRun low = Foodctl(as + QStringList{"stock", "--low"});
        QCOMPARE(low.exitCode, 0);
        // Exactly one line means 可乐 is the only low-stock item in the sample shop after the
        // change.
        QCOMPARE(low.output.split('\n', Qt::SkipEmptyParts).size(), 1);
        // The whole output can be parsed as one document only because it is a single line.
        QCOMPARE(QJsonDocument::fromJson(low.output.toUtf8()).object().value("名称").toString(),
                 "可乐");
        // --low together with --expired fails, while --expiring 30 on its own is accepted.
        QCOMPARE(Foodctl(as + QStringList{"stock", "--low", "--expired"}).exitCode, 1);
        QCOMPARE(Foodctl(as + QStringList{"stock", "--expiring", "30"}).exitCode, 0);
    }

    void payAndDailyEntries()
    {
        QTemporaryDir home;
        QCOMPARE(Foodctl({"--home", home.path(), "init"}).exitCode, 0);
        const QStringList as{"--home", home.path(), "--user", "管理员", "--password", "888888"};
        QCOMPARE(Foodctl(as + QStringList{"demo"}).exitCode, 0);
        QString error;
        // This connection stays open for the whole test, and the database is read through it
        // between foodctl runs.
        auto data = db::Connection::OpenSqlite("check", QDir(home.path()).filePath("data/data.sdb"),
                                               &error);
        QVERIFY(data);
        // Returns -999 when the query yields no row, so a missing record fails the comparison
        // instead of reading as zero.
        const auto number = [&](const QString &sql) {
            db::SqlRun run = db::RunSql(*data, sql);
            return run.next() ? run.query()->value(0).toDouble() : -999;
        };
        const QString supplierBalance =
            "select 结余 from 对象管理 where 对象类型 = '供应商' and 名称 = '丰收粮油批发部'";
        const double before = number(supplierBalance);

        // Paying the supplier 200 must raise the balance by 200, both in the answer and in 对象管理.
        const test::FoodctlRun paid =
            Foodctl(as + QStringList{"pay", "付供应商货款", "丰收粮油批发部", "200", "现金"});
        QCOMPARE(paid.exitCode, 0);
        QCOMPARE(Json(paid).value("balance").toDouble(), before + 200);
        QCOMPARE(number(supplierBalance), before + 200);

        // The "--" ends option parsing so that "-50" reaches pay as an amount rather than being
        // read as an option.
        const QStringList adjust{"--", "调整账户结余", "丰收粮油批发部", "-50", "-"};
        QCOMPARE(Foodctl(as + QStringList{"pay"} + adjust).exitCode, 1); // whose account?
        // Once the counterpart kind is named, the −50 adjustment applies: before + 200 − 50 =
        // before + 150.
        QCOMPARE(Foodctl(as + QStringList{"pay", "--counterpart-kind", "供应商"} + adjust).exitCode,
                 0);
        QCOMPARE(number(supplierBalance), before + 150);

        // "1O" has a letter O where a zero should be, so the amount is not a number and is
        // refused.
        const test::FoodctlRun typo =
            Foodctl(as + QStringList{"pay", "收顾客货款", "阳光幼儿园食堂", "1O", "现金"});
        QCOMPARE(typo.exitCode, 1);
        // The expected text, trailing spaces included, must match exactly.
        QCOMPARE(Json(typo).value("messages").toArray().first().toString(),
                 "请输入金额!            ");

        // A daily expense of 50 is stored in 日常收支 as −50.
        QCOMPARE(
            Foodctl(as
                    + QStringList{"daily", "日常支出", "房租", "50", "现金", "--remark", "十二月"})
                .exitCode,
            0);
        QCOMPARE(number("select 金额 from 日常收支 where 名称 = '房租' and 备注 = '十二月'"),
                 -50.0);
        // A summary made of only a space counts as blank and is refused.
        const test::FoodctlRun blank =
            Foodctl(as + QStringList{"daily", "日常收入", " ", "5", "现金"});
        QCOMPARE(blank.exitCode, 1);
        QCOMPARE(Json(blank).value("messages").toArray().first().toString(),
                 "请输入摘要内容，用于描述该款项的相关信息!            ");
    }

    // The record query and the reprint of a posted document from scripts.
    void listAndPrintPostedDocuments()
    {
        QTemporaryDir home;
        QCOMPARE(Foodctl({"--home", home.path(), "init"}).exitCode, 0);
        const QStringList as{"--home", home.path(), "--user", "管理员", "--password", "888888"};
        QCOMPARE(Foodctl(as + QStringList{"demo"}).exitCode, 0);

        // The wide date range keeps every demo sale in the list; each line is one JSON record.
        const test::FoodctlRun listed =
            Foodctl(as
                    + QStringList{"documents", "--type", "销售单", "--from", "2000-01-01", "--to",
                                  "2100-12-31"});
        QCOMPARE(listed.exitCode, 0);
        const QStringList lines = listed.output.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        const QJsonObject first = QJsonDocument::fromJson(lines.first().toUtf8()).object();
        QCOMPARE(first.value("单据类型").toString(), "销售单");
        // The first listed record's number is used below for the reprint.
        const QString number = first.value("单据号").toString();
        QVERIFY(!number.isEmpty());
        QVERIFY(first.contains("欠款金额"));
        // Month 13 is not a valid date, so the query is refused.
        QCOMPARE(Foodctl(as + QStringList{"documents", "--from", "2026-13-01"}).exitCode, 1);

        // The PDF is written inside the temporary home, so it is removed along with it.
        const QString pdf = QDir(home.path()).filePath("reprint.pdf");
        const test::FoodctlRun printed = Foodctl(as + QStringList{"print", number, "--pdf", pdf});
        QVERIFY2(printed.exitCode == 0, qPrintable(printed.output + printed.errors));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file starts with the bytes "%PDF".
        QVERIFY(file.read(4) == "%PDF");
        // Printing an unknown number fails with exit code 1.
        QCOMPARE(Foodctl(as + QStringList{"print", "XS-none", "--pdf", pdf}).exitCode, 1);
    }

    // A backup taken, the documents cleared, a wrong password refused and the backup put back.
    void backupClearAndRestore()
    {
        QTemporaryDir home;
        // The backup goes to its own temporary folder, kept apart from the home being cleared and
        // restored.
        QTemporaryDir folder;
        QCOMPARE(Foodctl({"--home", home.path(), "init"}).exitCode, 0);
        const QStringList as{"--home", home.path(), "--user", "管理员", "--password", "888888"};
        QCOMPARE(Foodctl(as + QStringList{"demo"}).exitCode, 0);
        // Each call opens a fresh connection, so every count sees the file as the last foodctl run
        // left it; it returns -1 when there is no row.
        const auto documents = [&] {
            QString error;
            auto data = db::Connection::OpenSqlite(
                "check", QDir(home.path()).filePath("data/data.sdb"), &error);
            db::SqlRun run = db::RunSql(*data, "select count(*) from 出入库集");
            return run.next() ? run.query()->value(0).toInt() : -1;
        };
        const int posted = documents();
        QVERIFY(posted > 0);

        const test::FoodctlRun backedUp =
            Foodctl(as + QStringList{"backup", "--folder", folder.path(), "--zip-password", "pw"});
        QVERIFY2(backedUp.exitCode == 0, qPrintable(backedUp.output));
        const QJsonArray files = Json(backedUp).value("files").toArray();
        QCOMPARE(files.size(), 1);
        const QString archive = files.first().toString();

        // Clearing documents empties 出入库集.
        QCOMPARE(Foodctl(as + QStringList{"init-data", "documents"}).exitCode, 0);
        QCOMPARE(documents(), 0);
        // init-data everything is refused here with exit code 1.
        QCOMPARE(Foodctl(as + QStringList{"init-data", "everything"}).exitCode, 1);
        // A wrong zip password fails the restore and leaves the cleared state as it was.
        const test::FoodctlRun wrong =
            Foodctl(as + QStringList{"restore", archive, "--zip-password", "nope"});
        QCOMPARE(wrong.exitCode, 1);
        QCOMPARE(documents(), 0);
        // With the right password, the count returns to what was posted before the backup.
        QCOMPARE(Foodctl(as + QStringList{"restore", archive, "--zip-password", "pw"}).exitCode, 0);
        QCOMPARE(documents(), posted);
    }

    // Customers created and renamed from scripts; a rename reaches the sales documents.
    void counterpartySave()
    {
        QTemporaryDir home;
        QCOMPARE(Foodctl({"--home", home.path(), "init"}).exitCode, 0);
        // This list ends in the command; mid(0, 6) keeps only the six login options for the demo
        // run.
        const QStringList as{"--home", home.path(),         "--user", "管理员", "--password",
                             "888888", "counterparty-save", "-"};
        QCOMPARE(Foodctl(as.mid(0, 6) + QStringList{"demo"}).exitCode, 0);

        QCOMPARE(Foodctl(as, R"({"名称": "新顾客", "电话": "13900000009", "积分": 5})").exitCode,
                 0);
        // The name padded with spaces still counts as the existing 新顾客, so it is refused as a
        // duplicate.
        const test::FoodctlRun again = Foodctl(as, R"({"名称": " 新顾客 "})");
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(Json(again).value("messages").toArray().first().toString(),
                 "操作取消,客户信息库里已经有一个名称相同的 新顾客");
        // 原名称 picks the existing customer to rename.
        QCOMPARE(Foodctl(as, R"({"原名称": "阳光幼儿园食堂", "名称": "阳光幼儿园"})").exitCode, 0);
        // A JSON array rather than an object is refused.
        QCOMPARE(Foodctl(as, "[1, 2]").exitCode, 1);

        QString error;
        auto data = db::Connection::OpenSqlite("check", QDir(home.path()).filePath("data/data.sdb"),
                                               &error);
        QVERIFY(data);
        // Returns -1 when the query yields no row.
        const auto count = [&](const QString &sql) {
            db::SqlRun run = db::RunSql(*data, sql);
            return run.next() ? run.query()->value(0).toInt() : -1;
        };
        QCOMPARE(count("select 积分 from 对象管理 where 名称 = '新顾客'"), 5);
        // The rename must reach every sales header: none keep the old name, and some carry the new
        // one.
        QCOMPARE(count("select count(*) from 出入库集 where 对象 = '阳光幼儿园食堂'"), 0);
        QVERIFY(count("select count(*) from 出入库集 where 对象 = '阳光幼儿园'") > 0);
        // In 财务记录 the counterparty appears in the "[顾客:name]" form, and it is renamed there too.
        QVERIFY(count("select count(*) from 财务记录 where 对象 = '[顾客:阳光幼儿园]'") > 0);
    }

    // The sample shop's goods exported by one folder and imported by an empty one: the same
    // goods with the same stock per warehouse; the basic import skips them all as known.
    void goodsExportThenImport()
    {
        QTemporaryDir shop, empty, files;
        const QString sheet = QDir(files.path()).filePath("goods.xlsx");
        // Builds the login options for one home, since the test works with two.
        const auto as = [](const QTemporaryDir &home) {
            return QStringList{"--home", home.path(), "--user", "管理员", "--password", "888888"};
        };
        // Both homes are initialised, but only the shop gets the sample data.
        for (const QTemporaryDir *home : {&shop, &empty})
            QCOMPARE(Foodctl({"--home", home->path(), "init"}).exitCode, 0);
        QCOMPARE(Foodctl(as(shop) + QStringList{"demo"}).exitCode, 0);

        const test::FoodctlRun exported = Foodctl(as(shop) + QStringList{"goods-export", sheet});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.output + exported.errors));
        QVERIFY(Json(exported).value("rows").toInt() > 0);
        const test::FoodctlRun imported = Foodctl(as(empty) + QStringList{"goods-import", sheet});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.output + imported.errors));
        // The empty home must import as many goods as the shop exported.
        QCOMPARE(Json(imported).value("count").toInt(), Json(exported).value("rows").toInt());
        const test::FoodctlRun basic =
            Foodctl(as(empty) + QStringList{"goods-import", sheet, "--kind", "基本信息"});
        QCOMPARE(basic.exitCode, 0);
        QCOMPARE(Json(basic).value("count").toInt(), 0);
        // An unknown --kind is refused.
        QCOMPARE(Foodctl(as(empty) + QStringList{"goods-import", sheet, "--kind", "别的"}).exitCode,
                 1);

        // The connection name includes the home path, so the two homes opened in this process get
        // distinct connections. The query sums 库存数量 × 比率 per good, unit, price and warehouse; the
        // left join keeps goods with no stock rows.
        const auto stock = [](const QTemporaryDir &home) {
            QString error;
            auto data = db::Connection::OpenSqlite(
                "check" + home.path(), QDir(home.path()).filePath("data/data.sdb"), &error);
            QStringList rows;
            db::SqlRun run = db::RunSql(
                *data, "select g.名称, g.单位, g.销售价, s.仓库, sum(s.库存数量 * s.比率) from "
                       "商品基本信息 g left join 商品库 s on s.名称 = g.名称 group by g.名称, "
                       "g.单位, g.销售价, s.仓库 order by g.名称, s.仓库");
            while (run.next())
                rows << QStringList{run.query()->value(0).toString(),
                                    run.query()->value(1).toString(),
                                    run.query()->value(2).toString(),
                                    run.query()->value(3).toString(),
                                    QString::number(run.query()->value(4).toDouble())}
                            .join(u'|');
            return rows;
        };
        // The query's order by makes the comparison independent of the order the rows were
        // inserted in.
        QCOMPARE(stock(empty), stock(shop));
    }

    // The password need not stand on the command line: a file or the environment will do,
    // and a file that cannot be read is said so.
    void passwordFromFileOrEnvironment()
    {
        QTemporaryDir home;
        QCOMPARE(Foodctl({"--home", home.path(), "init"}).exitCode, 0);
        const QByteArray unknownType = R"({"type": "借条"})";
        // The lambda starts foodctl directly rather than through Foodctl so it can control the
        // environment. It removes FOODMGR_PASSWORD from the inherited environment and sets it only
        // when a non-null value is given, so the outer environment cannot log in on its own.
        const auto post = [&](const QStringList &options, const QString &environment) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove("FOODMGR_PASSWORD");
            if (!environment.isNull())
                env.insert("FOODMGR_PASSWORD", environment);
            process.setProcessEnvironment(env);
            // The foodctl executable is expected beside the test binary.
            process.start(QDir(QCoreApplication::applicationDirPath()).filePath("foodctl"),
                          QStringList{"--home", home.path(), "--user", "管理员"} + options
                              + QStringList{"post", "-"});
            // The unknown-type document is sent on standard input, and closing the write channel
            // ends that input.
            process.write(unknownType);
            process.closeWriteChannel();
            // The run is given up to 120000 ms, which is two minutes.
            process.waitForFinished(120000);
            return QString::fromUtf8(process.readAllStandardOutput()
                                     + process.readAllStandardError());
        };
        // The unknown-type message only appears once login has succeeded, so finding it marks a
        // successful login.
        const QString loggedIn = "未知的单据类型";
        QFile file(QDir(home.path()).filePath("password.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The trailing newline in the file does not stop the password from being accepted.
        file.write("888888\n");
        file.close();
        QVERIFY(post({}, "888888").contains(loggedIn));
        // The password file wins over a wrong password in the environment.
        QVERIFY(post({"--password-file", file.fileName()}, "wrong").contains(loggedIn));
        QVERIFY(!post({}, "wrong").contains(loggedIn));
        // A file that cannot be read is reported even when the environment holds the right
        // password.
        QVERIFY(post({"--password-file", file.fileName() + ".missing"}, "888888")
                    .contains("无法读取密码文件"));
    }
};

// The test runs without a GUI application.
QTEST_GUILESS_MAIN(TstFoodctlDocuments)
#include "tst_foodctl_documents.moc"
