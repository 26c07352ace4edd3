/*
 * Exercises DocumentSession, the object that edits one document of a type, and SettlementForm
 * against a database seeded by Shop. Each test opens a session, fills it through searchGoods and
 * takeGoods or addLines, then checks prices, entry checks, working copies, holding, retrieving and
 * settleAndPost. Everything the session asks or tells goes to the fixture's prompter, which
 * records it. Answers queued with answerAsk or answerInput are used in the order the questions
 * come, so they must be queued before the call that asks. Pay builds the settlement dialog
 * callback that settleAndPost runs on its form.
 */
#include "core/documents/doctypes.h"
#include "core/documents/documentprint.h"
#include "core/documents/documentsession.h"
#include "core/documents/entrysettings.h"
#include "core/documents/messages.h"
#include "core/documents/settlementform.h"
#include "core/documents/stock.h"
#include "core/documents/workingcopy.h"
#include "core/printing/spreadsheetwriter.h"
#include "postingfixture.h"

#include <QTest>

using namespace fm;
using namespace fm::db;
namespace msg = fm::documents::messages;

namespace {

using Fixture = test::PostingFixture;

// A shop with one customer of a member type worth 0.9 and two goods in stock.
struct Shop : test::PostingFixture
{
    // Seeds through addGoods and addStock, then fixes codes and prices with direct SQL on the
    // goods row. The third addGoods argument is the unit cost, as averageCost in the posting tests
    // reads it.
    explicit Shop(Dialect dialect = Dialect::Sqlite)
        : PostingFixture(dialect)
    {
        addGoods("苹果", "斤", 3);
        // Sale 10, wholesale 8 and special 7 become the price choices "10", "8", "7". The sale
        // price of 10 under the member factor 0.9 gives the 9 the pricing tests expect.
        exec(main(), "update 商品基本信息 set 销售价 = 10, 批发价 = 8, 特价 = 7, 编码 = '1001', "
                     "简码 = 'PG' where 名称 = '苹果'");
        addGoods("衬衫", "件", 30);
        exec(main(), "update 商品基本信息 set 编码 = 'CS01', 销售价 = 99 where 名称 = '衬衫'");
        addStock("苹果", 100);
        addStock("衬衫", 10);
        // The member type's 内容 holds the discount factor that customer().discountFactor reports,
        // so 0.9 here becomes 0.9 there.
        exec(main(),
             "insert into 常用对象 (对象类型, 名称, 内容) values ('会员类型', '金卡', '0.9')");
        exec(main(), "insert into 对象管理 (对象类型, 名称, 会员类型, 结余, 积分) values ('顾客', "
                     "'老王', '金卡', 0, 0)");
        exec(main(), "insert into 常用对象 (对象类型, 名称) values ('仓库', '主仓库')");
    }

    // The type must name a known document type, because the FindDocumentType result is
    // dereferenced as it stands.
    std::unique_ptr<DocumentSession> open(const QString &type = "销售单")
    {
        return std::make_unique<DocumentSession>(session, *FindDocumentType(type));
    }
};

// Confirms the dialog with the given paid amount.
DocumentSession::SettlementDialog Pay(const QString &paid, const QString &method = {})
{
    // Captures by value, so the callback still holds paid and method after Pay has returned.
    return [=](SettlementForm &form) {
        if (!method.isEmpty())
            form.selectMethod(method);
        // A read-only paid field, such as the one member-card payment fills itself in
        // settlementKeys, keeps what the form put there.
        if (!form.paidReadOnly())
            form.paidAmount = paid;
        // The outcome of confirm decides whether settleAndPost goes on to post or leaves the
        // dialog open.
        return form.confirm();
    };
}

} // namespace

class TestDocumentSession : public QObject
{
    Q_OBJECT

private slots:
    // The search finds goods by their own fields with all their stock rows, and stock rows by
    // batch, each row once, exactly as one left join of goods and stock filtered on both.
    void goodsSearchRows_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("network");
        QTest::addColumn<bool>("ownWarehouse");
        // Builds one row per search text, once without and once with the own-warehouse filter, for
        // each engine the test database offers.
        for (const Dialect dialect : test::TestDb::Engines()) {
            const QByteArray engine = dialect == Dialect::Sqlite ? "SQLite " : "PostgreSQL ";
            // The network edition runs on PostgreSQL only.
            for (const bool network : {false, true}) {
                // Pairs single-user with SQLite and network with PostgreSQL. The other two
                // combinations are skipped.
                if (network != (dialect == Dialect::Postgres))
                    continue;
                // The texts hit a short code, a code, a batch prefix, one character of a name,
                // everything (empty gives the pattern "%%"), nothing, and a barcode, which only
                // matches exactly.
                for (const char *text : {"PG", "1001", "B2026", "苹", "", "zzz", "690001"}) {
                    QTest::newRow(engine + text)
                        << dialect << QString::fromUtf8(text) << network << false;
                    QTest::newRow(engine + text + " own warehouse")
                        << dialect << QString::fromUtf8(text) << network << true;
                }
            }
        }
    }
    void goodsSearchRows()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, text);
        QFETCH(bool, network);
        QFETCH(bool, ownWarehouse);
        Shop shop(dialect);
        // The extra unit row only matters in the network edition, where the unit table is joined.
        // Its one unit still yields one row for the pear.
        shop.addGoods("梨", "斤", 2, {{"箱", 0.05}});
        // A goods with no stock row shows that the left join keeps goods whose stock columns are
        // null.
        shop.addGoods("无库存的糕");
        // With short code and code cleared, the pear is reachable only through its name, its batch
        // or the exact barcode.
        shop.exec(shop.main(), "update 商品基本信息 set 简码 = null, 编码 = null, 条形码 = "
                               "'690001' where 名称 = '梨'");
        // Builds stock attributes that differ only in the batch number.
        const auto batch = [](const QString &number) {
            StockAttributes attributes;
            attributes.batch = number;
            return attributes;
        };
        // A warehouse other than 主仓库 is created on the way, as stockRows shows. The shirt's batch
        // "PG-7" lets "PG" match a stock row as well as the apple's short code.
        QVERIFY(AdjustStockRow(shop.session, 0, "主仓库", "苹果", 5, "斤", batch("B2026-01")));
        QVERIFY(AdjustStockRow(shop.session, 0, "二号库", "苹果", 7, "斤", {}));
        QVERIFY(AdjustStockRow(shop.session, 0, "主仓库", "衬衫", 1, "件", batch("PG-7")));
        QVERIFY(AdjustStockRow(shop.session, 0, "二号库", "梨", 3, "斤", batch("B2026-02")));
        shop.session.edition.database = network ? "网络版" : "单机版";
        // The session reads both settings when searching, so they are set before the document is
        // opened.
        shop.session.settings.searchOwnWarehouseOnly = ownWarehouse;
        auto document = shop.open();
        // The own-warehouse filter compares against this warehouse.
        document->setWarehouse("主仓库");

        // The expected rows come from a hand-written query that mirrors what searchGoods should
        // run. The two results are then compared column for column and row for row.
        QString reference = "select 商品基本信息.*";
        if (network)
            reference += ", 商品单位.单位名称 as 小单位, 商品单位.销售价 as 小销售价, "
                         "商品单位.特价 as 小特价, "
                         "商品单位.批发价 as 小批发价, 商品单位.采购价 as 小采购价";
        reference += ", 商品库.仓库 as 仓库, 商品库.规格 as 库存规格, 商品库.批号 as 批号, "
                     "商品库.有效日期 as 有效日期, "
                     "商品库.颜色 as 颜色, 商品库.尺码 as 尺码, 商品库.生产日期 as 库存日期, "
                     "商品库.库存数量 as 库存 "
                     "from 商品基本信息 left join 商品库 on 商品基本信息.名称 = 商品库.名称";
        if (network)
            reference += " left join 商品单位 on 商品基本信息.名称 = 商品单位.商品名称 and "
                         "商品基本信息.单位 <> 商品单位.单位名称";
        reference += " where (商品库.批号 like :like or 商品基本信息.名称 like :like or "
                     "商品基本信息.简码 like :like "
                     "or 商品基本信息.编码 like :like or 商品基本信息.条形码 = :text)";
        // The like parameter wraps the text in percent signs. The barcode is compared to the bare
        // text, so "690001" matches the pear and "69" would not.
        Params params{{"like", "%" + text + "%"}, {"text", text}};
        // Filtering on the stock row's warehouse also drops goods that have no stock row, because
        // their warehouse column is null.
        if (ownWarehouse) {
            reference += " and 商品库.仓库 = :w";
            params.insert("w", "主仓库");
        }
        const RowSet expected = *QueryRows(shop.main(), reference, params);
        const RowSet found = document->searchGoods(text);
        QCOMPARE(found.columns, expected.columns);
        // Compares rows regardless of order. Nulls print as "<null>" so they stay distinct from
        // empty strings.
        const auto sorted = [](QList<QVariantList> rows) {
            QStringList texts;
            for (const QVariantList &row : rows) {
                QStringList values;
                for (const QVariant &value : row)
                    values << (value.isNull() ? "<null>" : value.toString());
                texts << values.join(u'|');
            }
            texts.sort();
            return texts;
        };
        QCOMPARE(sorted(found.rows), sorted(expected.rows));
        // "B2026" matches batch B2026-01 of the apple and B2026-02 of the pear, so there are two
        // rows. The own-warehouse filter keeps only the first.
        if (text == "B2026" && !ownWarehouse)
            QCOMPARE(found.rows.size(), 2); // one batch row of each goods
    }

    // A working copy that cannot be kept is never mistaken for an empty document: closing
    // asks again, and holding tells why it failed.
    void unsavableWorkingCopy()
    {
        Shop shop;
        auto document = shop.open();
        // A document with nothing in it reports Empty rather than Saved.
        QCOMPARE(document->saveWorkingCopy(), WorkingCopySave::Empty);
        document->setCounterpart("老王");
        document->addLines({Fixture::Line("苹果", 3, 10, "斤")});
        QCOMPARE(document->saveWorkingCopy(), WorkingCopySave::Saved);

        // The working copy lives in the print database's 临时数据表, so dropping that table makes every
        // later save fail.
        shop.exec(shop.print(), "drop table 临时数据表");
        QCOMPARE(document->saveWorkingCopy(), WorkingCopySave::Failed);
        shop.prompter.clear();
        // mayClose asks twice: first whether to close, then, because the copy could not be kept,
        // whether to lose the document. The No to the second keeps it open.
        shop.prompter.answerAsk(true);  // close with the document open
        shop.prompter.answerAsk(false); // but not when it would be lost
        QVERIFY(!document->mayClose());
        QCOMPARE(shop.prompter.entries().size(), 2);
        QVERIFY(shop.prompter.entries().last().text.startsWith("本单据没能暂存在本机"));

        // Dropping the main database's table of held lines makes hold fail while the lines stay in
        // the session.
        shop.exec(shop.main(), "drop table 临时数据表");
        shop.prompter.clear();
        QVERIFY(!document->hold());
        QVERIFY(shop.prompter.messages().first().startsWith(msg::kHoldFailed));
        // Longer than the fixed message, because the cause is appended.
        QVERIFY(shop.prompter.messages().first().size()
                > msg::kHoldFailed.size());    // with the cause
        QCOMPARE(document->lines().size(), 1); // still there to try again
    }

    void pricingWithMemberDiscountAndLastPrice()
    {
        Shop shop;
        auto document = shop.open();
        // A goods needs the customer first.
        QVERIFY(!document->takeGoods(document->searchGoods("PG"), 0));
        QCOMPARE(shop.prompter.messages(), QStringList{msg::FillCounterpartFirst("顾客")});
        // The surrounding spaces are trimmed from the name before it is stored.
        document->setCounterpart(" 老王 ");
        QCOMPARE(document->header().counterpart, "老王");
        QCOMPARE(document->customer().discountFactor, 0.9);
        QVERIFY(document->counterpartNote().isEmpty());

        // The price is 10 × 0.9 = 9, while listPrice keeps the undiscounted 10.
        QVERIFY(document->takeGoods(document->searchGoods("PG"), 0));
        QCOMPARE(document->current()->line.price, 9.0);
        QCOMPARE(document->current()->line.listPrice, 10.0);
        QCOMPARE(document->current()->priceChoices, (QStringList{"10", "8", "7"}));
        // The discounted price is locked, and the grid reports 单价 as read-only.
        QVERIFY(!document->priceEditable());
        QVERIFY(document->isReadOnlyColumn("单价"));

        // A sale to him at 8.5 makes 8.5 the next price with the right to reuse it.
        shop.grant("允许零库存出货");
        // The earlier sale is written straight into the line table, with the price 8.5 for this
        // customer and goods.
        shop.exec(
            shop.main(),
            "insert into 出入库表 (单据编号, 单据类型, 对象, 名称, 单位, 销售价, 单据日期) values "
            "('XS-0', '销售单', '老王', '苹果', '斤', 8.5, '2026-12-01 00:00:00')");
        // With this right, the customer's last price 8.5 is taken as it stands, not 9 and not 8.5
        // × 0.9.
        shop.grant("销售时自动调用上次售价");
        QVERIFY(document->takeGoods(document->searchGoods("1001"), 0));
        QCOMPARE(document->current()->line.price, 8.5);

        // Someone unknown is noted, and would be registered at posting.
        document->setCounterpart("新客户");
        // A name that is not on file gives a note instead of a refusal.
        QCOMPARE(document->counterpartNote(), msg::CounterpartUnknown("顾客", "新客户"));
    }

    void lineFilledFromGoods()
    {
        Shop shop;
        // This flavor's number has the time-based form seen in numbers(), not the eight-digit
        // sequence.
        DocumentSession document(shop.session, *FindDocumentType("销售单"),
                                 DocumentSession::Flavor::SalesEntry);
        QVERIFY(document.header().number.startsWith("XS-2612130900"));
        document.setCounterpart("老王");
        // The line is typed with only a short code and a quantity. Price 0 and an empty unit are
        // filled from the goods.
        document.addLines({Fixture::Line("pg", 3, 0, "")});
        document.fillLineFromGoods(0, document.searchGoods("pg"), 0);
        const DocumentLine &line = document.lines()[0];
        QCOMPARE(line.name, "苹果");
        QCOMPARE(line.unit, "斤");
        QCOMPARE(line.price, 9.0); // 10 with the member's 0.9
        QCOMPARE(line.quantity, 3.0);
        QCOMPARE(line.warehouse, document.header().warehouse);
        // The footer adds up 3 × 9 = 27.
        QCOMPARE(document.footerText(), " 数量：3    金额：27 元");
    }

    void garmentBarcodeAndQuickEntry()
    {
        Shop shop;
        // Colour code 01 and size code 05 let the barcode CS01 + 01 + 05 resolve to the shirt in 红
        // and XL.
        shop.exec(shop.main(),
                  "insert into 常用对象 (对象类型, 名称, 内容) values ('颜色编码', '红', '01')");
        shop.exec(shop.main(),
                  "insert into 常用对象 (对象类型, 名称, 内容) values ('尺码编码', 'XL', '05')");
        // A loss document needs no counterpart, so goods can be taken at once.
        auto document = shop.open("报损单"); // no counterpart needed
        const RowSet rows = document->searchGoods("CS010105");
        QCOMPARE(rows.rows.size(), 1);
        QCOMPARE(rows.value(0, "颜色").toString(), "红");
        QCOMPARE(rows.value(0, "尺码").toString(), "XL");

        // In quick entry, taking the same row again adds to the line's quantity. Taking another
        // goods starts a new line.
        document->setQuickEntry(true);
        QVERIFY(document->takeGoods(rows, 0));
        QVERIFY(document->takeGoods(rows, 0));
        QVERIFY(document->takeGoods(document->searchGoods("PG"), 0));
        QCOMPARE(document->lines().size(), 2);
        QCOMPARE(document->lines()[0].quantity, 2.0);
        QCOMPARE(document->lines()[0].colour, "红");
        // This type uses a different footer format. Its lines carry no amount, so the total stays
        // 0 for the three units.
        QCOMPARE(document->footerText(), "总数量:3      总金额:0元");
    }

    void entryChecksQuantityStockAndNumber()
    {
        Shop shop;
        auto document = shop.open();
        document->setCounterpart("老王");
        // With no goods taken there is no current line to add, which gives the 无效商品 prompt.
        QVERIFY(!document->addCurrentLine("1", "1"));
        QCOMPARE(shop.prompter.entries().last().caption, "无效商品");
        QVERIFY(document->takeGoods(document->searchGoods("衬衫"), 0));
        QVERIFY(!document->addCurrentLine("1.2.3", ""));
        QCOMPARE(shop.prompter.messages().last(), msg::kEnterValidQuantity);
        // Short of stock: the question decides.
        shop.prompter.answerAsk(false);
        QVERIFY(!document->addCurrentLine("11", ""));
        QCOMPARE(shop.prompter.entries().last().caption, "库存不足");
        QVERIFY(!document->current());
        QVERIFY(document->takeGoods(document->searchGoods("衬衫"), 0));
        // For a sale the typed price 50 is ignored and the member price 99 × 0.9 = 89.1 is used.
        QVERIFY(document->addCurrentLine("2", "50")); // the typed price is refused for a sale
        QCOMPARE(document->lines()[0].price, 99.0 * 0.9);

        // A number a held document uses is refused.
        shop.exec(shop.main(), "insert into 临时开单集 (表类, 单号) values ('销售单', 'XS-HELD')");
        QVERIFY(!document->changeNumber("XS-HELD"));
        QCOMPARE(shop.prompter.messages().last(), msg::kNumberInUse);
        QVERIFY(document->changeNumber("XS-NEW"));
        QCOMPARE(document->header().number, "XS-NEW");
    }

    void holdRetrieveAndPost()
    {
        Shop shop;
        auto document = shop.open();
        document->setCounterpart("老王");
        QVERIFY(document->takeGoods(document->searchGoods("PG"), 0));
        // One line of 10 at 9, due 90.
        QVERIFY(document->addCurrentLine("10", ""));
        const QString number = document->header().number;
        // Holding empties the session and moves it on to a new number. The held document keeps the
        // old one.
        QVERIFY(document->hold());
        QVERIFY(document->lines().isEmpty());
        QVERIFY(document->header().number != number);
        QCOMPARE(document->heldDocuments()->rows.size(), 1);

        QVERIFY(document->retrieve(number));
        QCOMPARE(document->header().counterpart, "老王");
        QCOMPARE(document->lines().size(), 1);

        // Paid 100 on 90: the change is told and 90 is booked.
        QVERIFY(document->settleAndPost(Pay("100")));
        QCOMPARE(shop.prompter.messages().last(), msg::Change("10.00元"));
        QCOMPARE(shop.scalar(shop.main(), "select 已结金额 from 出入库集 where 单据号 = :n",
                             {{"n", number}})
                     .toDouble(),
                 90.0);
        // The sale takes 10 of the 100 in stock. Posting also removes the held entry and credits
        // 90 points.
        QCOMPARE(shop.stock("苹果"), 90.0);
        QCOMPARE(shop.count(shop.main(), "临时开单集"), 0);
        QCOMPARE(
            shop.scalar(shop.main(), "select 积分 from 对象管理 where 名称 = '老王'").toDouble(),
            90.0);
    }

    void settlementQuestionsAndRefusals()
    {
        Shop shop;
        auto document = shop.open();
        document->setCounterpart("老王");
        QVERIFY(document->takeGoods(document->searchGoods("PG"), 0));
        QVERIFY(document->addCurrentLine("10", ""));
        // Paying 0: the debt question; No leaves the dialog open and posts nothing.
        shop.prompter.answerAsk(false);
        QVERIFY(!document->settleAndPost(Pay("0")));
        QCOMPARE(shop.prompter.messages().last(), msg::AllowDebt("90.00元"));
        QCOMPARE(shop.count(shop.main(), "出入库集"), 0);

        // A refused posting (short of stock) keeps the document and its working copy.
        document->setLineText(0, "数量", "1000");
        shop.prompter.answerAsk(true);
        QVERIFY(!document->settleAndPost(Pay("0")));
        QCOMPARE(shop.prompter.entries().last().caption, "库存不足提示");
        QCOMPARE(document->lines().size(), 1);
        // The working copy is kept in the print database under the 当前 prefix of the type.
        QCOMPARE(shop.count(shop.print(), "临时数据表", "表类 = '当前销售单'"), 1);

        // Printing after posting happens for a posted document only.
        shop.session.settings.printOnPosting = true;
        QList<WorkingDocument> printed;
        // Runs only after a successful posting, with the document as posted.
        document->printAfterPosting = [&](const WorkingDocument &posted) {
            printed.append(posted);
        };
        shop.prompter.answerAsk(true);
        // The quantity is still 1000, so the posting is refused again and nothing is printed.
        QVERIFY(!document->settleAndPost(Pay("0")));
        QVERIFY(printed.isEmpty());
        // 2 × 9 = 18, paid in full, so there is no debt question.
        document->setLineText(0, "数量", "2");
        const QString number = document->header().number;
        QVERIFY(document->settleAndPost(Pay("18")));
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0].header.number, number);
        QCOMPARE(printed[0].lines.size(), 1);
        // Posting starts a fresh document, so the customer and goods are set again before voiding.
        document->setCounterpart("老王");
        QVERIFY(document->takeGoods(document->searchGoods("PG"), 0));
        QVERIFY(document->addCurrentLine("1", ""));

        // Voided in the dialog: the working copy goes, a new document starts.
        shop.prompter.answerAsk(true);
        QVERIFY(!document->settleAndPost([](SettlementForm &form) { return form.voidDocument(); }));
        QVERIFY(document->lines().isEmpty());
        QCOMPARE(shop.count(shop.print(), "临时数据表"), 0);
    }

    void printData()
    {
        Shop shop;
        shop.session.company.companyName = "好味食品店";
        shop.session.user.fullName = "张小三";
        // Gives a balance of 20 and 5 points, which feed the owed-amount and point variables
        // below.
        shop.exec(shop.main(), "update 对象管理 set 结余 = 20, 积分 = 5 where 名称 = '老王'");
        // Declares an attribute name for sales documents. Its value is stored under the document
        // number followed by 属性.
        shop.exec(shop.main(),
                  "insert into 常用对象 (对象类型, 名称) values ('销售单属性', '送货时间')");
        auto document = shop.open();
        document->setCounterpart("老王");
        QVERIFY(document->takeGoods(document->searchGoods("PG"), 0));
        QVERIFY(document->addCurrentLine("10", ""));
        document->setLineText(0, "生产日期", "2026-12-01");
        document->setLineText(0, "保质期", "10");
        shop.exec(shop.main(),
                  "insert into 常用对象 (对象类型, 名称, 内容) values (:k, '送货时间', '上午')",
                  {{"k", document->header().number + "属性"}});
        const printing::ReportData data =
            DocumentReportData(shop.session, document->type(), document->document());
        QCOMPARE(data.d1.rows.size(), 1);
        // 10 × 9 = 90 for the line.
        QCOMPARE(data.d1.rows[0][data.d1.columnIndex("金额")], "90");
        // The expiry column is the production date plus the shelf life of 10 days.
        QCOMPARE(data.d1.rows[0][data.d1.columnIndex("截至日期")], "2026-12-11");
        const auto &v = data.variables;
        QCOMPARE(v["单据标题"], "好味食品店销售单");
        QCOMPARE(v["制单人"], "制单人：张小三");
        QCOMPARE(v["大写金额"], "玖拾元整");
        QCOMPARE(v["小写金额"], "￥:90.00元");
        // The earlier balance 20 plus this document's 90 gives 110.
        QCOMPARE(v["累欠金额"], "110");
        // 20 − 90.
        QCOMPARE(v["过账结余"], "-70.00");
        // This document's 90 points.
        QCOMPARE(v["本次积分"], "90");
        // The 5 points on file plus 90.
        QCOMPARE(v["合计积分"], "95");
        QCOMPARE(v["送货时间"], "上午");
    }

    void importLinesAndDefaultPrice()
    {
        Shop shop;
        const QString path = shop.testDb.folder() + "/lines.xlsx";
        {
            // Scoped so the file is closed before the import reads it.
            printing::SpreadsheetWriter sheet;
            QVERIFY(sheet.open(path));
            QVERIFY(sheet.writeHeader({"编码", "名称", "单价", "数量", "单位", "生产日期"}));
            QVERIFY(sheet.writeRow({"1001", "苹果", 9.5, 3, "斤", "2026-12-01"}));
            // A row without a name is skipped but still reported to the progress callback, so
            // three rows give three calls and two lines.
            QVERIFY(sheet.writeRow({"", "", 1, 1, "", ""})); // no name: skipped
            // An unknown goods is created with the default unit 件, its purchase price set from the
            // row and a unit row of its own.
            QVERIFY(sheet.writeRow({"0099", "新梨", 4, 2, "", ""}));
            QVERIFY(sheet.close());
        }
        int progress = 0;
        const auto lines =
            ImportLinesFromSheet(shop.session, "采购单", path, "主仓库", [&](int) { ++progress; });
        QVERIFY(lines);
        QCOMPARE(progress, 3);
        QCOMPARE(lines->size(), 2);
        QCOMPARE(lines->at(0).productionDate.date(), QDate(2026, 12, 1));
        QCOMPARE(lines->at(1).code, "0099");
        QCOMPARE(lines->at(1).unit, "件");
        QCOMPARE(shop.scalar(shop.main(), "select 采购价 from 商品基本信息 where 名称 = '新梨'")
                     .toDouble(),
                 4.0);
        QCOMPARE(shop.count(shop.main(), "商品单位", "商品名称 = '新梨' and 单位名称 = '件'"), 1);
        // A missing file returns no lines rather than an empty list.
        QVERIFY(!ImportLinesFromSheet(shop.session, "采购单", path + ".missing", "主仓库"));

        // The default price column is kept in the settings file; single-user stays on the
        // main unit.
        QVERIFY(SaveDefaultPriceSetting(shop.session, "批发价", "其他计量单位"));
        QCOMPARE(shop.session.settings.salesPriceColumn, "批发价");
        QCOMPARE(shop.session.settings.backOfficeUnitMode, "主计量单位");
        // 成本 is not accepted as the default price column.
        QVERIFY(!SaveDefaultPriceSetting(shop.session, "成本", "主计量单位"));
    }

    void settlementForm_data()
    {
        QTest::addColumn<bool>("counter");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("booked");
        // The outcome column holds the enum as an int, so QTEST can compare it with
        // int(form.confirm()).
        const int open = int(SettlementForm::Outcome::Open);
        const int confirmed = int(SettlementForm::Outcome::Confirmed);
        // The total is 100 in each row. In document mode the second amount is a discount. At the
        // front counter it is the lowered total, which must be paid in full.
        QTest::newRow("empty paid") << false << "0"
                                    << "" << open << msg::kEnterPaidAmount << 0.0;
        QTest::newRow("bad discount") << false << "x"
                                      << "1" << open << msg::kEnterValidDiscount << 0.0;
        QTest::newRow("bad paid") << false << "0"
                                  << "1..2" << open << msg::kEnterValidPaid << 0.0;
        QTest::newRow("discount above total") << false << "101"
                                              << "0" << open << msg::kDiscountAboveDue << 0.0;
        // Discount 10 leaves 90, paid exactly.
        QTest::newRow("exact") << false << "10"
                               << "90" << confirmed << "" << 90.0;
        // The total lowered to 95 and paid 100: 95 is booked, the rest is change.
        QTest::newRow("counter lowered") << true << "95"
                                         << "100" << confirmed << "" << 95.0;
        QTest::newRow("counter short") << true << "95"
                                       << "90" << open << msg::kCounterNoDebt << 0.0;
    }
    void settlementForm()
    {
        QFETCH(bool, counter);
        QFETCH(QString, second);
        QFETCH(QString, paid);
        QFETCH(QString, message);
        Shop shop;
        SettlementForm form(shop.session,
                            counter ? SettlementForm::Mode::FrontCounter
                                    : SettlementForm::Mode::Document,
                            100, {"现金", "会员卡支付"});
        form.secondAmount = second;
        form.paidAmount = paid;
        QTEST(int(form.confirm()), "outcome");
        // value(0) is empty when nothing was said, matching the empty message of the confirmed
        // rows.
        QCOMPARE(shop.prompter.messages().value(0), message);
        // The booked amount is checked only when no field is left to focus, as in the confirmed
        // rows.
        if (form.focusField() == SettlementForm::Field::None)
            QTEST(form.settlement().paid, "booked");
    }

    void settlementKeys()
    {
        Shop shop;
        SettlementForm form(shop.session, SettlementForm::Mode::FrontCounter, 100,
                            {"现金", "会员卡支付"});
        QCOMPARE(form.firstCaption(), "原价总额：");
        form.secondAmount = "95";
        // Member-card payment locks the paid field and fills it with the amount due, 95.
        form.cycleMethod();
        QCOMPARE(form.paymentMethod, "会员卡支付");
        QVERIFY(form.paidReadOnly());
        QCOMPARE(form.paidAmount, "95");
        // Back to cash, the paid field is cleared for typing.
        form.cycleMethod();
        QCOMPARE(form.paymentMethod, "现金");
        QVERIFY(form.paidAmount.isEmpty());
        form.paidAmount = "100";
        // 100 − 95 is change. 90 − 95 below leaves a debt of 5.
        QCOMPARE(form.changeText(), "应找金额：5元");
        form.paidAmount = "90";
        QCOMPARE(form.changeText(), "欠款金额：5元");
        // Rounding off needs the right to change sale prices.
        QVERIFY(!form.roundOff());
        shop.grant("销售时允许修改售价");
        // The queued input becomes the new amount in the second field.
        shop.prompter.answerInput(QString("90"));
        QVERIFY(form.roundOff());
        QCOMPARE(form.secondAmount, "90");
    }
};

QTEST_GUILESS_MAIN(TestDocumentSession)
#include "tst_documentsession.moc"
