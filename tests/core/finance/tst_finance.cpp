/*
 * Checks finance bookings against customer and supplier accounts, refusals and rollbacks, the
 * open-item summary, deletion of ledger and cash rows, daily income and expense entries, cash-book
 * queries and shift opening. Shop seeds the payment methods 现金 and 微信, customer 张三 at balance 0 in
 * the member database, and supplier 粮油公司 at -500 in the main database, and it grants the right to
 * add ledger entries. member() may be the same connection as main() unless separateMembers is set,
 * so the helpers pick a connection per counterpart and avoid counting one table twice. Each test
 * books or saves through the finance API and then reads the tables back. This confirms both what a
 * success writes and that a refusal or failed write leaves every table as it was.
 */
#include "core/db/messages.h"
#include "core/db/upgrade.h"
#include "core/documents/messages.h"
#include "core/finance/accounts.h"
#include "core/finance/cashbook.h"
#include "core/finance/keys.h"
#include "core/finance/messages.h"
#include "postingfixture.h"

#include <QTest>

using namespace fm;
using namespace fm::db;
using namespace fm::finance;
namespace msg = fm::finance::messages;

namespace {

// A shop with a customer, a supplier, two payment methods and, when asked, members in a
// database of their own.
struct Shop : test::PostingFixture
{
    // When separateMembers is set, customers and their ledger move to a database of their own.
    // This lets rollback tests span two connections.
    explicit Shop(Dialect dialect, bool separateMembers = false)
        : PostingFixture(dialect)
    {
        if (separateMembers)
            this->separateMembers();
        for (const char *method : {"现金", "微信"})
            exec(main(), "insert into 常用对象 (对象类型, 名称) values ('付款方式', :n)",
                 {{"n", QString::fromUtf8(method)}});
        exec(member(), "insert into 对象管理 (对象类型, 名称, 结余) values ('顾客', '张三', 0)");
        exec(main(),
             "insert into 对象管理 (对象类型, 名称, 结余) values ('供应商', '粮油公司', -500)");
        grant(keys::kAddLedgerEntry);
    }

    BookingResult book(const QString &kind, const QString &amount, const QString &name = "张三",
                       const QString &number = {}, const QString &method = "现金")
    {
        // 粮油公司 is the only supplier here, and any other name is booked as a customer.
        const QString counterpartKind = name == "粮油公司" ? "供应商" : "顾客";
        return BookAccountEntry(session,
                                {counterpartKind, name, kind, method, amount, "备注", number});
    }

    double balanceOf(const QString &name)
    {
        // A supplier's balance is in the main database, and a customer's is in the member
        // database.
        Connection &db = name == "粮油公司" ? main() : member();
        return scalar(db, "select 结余 from 对象管理 where 名称 = :n", {{"n", name}}).toDouble();
    }
    int ledgerRows()
    {
        // The main database's ledger is added only when it is a different connection, so a shared
        // database is not counted twice.
        return count(member(), "财务记录") + (&member() == &main() ? 0 : count(main(), "财务记录"));
    }
    int cashRows() { return count(main(), "日常收支"); }

    // A posted sale of 100 with 10 off, 50.1 of it paid: 39.9 open, as floating-point sums
    // leave it.
    void addOpenSale(const QString &number = "XS-1")
    {
        // Unpaid is 100 - 10 - 50.1, roughly 39.9, which as a double is not exactly 39.9.
        exec(main(),
             "insert into 出入库集 (单据号, 单据类型, 对象, 应结金额, 优惠金额, 已结金额) values "
             "(:n, '销售单', '张三', 100, 10, 50.1)",
             {{"n", number}});
    }
    double settled(const QString &number = "XS-1")
    {
        return scalar("select 已结金额 from 出入库集 where 单据号 = :n", {{"n", number}})
            .toDouble();
    }
};

} // namespace

class TstFinance : public QObject
{
    Q_OBJECT

private slots:
    void bookingMovesBalanceAndCashBook_data();
    void bookingMovesBalanceAndCashBook();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void repaymentAtCentPrecision_data() { test::AddEngineRows(); }
    void repaymentAtCentPrecision();
    void failedWriteUndoesEveryDatabase_data();
    void failedWriteUndoesEveryDatabase();
    void missingCounterpartGetsLedgerRowAtZero();
    void summaryLeavesOutSettledBalances_data() { test::AddEngineAndMemberRows(); }
    void summaryLeavesOutSettledBalances();
    void ledgerAndCashRowsDeletedOnlyWithTheRight();
    void dailyEntries_data() { test::AddEngineRows(); }
    void dailyEntries();
    void dailyRefusals_data();
    void dailyRefusals();
    void fundQueryDaysAndPurchaseFilter_data() { test::AddEngineRows(); }
    void fundQueryDaysAndPurchaseFilter();
    void shiftOpensOncePerTerminal_data() { test::AddEngineRows(); }
    void shiftOpensOncePerTerminal();
};

// change is the signed move of the counterpart's balance, and cash is the signed cash-book amount.
// An empty cashType means no cash-book row is expected.
void TstFinance::bookingMovesBalanceAndCashBook_data()
{
    QTest::addColumn<Dialect>("dialect");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("change");
    QTest::addColumn<QString>("cashType"); // empty: no cash-book row
    QTest::addColumn<double>("cash");
    struct Case
    {
        const char *name, *kind, *amount;
        double change;
        const char *cashType;
        double cash;
    };
    // Money received from a customer lowers the customer's balance, and money paid to the supplier
    // raises its -500 towards zero. Adjustments move the balance by the signed amount entered and
    // never touch the cash book.
    const Case cases[] = {
        {"张三", "收顾客货款", "100", -100, "收入", 100},
        {"张三", "退顾客货款", "100", 100, "支出", -100},
        {"张三", "收顾客预付款", "100", -100, "收入", 100},
        {"张三", "退顾客预付款", "100", 100, "支出", -100},
        {"张三", "会员账户充值", "100", -100, "收入", 100},
        {"张三", "调整账户结余", "-50", -50, "", 0},
        {"粮油公司", "付供应商货款", "200", 200, "支出", -200},
        {"粮油公司", "付供应商预付款", "200", 200, "支出", -200},
        {"粮油公司", "收供应商退款", "200", -200, "收入", 200},
        {"粮油公司", "调整账户结余", "12.5", 12.5, "", 0},
    };
    // Every case runs once per engine, and the row tag names the engine, counterpart and kind.
    for (const Dialect dialect : test::TestDb::Engines())
        for (const Case &c : cases)
            QTest::addRow("%s %s %s", dialect == Dialect::Sqlite ? "SQLite" : "PostgreSQL", c.name,
                          c.kind)
                << dialect << QString::fromUtf8(c.name) << QString::fromUtf8(c.kind)
                << QString::fromUtf8(c.amount) << c.change << QString::fromUtf8(c.cashType)
                << c.cash;
}

void TstFinance::bookingMovesBalanceAndCashBook()
{
    QFETCH(Dialect, dialect);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, amount);
    QFETCH(double, change);
    QFETCH(QString, cashType);
    QFETCH(double, cash);
    Shop shop(dialect);
    const double before = shop.balanceOf(name);

    const BookingResult result = shop.book(kind, amount, name);

    QVERIFY(result.ok);
    // For example, 付供应商货款 of 200 moves the supplier from -500 to -300. Both the returned balance
    // and the stored one must agree.
    QCOMPARE(result.balance, before + change);
    QCOMPARE(shop.balanceOf(name), before + change);
    QCOMPARE(shop.prompter.messages(), QStringList{msg::kBooked});
    Connection &accounts = name == "粮油公司" ? shop.main() : shop.member();
    const RowSet ledger = *QueryRows(accounts, "select * from 财务记录");
    QCOMPARE(ledger.rows.size(), 1);
    // 对象 is written as [kind:name], with the kind 供应商 or 顾客 depending on the counterpart.
    QCOMPARE(ledger.value(0, "对象").toString(),
             QString(name == "粮油公司" ? "[供应商:" : "[顾客:") + name + "]");
    QCOMPARE(ledger.value(0, "类型").toString(), kind);
    QCOMPARE(ledger.value(0, "金额").toDouble(), change);
    QCOMPARE(ledger.value(0, "结余").toDouble(), before + change);
    QCOMPARE(ledger.value(0, "操作者").toString(), QString("张三"));
    // The adjustment has no method: its summary keeps the single blank the window shows.
    QCOMPARE(ledger.value(0, "摘要").toString(),
             cashType.isEmpty() ? QString("[付款方式: ]") : QString("[付款方式:现金]"));
    // The cash book is always read from the main database, whichever database holds the
    // counterpart.
    const RowSet daily = *QueryRows(shop.main(), "select * from 日常收支");
    QCOMPARE(daily.rows.size(), cashType.isEmpty() ? 0 : 1);
    if (!cashType.isEmpty()) {
        QCOMPARE(daily.value(0, "类型").toString(), cashType);
        QCOMPARE(daily.value(0, "金额").toDouble(), cash);
        QCOMPARE(daily.value(0, "名称").toString(), kind);
        QCOMPARE(daily.value(0, "备注").toString(), "对象：" + name);
        QCOMPARE(daily.value(0, "支付方式").toString(), QString("现金"));
    }
}

void TstFinance::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("field");
    // Adds one refusal row: the inputs, the single expected message, and the field the refusal
    // points at, stored as an int.
    const auto row = [](const char *tag, const char *kind, const char *amount, const char *method,
                        const char *number, const QString &message, EntryField field) {
        QTest::newRow(tag) << QString::fromUtf8(kind) << QString::fromUtf8(amount)
                           << QString::fromUtf8(method) << QString::fromUtf8(number) << message
                           << int(field);
    };
    row("no such document", "收顾客货款", "10", "现金", "XS-9", msg::kDocumentNotFound,
        EntryField::None);
    // XS-LI belongs to 李四, so a booking for 张三 against it is reported as not found.
    row("another's document", "收顾客货款", "10", "现金", "XS-LI", msg::kDocumentNotFound,
        EntryField::None);
    // XS-1 is a sale, and a refund kind cannot be booked against it.
    row("kind unfit for the document", "退顾客货款", "10", "现金", "XS-1", msg::kChooseKind,
        EntryField::Kind);
    row("no such kind", "收货款", "10", "现金", "", msg::kChooseKind, EntryField::Kind);
    row("supplier kind for a customer", "付供应商货款", "10", "现金", "", msg::kChooseKind,
        EntryField::Kind);
    row("no method", "收顾客货款", "10", "", "", msg::kChooseMethod, EntryField::Method);
    row("unknown method", "收顾客货款", "10", "比特币", "", msg::kChooseMethod, EntryField::Method);
    row("zero", "收顾客货款", "0", "现金", "", msg::kEnterAmount, EntryField::Amount);
    // "1O0" has a letter O in the middle, so it does not parse as a number.
    row("not a number", "收顾客货款", "1O0", "现金", "", msg::kEnterAmount, EntryField::Amount);
    row("negative payment", "收顾客货款", "-5", "现金", "", msg::kEnterAmount, EntryField::Amount);
    row("infinite", "收顾客货款", "inf", "现金", "", msg::kEnterAmount, EntryField::Amount);
    // 1e13 parses as a number but is refused as too large, with the documents module's message.
    row("beyond any till", "收顾客货款", "1e13", "现金", "",
        fm::documents::messages::kAmountTooLarge, EntryField::Amount);
    // A zero adjustment is refused on its amount, even though it also has no method.
    row("zero adjustment", "调整账户结余", "0", "", "", msg::kEnterAmount, EntryField::Amount);
}

void TstFinance::refusalsWriteNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, amount);
    QFETCH(QString, method);
    QFETCH(QString, number);
    QFETCH(QString, message);
    QFETCH(int, field);
    Shop shop(Dialect::Sqlite);
    // Both an open sale of 张三 and a document of 李四 exist, so the number-based rows have something
    // to find or reject.
    shop.addOpenSale();
    shop.exec(shop.main(), "insert into 出入库集 (单据号, 单据类型, 对象, 应结金额) values "
                           "('XS-LI', '销售单', '李四', 10)");

    const BookingResult result = shop.book(kind, amount, "张三", number, method);

    QVERIFY(!result.ok);
    QCOMPARE(int(result.field), field);
    QCOMPARE(shop.prompter.messages(), QStringList{message});
    // A refusal must write nowhere: the balance, the ledger in either database and the cash book
    // all stay untouched.
    QCOMPARE(shop.balanceOf("张三"), 0.0);
    QCOMPARE(shop.ledgerRows(), 0);
    QCOMPARE(shop.cashRows(), 0);
}

void TstFinance::repaymentAtCentPrecision()
{
    QFETCH(Dialect, dialect);
    Shop shop(dialect);
    shop.addOpenSale();
    QCOMPARE(ReadOpenDocument(shop.session, "XS-1")->unpaid, 100 - 10 - 50.1);

    // 39.91 is one cent above the 39.9 still open, so it is refused and the settled amount stays
    // at 50.1.
    QVERIFY(!shop.book("收顾客货款", "39.91", "张三", "XS-1").ok);
    QCOMPARE(shop.prompter.messages(), QStringList{msg::kAboveUnpaid});
    QCOMPARE(shop.settled(), 50.1);
    QCOMPARE(shop.cashRows(), 0);

    shop.prompter.clear();
    // The exact remaining 39.9 is accepted even though the double sum is not exactly 39.9. Settled
    // becomes 50.1 + 39.9 = 90, which is 100 less the 10 discount, and 张三 moves from 0 to -39.9.
    QVERIFY(shop.book("收顾客货款", "39.9", "张三", "XS-1").ok);
    QCOMPARE(shop.settled(), 90.0);
    QCOMPARE(shop.balanceOf("张三"), -39.9);
    // A booking against a document puts the number in the ledger summary and in the cash-book row.
    QCOMPARE(shop.scalar(shop.member(), "select 摘要 from 财务记录").toString(),
             QString("[单号:XS-1][付款方式:现金]"));
    QCOMPARE(shop.scalar("select 单号 from 日常收支").toString(), QString("XS-1"));

    shop.prompter.clear();
    // Once the sale is fully settled, even one cent more is refused.
    QVERIFY(!shop.book("收顾客货款", "0.01", "张三", "XS-1").ok);
    QCOMPARE(shop.prompter.messages(), QStringList{msg::kAboveUnpaid});
    QCOMPARE(shop.settled(), 90.0);
}

void TstFinance::failedWriteUndoesEveryDatabase_data()
{
    QTest::addColumn<bool>("separateMembers");
    // Each row drops one table so that exactly one of the booking's writes fails.
    QTest::addColumn<QString>("broken"); // the statement that breaks one write
    QTest::newRow("ledger") << false << "drop table 财务记录";
    QTest::newRow("ledger in the member database") << true << "drop table 财务记录";
    QTest::newRow("balance in the member database") << true << "drop table 对象管理";
    QTest::newRow("cash book") << false << "drop table 日常收支";
}

void TstFinance::failedWriteUndoesEveryDatabase()
{
    QFETCH(bool, separateMembers);
    QFETCH(QString, broken);
    Shop shop(Dialect::Sqlite, separateMembers);
    shop.addOpenSale();
    // The cash book is in the main database. The other tables are dropped in member(), which is
    // main() when the databases are not separate.
    const bool cashBook = broken.contains("日常收支");
    shop.exec(cashBook ? shop.main() : shop.member(), broken);

    QVERIFY(!shop.book("收顾客货款", "20", "张三", "XS-1").ok);

    // The message goes on with the engine's own words.
    QCOMPARE(shop.prompter.messages().size(), 1);
    // The message starts with a fixed prefix, which is the booking-failed text for the cash book
    // and the update-failed text otherwise.
    QVERIFY(shop.prompter.messages().constFirst().startsWith(
        cashBook ? msg::kBookingFailed : fm::db::messages::kUpdateFailed));
    // The sale's settled amount is unchanged, so the write to the main database was rolled back
    // even when the failure came from the member database.
    QCOMPARE(shop.settled(), 50.1);
    if (!cashBook)
        QCOMPARE(shop.cashRows(), 0);
    // The balance can only be read back while 对象管理 still exists.
    if (!broken.contains("对象管理"))
        QCOMPARE(shop.balanceOf("张三"), 0.0);
}

void TstFinance::missingCounterpartGetsLedgerRowAtZero()
{
    Shop shop(Dialect::Sqlite);
    // 李四 has no 对象管理 row. The booking still succeeds, writes a ledger row with balance 0 and
    // creates no counterpart.
    QVERIFY(shop.book("收顾客货款", "30", "李四").ok);
    QCOMPARE(shop.count(shop.member(), "对象管理", "名称 = '李四'"), 0);
    QCOMPARE(shop.scalar(shop.member(), "select 结余 from 财务记录").toDouble(), 0.0);
}

void TstFinance::summaryLeavesOutSettledBalances()
{
    QFETCH(Dialect, dialect);
    QFETCH(bool, separateMembers);
    Shop shop(dialect, separateMembers);
    shop.session.user.areas = "全部";
    // Both databases are emptied first, so the summary sees only the accounts inserted below.
    shop.exec(shop.member(), "delete from 对象管理");
    shop.exec(shop.main(), "delete from 对象管理");
    // Going by the expected names, balances of ±0.009 are left out as settled, while ±0.0091 are
    // kept.
    const QList<std::pair<const char *, double>> customers{
        {"零点零零九", 0.009}, {"负零点零零九", -0.009}, {"欠一点", 0.0091},
        {"预存一点", -0.0091}, {"欠款", 120.12345},      {"预存", -30}};
    for (const auto &[name, balance] : customers)
        shop.exec(shop.member(),
                  "insert into 对象管理 (对象类型, 名称, 结余) values ('顾客', :n, :b)",
                  {{"n", QString::fromUtf8(name)}, {"b", balance}});
    shop.exec(shop.main(),
              "insert into 对象管理 (对象类型, 名称, 结余) values ('供应商', '粮油公司', -500)");

    const std::optional<OpenItems> items = LoadOpenItems(shop.session, {});
    QVERIFY(items);
    QStringList names;
    for (int row = 0; row < items->rows.rows.size(); ++row)
        names.append(items->rows.value(row, "名称").toString());
    // Kinds, then names, in code-point order (供应商 before 顾客).
    QCOMPARE(names, QStringList({"粮油公司", "欠一点", "欠款", "预存", "预存一点"}));
    // The displayed balance 120.12345 is rounded to 120.123.
    QCOMPARE(items->rows.value(2, "结余").toDouble(), 120.123);
    // Receivable adds the positive balances that were kept. Payable adds the negative ones,
    // including the supplier's -500.
    QCOMPARE(items->receivable, 0.0091 + 120.12345);
    QCOMPARE(items->payable, -0.0091 - 30 - 500);

    // The name filter 预存 matches both prepaid customers. Both are negative, so nothing is
    // receivable.
    const std::optional<OpenItems> found = LoadOpenItems(shop.session, "预存");
    QCOMPARE(found->rows.rows.size(), 2);
    QCOMPARE(found->receivable, 0.0);
}

void TstFinance::ledgerAndCashRowsDeletedOnlyWithTheRight()
{
    Shop shop(Dialect::Sqlite);
    QVERIFY(shop.book("收顾客货款", "30").ok);
    const qint64 ledgerId = shop.scalar(shop.member(), "select ID from 财务记录").toLongLong();
    const qint64 cashId = shop.scalar("select ID from 日常收支").toLongLong();
    shop.prompter.clear();

    // Each delete checks its own right, and the two refusals come in call order with their own
    // wording.
    QVERIFY(!DeleteLedgerRow(shop.session, "顾客", ledgerId, "x"));
    QVERIFY(!DeleteCashBookRow(shop.session, cashId, "x"));
    QCOMPARE(shop.prompter.messages(),
             QStringList({msg::NoRight(keys::kDeleteHistory),
                          "对不起，您的权限不够，使用本功能必须要有“删除财务记录”的权限！"}));
    shop.grant(keys::kDeleteHistory);
    shop.grant(keys::kDeleteCashRow);
    // Answering no to the confirmation keeps the ledger row. The two yes answers are queued for
    // the next two deletes.
    shop.prompter.answerAsk(false);
    QVERIFY(!DeleteLedgerRow(shop.session, "顾客", ledgerId, "x"));
    QCOMPARE(shop.ledgerRows(), 1);
    shop.prompter.answerAsk(true);
    shop.prompter.answerAsk(true);
    QVERIFY(DeleteLedgerRow(shop.session, "顾客", ledgerId, "x"));
    QVERIFY(DeleteCashBookRow(shop.session, cashId, "x"));
    QCOMPARE(shop.ledgerRows(), 0);
    QCOMPARE(shop.cashRows(), 0);
    QCOMPARE(shop.balanceOf("张三"), -30.0); // deleting history moves no balance
}

void TstFinance::dailyEntries()
{
    QFETCH(Dialect, dialect);
    Shop shop(dialect);
    // The summary is trimmed, and an expense is stored as negative, so 50 becomes -50. The zero
    // expense after it is accepted.
    QVERIFY(SaveDailyEntry(shop.session, {"日常支出", " 房租 ", "50", "现金", "十二月"}).ok);
    QVERIFY(SaveDailyEntry(shop.session, {"日常支出", "房租", "0", "微信", ""}).ok);
    QVERIFY(SaveDailyEntry(shop.session, {"日常收入", "废品", "8.5", "现金", ""}).ok);

    const RowSet rows = *QueryRows(shop.main(), "select * from 日常收支 order by ID");
    QCOMPARE(rows.rows.size(), 3);
    QCOMPARE(rows.value(0, "金额").toDouble(), -50.0);
    QCOMPARE(rows.value(0, "名称").toString(), QString("房租"));
    QCOMPARE(rows.value(0, "类型").toString(), QString("日常支出"));
    QCOMPARE(rows.value(0, "备注").toString(), QString("十二月"));
    QCOMPARE(rows.value(0, "单号").toString(), QString());
    // The saved row carries a terminal number even though the entry did not give one.
    QVERIFY(!rows.value(0, "终端号").toString().isEmpty());
    QCOMPARE(rows.value(2, "金额").toDouble(), 8.5);
    // Each kind lists its item names without repeats, so 房租, saved twice, appears once.
    QCOMPARE(DailyItems(shop.session, "日常支出"), QStringList{"房租"});
    QCOMPARE(DailyItems(shop.session, "日常收入"), QStringList{"废品"});
    QVERIFY(shop.prompter.messages().isEmpty());
}

void TstFinance::dailyRefusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("field");
    QTest::newRow("blank summary") << "日常收入"
                                   << "  "
                                   << "5"
                                   << "现金" << msg::kEnterSummary << int(DailyField::Summary);
    QTest::newRow("negative") << "日常收入"
                              << "x"
                              << "-5"
                              << "现金" << msg::kEnterDailyAmount << int(DailyField::Amount);
    QTest::newRow("text") << "日常收入"
                          << "x"
                          << "五"
                          << "现金" << msg::kEnterDailyAmount << int(DailyField::Amount);
    QTest::newRow("unknown method")
        << "日常收入"
        << "x"
        << "5"
        << "信用卡" << msg::kChooseDailyMethod << int(DailyField::Method);
    // An unknown kind points at no field.
    QTest::newRow("unknown kind") << "收入"
                                  << "x"
                                  << "5"
                                  << "现金" << msg::kDailyKindUnknown << int(DailyField::None);
}

void TstFinance::dailyRefusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, summary);
    QFETCH(QString, amount);
    QFETCH(QString, method);
    QFETCH(QString, message);
    QFETCH(int, field);
    Shop shop(Dialect::Sqlite);
    const DailyResult result = SaveDailyEntry(shop.session, {kind, summary, amount, method, {}});
    QVERIFY(!result.ok);
    QCOMPARE(int(result.field), field);
    QCOMPARE(shop.prompter.messages(), QStringList{message});
    QCOMPARE(shop.cashRows(), 0);
}

void TstFinance::fundQueryDaysAndPurchaseFilter()
{
    QFETCH(Dialect, dialect);
    Shop shop(dialect);
    // Only the four rows dated the 13th fall in the one-day query. The 23:59:59 row on the 12th
    // and the midnight row on the 14th sit just outside it.
    const QList<std::tuple<QDateTime, const char *, double>> rows{
        {QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59)), "日常收入", 1},
        {QDateTime(QDate(2026, 12, 13), QTime(0, 0)), "销售收入", 100},
        {QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59)), "采购支出", -60},
        {QDateTime(QDate(2026, 12, 13), QTime(12, 0)), "退货收入", 7},
        {QDateTime(QDate(2026, 12, 13), QTime(13, 0)), "日常支出", -50},
        {QDateTime(QDate(2026, 12, 14), QTime(0, 0)), "日常收入", 1000},
    };
    for (const auto &[time, type, amount] : rows)
        shop.exec(shop.main(),
                  "insert into 日常收支 (时间, 类型, 名称, 金额, 支付方式, 操作员) values (:t, "
                  ":y, '款项', :a, '现金', '张三')",
                  {{"t", time}, {"y", QString::fromUtf8(type)}, {"a", amount}});
    const CashQuery day{QDate(2026, 12, 13), QDate(2026, 12, 13), {}, {}, {}, {}, {}};

    std::optional<CashReport> report = QueryCashBook(shop.session, day);
    QVERIFY(report);
    // On the 13th, income is 100 + 7 = 107 and expense is -60 - 50 = -110, so the balance is 107 -
    // 110 = -3.
    QCOMPARE(report->rows.rows.size(), 4);
    QCOMPARE(report->income, 107.0);
    QCOMPARE(report->expense, -110.0);
    QCOMPARE(report->balance, -3.0);
    QCOMPARE(report->rows.value(0, "摘要").toString(), QString("款项"));

    // With filterPurchases on, the 采购支出 and 退货收入 rows are dropped, which leaves 100 and -50.
    shop.session.settings.filterPurchases = true;
    report = QueryCashBook(shop.session, day);
    QCOMPARE(report->rows.rows.size(), 2);
    QCOMPARE(report->income, 100.0);
    QCOMPARE(report->expense, -50.0);

    CashQuery expenses = day;
    // Filtering by type leaves only the -50 daily expense.
    expenses.type = "日常支出";
    QCOMPARE(QueryCashBook(shop.session, expenses)->balance, -50.0);
    // The types are listed once each, in code-point order.
    QCOMPARE(CashBookTypes(shop.session),
             QStringList({"日常支出", "日常收入", "退货收入", "采购支出", "销售收入"}));
}

void TstFinance::shiftOpensOncePerTerminal()
{
    QFETCH(Dialect, dialect);
    Shop shop(dialect);
    shop.session.terminalIdentifier = "WS-1";
    // A second open on the same terminal is refused, while another terminal may open its own shift
    // at the same moment.
    QVERIFY(OpenShift(shop.session));
    QVERIFY(!OpenShift(shop.session));
    shop.session.terminalIdentifier = "WS-2"; // another till in the same second
    QVERIFY(OpenShift(shop.session));
    // Both shifts are open, shown by an empty 下班操作员, and the session user is recorded as 本班操作员.
    QCOMPARE(shop.count(shop.main(), "交接班集", "下班操作员 = ''"), 2);
    QCOMPARE(shop.scalar("select 本班操作员 from 交接班集 order by 班次编号").toString(),
             QString("张三"));
    QCOMPARE(shop.scalar("select 班次编号 from 交接班集 order by 班次编号").toString(),
             QString("261213090000"));
}

QTEST_GUILESS_MAIN(TstFinance)
#include "tst_finance.moc"
