// Disassembly and assembly: the posting with its cost rule, the pending, posted and
// template line sets, and the record query.

#include "core/db/runner.h"
#include "core/warehouse/assembly.h"
#include "core/warehouse/messages.h"
#include "sessionfixture.h"

#include <QTest>

using namespace fm;
using namespace fm::db;
using namespace fm::warehouse;
namespace msg = fm::warehouse::messages;

namespace {

// 面粉 in 斤, 12 in 总仓. 面包 in 个 (a 盒 is 10 个), 20 in 总仓 at cost 2. 馒头 and 花卷
// have no stock and no cost.
struct Shop : test::SessionFixture
{
    explicit Shop(Dialect dialect)
        : SessionFixture(dialect)
    {
        session.user.userName = "李四";
        session.clock = SessionClock([] { return qint64(0); });
        session.clock.setBase(QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0)));
        exec("insert into 商品基本信息 (名称, 单位, 成本) values ('面粉', '斤', 1), ('面包', "
             "'个', 2), ('馒头', '个', 0), ('花卷', '个', 0)");
        exec("insert into 商品单位 (商品名称, 单位名称, 比率) values ('面粉', '斤', 1), ('面包', "
             "'个', 1), ('面包', '盒', 0.1), ('馒头', '个', 1), ('花卷', '个', 1)");
        exec("insert into 商品库 (名称, 仓库, 单位, 比率, 库存数量, 规格, 批号, 尺码, 颜色) values "
             "('面粉', '总仓', '斤', 1, 12, '', '', '', ''), ('面包', '总仓', '个', 1, 20, '', "
             "'', '', '')");
    }

    void exec(const QString &sql, const Params &params = {})
    {
        QVERIFY2(Run(main(), sql, params), qPrintable(sql));
    }
    double stock(const QString &goods)
    {
        return scalar("select sum(库存数量) from 商品库 where 名称 = :g", {{"g", goods}})
            .toDouble();
    }
    double cost(const QString &goods)
    {
        return scalar("select 成本 from 商品基本信息 where 名称 = :g", {{"g", goods}}).toDouble();
    }
    int lines(const QString &key)
    {
        return scalar("select count(*) from 商品拆装记录 where 单据类型 = :k", {{"k", key}})
            .toInt();
    }
};

AssemblyLine Line(const QString &goods, double quantity, const QString &unit, double price)
{
    AssemblyLine line;
    line.goods = goods;
    line.quantity = quantity;
    line.unit = unit;
    line.price = price;
    line.warehouse = QStringLiteral("总仓");
    return line;
}

// 5 斤 of 面粉 become 3 盒 of 面包 at 25, 2 馒头 at 4 and 1 花卷 at 0.
AssemblyDocument Bakery(Session &session)
{
    return {NextAssemblyNumber(session),
            QDate(2026, 12, 13),
            {Line("面粉", 5, "斤", 1), AssemblyLine()},
            {Line("面包", 3, "盒", 25), Line("馒头", 2, "个", 4), Line("花卷", 1, "个", 0),
             AssemblyLine()}};
}

} // namespace

class TestAssembly : public QObject
{
    Q_OBJECT

private slots:
    // The incoming goods' cost averages the stock on hand with the line's base quantity
    // (3 盒 = 30 个) valued at the line's price: (20 × 2 + 30 × 25) / 50. Without stock the
    // price becomes the cost, a price of 0 leaves 0; the outgoing goods' cost stays.
    void postingMovesStockAndCost_data() { test::AddEngineRows(); }
    void postingMovesStockAndCost()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        const AssemblyDocument document = Bakery(shop.session);
        QCOMPARE(document.number, QString("CZ-261213100000"));
        QVERIFY(ConfirmAssembly(shop.session, document));

        QCOMPARE(shop.stock("面粉"), 7.0);
        QCOMPARE(shop.stock("面包"), 50.0);
        QCOMPARE(shop.stock("馒头"), 2.0);
        QCOMPARE(shop.cost("面包"), (20 * 2 + 30 * 25) / 50.0);
        QCOMPARE(shop.cost("馒头"), 4.0);
        QCOMPARE(shop.cost("花卷"), 0.0);
        QCOMPARE(shop.cost("面粉"), 1.0);
        QCOMPARE(shop.lines("拆装单"), 4);
        QCOMPARE(shop.lines(PendingAssemblyKey(document.number)), 0);
        QVERIFY(shop.prompter.messages().isEmpty());
        // The next document takes the next free second.
        QCOMPARE(NextAssemblyNumber(shop.session), QString("CZ-261213100001"));
    }

    // Calling a posted document up by its number and confirming it again posts a second
    // set of lines under the same number; the record query lists the number once.
    void postingACalledDocumentAgain_data() { test::AddEngineRows(); }
    void postingACalledDocumentAgain()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        const AssemblyDocument document = Bakery(shop.session);
        QVERIFY(ConfirmAssembly(shop.session, document));
        const std::optional<AssemblyDocument> called =
            LoadAssembly(shop.session, document.number, {});
        QVERIFY(called);
        QCOMPARE(called->number, document.number);
        QCOMPARE(called->date, document.date);
        QCOMPARE(called->outgoing.size(), 1);
        QCOMPARE(called->incoming.size(), 3);
        QCOMPARE(called->incoming[0].unit, QString("盒"));
        QVERIFY(ConfirmAssembly(shop.session, *called));

        QCOMPARE(shop.lines("拆装单"), 8);
        QCOMPARE(shop.stock("面粉"), 2.0);
        const auto records =
            AssemblyRecords(shop.session, QDate(2026, 12, 13), QDate(2026, 12, 13));
        QVERIFY(records);
        QCOMPARE(records->size(), 1);
        QCOMPARE(records->at(0).number, document.number);
        QCOMPARE(records->at(0).goods, QString("面粉 、面包 等"));
        QCOMPARE(records->at(0).operatorName, QString("李四"));
        QVERIFY(AssemblyRecords(shop.session, QDate(2026, 12, 14), QDate(2026, 12, 20))->isEmpty());
    }

    // A document lacking one side is refused before anything is written; templates are
    // saved under their dated key without blanks, listed, loaded and deleted.
    void incompleteDocumentsAndTemplates_data() { test::AddEngineRows(); }
    void incompleteDocumentsAndTemplates()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        AssemblyDocument incomplete = Bakery(shop.session);
        incomplete.incoming = {AssemblyLine()};
        QVERIFY(!ConfirmAssembly(shop.session, incomplete));
        QVERIFY(!SaveAssemblyTemplate(shop.session, "早餐", incomplete));
        QCOMPARE(shop.prompter.messages(),
                 QStringList({msg::kFillDocumentFirst, msg::kFillDocumentFirst}));
        QCOMPARE(shop.scalar("select count(*) from 商品拆装记录").toInt(), 0);
        QCOMPARE(shop.stock("面粉"), 12.0);

        QVERIFY(!SaveAssemblyTemplate(shop.session, "  ", Bakery(shop.session)));
        QVERIFY(SaveAssemblyTemplate(shop.session, " 早 餐 ", Bakery(shop.session)));
        const QString key = "[模板2026-12-13]：早餐";
        QCOMPARE(AssemblyTemplateKeys(shop.session), std::optional(QStringList{key}));
        const auto loaded = LoadAssembly(shop.session, {}, key);
        QVERIFY(loaded);
        QVERIFY(loaded->number.isEmpty());
        QCOMPARE(loaded->outgoing.value(0).goods, QString("面粉"));
        QCOMPARE(loaded->incoming.size(), 3);
        QVERIFY(DeleteAssemblyTemplate(shop.session, key));
        QCOMPARE(AssemblyTemplateKeys(shop.session), std::optional(QStringList{}));
    }

    // A posting that fails is rolled back whole; its pending lines stay for another try.
    void failedPostingKeepsThePendingLines_data() { test::AddEngineRows(); }
    void failedPostingKeepsThePendingLines()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        shop.exec("drop table 商品库");
        const AssemblyDocument document = Bakery(shop.session);
        QVERIFY(!ConfirmAssembly(shop.session, document));
        const QStringList messages = shop.prompter.messages();
        QCOMPARE(messages.last(), msg::kAssemblyWriteFailed);
        QVERIFY(messages.contains(msg::kStockUpdateFailed + "\r\n\r\n面包"));
        QCOMPARE(shop.lines(PendingAssemblyKey(document.number)), 4);
        QCOMPARE(shop.lines("拆装单"), 0);
        QCOMPARE(shop.cost("面包"), 2.0);
    }

    // The goods search: name, initials, code or batch contain the text, the barcode equals
    // it; for the outgoing side only the stock rows of its warehouse.
    void goodsSearch_data() { test::AddEngineRows(); }
    void goodsSearch()
    {
        QFETCH(Dialect, dialect);
        Shop shop(dialect);
        shop.exec("update 商品基本信息 set 条形码 = '690123' where 名称 = '馒头'");
        shop.exec("insert into 商品库 (名称, 仓库, 单位, 比率, 库存数量, 规格, 批号, 尺码, 颜色) "
                  "values ('面包', '分仓', '个', 1, 4, '', 'P7', '', '')");
        const auto names = [&](const QString &text, const QString &warehouse) {
            QStringList shown;
            const auto rows = AssemblyGoodsSearch(shop.session, text, warehouse);
            for (int row = 0; rows && row < rows->rows.size(); ++row)
                shown << rows->value(row, "名称").toString() + u'@'
                             + rows->value(row, "仓库").toString();
            shown.sort(); // rows of one goods come in no set order
            return shown;
        };
        QCOMPARE(names("面 包", {}), QStringList({"面包@分仓", "面包@总仓"}));
        QCOMPARE(names("面包", "分仓"), QStringList({"面包@分仓"}));
        QCOMPARE(names("P7", {}), QStringList({"面包@分仓"}));
        QCOMPARE(names("690123", {}), QStringList({"馒头@"}));
        QCOMPARE(names("6901", {}), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestAssembly)
#include "tst_assembly.moc"
