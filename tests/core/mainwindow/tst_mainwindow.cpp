/*
 * Checks the core functions behind the main window. These cover menu gating by role permissions,
 * how menu gates and page buttons match the permission tree, today's figures on the home page, the
 * unallocated-document notice, changing one's own password through the prompter, restoring print
 * templates and saving company details. Fixture logs in with a login that contains a quote, so any
 * statement that pasted the name into SQL text instead of binding it would fail. SeedDay places
 * rows on both edges of the test day to pin the date range. Texts builds the expected figure lines
 * in the order FigureTexts returns them.
 */
#include "core/access/ownaccount.h"
#include "core/access/permissions.h"
#include "core/common/checksums.h"
#include "core/db/runner.h"
#include "core/db/schema.h"
#include "core/db/upgrade.h"
#include "core/mainwindow/homefigures.h"
#include "core/mainwindow/menutable.h"
#include "core/mainwindow/messages.h"
#include "core/mainwindow/printtemplates.h"
#include "recordingprompter.h"
#include "sessionfixture.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

using namespace fm;
using namespace fm::db;
namespace msg = fm::mainwindow::messages;

// Lets std::optional<QString> serve as a QTest data column type in the password tests.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A login name that would end the literal if it were spliced into a statement.
const QString kLogin = QStringLiteral("O'Neil");
// A fixed day keeps the figures independent of the clock.
const QDate kToday(2026, 3, 14);

struct Fixture : test::SessionFixture
{
    explicit Fixture(Dialect dialect = Dialect::Sqlite)
        : SessionFixture(dialect)
    {
        session.user.userName = kLogin;
    }
};

// Returns the index of the menu item whose shown caption matches, or -1 when none does. The index
// is used directly as the position in KaiGuangCaidan's result.
int MenuRow(const QString &caption)
{
    const QList<MenuItem> &table = MenuTable();
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (table[i].shownCaption() == caption)
            return int(i);
    }
    return -1;
}

QDateTime At(int dayOffset, const char *time)
{
    // At(0, "23:59:59") is the last second of the test day and At(1, "00:00:00") the first second
    // of the next day.
    return QDateTime(kToday.addDays(dayOffset), QTime::fromString(QString::fromLatin1(time)));
}

// Documents and cash-book rows of today, plus rows just outside the day.
void SeedDay(Connection &db)
{
    // Due amount, discount and time for each document. Only the first two sales documents fall on
    // the test day. Sales total 190 = (100 − 10) + 100, and purchase total 299.5 = 300 − 0.5. The
    // two sales outside the day must not count.
    const struct
    {
        const char *type;
        double due, discount;
        QDateTime time;
    } documents[] = {
        {"销售单", 100, 10, At(0, "00:00:00")},   {"销售单", 100, 0, At(0, "23:59:59")},
        {"销售单", 500, 0, At(1, "00:00:00")},    {"销售单", 700, 0, At(-1, "23:59:59")},
        {"前台销售单", 50, 0, At(0, "12:00:00")}, {"销售退货单", 20, 0, At(0, "09:00:00")},
        {"采购单", 300, 0.5, At(0, "10:00:00")}};
    for (const auto &d : documents)
        RunSql(
            db,
            "insert into 出入库集 (单据类型, 应结金额, 优惠金额, 操作时间) "
            "values (:t, :a, :d, :time)",
            {{"t", QString::fromUtf8(d.type)}, {"a", d.due}, {"d", d.discount}, {"time", d.time}});
    // Cash-book rows. Today's cash income is 80 and cash expense 30, shown as a positive amount.
    // Non-cash income is 40.5 and non-cash expense 12.25. The balance is 80 + 40.5 − 30 − 12.25 =
    // 78.25, and yesterday's 1000 is left out.
    const struct
    {
        const char *method;
        double amount;
        QDateTime time;
    } cash[] = {{"现金", 80, At(0, "08:00:00")},
                {"现金", -30, At(0, "08:30:00")},
                {"微信", 40.5, At(0, "11:00:00")},
                {"微信", -12.25, At(0, "11:30:00")},
                {"现金", 1000, At(-1, "20:00:00")}};
    for (const auto &c : cash)
        RunSql(db, "insert into 日常收支 (支付方式, 金额, 时间) values (:m, :a, :time)",
               {{"m", QString::fromUtf8(c.method)}, {"a", c.amount}, {"time", c.time}});
}

// Takes 13 values in this order: sales count, sales return count, sales total, sales return total,
// purchase count, purchase return count, purchase total, purchase return total, cash income,
// non-cash income, cash expense, non-cash expense and balance. Counts get the count unit and
// amounts get the amount unit. Each value is written with QVariant::toString, so 190 becomes
// "190".
QStringList Texts(const QList<QVariant> &v)
{
    using namespace fm::mainwindow::messages;
    auto n = [](const QString &label, const QVariant &value) {
        return label + value.toString() + kCountUnit;
    };
    auto a = [](const QString &label, const QVariant &value) {
        return label + value.toString() + kAmountUnit;
    };
    return {
        n(kSalesCountLabel, v[0]),    n(kReturnCountLabel, v[1]),   a(kSalesTotalLabel, v[2]),
        a(kReturnTotalLabel, v[3]),   n(kPurchaseCountLabel, v[4]), n(kReturnCountLabel, v[5]),
        a(kPurchaseTotalLabel, v[6]), a(kReturnTotalLabel, v[7]),   a(kCashIncomeLabel, v[8]),
        a(kNonCashIncomeLabel, v[9]), a(kCashExpenseLabel, v[10]),  a(kNonCashExpenseLabel, v[11]),
        a(kBalancePrefix, v[12])};
}

void AddHeld(Connection &db, const char *state, const char *kind)
{
    // Adds one held document to 临时开单集 with the given state and document kind.
    RunSql(db, "insert into 临时开单集 (单据状态, 表类) values (:s, :k)",
           {{"s", QString::fromUtf8(state)}, {"k", QString::fromUtf8(kind)}});
}

} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void engines_data();
    void kaiGuangCaidan_data();
    void kaiGuangCaidan();
    void everyGateIsAPermissionOfTheTree();
    void pageButtonsUseTheGateOfTheirMenuItem_data();
    void pageButtonsUseTheGateOfTheirMenuItem();
    void todayFigures_data();
    void todayFigures();
    // Reuses the engine rows, so the notice test runs on every engine.
    void allocationNoticeOnlyWhenTheCountRises_data() { engines_data(); }
    void allocationNoticeOnlyWhenTheCountRises();
    void passwordChange_data();
    void passwordChange();
    void templatesRestoredOnlyWhenMissing();
    void companyInfoCreatesTheRowOnce();
};

void TstMainWindow::engines_data()
{
    test::AddEngineRows();
}

void TstMainWindow::kaiGuangCaidan_data()
{
    // permissions is the role's permission string, with each entry wrapped in %. "%%" holds only
    // the empty entry and so grants nothing.
    QTest::addColumn<QString>("permissions");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("库存查询 opens 库存查询管理") << "%库存查询%"
                                                 << "库存查询管理" << true;
    QTest::newRow("库存查询 opens 商品信息管理") << "%库存查询%"
                                                 << "商品信息管理" << true;
    QTest::newRow("商品信息管理 is not its own gate") << "%商品信息管理%"
                                                      << "商品信息管理" << false;
    QTest::newRow("统计 does not open 商品销售") << "%商品销售统计%"
                                                 << "商品销售" << false;
    // The menu caption spells 纪录 while its gate is spelled 记录. The row shows the two spellings are
    // matched.
    QTest::newRow("纪录 item gated by 记录") << "%积分兑换记录查询%"
                                             << "积分兑换纪录查询" << true;
    QTest::newRow("operator accounts") << "%操作员帐户管理%"
                                       << "操作员帐户管理" << true;
    QTest::newRow("nothing held") << "%%"
                                  << "操作员帐户管理" << false;
    // Items without a gate stay enabled even when no permission is held.
    QTest::newRow("ungated production item") << "%%"
                                             << "生产领料" << true;
    QTest::newRow("ungated top-level item") << "%%"
                                            << "考勤登记" << true;
    // 全部权限 enables 清空数据, which no other row grants.
    QTest::newRow("全部权限") << "%%%全部权限%"
                              << "清空数据" << true;
}

void TstMainWindow::kaiGuangCaidan()
{
    QFETCH(QString, permissions);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    TUserInfo user;
    user.userName = QStringLiteral("张三");
    user.rolePermissions = permissions;
    const int row = MenuRow(caption);
    // Names the caption when it is absent from the menu table, instead of testing row -1.
    QVERIFY2(row >= 0, qPrintable(caption));
    QCOMPARE(KaiGuangCaidan(user).value(row), enabled);
}

// Each non-empty menu gate must be the caption of a leaf in the permission tree. An empty
// permission means the item is ungated.
void TstMainWindow::everyGateIsAPermissionOfTheTree()
{
    QSet<QString> leaves;
    for (const PermissionNode &node : PermissionNodes()) {
        if (node.leaf)
            leaves.insert(node.caption);
    }
    for (const MenuItem &item : MenuTable())
        QVERIFY2(item.permission.isEmpty() || leaves.contains(item.permission),
                 qPrintable(item.permission));
}

void TstMainWindow::pageButtonsUseTheGateOfTheirMenuItem_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("permission");
    QTest::newRow("库存查询") << "库存查询"
                              << "库存查询";
    QTest::newRow("应收款") << "应收款"
                            << "应收款查询";
    QTest::newRow("顾客管理") << "顾客管理"
                              << "顾客信息";
    QTest::newRow("供货商管理") << "供货商管理"
                                << "供应商信息";
    QTest::newRow("日常支出") << "日常支出"
                              << "日常支出录入";
    QTest::newRow("操作员管理") << "操作员管理"
                                << "操作员帐户管理";
    QTest::newRow("登陆密码修改") << "登陆密码修改" << QString();
    QTest::newRow("基础信息设置") << "基础信息设置" << QString();
}

void TstMainWindow::pageButtonsUseTheGateOfTheirMenuItem()
{
    QFETCH(QString, button);
    QFETCH(QString, permission);
    // Stops at the first page button with the caption across all pages, so a later duplicate
    // caption is not checked. An empty expected permission means the button's target is ungated.
    for (const ModulePage &page : ModulePages()) {
        for (const PageButton &b : page.buttons) {
            if (b.caption == button) {
                QCOMPARE(PermissionFor(b.target), permission);
                return;
            }
        }
    }
    QFAIL("no such page button");
}

void TstMainWindow::todayFigures_data()
{
    QTest::addColumn<fm::db::Dialect>("dialect");
    QTest::addColumn<bool>("network");
    QTest::addColumn<bool>("dropCashBook");
    QTest::addColumn<QStringList>("texts");
    // single is the SQLite single-user result worked out in SeedDay. The front-till sale of 50 is
    // not counted there.
    const QStringList single = Texts({2, 1, 190, 20, 1, 0, 299.5, 0, 80, 40.5, 30, 12.25, 78.25});
    const QStringList zero = Texts({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    QTest::newRow("SQLite single-user") << Dialect::Sqlite << false << false << single;
    // With the cash book gone, only the last five cash figures drop to 0. The document figures
    // stay.
    QTest::newRow("cash book unreadable: its figures 0")
        << Dialect::Sqlite << false << true
        << Texts({2, 1, 190, 20, 1, 0, 299.5, 0, 0, 0, 0, 0, 0});
    // On SQLite, network mode gives zero for every figure.
    QTest::newRow("no server function: all 0") << Dialect::Sqlite << true << false << zero;
    if (!test::TestDb::Engines().contains(Dialect::Postgres))
        return;
    // The PostgreSQL rows are added only when that engine is available to the tests.
    QTest::newRow("PostgreSQL single-user") << Dialect::Postgres << false << false << single;
    // In network mode the front-till sale counts as a sale: the count is 3 and the total 190 + 50
    // = 240.
    QTest::newRow("PostgreSQL network: till sales count")
        << Dialect::Postgres << true << false
        << Texts({3, 1, 240, 20, 1, 0, 299.5, 0, 80, 40.5, 30, 12.25, 78.25});
}

void TstMainWindow::todayFigures()
{
    QFETCH(fm::db::Dialect, dialect);
    QFETCH(bool, network);
    QFETCH(bool, dropCashBook);
    QFETCH(QStringList, texts);
    Fixture f(dialect);
    // PostgreSQL needs the summary function installed before today's figures can be read.
    if (dialect == Dialect::Postgres)
        QVERIFY(RunSql(f.main(), GetHuizongFunctionStatement()).ok());
    SeedDay(f.main());
    if (dropCashBook)
        QVERIFY(RunSql(f.main(), "drop table 日常收支").ok());
    const TodayFigures figures = ReadTodayFigures(f.main(), kToday, network);
    QCOMPARE(FigureTexts(figures, QStringLiteral("0.00")), texts);
}

void TstMainWindow::allocationNoticeOnlyWhenTheCountRises()
{
    QFETCH(fm::db::Dialect, dialect);
    Fixture f(dialect);
    // Of the two unallocated held documents only the sales one counts, giving an unallocated count
    // of 1. The allocated sales document gives an allocated count of 1.
    AddHeld(f.main(), "未配货", "销售单");
    AddHeld(f.main(), "未配货", "采购单");
    AddHeld(f.main(), "已配货", "销售单");
    AllocationWatch watch;
    auto observe = [&] {
        const auto counts = CountAllocations(f.main());
        // A failed count reports no rise, so a read error never raises the notice.
        return counts ? watch.observe(counts->unallocated) : false;
    };
    const auto first = CountAllocations(f.main());
    QVERIFY(first);
    QCOMPARE(first->unallocated, 1);
    QCOMPARE(first->allocated, 1);
    QCOMPARE(msg::UnallocatedCount(first->unallocated), QStringLiteral("未配货单数:1 单"));
    // The first count only sets the reference, so no notice is raised even though the count is 1.
    QVERIFY(!watch.observe(first->unallocated)); // the first count sets the reference only

    AddHeld(f.main(), "未配货", "销售单");
    QVERIFY(observe());
    QVERIFY(!observe()); // unchanged
    RunSql(f.main(), "delete from 临时开单集 where 单据状态 = '未配货'");
    // Falling to 0 lowers the reference, so the next single held document counts as a rise and
    // raises the notice again.
    QVERIFY(!observe()); // fell to 0
    AddHeld(f.main(), "未配货", "销售单");
    QVERIFY(observe()); // rose again from the lower count
}

void TstMainWindow::passwordChange_data()
{
    // Answers are consumed one per input prompt, in order. std::nullopt stands for a cancelled
    // prompt.
    QTest::addColumn<QList<std::optional<QString>>>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("changed");
    using Answers = QList<std::optional<QString>>;
    const QString none;
    QTest::newRow("cancelled") << Answers{std::nullopt} << none << none << false;
    // An empty new password ends the change after two prompts, with no message.
    QTest::newRow("empty new password") << Answers{"old1", ""} << none << none << false;
    QTest::newRow("mismatch") << Answers{"old1", "new1", "new2"} << msg::kPasswordMismatch
                              << msg::kPasswordMismatchCaption << false;
    QTest::newRow("wrong old password") << Answers{"bad", "new1", "new1"} << msg::kWrongOldPassword
                                        << msg::kPasswordCaption << false;
    QTest::newRow("success") << Answers{"old1", "new1", "new1"} << msg::kPasswordChanged
                             << msg::kPasswordCaption << true;
}

void TstMainWindow::passwordChange()
{
    QFETCH(QList<std::optional<QString>>, answers);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(bool, changed);
    Fixture f;
    // Both operators start with the same old digest. Checking the second one shows that only the
    // row bound to the login changes.
    for (const QString &login : {kLogin, QStringLiteral("other")})
        RunSql(f.main(), "insert into 操作员 (用户名, 密码) values (:l, :p)",
               {{"l", login}, {"p", Md5Hex("old1")}});
    for (const auto &answer : answers)
        f.prompter.answerInput(answer);

    QCOMPARE(ChangeOwnPassword(f.session), changed);

    QList<QString> prompts;
    for (const auto &entry : f.prompter.entries()) {
        if (entry.kind == test::RecordingPrompter::Kind::Input) {
            QCOMPARE(entry.caption, msg::kPasswordCaption);
            prompts.append(entry.text);
        }
    }
    const QStringList allPrompts{msg::kOldPasswordPrompt, msg::kNewPasswordPrompt,
                                 msg::kRepeatPasswordPrompt};
    // One prompt per answer, so cancelling at the first prompt leaves only the old-password prompt
    // recorded.
    QCOMPARE(prompts, allPrompts.mid(0, answers.size()));
    if (message.isEmpty()) {
        QVERIFY(f.prompter.messages().isEmpty());
    } else {
        QCOMPARE(f.prompter.messages(), QStringList{message});
        // The message is the last prompter entry, so its caption is the one checked.
        QCOMPARE(f.prompter.entries().last().caption, caption);
    }
    const QString expected = Md5Hex(changed ? "new1" : "old1");
    QCOMPARE(f.scalar("select 密码 from 操作员 where 用户名 = :l", {{"l", kLogin}}).toString(),
             expected);
    QCOMPARE(f.scalar("select 密码 from 操作员 where 用户名 = 'other'").toString(), Md5Hex("old1"));
    // On success the session's stored digest follows the new one.
    if (changed)
        QCOMPARE(f.session.user.passwordDigest, expected);
}

// RestorePrintTemplates copies .prt files from print/bak into print when they are missing there,
// and returns the names it restored.
void TstMainWindow::templatesRestoredOnlyWhenMissing()
{
    QTemporaryDir home;
    const QDir print(home.filePath("print"));
    QVERIFY(print.mkpath("bak"));
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(print.filePath("bak/销售出库单.prt"), "backup");
    write(print.filePath("bak/采购入库单.prt"), "backup");
    write(print.filePath("bak/notes.txt"), "x");
    // An existing template must keep its own content ("mine") and not be overwritten by the
    // backup.
    write(print.filePath("销售出库单.prt"), "mine");

    QCOMPARE(RestorePrintTemplates(home.path()), QStringList{"采购入库单.prt"});

    QFile own(print.filePath("销售出库单.prt"));
    QVERIFY(own.open(QIODevice::ReadOnly));
    QCOMPARE(own.readAll(), QByteArray("mine"));
    QVERIFY(print.exists("采购入库单.prt"));
    // Non-.prt files in bak are not copied.
    QVERIFY(!print.exists("notes.txt"));
}

void TstMainWindow::companyInfoCreatesTheRowOnce()
{
    Fixture f;
    // A missing name and kCompanyNamePlaceholder2 both count as no company name. The 系统设置 table
    // starts empty.
    QVERIFY(CompanyNameMissing(f.session.company));
    f.session.company.companyName = msg::kCompanyNamePlaceholder2;
    QVERIFY(CompanyNameMissing(f.session.company));
    QCOMPARE(f.scalar("select count(*) from 系统设置").toInt(), 0);
    TGongSiInfo company;
    // Saving twice must update the single row created the first time, not add a second row.
    // Storing a phone number that contains a quote checks that the value is bound.
    for (const char *name : {"第一店", "第二店"}) {
        company.companyName = QString::fromUtf8(name);
        company.phone = kLogin;
        QVERIFY(SaveCompanyInfo(f.session, company));
    }
    QCOMPARE(f.scalar("select count(*) from 系统设置").toInt(), 1);
    QCOMPARE(f.scalar("select 公司名称 from 系统设置").toString(), QStringLiteral("第二店"));
    QCOMPARE(f.scalar("select 公司电话 from 系统设置").toString(), kLogin);
    // The session's company data follows the last save.
    QCOMPARE(f.session.company.companyName, QStringLiteral("第二店"));
    QVERIFY(!CompanyNameMissing(f.session.company));
}

QTEST_GUILESS_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
