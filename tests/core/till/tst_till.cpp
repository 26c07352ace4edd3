/*
 * Drives the till end to end against SQLite and PostgreSQL databases built by the Shop fixture. It
 * covers goods lookup by code, barcode, initials, batch, scale label and combination barcode, then
 * pricing and discounts, held and resumed sales, cash and member-card settlement, points, receipt
 * templates and printing, the cash drawer, the customer display and the terminal settings. Each
 * test builds a fresh Shop, whose fixed clock makes sale numbers predictable, then calls a
 * TillSession or a free function and checks the rows left in the main, member and print databases.
 * CapturingPrinter and RecordingSink collect what the receipt printer, drawer and display receive,
 * so the output can be compared exactly.
 */
#include "core/common/checksums.h"
#include "core/common/gbk.h"
#include "core/common/passworddigest.h"
#include "core/db/upgrade.h"
#include "core/till/countersale.h"
#include "core/till/display.h"
#include "core/till/keys.h"
#include "core/till/lookup.h"
#include "core/till/messages.h"
#include "core/till/pricing.h"
#include "core/till/receipt.h"
#include "core/till/terminalsettings.h"
#include "core/till/tillsession.h"
#include "postingfixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using namespace fm::till;
using fm::db::Dialect;

namespace {

// A shop with goods for every kind of entry: codes, a barcode, pinyin initials, a batch,
// a five-digit code for the scale, colour and size codes, and a price strategy.
struct Shop : test::PostingFixture
{
    // Builds the shop on the fixture's databases for the given engine; every test starts from this
    // state and changes only what it checks.
    explicit Shop(Dialect dialect)
        : PostingFixture(dialect)
    {
        // The elapsed part of the clock always returns 0, so the session's time stays at the base
        // set next and the first sale number comes from that base alone (see saleNumbers).
        session.clock = SessionClock([] { return qint64(0); });
        session.clock.setBase(QDateTime(QDate(2026, 12, 13), QTime(9, 30, 15)));
        // Two warehouses are listed; saleNumbers shows that a new till starts in the last one
        // listed, so tests that care about stock set 主仓库 themselves.
        exec(main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', '主仓库')");
        exec(main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', '二号仓')");
        // The numbers after the initials are the 销售价, 批发价 and 特价 prices; only 苹果 has a barcode,
        // and 香蕉's five-digit code is the one the scale labels in lookup carry.
        goods("苹果", "1001", "6901234567892", "PG", 10, 8, 7);
        goods("香蕉", "12345", "", "XJ", 5, 4, 4);
        goods("衬衫", "CS01", "", "CS", 100, 90, 80);
        goods("牛奶", "2001", "", "NN", 6, 5.5, 5);
        goods("白菜", "3001", "", "BC", 0, 0, 0);
        // 牛奶 is priced by strategy and kept out of the customer's discount: walk-ins pay 1 × 销售价 =
        // 6 and members 0.9 × 特价 = 4.5, as pricing checks.
        exec(main(),
             "update 商品基本信息 set 启用价格策略 = :t, 普客售价 = '销售价', 普客折扣 = "
             "1, 会员售价 = '特价', 会员折扣 = 0.9, 参与折扣 = :f where 名称 = '牛奶'",
             {{"t", true}, {"f", false}});
        exec(main(), "update 商品基本信息 set 编码 = '23456' where 名称 = '白菜'");
        addStock("苹果", 100);
        addStock("香蕉", 50);
        // 衬衫 is stocked only in 二号仓, which lookupRules relies on when it limits lookup to the own
        // warehouse.
        addStock("衬衫", 10, "二号仓");
        addStock("牛奶", 20);
        // This batch number gives the batch cases in lookup and substringIndexFindsTheScanRows a
        // stock row to match.
        exec(main(), "update 商品库 set 批号 = 'B2026-7' where 名称 = '牛奶'");
        // Colour 01 and size 02 make CS010102 (colour first) or CS010201 (size first) resolve to
        // 衬衫.
        exec(main(), "insert into 常用对象 (对象类型, 名称, 内容) values ('颜色编码', '红', '01')");
        exec(main(), "insert into 常用对象 (对象类型, 名称, 内容) values ('尺码编码', 'L', '02')");
        // Gold members get 0.8. 银卡 has no row, so 小李 falls back to the counter rate set at the end
        // of the constructor.
        exec(main(),
             "insert into 常用对象 (对象类型, 名称, 内容) values ('会员类型', '金卡', '0.8')");
        // 老王 stores a balance of -50.5 and 120 points and has no consumption password; 老张's
        // password is kept in clear until consumptionPassword turns it into a digest.
        customer("老王", "金卡", -50.5, 120, "M001", "");
        customer("小李", "银卡", 0, 0, "M002", "");
        customer("老张", "金卡", 0, 0, "M003", "abc");
        exec(main(), "insert into 对象管理 (对象类型, 名称) values ('顾客业务员', '小刘')");
        // The counter rate applies to walk-ins and to members whose type has no discount: 苹果 at 10
        // is entered at 9.5.
        session.settings.counterDiscountRate = QStringLiteral("0.95");
    }

    // Adds the goods through the fixture, then sets its codes and its three prices and lets it
    // take the customer's discount.
    void goods(const char *name, const char *code, const char *barcode, const char *initials,
               double sale, double wholesale, double special)
    {
        addGoods(QString::fromUtf8(name));
        exec(main(),
             "update 商品基本信息 set 编码 = :c, 条形码 = :b, 简码 = :i, 销售价 = :s, 批发价 = :w, "
             "特价 = :p, 参与折扣 = :d where 名称 = :n",
             {{"c", QString::fromUtf8(code)},
              {"b", QString::fromUtf8(barcode)},
              {"i", QString::fromUtf8(initials)},
              {"s", sale},
              {"w", wholesale},
              {"p", special},
              {"d", true},
              {"n", QString::fromUtf8(name)}});
    }

    // Inserts a customer through the member connection, so tests that call separateMembers insert
    // their customers again afterwards.
    void customer(const char *name, const char *type, double balance, double points,
                  const char *memberNumber, const char *password)
    {
        exec(member(),
             "insert into 对象管理 (对象类型, 名称, 会员类型, 结余, 积分, 会员号, 联系人, 密码) "
             "values ('顾客', :n, :t, :b, :p, :m, '联系人', :pw)",
             {{"n", QString::fromUtf8(name)},
              {"t", QString::fromUtf8(type)},
              {"b", balance},
              {"p", points},
              {"m", QString::fromUtf8(memberNumber)},
              {"pw", QString::fromUtf8(password)}});
    }

    // Receipts print after every settlement.
    void autoPrint()
    {
        // Clears the workstation settings first so that exactly one 前台设置 row, with automatic
        // printing on, is there to be read.
        exec(print(), "delete from 前台设置");
        exec(print(), "insert into 前台设置 (标题1, 自动打印) values ('一号店', :a)",
             {{"a", true}});
    }

    // A till on the shop's databases; a second one is the till after a restart.
    std::unique_ptr<TillSession> till() { return std::make_unique<TillSession>(session); }

    // Reads one cell of the sale in progress as a double, for comparing prices and quantities.
    double lineValue(TillSession &till, int row, const char *column)
    {
        return till.lines().value(row, QString::fromUtf8(column)).toDouble();
    }

    // Looks the entry up and enters the first row found. The result is false when nothing was
    // entered, as for the unknown 西瓜 in refusals.
    bool scan(TillSession &till, const QString &entry)
    {
        till.lookup(entry);
        return till.enter(0);
    }
};

// Collects the 名称 of each row in the order the lookup returned them, for comparing with a
// comma-joined list.
QStringList Names(const LookupResult &result)
{
    QStringList names;
    for (int row = 0; row < result.rows.rows.size(); ++row)
        names.append(result.rows.value(row, QStringLiteral("名称")).toString());
    return names;
}

// The lines a receipt printer got, each with the font it was printed in.
class CapturingPrinter final : public TextPrinter
{
public:
    // The printer always reports itself present and always accepts a job, so only printLine and
    // end can fail.
    bool available() const override { return true; }
    bool begin(const QString &) override { return true; }
    // Formats the font as family, size and an optional " bold", for example 黑体 14 bold; printLine
    // records it.
    void setFont(const QString &family, int pointSize, bool bold) override
    {
        m_font = QStringLiteral("%1 %2%3").arg(family).arg(pointSize).arg(bold ? " bold" : "");
    }
    // When failing is set, nothing is recorded and false goes back to the caller; the
    // printer-failure test relies on this to make a settlement roll back.
    bool printLine(const QString &text) override
    {
        if (failing)
            return false;
        lines.append(text);
        // A font is added only when it differs from the last one recorded, so receiptDirectives
        // sees one entry per run of lines.
        if (fonts.isEmpty() || fonts.last() != m_font)
            fonts.append(m_font);
        return true;
    }
    // Ends successfully unless failing is set.
    bool end() override { return !failing; }

    bool failing = false;
    QStringList lines;
    QStringList fonts; // each font once per run of lines printed in it

private:
    QString m_font;
};

// Appends every write to a buffer owned by the caller. With works set to false it keeps nothing
// and returns false, which the till reports as a disconnected display.
class RecordingSink final : public ByteSink
{
public:
    // The buffer is not owned, so it must outlive the sink.
    explicit RecordingSink(QByteArray *written, bool works = true)
        : m_written(written)
        , m_works(works)
    {}
    bool write(const QByteArray &bytes) override
    {
        if (m_works)
            m_written->append(bytes);
        return m_works;
    }

private:
    QByteArray *m_written;
    bool m_works;
};

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name.
class TestTill : public QObject
{
    Q_OBJECT

private slots:
    // Each case runs once for each engine that TestDb lists.
    void lookup_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("output"); // 条码秤输出类型
        QTest::addColumn<int>("layout");     // combination barcodes
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("quantity");
        struct Case
        {
            const char *tag, *entry, *output;
            int layout;
            const char *found, *quantity;
        };
        // Scale cases use prefix 25, five code digits and ratio 100. The label 251234501250 splits
        // into 25, code 12345 and 01250; a weight label gives 1250 / 100 = 12.5, and an amount
        // label gives 12.5 / 5 (香蕉's price) = 2.5. Eleven digits are too few to find anything.
        static const Case cases[] = {
            {"code", "1001", "重量", 0, "苹果", "1"},
            {"barcode", "6901234567892", "重量", 0, "苹果", "1"},
            {"name part", "果", "重量", 0, "苹果", "1"},
            {"pinyin initials, any case", "nn", "重量", 0, "牛奶", "1"},
            {"batch part", "2026-", "重量", 0, "牛奶", "1"},
            {"code part finds several", "00", "重量", 0, "牛奶,苹果", "1"},
            {"weight label", "251234501250", "重量", 0, "香蕉", "12.5000000"},
            {"weight label with extra digits", "2512345012509", "重量", 0, "香蕉", "12.5000000"},
            {"label one digit short", "25123450125", "重量", 0, "", ""},
            {"amount label", "251234501250", "金额", 0, "香蕉", "2.5"},
            {"amount label of a goods priced 0", "252345601250", "金额", 0, "", ""},
            {"combination, colour first", "CS010102", "重量", 0, "衬衫", "1"},
            {"combination, size first", "CS010201", "重量", 1, "衬衫", "1"},
            {"combination with an unknown code", "CS010103", "重量", 0, "", ""},
            {"nothing", "西瓜", "重量", 0, "", ""},
        };
        for (const Dialect dialect : test::TestDb::Engines()) {
            // The tag names the engine so failures on SQLite and PostgreSQL can be told apart.
            const QByteArray engine = dialect == Dialect::Sqlite ? "SQLite: " : "PostgreSQL: ";
            for (const Case &c : cases)
                QTest::newRow(engine + c.tag)
                    << dialect << QString::fromUtf8(c.entry) << QString::fromUtf8(c.output)
                    << c.layout << QString::fromUtf8(c.found) << QString::fromUtf8(c.quantity);
        }
    }

    // What an entry finds and the quantity it enters with.
    void lookup()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, entry);
        QFETCH(QString, output);
        QFETCH(int, layout);
        QFETCH(QString, found);
        QFETCH(QString, quantity);
        Shop shop(dialect);
        LookupSettings settings;
        // Labels start with 25, carry a five-digit code and have their value divided by 100; only
        // the output type varies between cases.
        settings.scale = {QStringLiteral("25"), 5, output, 100};
        settings.barcodeLayout = layout;
        // Lookup runs in 主仓库, where every goods except 衬衫 is stocked.
        const LookupResult result = LookupGoods(shop.session, settings, entry, "主仓库");
        QCOMPARE(Names(result).join(u','), found);
        // Only the first row's quantity is compared; cases that find nothing expect an empty one.
        QCOMPARE(result.quantities.value(0), quantity);
    }

    // The rows found through the trigram indexes are those of the plain scan, case
    // included, for texts of two characters and more; the indexes follow inserts, updates
    // and deletes of goods and stock rows.
    void substringIndexFindsTheScanRows()
    {
        // The goods and stock rows are renamed with mixed case and an underscore, so the case rule
        // and like wildcards are tested on both tables. Adding 黑酱油 and deleting 香蕉 make the
        // indexes follow an insert and a delete.
        Shop shop(Dialect::Sqlite);
        shop.exec(shop.main(), "update 商品基本信息 set 名称 = 'Apple_Juice' where 名称 = '苹果'");
        shop.exec(shop.main(), "update 商品库 set 名称 = 'Apple_Juice' where 名称 = '苹果'");
        shop.addGoods("黑酱油");
        shop.exec(shop.main(), "delete from 商品基本信息 where 名称 = '香蕉'");
        LookupSettings settings;
        for (const QString text : {"ap", "APPLE", "B2026", "026-", "20", "Juice", "酱油", "黑酱油",
                                   "蕉", "XJ", "e\"", "-7"}) {
            // Both statements bind the same like pattern and raw text; the indexed statement also
            // takes the parameters that SubstringIndexParams returns.
            db::Params params{{"like", u'%' + text + u'%'}, {"text", text}};
            const auto scan =
                db::QueryRows(shop.main(), LookupStatement(settings, false, false), params);
            QVERIFY(scan);
            const std::optional<QVariantMap> index = SubstringIndexParams(shop.main(), text);
            // Only texts of two characters or more get index parameters; the others skip the
            // indexed comparison.
            QCOMPARE(index.has_value(), text.size() >= 2);
            if (!index)
                continue;
            params.insert(*index);
            const auto indexed =
                db::QueryRows(shop.main(), LookupStatement(settings, false, true), params);
            QVERIFY(indexed);
            // The rows must match exactly, order included.
            QCOMPARE(indexed->rows, scan->rows);
        }
        // Texts the index cannot serve (like wildcards, one character) scan.
        QVERIFY(!SubstringIndexParams(shop.main(), "e_j"));
        // These texts still find Apple_Juice through the plain scan, where the % and _ inside them
        // act as like wildcards within the %text% pattern.
        for (const QString text : {"ple%jui", "a_p", "e_", "J"})
            QCOMPARE(Names(LookupGoods(shop.session, settings, text, "")),
                     QStringList{"Apple_Juice"});
    }

    // Mends: an empty prefix makes no scale labels; a ratio of 0 finds nothing; with only
    // the own warehouse, combination barcodes look in that warehouse.
    void lookupRules()
    {
        Shop shop(Dialect::Sqlite);
        LookupSettings settings;
        // An empty prefix turns scale labels off, so 1001 is found as an ordinary code.
        settings.scale = {QString(), 5, QStringLiteral("重量"), 100};
        QCOMPARE(Names(LookupGoods(shop.session, settings, "1001", "主仓库")), QStringList{"苹果"});
        // With a ratio of 0 the label's value cannot be scaled, so the label finds nothing.
        settings.scale = {QStringLiteral("25"), 5, QStringLiteral("重量"), 0};
        QVERIFY(LookupGoods(shop.session, settings, "251234501250", "主仓库").rows.rows.isEmpty());

        // With ownWarehouseOnly set, the combination barcode resolves only in the warehouse
        // passed, and 苹果, stocked in 主仓库, is not found from 二号仓.
        settings.ownWarehouseOnly = true;
        QCOMPARE(Names(LookupGoods(shop.session, settings, "CS010102", "二号仓")),
                 QStringList{"衬衫"});
        QVERIFY(LookupGoods(shop.session, settings, "CS010102", "主仓库").rows.rows.isEmpty());
        QVERIFY(LookupGoods(shop.session, settings, "苹果", "二号仓").rows.rows.isEmpty());
        settings.ownWarehouseOnly = false;
        // inStockOnly hides goods whose stock in the warehouse is 0.
        settings.inStockOnly = true;
        shop.exec(shop.main(), "update 商品库 set 库存数量 = 0 where 名称 = '苹果'");
        QVERIFY(LookupGoods(shop.session, settings, "苹果", "主仓库").rows.rows.isEmpty());

        // The till reads the scale columns of the workstation: empty code digits are five.
        shop.exec(shop.print(), "insert into 前台设置 (条码秤识别码, 商品编码位数, 条码秤输出类型) "
                                "values ('28', null, '金额')");
        const LookupSettings read = ReadLookupSettings(shop.session);
        QCOMPARE(read.scale.prefix, QStringLiteral("28"));
        QCOMPARE(read.scale.codeDigits, 5);
        QCOMPARE(read.scale.output, QStringLiteral("金额"));
    }

    // A goods found only in the reference library is entered like any other.
    void referenceLibrary()
    {
        Shop shop(Dialect::Sqlite);
        // The reference library is a separate SQLite database given its own tables; 矿泉水 exists
        // only there, under a 13-digit code.
        shop.session.connections.reference =
            shop.testDb.open(Dialect::Sqlite, QStringLiteral("reference"));
        db::EnsureTables(*shop.session.connections.reference, db::Database::Reference);
        shop.exec(*shop.session.connections.reference,
                  "insert into 商品基本信息 (编码, 名称, 单位, 销售价) values ('6900000000017', "
                  "'矿泉水', '瓶', 2)");
        auto till = shop.till();
        const LookupResult &result = till->lookup("6900000000017");
        // fromReference marks that the row came from the library and not from the shop's goods.
        QVERIFY(result.fromReference);
        QVERIFY(till->enter(0));
        QCOMPARE(till->lines().value(0, "名称").toString(), QStringLiteral("矿泉水"));
        QCOMPARE(shop.lineValue(*till, 0, "单价"), 2.0); // takes no discount
    }

    // The rows come from the fixture: an engine, and whether members are kept in their own
    // database.
    void pricing_data() { test::AddEngineAndMemberRows(); }

    // Walk-in and member prices: the default price times the customer's discount for goods
    // that take it, the strategy's prices for goods with one; gifts and prices set by hand
    // stay when the customer changes.
    void pricing()
    {
        QFETCH(Dialect, dialect);
        QFETCH(bool, separateMembers);
        Shop shop(dialect);
        if (separateMembers) {
            // separateMembers changes where the member connection points, so 老王 is inserted again
            // there.
            shop.separateMembers();
            shop.customer("老王", "金卡", -50.5, 120, "M001", "");
        }
        // Without this permission changePrice, discountLine and discountAll are refused (see
        // refusals).
        shop.grant("销售时允许修改售价");
        auto till = shop.till();
        QVERIFY(shop.scan(*till, "苹果"));
        QVERIFY(shop.scan(*till, "牛奶"));
        QVERIFY(shop.scan(*till, "香蕉"));
        // A second scan of 苹果 raises the first line's quantity to 2 instead of adding a line.
        QVERIFY(shop.scan(*till, "苹果")); // the same line again
        QCOMPARE(till->lines().rows.size(), 3);
        QCOMPARE(shop.lineValue(*till, 0, "数量"), 2.0);
        QCOMPARE(shop.lineValue(*till, 0, "单价"), 10 * 0.95);
        QCOMPARE(shop.lineValue(*till, 1, "单价"), 6.0); // 普客: 1 × 销售价, no discount
        QCOMPARE(shop.lineValue(*till, 0, "原价"), 10.0);

        // makeGift asks for confirmation, so the prompter is given a yes before the call.
        shop.prompter.answerAsk(true);
        QVERIFY(till->makeGift(2));
        // discountLine takes the rate typed in: 0.85 × the 原价 of 10 gives 8.5.
        shop.prompter.answerInput(QStringLiteral("0.85"));
        QVERIFY(till->discountLine(0));
        QCOMPARE(shop.lineValue(*till, 0, "单价"), 8.5);

        // For 老王 the rate becomes 0.8. The due total is 2 × 8.5 + 4.5 + 0 = 21.5, and the list
        // total is 2 × 10 + 6 + 5 = 31.
        till->setCustomer("老王");
        QCOMPARE(till->discount(), QStringLiteral("0.8"));
        QCOMPARE(shop.lineValue(*till, 0, "单价"), 8.5);     // 调价 stays
        QCOMPARE(shop.lineValue(*till, 1, "单价"), 0.9 * 5); // 会员: 0.9 × 特价
        QCOMPARE(shop.lineValue(*till, 2, "单价"), 0.0);     // 赠品 stays
        QCOMPARE(till->dueTotal(), QStringLiteral("21.5"));
        QCOMPARE(till->listTotal(), QStringLiteral("31"));

        // The whole-bill rate applies to the 原价 of every line except the gift, and it also
        // overrides 牛奶's strategy: 0.9 × 6 = 5.4.
        shop.prompter.answerInput(QStringLiteral("0.9"));
        QVERIFY(till->discountAll());
        QCOMPARE(till->discount(), QStringLiteral("0.9"));
        QCOMPARE(shop.lineValue(*till, 0, "单价"), 9.0);
        QCOMPARE(shop.lineValue(*till, 1, "单价"), 0.9 * 6);
        QCOMPARE(shop.lineValue(*till, 2, "单价"), 0.0);
        till->setCustomer(keys::kWalkInCustomer);
        QCOMPARE(shop.lineValue(*till, 1, "单价"), 0.9 * 6); // set by the whole-bill discount
    }

    // A unit change takes the unit's prices and caches them for re-pricing; a unit without a
    // row keeps the prices and says so.
    void unitChange()
    {
        Shop shop(Dialect::Sqlite);
        // The 箱 unit has its own prices, so a line switched to it is priced from this row: 90 ×
        // 0.95 = 85.5.
        shop.exec(shop.main(),
                  "insert into 商品单位 (商品名称, 单位名称, 比率, 销售价, 特价, 批发价) values "
                  "('苹果', '箱', 10, 90, 70, 80)");
        auto till = shop.till();
        QVERIFY(shop.scan(*till, "苹果"));
        QVERIFY(till->unitChoices(0).contains("箱"));
        // The third argument is the new quantity, given as text.
        QVERIFY(till->changeUnit(0, "箱", "2"));
        QCOMPARE(till->lines().value(0, "单位").toString(), QStringLiteral("箱"));
        QCOMPARE(shop.lineValue(*till, 0, "单价"), 90 * 0.95);
        QCOMPARE(shop.lineValue(*till, 0, "数量"), 2.0);
        // 包 has no 商品单位 row, so the quantity changes to 3 but the 箱 price of 85.5 stays.
        QVERIFY(till->changeUnit(0, "包", "3"));
        QCOMPARE(shop.prompter.messages().last(), msg::kUnitPriceMissing);
        QCOMPARE(shop.lineValue(*till, 0, "数量"), 3.0);
        QCOMPARE(shop.lineValue(*till, 0, "单价"), 90 * 0.95);
    }

    void refusals()
    {
        Shop shop(Dialect::Sqlite);
        auto till = shop.till();
        // Only pricing grants the price permission; here every price change is refused with the
        // same message.
        till->setWarehouse("主仓库");
        QVERIFY(shop.scan(*till, "苹果"));
        const QString refusal =
            QStringLiteral("对不起，您的权限不够，使用本功能必须要有“销售时允许修改售价”的权限！");
        QVERIFY(!till->changePrice(0, "1"));
        QVERIFY(!till->discountLine(0));
        QVERIFY(!till->discountAll());
        QCOMPARE(shop.prompter.messages(), QStringList(3, refusal));
        QCOMPARE(shop.prompter.entries().first().caption, QStringLiteral("无操作权限"));
        // 10 × 0.95, untouched by the refused calls.
        QCOMPARE(shop.lineValue(*till, 0, "单价"), 9.5);

        shop.prompter.clear();
        // The quantity must parse as a number, so 两个 is refused.
        QVERIFY(!till->changeQuantity(0, "两个"));
        QVERIFY(!till->checkDrawerPassword("wrong"));
        QCOMPARE(shop.prompter.messages(),
                 (QStringList{msg::kQuantityInvalid, msg::kWrongDrawerPassword}));

        // These refusals go out through the message signal instead of the prompter, and the spy
        // counts them.
        QSignalSpy messages(till.get(), &TillSession::message);
        till->lookup("西瓜");
        QVERIFY(!till->enter(0));
        QVERIFY(till->customerOfMemberNumber("M999").isEmpty());
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0][0].toString(), QStringLiteral("在当前仓库“主仓库”未找到相关商品！"));
        QCOMPARE(messages[1][0].toString(), QStringLiteral("会员号 “M999”未找到！   "));
    }

    void memberInfo_data() { test::AddEngineAndMemberRows(); }

    void memberInfo()
    {
        QFETCH(Dialect, dialect);
        QFETCH(bool, separateMembers);
        Shop shop(dialect);
        if (separateMembers) {
            shop.separateMembers();
            shop.customer("老王", "金卡", -50.5, 120, "M001", "");
            shop.customer("小李", "银卡", 0, 0, "M002", "");
        }
        // balance shows the stored -50.5 as 50.5; discount comes from the 金卡 type row.
        const MemberInfo member = LoadMemberInfo(shop.session, "老王");
        QCOMPARE(member.balance, QStringLiteral("50.5"));
        QCOMPARE(member.points, QStringLiteral("120"));
        QCOMPARE(member.discount, QStringLiteral("0.8"));
        QCOMPARE(member.memberNumber, QStringLiteral("M001"));
        QCOMPARE(member.memberType, QStringLiteral("金卡"));
        // A member type without a discount row, and the walk-in customer: the default.
        QCOMPARE(LoadMemberInfo(shop.session, "小李").discount, QStringLiteral("0.95"));
        // The walk-in customer has no member row: the balance is 0, there is no member number, and
        // the counter rate applies.
        const MemberInfo walkIn = LoadMemberInfo(shop.session, keys::kWalkInCustomer);
        QCOMPARE(walkIn.discount, QStringLiteral("0.95"));
        QCOMPARE(walkIn.balance, QStringLiteral("0"));
        QCOMPARE(walkIn.memberNumber, QString());
    }

    // A consumption password kept in clear is accepted once and replaced by its digest; a
    // digest accepts only its password.
    void consumptionPassword()
    {
        Shop shop(Dialect::Sqlite);
        auto till = shop.till();
        // 老王's password is empty, so none is asked for.
        QVERIFY(!till->needsConsumptionPassword("老王"));
        QVERIFY(till->needsConsumptionPassword("老张"));
        QVERIFY(!till->checkConsumptionPassword("老张", "abd"));
        QCOMPARE(shop.prompter.messages(), QStringList{msg::kWrongConsumptionPassword});
        // The right password in clear passes, and the same call replaces the stored value with a
        // digest.
        QVERIFY(till->checkConsumptionPassword("老张", "abc"));
        const QString stored =
            shop.scalar(shop.member(), "select 密码 from 对象管理 where 名称 = '老张'").toString();
        QVERIFY(IsPasswordDigest(stored));
        QVERIFY(!stored.contains("abc"));
        // The password still matches the digest, but the digest text itself does not pass.
        QVERIFY(till->checkConsumptionPassword("老张", "abc"));
        QVERIFY(!till->checkConsumptionPassword("老张", stored));
        QVERIFY(MakePasswordDigest("abc") != stored); // salted
        // A digest of the wrong shape matches no password.
        QVERIFY(!MatchesPasswordDigest("pbkdf2-sha256$x$$", "abc"));
    }

    void saleNumbers_data() { test::AddEngineRows(); }

    // "P-" and the time; a number taken by a posted or a held sale moves on by a second.
    void saleNumbers()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        // One number is taken by a posted sale and the next by a held one; they are the base time
        // and one second after it, so the till moves on to the second after that.
        shop.exec(shop.main(), "insert into 出入库集 (单据号, 单据类型) values ('P-261213093015', "
                               "'前台销售单')");
        shop.exec(shop.main(), "insert into 临时开单集 (表类, 单号) values ('前台销售单', "
                               "'P-261213093016')");
        auto till = shop.till();
        QCOMPARE(till->number(), QStringLiteral("P-261213093017"));
        QCOMPARE(till->customer(), keys::kWalkInCustomer);
        QCOMPARE(till->discount(), QStringLiteral("0.95"));
        QCOMPARE(till->warehouse(), QStringLiteral("二号仓")); // the last listed
        QCOMPARE(till->salesmen(), QStringList{"小刘"});
        // The terminal number is derived from the session's terminal identifier; the input
        // 123456789 gives a fixed eight-digit hex value.
        QCOMPARE(till->terminalNumber(), TerminalNumber(shop.session.terminalIdentifier));
        QCOMPARE(TerminalNumber("123456789"), QStringLiteral("CBF43926"));
    }

    void resumeAndRecall_data() { test::AddEngineRows(); }

    // The sale survives a restart with its customer and prices; recalling a held sale drops
    // the sale in progress without asking, and the held copy stays until settled.
    void resumeAndRecall()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        // The sale is built in 主仓库 for 老王 and then held; holding starts a fresh walk-in sale under
        // a new number.
        auto till = shop.till();
        till->setWarehouse("主仓库");
        QVERIFY(shop.scan(*till, "苹果"));
        QVERIFY(shop.scan(*till, "牛奶"));
        till->setCustomer("老王");
        const QString held = till->number();
        QVERIFY(till->hold());
        QVERIFY(till->lines().rows.isEmpty());
        QVERIFY(till->number() != held);
        QCOMPARE(till->customer(), keys::kWalkInCustomer);

        QVERIFY(shop.scan(*till, "香蕉"));
        const QString current = till->number();
        // Destroying the till and making another on the same session works as a restart: the sale
        // that was not held comes back from the print database.
        till.reset();
        till = shop.till(); // a restart
        QCOMPARE(till->number(), current);
        QCOMPARE(till->lines().rows.size(), 1);
        // 5 × 0.95 = 4.75, the walk-in price, kept.
        QCOMPARE(shop.lineValue(*till, 0, "单价"), 5 * 0.95);

        // Recalling discards the banana sale without a prompt. Its rows leave 临时数据表, while the
        // held copy of the recalled sale stays in 临时开单集.
        QVERIFY(till->recall(held));
        QCOMPARE(shop.prompter.messages(), QStringList{});
        QCOMPARE(till->number(), held);
        QCOMPARE(till->customer(), QStringLiteral("老王"));
        QCOMPARE(till->member().points, QStringLiteral("120"));
        QCOMPARE(till->lines().rows.size(), 2);
        // 老王's 0.8 applies again: 10 × 0.8 = 8.
        QCOMPARE(shop.lineValue(*till, 0, "单价"), 10 * 0.8);
        QCOMPARE(shop.count(shop.print(), "临时数据表", "单号 = :n", {{"n", current}}), 0);
        QCOMPARE(shop.count(shop.main(), "临时开单集", "单号 = :n", {{"n", held}}), 1);

        // Held again after a restart, the recalled sale replaces its held copy.
        till.reset();
        till = shop.till();
        // After this restart the recalled sale resumes with its two lines, and the banana makes
        // three. Holding then replaces the single held entry, giving three rows under the held
        // number.
        QVERIFY(shop.scan(*till, "香蕉"));
        QVERIFY(till->hold());
        QCOMPARE(shop.count(shop.main(), "临时开单集", "表类 = '前台销售单'"), 1);
        QCOMPARE(shop.count(shop.main(), "临时数据表", "单号 = :n", {{"n", held}}), 3);

        // A new sale whose number another till has held meanwhile keeps that held sale.
        QVERIFY(shop.scan(*till, "苹果"));
        // This entry, inserted under the till's current number, looks like a hold made by another
        // till. Holding keeps it, so three 前台销售单 entries exist and none is marked 取单.
        shop.exec(shop.main(), "insert into 临时开单集 (表类, 单号) values ('前台销售单', :n)",
                  {{"n", till->number()}});
        QVERIFY(till->hold());
        QCOMPARE(shop.count(shop.main(), "临时开单集", "表类 = '前台销售单'"), 3);
        QCOMPARE(shop.count(shop.main(), "临时开单集", "单据状态 = '取单'"), 0);
    }

    // Rounding of the amount due, by precision (分, 角 or 元) and by whether small change is dropped.
    void amountDue_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("precision");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("due");
        // With 抹零, 18.97 drops to 18.5 at 角 and to 18 at 元, 12.37 at 角 drops to 12.0, and 12.68 at
        // 分 to 12.50. Without it, 18.97 at 角 rounds to 19.0.
        QTest::newRow("角, 抹零") << 18.97 << "角" << true << "18.5";
        QTest::newRow("角") << 18.97 << "角" << false << "19.0";
        QTest::newRow("元, 抹零") << 18.97 << "元" << true << "18";
        QTest::newRow("分, 抹零 to .5") << 12.68 << "分" << true << "12.50";
        QTest::newRow("角, 抹零 to the integer") << 12.37 << "角" << true << "12.0";
        QTest::newRow("分") << 12.68 << "分" << false << "12.68";
        QTest::newRow("元, 抹零, .68") << 12.68 << "元" << true << "12";
    }

    void amountDue()
    {
        QFETCH(double, total);
        QFETCH(QString, precision);
        QFETCH(bool, drop);
        QFETCH(QString, due);
        QCOMPARE(AmountDue(total, precision, drop), due);
    }

    void walkInCashSale_data() { test::AddEngineRows(); }

    // Tendering 100 for 30 in cash: the change on the display and the receipt, the drawer
    // opened, one cash-book row and two ledger rows, no points and no customer registered.
    void walkInCashSale()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        // A rate of 1 keeps the price at 10, so three apples come to 30.
        shop.session.settings.counterDiscountRate = "1";
        shop.autoPrint();
        QByteArray display, drawer;
        CapturingPrinter printer;
        // The display and the drawer each write through a RecordingSink, into display and drawer.
        auto till = std::make_unique<TillSession>(
            shop.session,
            std::make_unique<CustomerDisplay>(std::make_unique<RecordingSink>(&display)));
        till->setReceiptPrinter(&printer);
        till->setDrawer(std::make_unique<RecordingSink>(&drawer));
        till->setWarehouse("主仓库");
        for (int i = 0; i < 3; ++i)
            QVERIFY(shop.scan(*till, "苹果"));
        const QString number = till->number();
        QStringList methods;
        // The callback fills the settlement form as a cashier would, paying 100 against the 30
        // due, and then confirms.
        QVERIFY(till->settle([&](SettlementForm &form) {
            methods = form.methods();
            form.paidAmount = "100";
            return form.confirm();
        }));
        // A walk-in is offered cash and bank card but not the member card.
        QCOMPARE(methods, (QStringList{"现金", "银行卡支付"}));
        QCOMPARE(till->lastSale().change, 70.0);
        // The display's last output is the change followed by a total of 0.
        QVERIFY(display.endsWith(DisplayBytes(DisplayKind::Change, "70")
                                 + DisplayBytes(DisplayKind::Total, "0")));
        QCOMPARE(drawer, DrawerPulse());
        QVERIFY(printer.lines.contains("找钱：70元"));
        QCOMPARE(shop.scalar("select 已结金额 from 出入库集 where 单据号 = :n", {{"n", number}})
                     .toDouble(),
                 30.0);
        QCOMPARE(
            shop.count(shop.main(), "日常收支",
                       "类型 = '前台销售收入' and 金额 = 30 and 支付方式 = '现金' and 单号 = :n",
                       {{"n", number}}),
            1);
        // The walk-in customer appears in the ledger as [顾客:普通客户], with one row of +30 and one of
        // −30, but is never added to 对象管理.
        const db::Params walkIn{{"o", "[顾客:普通客户]"}};
        QCOMPARE(shop.count(shop.main(), "财务记录", "对象 = :o and 金额 = 30", walkIn), 1);
        QCOMPARE(shop.count(shop.main(), "财务记录", "对象 = :o and 金额 = -30", walkIn), 1);
        QCOMPARE(shop.count(shop.member(), "对象管理", "名称 = '普通客户'"), 0);
        // 100 − 3 = 97 left in stock; the sale's rows are gone from the print database and from
        // the till.
        QCOMPARE(shop.stock("苹果"), 97.0);
        QCOMPARE(shop.count(shop.print(), "临时数据表"), 0);
        QVERIFY(till->lines().rows.isEmpty());
    }

    void memberCardSale_data() { test::AddEngineAndMemberRows(); }

    // A member whose stored value covers the sale pays by card: offered first with the
    // amount due, the balance rises by it with a single ledger row, points are earned.
    void memberCardSale()
    {
        QFETCH(Dialect, dialect);
        QFETCH(bool, separateMembers);
        Shop shop(dialect);
        if (separateMembers) {
            shop.separateMembers();
            shop.customer("老王", "金卡", -50.5, 120, "M001", "");
        }
        auto till = shop.till();
        till->setWarehouse("主仓库");
        // 老王's rate of 0.8 makes each apple 8, so four come to 32.00, which the form presets and
        // locks for the card.
        till->setCustomer("老王");
        for (int i = 0; i < 4; ++i)
            QVERIFY(shop.scan(*till, "苹果")); // 10 × 0.8
        QVERIFY(till->settle([](SettlementForm &form) {
            [&] {
                QCOMPARE(form.paymentMethod, QStringLiteral("会员卡支付"));
                QCOMPARE(form.paidAmount, QStringLiteral("32.00"));
                QVERIFY(form.paidReadOnly());
            }();
            return form.confirm();
        }));
        // -50.5 + 32 = -18.5; the points go from 120 to 152, 32 for the 32 of goods.
        QCOMPARE(shop.balance("顾客", "老王"), -18.5);
        QCOMPARE(shop.count(shop.member(), "财务记录", "对象 = '[顾客:老王]'"), 1);
        QCOMPARE(shop.scalar(shop.member(), "select 金额 from 财务记录 where 对象 = '[顾客:老王]'")
                     .toDouble(),
                 -32.0);
        QCOMPARE(
            shop.scalar(shop.member(), "select 积分 from 对象管理 where 名称 = '老王'").toDouble(),
            152.0);
    }

    void points_data() { test::AddEngineRows(); }

    // Points are the value of the lines that earn them over the ratio, unrounded; a return
    // gives them back, an exchange spends whole money units; nobody else earns any.
    void points()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        // One point per 10 of value.
        shop.session.settings.pointsRatio = 10;
        // The 苹果 line is worth 2.5 × 5 = 12.5 and earns 1.25 points; the gift line is worth 0.7
        // and earns none.
        DocumentLine line = test::PostingFixture::Line("苹果", 2.5, 5);
        DocumentLine gift = test::PostingFixture::Line("香蕉", 1, 0.7);
        gift.earnsPoints = false;
        // The calls build on each other. The sale gives 120 + 1.25 = 121.25, the return takes it
        // back to 120, and the exchange spends the whole 13 of 12.5 + 0.7 = 13.2, leaving 107.
        // Walk-ins and purchase documents return 0 and leave 107 stored.
        QCOMPARE(AccruePoints(shop.session, "前台销售单", "老王", {line, gift}).value(), 121.25);
        QCOMPARE(AccruePoints(shop.session, "销售退货单", "老王", {line}).value(), 120.0);
        QCOMPARE(AccruePoints(shop.session, "积分兑换", "老王", {line, gift}).value(), 107.0);
        QCOMPARE(AccruePoints(shop.session, "前台销售单", "普通客户", {line}).value(), 0.0);
        QCOMPARE(AccruePoints(shop.session, "采购单", "老王", {line}).value(), 0.0);
        QCOMPARE(
            shop.scalar(shop.member(), "select 积分 from 对象管理 where 名称 = '老王'").toDouble(),
            107.0);
    }

    // The template with a field width: each line's copy of the detail block padded
    // (names left, numbers right), the width line gone, the member block filled, totals
    // outside the block; the line break after a block's end marker stays.
    void receiptTemplate()
    {
        Shop shop(Dialect::Sqlite);
        // The detail block is repeated for each line; 字符宽度=6 sets the padding width and is removed
        // from the output.
        const QString text =
            QStringList{"字体=黑体",
                        "单号：%单号%",
                        "<!--#商品明细=%名称%|%数量%|%单价%|%折扣率%|%折后总额%",
                        "字符宽度=6",
                        "-->",
                        "合计：%合计数量% %折后总额%",
                        "<!--#会员信息=会员：%会员名称% 积分：%本次积分%/%累计积分%",
                        "-->",
                        "找零：%找零%"}
                .join("\r\n");
        ReceiptData data;
        data.number = "P-1";
        data.lines.columns = {"名称", "数量", "单价", "原价", "折后总额"};
        // The second name looks like a font directive, so filling turns its = into ＝ and printing
        // shows the line instead of obeying it. 折扣率 is 单价 / 原价: 8 / 10 = 0.8, and 0 where 原价 is 0.
        data.lines.rows = {{"苹果", 2.0, 8.0, 10.0, 16.0}, {"字体=宋体", 1.5, 2.0, 0.0, 3.0}};
        data.due = "19";
        data.change = "1";
        data.customer = "老王";
        data.member.points = "152";
        data.pointsThisSale = "19";
        const QString filled = FillReceiptTemplate(text, data, shop.session);
        // 合计数量 is 2 + 1.5 = 3.5; the 折后总额 outside the block is the due of 19; the blank entries
        // are the line breaks kept after each -->.
        QCOMPARE(filled.split("\r\n"),
                 (QStringList{"字体=黑体", "单号：P-1", "苹果    |     2|     8|0.8   |    16",
                              "字体＝宋体 |   1.5|     2|0     |     3", "", "合计：3.5 19",
                              "会员：老王 积分：19/152", "", "找零：1"}));
        CapturingPrinter printer;
        QVERIFY(PrintReceiptText(printer, filled));
        QCOMPARE(printer.lines.size(), 8); // the directive is not printed, the name is
        // The template's 字体=黑体 gives the first printed line that family at the default size of 9.
        QCOMPARE(printer.fonts.first(), QStringLiteral("黑体 9"));

        data.customer = keys::kWalkInCustomer;
        // For the walk-in customer the whole member block is left out.
        QVERIFY(!FillReceiptTemplate(text, data, shop.session).contains("会员"));
    }

    // Directive lines set the font for the lines after them and are not printed.
    void receiptDirectives()
    {
        CapturingPrinter printer;
        // 粗体=开 and 大字 字大小=14 make 加粗 print at 14 bold. After 字体=隶书, 粗体=关 and the unreadable 字大小=x,
        // 正文 prints in 隶书 at 9, not bold.
        QVERIFY(PrintReceiptText(printer,
                                 "标题\n粗体=开\n大字 字大小=14\n加粗\n字体=隶书\n粗体=关\n"
                                 "字大小=x\n正文"));
        QCOMPARE(printer.lines, (QStringList{"标题", "加粗", "正文"}));
        QCOMPARE(printer.fonts, (QStringList{"黑体 9", "黑体 14 bold", "隶书 9"}));
    }

    // Without a template the built-in layout prints; reprinting needs the template; a
    // printer that fails inside the settlement undoes the whole sale.
    void builtInReceiptReprintAndPrinterFailure()
    {
        Shop shop(Dialect::Sqlite);
        shop.session.settings.counterDiscountRate = "1";
        shop.autoPrint();
        CapturingPrinter printer;
        auto till = shop.till();
        till->setReceiptPrinter(&printer);
        till->setWarehouse("主仓库");
        QVERIFY(shop.scan(*till, "香蕉"));
        // 10 is paid for the banana at 5, leaving 5 in change.
        const auto pay = [](SettlementForm &form) {
            form.paidAmount = "10";
            return form.confirm();
        };
        QVERIFY(till->settle(pay));
        // The built-in layout prints each item's name line followed by a line with its code,
        // quantity, unit, price and amount.
        const int item = int(printer.lines.indexOf(" * 香蕉   "));
        QVERIFY(item > 0);
        QCOMPARE(printer.lines[item + 1], QStringLiteral("12345  1件 X 5元 = 5元"));
        QVERIFY(printer.lines.contains("----------------------------"));
        QVERIFY(printer.lines.contains("找钱：5元"));

        // Without a template file, reprint fails with a message that points to the terminal
        // settings.
        QVERIFY(!till->reprint());
        QCOMPARE(shop.prompter.messages().last(),
                 QStringLiteral("重打上一单据，请先进入终端设置，开启高级小票模板！"));
        // Writing a template at the path the till reads enables reprint for the next sale.
        QFile templateFile(ReceiptTemplatePath(shop.session));
        QVERIFY(templateFile.open(QIODevice::WriteOnly));
        templateFile.write("单号：%单号%\r\n");
        templateFile.close();
        QVERIFY(shop.scan(*till, "香蕉"));
        const QString number = till->number();
        QVERIFY(till->settle(pay));
        printer.lines.clear();
        QVERIFY(till->reprint());
        // The reprint fills the template with the last sale's number; the trailing line break
        // gives the empty last line.
        QCOMPARE(printer.lines, (QStringList{"单号：" + number, ""}));

        // A failing printer during an automatically printed settlement makes settle return false.
        // No 出入库集 row is written, stock stays at 48 after two sales out of 50, and the line stays
        // for another try.
        printer.failing = true;
        QVERIFY(shop.scan(*till, "香蕉"));
        const QString failed = till->number();
        shop.prompter.clear();
        QVERIFY(!till->settle(pay));
        QCOMPARE(shop.prompter.messages().value(0).left(15),
                 QStringLiteral("数据库更新失败，请稍后再试！"));
        QCOMPARE(shop.count(shop.main(), "出入库集", "单据号 = :n", {{"n", failed}}), 0);
        QCOMPARE(shop.stock("香蕉"), 48.0);
        QCOMPARE(till->lines().rows.size(), 1);
    }

    // The drawer's pulse reaches a device file and a network printer's raw port.
    void drawerConnections()
    {
        // A plain file path works as the drawer device, and the pulse bytes land in the file
        // unchanged.
        QTemporaryDir folder;
        const QString device = folder.filePath("lp0");
        QVERIFY(OpenDrawer(device)->write(DrawerPulse()));
        QFile written(device);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray::fromHex("1b7000ffff"));

        QTcpServer printer;
        QVERIFY(printer.listen(QHostAddress::LocalHost));
        QByteArray received;
        // Collects everything the drawer connection sends to the local server.
        connect(&printer, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *socket = printer.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this,
                    [&, socket] { received += socket->readAll(); });
        });
        // Text of the form host:port opens a network connection to that port.
        QVERIFY(OpenDrawer(QStringLiteral("127.0.0.1:%1").arg(printer.serverPort()))
                    ->write(DrawerPulse()));
        // QTRY_COMPARE runs the event loop until the bytes arrive or it times out.
        QTRY_COMPARE(received, DrawerPulse());
        // A path inside a missing folder cannot be opened, so the write fails.
        QVERIFY(!OpenDrawer(folder.filePath("missing/lp0"))->write(DrawerPulse()));
    }

    // Each page of the terminal settings is stored where the till reads it; a database that
    // refuses the write is told and nothing claims success.
    void terminalSettings()
    {
        Shop shop(Dialect::Sqlite);
        TerminalSettings settings = ReadTerminalSettings(shop.session);
        QCOMPARE(settings.basic.unitMode, QStringLiteral("主计量单位"));
        // Prices are chosen by name and stored as columns: 会员价 is saved as 特价.
        settings.basic.salePriceColumn = PriceColumnOfName("会员价");
        settings.basic.precision = "角";
        settings.basic.dropSmallChange = true;
        settings.basic.shopName = "二号店";
        QVERIFY(SaveBasicTerminalSettings(shop.session, settings.basic));
        settings.receipt.titles[0] = "欢迎";
        settings.receipt.autoPrint = true;
        // An unreadable number of copies reads back as 1.
        settings.receipt.copies = "x";
        settings.receipt.templateText = "单号：%单号%";
        QVERIFY(SaveReceiptPageSettings(shop.session, settings.receipt));
        settings.scale = {"28", "5", "金额"};
        QVERIFY(SaveScaleSettings(shop.session, settings.scale));
        settings.scale.output.clear(); // neither button: the output type stays
        QVERIFY(SaveScaleSettings(shop.session, settings.scale));
        settings.display = {"com3", "9600", true};
        QVERIFY(SaveDisplaySettings(shop.session, settings.display));

        const TerminalSettings read = ReadTerminalSettings(shop.session);
        QCOMPARE(read.basic.salePriceColumn, QStringLiteral("特价"));
        QCOMPARE(PriceNameOfColumn(read.basic.salePriceColumn), QStringLiteral("会员价"));
        QCOMPARE(read.basic.precision, QStringLiteral("角"));
        QCOMPARE(read.basic.shopName, QStringLiteral("二号店"));
        QCOMPARE(read.receipt.titles[0], QStringLiteral("欢迎"));
        QVERIFY(read.receipt.autoPrint);
        QCOMPARE(read.receipt.copies, QStringLiteral("1"));
        QCOMPARE(read.scale.prefix, QStringLiteral("28"));
        QCOMPARE(read.scale.output, QStringLiteral("金额"));
        QCOMPARE(read.display.port, QStringLiteral("com3"));
        QVERIFY(read.display.on);
        // The digit count, saved as text, reads back as the number 5.
        QCOMPARE(ReadLookupSettings(shop.session).scale.codeDigits, 5);
        QFile templateFile(ReceiptTemplatePath(shop.session));
        QVERIFY(templateFile.open(QIODevice::ReadOnly));
        QCOMPARE(templateFile.readAll(), ToGbk(u"单号：%单号%")); // the system code page

        // With 前台设置 dropped the save fails; the prompter shows exactly one message and the call
        // returns false.
        shop.exec(shop.print(), "drop table 前台设置");
        shop.prompter.clear();
        QVERIFY(!SaveScaleSettings(shop.session, settings.scale));
        QCOMPARE(shop.prompter.messages().size(), 1);
    }

    void customerDisplay()
    {
        // The bytes for a total are compared literally.
        QCOMPARE(DisplayBytes(DisplayKind::Total, "87.5"), QByteArray("\x0c\x1bs2\x1bQA"
                                                                      "87.5\r"));
        // COM port names map to serial devices numbered from 0, so COM3 becomes ttyS2; a device
        // path passes through unchanged.
        QCOMPARE(SerialDeviceFor("COM3"), QStringLiteral("/dev/ttyS2"));
        QCOMPARE(SerialDeviceFor("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB0"));

        Shop shop(Dialect::Sqlite);
        QByteArray written;
        auto till = std::make_unique<TillSession>(
            shop.session,
            std::make_unique<CustomerDisplay>(std::make_unique<RecordingSink>(&written)));
        // Output written during construction is cleared, so only the scan's update is compared: 10
        // × 0.95 = 9.5.
        written.clear();
        QVERIFY(shop.scan(*till, "苹果"));
        QCOMPARE(written, DisplayBytes(DisplayKind::Total, "9.5"));
        QVERIFY(till->displayConnected());

        // A display that fails only shows the warning; the sale goes on.
        auto broken = std::make_unique<TillSession>(
            shop.session,
            std::make_unique<CustomerDisplay>(std::make_unique<RecordingSink>(&written, false)));
        // This till shares the session, so it resumes the first till's sale and the scan raises
        // the apples to 2.
        QVERIFY(shop.scan(*broken, "苹果"));
        QVERIFY(!broken->displayConnected());
        QCOMPARE(shop.lineValue(*broken, 0, "数量"), 2.0);
        // Off: nothing is sent.
        CustomerDisplay off;
        off.show(DisplayKind::Total, "1");
        QVERIFY(off.connected());
    }
};

// A core application without a GUI provides the event loop that drawerConnections waits on.
QTEST_GUILESS_MAIN(TestTill)
#include "tst_till.moc"
