/*
 * Tests the posting layer through its free functions: numbering, stock rows and unit ratios, FIFO
 * batch consumption, what each document type does to balances, ledger and cash book, moving
 * average cost, the stock guard, voiding, reopening, holding and retrieving across workstations,
 * and member database changes that wait in the main database. Fixture.post posts one document of a
 * type with lines, counterpart, optional settlement and number, and records the number in
 * lastNumber. Ledger reads the counterpart ledger through the member connection, and Daily reads
 * the cash book from the main database, both in insertion order. Every posting is expected to be
 * all or nothing, so the failure tests check that every affected table stays empty.
 */
#include "core/db/transaction.h"
#include "core/db/upgrade.h"
#include "core/documents/doctypes.h"
#include "core/documents/messages.h"
#include "core/documents/numbering.h"
#include "core/documents/posting.h"
#include "core/documents/reversal.h"
#include "core/documents/stock.h"
#include "core/documents/workingcopy.h"
#include "postingfixture.h"

#include <QMutex>
#include <QTest>

#include <atomic>
#include <thread>

using namespace fm;
using namespace fm::db;
namespace msg = fm::documents::messages;

namespace {

using Fixture = test::PostingFixture;

struct LedgerRow
{
    QString type;
    double amount;
};

// Reads through MemberConnection because the counterpart ledger lives with the members when a
// separate member database is configured.
QList<LedgerRow> Ledger(Fixture &shop)
{
    QList<LedgerRow> rows;
    SqlRun run = RunSql(shop.session.connections.MemberConnection(),
                        "select 类型, 金额 from 财务记录 order by ID");
    while (run.next())
        rows.append({run.value("类型").toString(), run.value("金额").toDouble()});
    return rows;
}

QList<double> Daily(Fixture &shop)
{
    QList<double> amounts;
    SqlRun run = RunSql(shop.main(), "select 金额 from 日常收支 order by ID");
    while (run.next())
        amounts.append(run.value("金额").toDouble());
    return amounts;
}

// Every settlement built here carries the invoice kind 收据. The discount defaults to 0 and the
// method to cash.
Settlement Paid(double paid, double discount = 0, const QString &method = "现金")
{
    Settlement settlement;
    settlement.paid = paid;
    settlement.discount = discount;
    settlement.paymentMethod = method;
    settlement.invoiceKind = "收据";
    return settlement;
}

} // namespace

class TestPosting : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data() { test::AddEngineRows(); }
    void numbers()
    {
        QFETCH(Dialect, dialect);
        Fixture shop(dialect);
        // Sequential: the counter says 41, but 42 is held.
        shop.exec(shop.main(), "insert into 常用对象 (对象类型, 值) values ('采购单编号', 41)");
        shop.exec(shop.main(),
                  "insert into 临时开单集 (表类, 单号) values ('采购单', 'CG-00000042')");
        DocumentNumber next = NextDocumentNumber(shop.session, "采购单", "CG-");
        QCOMPARE(next.number, "CG-00000043");
        QCOMPARE(next.sequence, 43);
        // The counter never goes back, and is created when missing.
        QVERIFY(SaveDocumentCounter(shop.session, "采购单", 43));
        // Saving 40 after 43 leaves the counter at 43. The 销售单 counter does not exist yet and is
        // created at 7.
        QVERIFY(SaveDocumentCounter(shop.session, "采购单", 40));
        QVERIFY(SaveDocumentCounter(shop.session, "销售单", 7));
        QCOMPARE(shop.scalar(shop.main(), "select 值 from 常用对象 where 对象类型 = '采购单编号'")
                     .toInt(),
                 43);
        QCOMPARE(shop.scalar(shop.main(), "select 值 from 常用对象 where 对象类型 = '销售单编号'")
                     .toInt(),
                 7);

        // Time-based: a number already used (here by a draft on this workstation) is
        // skipped by taking the next second.
        shop.session.settings.sequentialNumbers = false;
        QCOMPARE(NextDocumentNumber(shop.session, "采购单", "CG-").number, "CG-261213090000");
        // A draft in this workstation's print database reserves the number just as a held one
        // does, so the next second is taken.
        shop.exec(shop.print(),
                  "insert into 临时开单集 (表类, 单号) values ('当前采购单', 'CG-261213090000')");
        QCOMPARE(NextDocumentNumber(shop.session, "采购单", "CG-").number, "CG-261213090001");

        // A number already posted is refused at posting, and nothing is written.
        shop.addGoods("面粉");
        // Posts under the explicit number BY-1.
        QVERIFY(shop.post("报益单", {Fixture::Line("面粉", 1, 1)}, {}, {}, "BY-1"));
        shop.prompter.clear();
        // The second posting under BY-1 is refused before anything is written, so the stock stays
        // at the 1 from the first.
        QVERIFY(!shop.post("报益单", {Fixture::Line("面粉", 1, 1)}, {}, {}, "BY-1"));
        QCOMPARE(shop.prompter.entries().first().text, msg::DuplicateDocument("BY-1"));
        QCOMPARE(shop.prompter.entries().first().caption, "提示001");
        QCOMPARE(shop.stock("面粉"), 1.0);
    }

    void stockRows_data() { test::AddEngineRows(); }
    void stockRows()
    {
        QFETCH(Dialect, dialect);
        Fixture shop(dialect);
        // One 箱 holds 12 瓶, and stock is kept in 箱.
        shop.addGoods("啤酒", "箱", 0, {{"瓶", 12}});
        // A listed unit is kept in the base unit; the warehouse is created on the way.
        QVERIFY(AdjustStockRow(shop.session, 0, "二号库", "啤酒", 24, "瓶", {}));
        QCOMPARE(
            shop.scalar(shop.main(), "select 库存数量 from 商品库 where 单位 = '箱'").toDouble(),
            2.0);
        QCOMPARE(shop.count(shop.main(), "常用对象", "对象类型 = '仓库' and 名称 = '二号库'"), 1);
        // RowStock converts back into the asked unit: 2 × 12 = 24.
        QCOMPARE(RowStock(shop.main(), "啤酒", "瓶", "二号库", {}), 24.0);
        // An unlisted unit gets a row of its own that no total counts.
        QVERIFY(AdjustStockRow(shop.session, 0, "二号库", "啤酒", 5, "袋", {}));
        QCOMPARE(shop.scalar(shop.main(), "select 比率 from 商品库 where 单位 = '袋'").toDouble(),
                 0.0);
        QCOMPARE(shop.stock("啤酒"), 2.0);
        QCOMPARE(RowStock(shop.main(), "啤酒", "箱", "二号库", {}), 2.0);
        // Asking 30 瓶 against 24 瓶 gives a question that states the stock. For the unlisted 袋 the
        // question omits it.
        const StockCheck check = CheckTotalStock(shop.session, "啤酒", "瓶", 30);
        QVERIFY(!check.enough);
        QCOMPARE(check.question, "当前商品\" 啤酒 \" 库存数量为 24瓶,库存不足，您是否仍然出库？");
        QCOMPARE(CheckTotalStock(shop.session, "啤酒", "袋", 1).question,
                 "当前商品\" 啤酒 \" 库存不足，您是否继续出库？");
        // A unit listed with ratio 0 is never divided by: it counts as unlisted.
        shop.exec(shop.main(),
                  "insert into 商品单位 (商品名称, 单位名称, 比率) values ('啤酒', '托', 0)");
        // A listed ratio of 0 is treated as 1, so nothing is divided by zero, and the row is
        // stored with ratio 0 like an unlisted one.
        QCOMPARE(UnitRatio(shop.main(), "啤酒", "托"), 1.0);
        QVERIFY(AdjustStockRow(shop.session, 0, "二号库", "啤酒", 3, "托", {}));
        QCOMPARE(
            shop.scalar(shop.main(), "select 库存数量 from 商品库 where 单位 = '托' and 比率 = 0")
                .toDouble(),
            3.0);
        QCOMPARE(shop.stock("啤酒"), 2.0);

        // Batches and dates tell rows apart; the last 0.0005 of a row deletes it when
        // zero-stock rows are to go.
        const StockAttributes batch{"B1", "", "", "", QDateTime(QDate(2026, 11, 1), QTime()), {}};
        // The batch and production date make this a separate row from the plain 箱 row added next.
        QVERIFY(AdjustStockRow(shop.session, 0, "主仓库", "啤酒", 0.0005, "箱", batch));
        QVERIFY(AdjustStockRow(shop.session, 0, "主仓库", "啤酒", 1, "箱", {}));
        // With this setting, a row brought to zero is deleted rather than left at 0.
        shop.session.settings.deleteAttributesAtZero = true;
        QVERIFY(AdjustStockRow(shop.session, 0, "主仓库", "啤酒", -0.0005, "箱", batch));
        QCOMPARE(shop.count(shop.main(), "商品库", "批号 = 'B1'"), 0);
        QCOMPARE(shop.count(shop.main(), "商品库", "仓库 = '主仓库'"), 1);
    }

    void fifo_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<double>("need");
        QTest::addColumn<bool>("allowShort");
        QTest::addColumn<double>("shortfall");
        QTest::addColumn<double>("unitCost");
        QTest::addColumn<double>("olderIssued");
        QTest::addColumn<double>("newerIssued");
        for (const Dialect dialect : test::TestDb::Engines()) {
            const QByteArray engine = dialect == Dialect::Sqlite ? "SQLite " : "PostgreSQL ";
            // Batch B (5 at 2) is older than A (10 at 3). Taking 7 gives 5 from B and 2 from A, at
            // a unit cost of (10 + 6) / 7.
            QTest::newRow(engine + "7 of 5+10")
                << dialect << 7.0 << false << 0.0 << (5 * 2.0 + 2 * 3.0) / 7 << 5.0 << 2.0;
            // Without the right to go short, 20 takes all 15 and reports 5 missing, with unit cost
            // 0.
            QTest::newRow(engine + "short")
                << dialect << 20.0 << false << 5.0 << 0.0 << 5.0 << 10.0;
            // With the right, the shortfall is 0 and the cost averages what was taken: (10 + 30) /
            // 15.
            QTest::newRow(engine + "short allowed")
                << dialect << 20.0 << true << 0.0 << (5 * 2.0 + 10 * 3.0) / 15 << 5.0 << 10.0;
        }
    }
    void fifo()
    {
        QFETCH(Dialect, dialect);
        QFETCH(double, need);
        QFETCH(bool, allowShort);
        Fixture shop(dialect);
        shop.addGoods("大米");
        const QString batchRow =
            "insert into 出入库表 (单据编号, 单据类型, 名称, 仓库, 数量, 已出数量, "
            "比率, 采购价, 操作时间) values (:n, '采购入库', '大米', '主仓库', :q, "
            ":out, 1, :p, :t)";
        shop.exec(shop.main(), batchRow,
                  {{"n", "A"},
                   {"q", 10},
                   {"out", 0},
                   {"p", 3.0},
                   {"t", QDateTime(QDate(2026, 12, 2), QTime())}});
        // The earlier time makes B the older batch, so FIFO draws on it first.
        shop.exec(shop.main(), batchRow,
                  {{"n", "B"},
                   {"q", 5},
                   {"out", 0},
                   {"p", 2.0},
                   {"t", QDateTime(QDate(2026, 12, 1), QTime())}});
        if (allowShort)
            shop.grant("允许零库存销售");
        const auto result =
            ConsumeBatchesFifo(shop.session, {"报损出库", need, "件", {}, {}, "主仓库", "大米"});
        QVERIFY(result);
        QTEST(result->shortfall, "shortfall");
        // Compared with a tolerance because the expected cost is a fraction. QFETCH inside the
        // lambda reads the same row's data.
        QVERIFY(qAbs(result->unitCost -
                     [] {
                         QFETCH(double, unitCost);
                         return unitCost;
                     }())
                < 1e-9);
        QTEST(shop.scalar(shop.main(), "select 已出数量 from 出入库表 where 单据编号 = 'B'")
                  .toDouble(),
              "olderIssued");
        QTEST(shop.scalar(shop.main(), "select 已出数量 from 出入库表 where 单据编号 = 'A'")
                  .toDouble(),
              "newerIssued");
    }

    void fifoTolerance()
    {
        Fixture shop(Dialect::Sqlite);
        // Five decimals: the 0.00005 already issued leaves 4.99995, which the consumption of 5
        // treats as enough.
        shop.session.settings.quantityFormat = "0.00000";
        shop.exec(shop.main(),
                  "insert into 出入库表 (单据编号, 单据类型, 名称, 仓库, 数量, 已出数量, 比率, "
                  "采购价) values ('A', '成品入库', '饼干', '主仓库', 5, 0.00005, 1, 4)");
        QCOMPARE(*AverageBatchCost(shop.main(), "饼干", "主仓库"), 4.0);
        const auto result =
            ConsumeBatchesFifo(shop.session, {"报损出库", 5, "件", {}, {}, "主仓库", "饼干"});
        QVERIFY(result);
        QCOMPARE(result->shortfall, 0.0);
        QCOMPARE(result->unitCost, 4.0);
        // After that consumption no batch has anything left, so there is no average cost.
        QVERIFY(!AverageBatchCost(shop.main(), "饼干", "主仓库")); // nothing left open
        // The goods was unknown and is created.
        QCOMPARE(shop.count(shop.main(), "商品基本信息", "名称 = '饼干'"), 1);
    }

    void moneyEffects_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("balanceChange");
        QTest::addColumn<QStringList>("ledgerTypes");
        QTest::addColumn<QList<double>>("ledgerAmounts");
        QTest::addColumn<QList<double>>("daily");
        QTest::addColumn<double>("storedPaid");
        for (const Dialect dialect : test::TestDb::Engines()) {
            const QByteArray engine = dialect == Dialect::Sqlite ? "SQLite " : "PostgreSQL ";
            // Each document is one line worth 100.
            QTest::newRow(engine + "sale paid over the rest")
                << dialect << "销售单" << 10.0 << 120.0 << "现金" << 0.0
                << QStringList{"新增:销售单", "支付:销售单"} << QList<double>{90, -90}
                << QList<double>{90} << 90.0;
            QTest::newRow(engine + "sale discounted to nothing")
                << dialect << "销售单" << 100.0 << 0.0 << "现金" << 0.0 << QStringList{}
                << QList<double>{} << QList<double>{} << 0.0;
            // An unpaid purchase leaves the supplier balance at −100 with a single ledger row.
            QTest::newRow(engine + "purchase unpaid")
                << dialect << "采购单" << 0.0 << 0.0 << "现金" << -100.0
                << QStringList{"新增:采购单"} << QList<double>{-100} << QList<double>{} << 0.0;
            // Refunding 30 of a 100 return leaves −70, with the refund as −30 in the cash book.
            QTest::newRow(engine + "sales return part refunded")
                << dialect << "销售退货单" << 0.0 << 30.0 << "现金" << -70.0
                << QStringList{"新增:销售退货单", "退款:销售退货单"} << QList<double>{-100, 30}
                << QList<double>{-30} << 30.0;
            QTest::newRow(engine + "purchase return refunded")
                << dialect << "采购退货单" << 0.0 << 100.0 << "银行" << 0.0
                << QStringList{"新增:采购退货单", "退款:采购退货单"} << QList<double>{100, -100}
                << QList<double>{100} << 100.0;
            // A member-card sale at the front counter writes only the payment row, −100, and moves
            // the balance by 100.
            QTest::newRow(engine + "counter sale by member card")
                << dialect << "前台销售单" << 0.0 << 100.0 << "会员卡支付" << 100.0
                << QStringList{"支付:前台销售单"} << QList<double>{-100} << QList<double>{100}
                << 100.0;
            QTest::newRow(engine + "gain without accounts")
                << dialect << "报益单" << 0.0 << 0.0 << "" << 0.0 << QStringList{}
                << QList<double>{} << QList<double>{} << 0.0;
        }
    }
    void moneyEffects()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, type);
        QFETCH(double, discount);
        QFETCH(double, paid);
        QFETCH(QString, method);
        Fixture shop(dialect);
        shop.grant("允许零库存出货");
        shop.addGoods("酱油");
        const QString kind = FindDocumentType(type)->counterpartKind;
        shop.addCounterpart(kind, "李四", 0);
        // The gain type keeps no accounts, so it is posted with no settlement at all.
        QVERIFY(shop.post(type, {Fixture::Line("酱油", 10, 10)}, "李四",
                          type == "报益单"
                              ? std::nullopt
                              : std::optional<Settlement>(Paid(paid, discount, method))));
        QTEST(shop.balance(kind, "李四"), "balanceChange");
        const QList<LedgerRow> ledger = Ledger(shop);
        QStringList types;
        QList<double> amounts;
        for (const LedgerRow &row : ledger) {
            types.append(row.type);
            amounts.append(row.amount);
        }
        QTEST(types, "ledgerTypes");
        QTEST(amounts, "ledgerAmounts");
        QTEST(Daily(shop), "daily");
        QTEST(shop.scalar(shop.main(), "select 已结金额 from 出入库集").toDouble(), "storedPaid");
        // The paid amount and the initial paid amount are both stored as the settled sum.
        QTEST(shop.scalar(shop.main(), "select 初期已结 from 出入库集").toDouble(), "storedPaid");
        // Posted: the working copy is gone, the counter saved.
        QCOMPARE(shop.count(shop.print(), "临时数据表"), 0);
        // The posted line of the last number carries 退货数 −1.
        QCOMPARE(shop.count(shop.main(), "出入库表", "退货数 = -1 and 单据编号 = :n",
                            {{"n", shop.lastNumber}}),
                 1);
    }

    void averageCost_data()
    {
        QTest::addColumn<Dialect>("dialect");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("stock");
        for (const Dialect dialect : test::TestDb::Engines()) {
            const QByteArray engine = dialect == Dialect::Sqlite ? "SQLite " : "PostgreSQL ";
            // 30 箱 at 6 in stock; a 箱 holds 12 瓶.
            QTest::newRow(engine + "purchase")
                << dialect << "采购单" << 10.0 << "箱" << 5.0 << 5.75 << 40.0;
            // 120 瓶 = 10 箱 at 0.5 × 12 = 6, so the cost stays 6.
            QTest::newRow(engine + "purchase in bottles")
                << dialect << "采购单" << 120.0 << "瓶" << 0.5 << 6.0 << 40.0;
            // A return takes 10 at 5 out: (180 − 50) / 20 = 6.5.
            QTest::newRow(engine + "purchase return")
                << dialect << "采购退货单" << 10.0 << "箱" << 5.0 << 6.5 << 20.0;
            // A sale changes the stock but not the cost.
            QTest::newRow(engine + "sale")
                << dialect << "销售单" << 5.0 << "箱" << 9.0 << 6.0 << 25.0;
            // 24 瓶 = 2 箱 come back at the cost 6.
            QTest::newRow(engine + "sales return in bottles")
                << dialect << "销售退货单" << 24.0 << "瓶" << 3.0 << 6.0 << 32.0;
            // (180 + 120) / 60 = 5.
            QTest::newRow(engine + "finished goods in")
                << dialect << "成品入库单" << 30.0 << "箱" << 4.0 << 5.0 << 60.0;
        }
    }
    void averageCost()
    {
        QFETCH(Dialect, dialect);
        QFETCH(QString, type);
        QFETCH(double, quantity);
        QFETCH(QString, unit);
        QFETCH(double, price);
        Fixture shop(dialect);
        shop.addGoods("可乐", "箱", 6, {{"瓶", 12}});
        shop.addStock("可乐", 30);
        // Types without accounts get no settlement. On failure the prompter messages explain why.
        QVERIFY2(shop.post(type, {Fixture::Line("可乐", quantity, price, unit)}, "王五",
                           FindDocumentType(type)->accounts == AccountRule::None
                               ? std::nullopt
                               : std::optional<Settlement>(Paid(0))),
                 qPrintable(shop.prompter.messages().join("|")));
        QVERIFY(qAbs(shop.cost("可乐") -
                     [] {
                         QFETCH(double, cost);
                         return cost;
                     }())
                < 1e-9);
        QTEST(shop.stock("可乐"), "stock");
        // The counterpart of a finished goods document is registered as a department.
        if (type == "成品入库单") // audited: the department is registered
            QCOMPARE(shop.count(shop.main(), "对象管理", "对象类型 = '部门' and 名称 = '王五'"), 1);
        // Purchasing in the main unit updates the goods' purchase price to the line price.
        if (type == "采购单" && unit == "箱")
            QCOMPARE(shop.scalar(shop.main(), "select 采购价 from 商品基本信息 where 名称 = '可乐'")
                         .toDouble(),
                     5.0);
    }

    void twoLinesOfOneGoods()
    {
        Fixture shop(Dialect::Sqlite);
        // The base unit is 瓶, with 30 in stock at 6.
        shop.addGoods("醋", "瓶", 6);
        shop.addStock("醋", 30);
        QVERIFY(shop.post("采购单",
                          {Fixture::Line("醋", 10, 5, "瓶"), Fixture::Line("醋", 10, 9, "瓶")},
                          "供货商", Paid(0)));
        // The second line starts from the stock and cost the first one left.
        QCOMPARE(shop.scalar(shop.main(), "select 成本 from 出入库表 where 序号 = 2").toDouble(),
                 5.75);
        QVERIFY(qAbs(shop.cost("醋") - 6.4) < 1e-9);
        QCOMPARE(shop.stock("醋"), 50.0);
        // The new supplier is registered.
        QCOMPARE(shop.count(shop.main(), "对象管理", "对象类型 = '供应商' and 名称 = '供货商'"), 1);
    }

    void stockGuard_data() { test::AddEngineRows(); }
    void stockGuard()
    {
        QFETCH(Dialect, dialect);
        Fixture shop(dialect);
        shop.addGoods("白糖", "袋", 2);
        shop.addGoods("红糖", "袋", 2);
        shop.addStock("白糖", 10);
        shop.addStock("红糖", 3);
        shop.addCounterpart("顾客", "赵六");
        // The short line is the last: everything before it is rolled back too.
        const QList<DocumentLine> lines{Fixture::Line("白糖", 4, 5, "袋"),
                                        Fixture::Line("红糖", 5, 5, "袋")};
        // The refusal rolls back the first line too, and writes no document, ledger, cash book,
        // counter or points.
        QVERIFY(!shop.post("销售单", lines, "赵六", Paid(20)));
        QCOMPARE(shop.prompter.entries().size(), 1);
        QCOMPARE(shop.prompter.entries().first().caption, "库存不足提示");
        QCOMPARE(
            shop.prompter.entries().first().text,
            "                库存不足!              \r\n\r\n商品名称：红糖\r\n\r\n规格:"
            "\r\n\r\n尺码:\r\n\r\n颜色:\r\n\r\n批号:\r\n\r\n生产日期:\r\n\r\n\r\n\r\n有效日期:"
            "\r\n\r\n\r\n\r\n出货仓库：主仓库   当前库存：3袋    出货数量：5袋    缺少数量：2袋"
            "           ");
        QCOMPARE(shop.stock("白糖"), 10.0);
        QCOMPARE(shop.count(shop.main(), "出入库集"), 0);
        QCOMPARE(shop.count(shop.main(), "出入库表"), 0);
        QCOMPARE(shop.count(shop.main(), "财务记录"), 0);
        QCOMPARE(shop.count(shop.main(), "日常收支"), 0);
        QCOMPARE(shop.count(shop.main(), "常用对象", "对象类型 = '销售单编号'"), 0);
        QCOMPARE(
            shop.scalar(shop.main(), "select 积分 from 对象管理 where 名称 = '赵六'").toDouble(),
            0.0);

        // Exactly what is in stock may go, counted in the base unit or in a larger one.
        shop.addGoods("冰糖", "袋", 2, {{"箱", 1.0 / 12}});
        shop.addStock("冰糖", 12);
        // Exactly the 12 in stock passes, and so does 1 箱 against 12 袋.
        QVERIFY(shop.post("销售单", {Fixture::Line("冰糖", 12, 5, "袋")}, "赵六", Paid(60)));
        shop.addStock("冰糖", 12);
        QVERIFY(shop.post("销售单", {Fixture::Line("冰糖", 1, 60, "箱")}, "赵六", Paid(60)));
        QVERIFY(qAbs(shop.stock("冰糖")) < 1e-9);
        shop.prompter.clear();
        // With the stock at 0, half a 袋 is refused.
        QVERIFY(!shop.post("销售单", {Fixture::Line("冰糖", 0.5, 5, "袋")}, "赵六", Paid(0)));
        QCOMPARE(shop.prompter.entries().first().caption, "库存不足提示");

        // With the permission the row goes negative, and points are credited.
        shop.grant("允许零库存出货");
        // With the right, 红糖 goes to 3 − 5 = −2 and 白糖 to 10 − 4.
        QVERIFY(shop.post("销售单", lines, "赵六", Paid(45)));
        QCOMPARE(shop.stock("白糖"), 6.0);
        QCOMPARE(
            shop.scalar(shop.main(), "select 库存数量 from 商品库 where 名称 = '红糖'").toDouble(),
            -2.0);
        // Points: 60 and 60 from the two sales at the boundary, 45 from this one.
        QCOMPARE(
            shop.scalar(shop.main(), "select 积分 from 对象管理 where 名称 = '赵六'").toDouble(),
            165.0);
    }

    // Each ledger row carries the balance its counterpart had right after it, through
    // documents, payments made with them, a return and a void.
    void ledgerRowsCarryTheBalanceAfterThem_data() { test::AddEngineRows(); }
    void ledgerRowsCarryTheBalanceAfterThem()
    {
        QFETCH(Dialect, dialect);
        Fixture shop(dialect);
        shop.grant("允许零库存出货");
        shop.grant("允许作废单据");
        shop.addGoods("香油");
        // Starts at a balance of 50.
        shop.addCounterpart("顾客", "钱七", 50);
        // Posts 100 unpaid, then 50 paid 30, a return of 20 refunded, and 10 paid in full. The
        // void then undoes the partly paid sale.
        QVERIFY(shop.post("销售单", {Fixture::Line("香油", 10, 10)}, "钱七", Paid(0)));
        QVERIFY(shop.post("销售单", {Fixture::Line("香油", 5, 10)}, "钱七", Paid(30)));
        const QString paidInPart = shop.lastNumber;
        QVERIFY(shop.post("销售退货单", {Fixture::Line("香油", 2, 10)}, "钱七", Paid(20)));
        QVERIFY(shop.post("销售单", {Fixture::Line("香油", 1, 10)}, "钱七", Paid(10)));
        shop.prompter.answerAsk(true);
        QVERIFY(VoidDocument(shop.session, paidInPart));

        SqlRun run = RunSql(shop.session.connections.MemberConnection(),
                            "select 类型, 金额, 结余 from 财务记录 order by ID");
        // Rebuilds the running balance from 50 and each row's amount. Every row's 结余 must equal
        // it.
        double expected = 50;
        int rows = 0;
        while (run.next()) {
            ++rows;
            expected += run.value("金额").toDouble();
            QVERIFY2(
                qAbs(run.value("结余").toDouble() - expected) < 1e-9,
                qPrintable(
                    QStringLiteral("row %1 (%2)").arg(rows).arg(run.value("类型").toString())));
        }
        QCOMPARE(rows, 8); // 1 + 2 + 2 + 2 for the documents, 1 undoing the void
        QCOMPARE(shop.balance("顾客", "钱七"), expected);
        QCOMPARE(expected, 150.0); // 50 + 100 unpaid; the rest settled or voided
    }

    // Consecutive documents of a type get consecutive numbers; a void does not give its
    // number back, and a held number is stepped over.
    void sequentialNumbersHaveNoGaps_data() { test::AddEngineRows(); }
    void sequentialNumbersHaveNoGaps()
    {
        QFETCH(Dialect, dialect);
        Fixture shop(dialect);
        shop.grant("允许零库存出货");
        shop.grant("允许作废单据");
        shop.addGoods("盐");
        const QString prefix = FindDocumentType("销售单")->prefix;
        const auto number = [&](int n) {
            // Sequential numbers are the prefix plus eight zero-padded digits.
            return prefix + QString::number(n).rightJustified(8, u'0');
        };
        const auto post = [&] {
            return shop.post("销售单", {Fixture::Line("盐", 1, 2)}, "散客", Paid(2))
                       ? shop.lastNumber
                       : QString();
        };
        QCOMPARE(post(), number(1));
        QCOMPARE(post(), number(2));
        QCOMPARE(post(), number(3));
        shop.prompter.answerAsk(true);
        // Voiding 3 does not make 3 free again, so the next is 4.
        QVERIFY(VoidDocument(shop.session, number(3)));
        QCOMPARE(post(), number(4));
        // Number 5 is held, so the posting after 4 gets 6.
        shop.exec(shop.main(), "insert into 临时开单集 (表类, 单号) values ('销售单', :n)",
                  {{"n", number(5)}});
        QCOMPARE(post(), number(6));
        QCOMPARE(post(), number(7));
    }

    void permissionAndEmptyDocument()
    {
        Fixture shop(Dialect::Sqlite);
        // Without any rights a purchase is refused.
        shop.session.user.rolePermissions.clear();
        QVERIFY(!shop.post("采购单", {Fixture::Line("盐", 1, 1)}, "甲", Paid(0)));
        QCOMPARE(shop.prompter.messages(), QStringList{msg::kNoPostingPermission});
        shop.prompter.clear();
        // Archive types need no posting right; an empty document is refused.
        QVERIFY(!shop.post("报损单", {}, {}));
        QCOMPARE(shop.prompter.messages(), QStringList{msg::kFillDocumentFirst});
        shop.prompter.clear();
        shop.grant("允许零库存出货");
        QVERIFY(shop.post("报损单", {Fixture::Line("盐", 1, 1)}, {}));
        QCOMPARE(shop.prompter.messages(), QStringList{msg::kArchived});
        // A goods typed freely is created with its unit.
        QCOMPARE(shop.count(shop.main(), "商品单位", "商品名称 = '盐' and 比率 = 1"), 1);

        // A balance that cannot be read or written fails the posting; nothing stays.
        shop.grant("开启过账权限");
        shop.exec(shop.main(), "drop table 对象管理");
        shop.prompter.clear();
        QVERIFY(!shop.post("采购单", {Fixture::Line("盐", 1, 1)}, "甲", Paid(0)));
        QCOMPARE(shop.count(shop.main(), "出入库集", "单据类型 = '采购单'"), 0);
    }

    void holdAndRetrieveOnAnotherWorkstation_data() { test::AddEngineRows(); }
    void holdAndRetrieveOnAnotherWorkstation()
    {
        QFETCH(Dialect, dialect);
        Fixture first(dialect);
        // A second workstation on the same main database, with a print database of its own and the
        // same prompter.
        Session second(ProgramFolder(first.testDb.folder()));
        second.connections.main = first.testDb.open(dialect, "main-b", &first.main());
        second.connections.print = first.testDb.open(Dialect::Sqlite, "print-b");
        EnsureTables(*second.connections.print, Database::Print);
        second.prompter = &first.prompter;
        second.user.userName = "李四";
        second.user.rolePermissions = "%显示其他操作员单据%";

        WorkingDocument document;
        // Set by position. Counterpart, date, vehicle and delivery status are read back below.
        document.header = {"XS-00000001",
                           "业务甲",
                           "顾客甲",
                           "139",
                           "北街1号",
                           "主仓库",
                           QDateTime(QDate(2026, 12, 1), QTime()),
                           "京A123",
                           "张三",
                           "已配货",
                           0};
        for (const char *goods : {"苹果", "梨", "桃"}) {
            DocumentLine line = Fixture::Line(goods, 2, 3);
            line.code2 = "X";
            line.extras[2] = "附加三";
            line.expiryDate = QDateTime(QDate(2027, 1, 1), QTime());
            document.lines.append(line);
        }
        // Holding goes straight to the main database, so the first workstation's print database
        // stays empty.
        QVERIFY(HoldWorkingCopy(first.session, "销售单", document));
        QCOMPARE(first.count(first.print(), "临时数据表"), 0);

        // The list shows only one's own held documents without the right.
        Session &other = second;
        other.user.rolePermissions.clear();
        // Without the right, the list hides documents held by other users.
        QCOMPARE(HeldDocumentList(other, "销售单")->rows.size(), 0);
        other.user.rolePermissions = "%显示其他操作员单据%";
        QCOMPARE(HeldDocumentList(other, "销售单")->rows.size(), 1);

        const auto header = RetrieveToWorkingCopy(second, "销售单", "XS-00000001");
        QVERIFY(header);
        // The retrieving user becomes the preparer.
        QCOMPARE(header->preparer, "李四"); // not keeping the original preparer
        const auto loaded = LoadWorkingCopy(second, "销售单");
        QVERIFY(loaded);
        QCOMPARE(loaded->header.counterpart, "顾客甲");
        QCOMPARE(loaded->header.vehicle, "京A123");
        QCOMPARE(loaded->header.deliveryStatus, "已配货");
        QCOMPARE(loaded->header.date, document.header.date);
        QCOMPARE(loaded->lines.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(loaded->lines[i].name, document.lines[i].name);
            QCOMPARE(loaded->lines[i].extras[2], "附加三");
            QCOMPARE(loaded->lines[i].expiryDate, document.lines[i].expiryDate);
        }
        // The held copy stays until the document is posted.
        QCOMPARE(first.count(first.main(), "临时数据表", "表类 = '销售单'"), 3);

        // Deleting it from the list removes the held rows and attributes, never the
        // working copy of the workstation.
        first.exec(
            first.main(),
            "insert into 常用对象 (对象类型, 名称, 内容) values ('XS-00000001属性', '颜色', '红')");
        const QVariant id = HeldDocumentList(other, "销售单")->value(0, "ID");
        // Removes the held rows and the number's attribute rows, but not the second workstation's
        // working copy.
        QVERIFY(DeleteHeldDocument(second, "销售单", "XS-00000001", id));
        QCOMPARE(first.count(first.main(), "临时开单集"), 0);
        QCOMPARE(first.count(first.main(), "临时数据表"), 0);
        QCOMPARE(first.count(first.main(), "常用对象", "对象类型 = 'XS-00000001属性'"), 0);
        QCOMPARE(first.count(*second.connections.print, "临时数据表", "表类 = '当前销售单'"), 3);
    }

    void addWorkingLineMerges()
    {
        Fixture shop(Dialect::Sqlite);
        DocumentHeader header;
        header.number = "XS-1";
        DocumentLine line = Fixture::Line("香蕉", 2, 3);
        // Adding an identical line merges into the first, 2 + 2 = 4. A different batch makes a
        // separate line.
        QVERIFY(AddWorkingLine(shop.session, "销售单", header, line));
        QVERIFY(AddWorkingLine(shop.session, "销售单", header, line));
        line.batch = "B2";
        QVERIFY(AddWorkingLine(shop.session, "销售单", header, line));
        const auto loaded = LoadWorkingCopy(shop.session, "销售单");
        QCOMPARE(loaded->lines.size(), 2);
        QCOMPARE(loaded->lines[0].quantity, 4.0);
        // The preparer comes from the session's user.
        QCOMPARE(loaded->header.preparer, "张三");
    }

    void matrixHoldAndRetrieve()
    {
        Fixture shop(Dialect::Sqlite);
        // The matrix tag joins the user name and the type's working copy name.
        const QString matrix = MatrixTag(shop.session, "销售单");
        QCOMPARE(matrix, "张三-当前销售单");
        for (const char *size : {"M", "L"})
            shop.exec(shop.main(),
                      "insert into 临时数据表 (表类, 单号, 名称, 尺码, 数量) values (:t, '', "
                      "'T恤', :s, 2)",
                      {{"t", matrix}, {"s", size}});
        DocumentHeader header;
        header.number = "XS-9";
        header.warehouse = "二号库";
        header.preparer = "张三";
        // Holding moves the tagged rows under the type and number and stamps them with the
        // header's warehouse.
        QVERIFY(HoldMatrixDocument(shop.session, "销售单", header));
        QCOMPARE(shop.count(shop.main(), "临时数据表",
                            "表类 = '销售单' and 单号 = 'XS-9' and 仓库 = '二号库'"),
                 2);
        QCOMPARE(shop.count(shop.main(), "临时数据表", "表类 = :t", {{"t", matrix}}), 0);

        // Retrieving copies the rows back under the tag and keeps the held ones, so both counts
        // are 2.
        const auto retrieved = RetrieveMatrixDocument(shop.session, "销售单", "XS-9");
        QVERIFY(retrieved);
        QCOMPARE(retrieved->warehouse, "二号库");
        QCOMPARE(shop.count(shop.main(), "临时数据表", "表类 = :t", {{"t", matrix}}), 2);
        QCOMPARE(shop.count(shop.main(), "临时数据表", "表类 = '销售单'"), 2);
        QVERIFY(SaveMatrixWorkingCopy(shop.session, "销售单", *retrieved));
        const auto working = LoadWorkingCopy(shop.session, "销售单");
        QCOMPARE(working->lines.size(), 2);
        QCOMPARE(working->lines[1].size, "L");
    }

    void voidRestoresStockCostAndAccounts_data() { test::AddEngineRows(); }
    void voidRestoresStockCostAndAccounts()
    {
        QFETCH(Dialect, dialect);
        Fixture shop(dialect);
        shop.grant("允许作废单据");
        // Cost 6, with 30 in stock.
        shop.addGoods("花生油", "桶", 6);
        shop.addStock("花生油", 30);
        shop.addCounterpart("供应商", "油厂");
        shop.addCounterpart("顾客", "钱七");

        QVERIFY(shop.post("采购单", {Fixture::Line("花生油", 10, 5, "桶")}, "油厂", Paid(50)));
        const QString purchase = shop.lastNumber;
        // 10 × 10 = 100, paid 60, leaves the customer owing 40.
        QVERIFY(shop.post("销售单", {Fixture::Line("花生油", 10, 10, "桶")}, "钱七", Paid(60)));
        const QString sale = shop.lastNumber;
        QCOMPARE(shop.balance("顾客", "钱七"), 40.0);

        shop.prompter.answerAsk(true);
        // The void books −40, removes the sale's cash book row and returns the 10 to stock.
        QVERIFY(VoidDocument(shop.session, sale));
        QCOMPARE(shop.balance("顾客", "钱七"), 0.0);
        QCOMPARE(Ledger(shop).last().type, "返销:销售单");
        QCOMPARE(Ledger(shop).last().amount, -40.0);
        QCOMPARE(shop.count(shop.main(), "日常收支", "单号 = :n", {{"n", sale}}), 0);
        QCOMPARE(shop.stock("花生油"), 40.0);

        // The fully paid purchase books no ledger row but loses its cash-book row.
        const int ledgerRows = Ledger(shop).size();
        shop.prompter.answerAsk(true);
        QVERIFY(VoidDocument(shop.session, purchase));
        QCOMPARE(Ledger(shop).size(), ledgerRows);
        QCOMPARE(shop.count(shop.main(), "日常收支"), 0);
        QCOMPARE(shop.stock("花生油"), 30.0);
        QVERIFY(qAbs(shop.cost("花生油") - 6.0) < 1e-9);
        QCOMPARE(shop.count(shop.main(), "出入库集"), 0);
        QCOMPARE(shop.count(shop.main(), "出入库表"), 0);
        // The prompter was not cleared, so the first entry is the confirmation for the sale.
        QCOMPARE(shop.prompter.entries().first().text, msg::ConfirmVoid(sale));

        // Without the right nothing is asked or changed.
        shop.session.user.rolePermissions.clear();
        shop.prompter.clear();
        // Without the right the void is refused before the confirmation question.
        QVERIFY(!VoidDocument(shop.session, "XS-1"));
        QCOMPARE(shop.prompter.messages(), QStringList{msg::NoRight("允许作废单据")});
    }

    void voidMemberCardSaleGivesValueBack()
    {
        Fixture shop(Dialect::Sqlite);
        Fixture &s = shop;
        // A separate member database. The customer ledger and balance are then kept there.
        s.session.connections.separateMember = s.testDb.open(Dialect::Sqlite, "member");
        EnsureTables(*s.session.connections.separateMember, Database::Business);
        s.grant("允许零库存出货");
        s.grant("允许作废单据");
        // A balance of −200 stands for stored value of 200, and paying 50 by card moves it to
        // −150.
        s.addCounterpart("顾客", "会员甲", -200); // stored value 200
        QVERIFY(s.post("前台销售单", {Fixture::Line("牛奶", 10, 5)}, "会员甲",
                       Paid(50, 0, "会员卡支付"), "QT-1"));
        QCOMPARE(s.balance("顾客", "会员甲"), -150.0);
        QCOMPARE(s.count(s.main(), "财务记录"), 0); // customer ledger lives with the members
        s.prompter.answerAsk(true);
        QVERIFY(VoidDocument(s.session, "QT-1"));
        QCOMPARE(s.balance("顾客", "会员甲"), -200.0);
    }

    // The member database refusing its commit after the main one went through: the document
    // is posted and said so, its member changes wait in the main database, and they are
    // applied exactly once however often they are replayed.
    void memberCommitFailingAfterMainCommit()
    {
        Fixture shop(Dialect::Sqlite);
        shop.session.connections.separateMember = shop.testDb.open(Dialect::Sqlite, "member");
        Connection &member = *shop.session.connections.separateMember;
        EnsureTables(member, Database::Business);
        shop.grant("允许零库存出货");
        shop.addGoods("牛奶");
        shop.addCounterpart("顾客", "会员乙", 0);
        // A deferred foreign key the ledger trigger breaks while the switch is on: the
        // statements succeed and the commit fails.
        for (const char *sql : {"pragma foreign_keys = on", "create table 故障开关 (开 integer)",
                                "create table 故障目标 (id integer primary key)",
                                "create table 故障 (目标 integer references 故障目标 (id) "
                                "deferrable initially deferred)",
                                "create trigger 注入故障 after insert on 财务记录 when exists "
                                "(select 1 from 故障开关) "
                                "begin insert into 故障 values (1); end",
                                "insert into 故障开关 values (1)"})
            shop.exec(member, QString::fromUtf8(sql));

        // The main commit has gone through, so the posting succeeds, says the member changes are
        // pending and queues them in 会员待办.
        QVERIFY(shop.post("销售单", {Fixture::Line("牛奶", 10, 5)}, "会员乙", Paid(20)));
        QVERIFY(shop.prompter.messages().contains(msg::kMemberChangesPending));
        QCOMPARE(shop.count(shop.main(), "出入库集"), 1);
        // Nothing reached the member database: the balance is unchanged and there are no ledger
        // rows.
        QCOMPARE(shop.balance("顾客", "会员乙"), 0.0);
        QCOMPARE(shop.count(member, "财务记录"), 0);
        QVERIFY(shop.count(shop.main(), "会员待办") > 0);
        QVERIFY(!ApplyPendingMemberChanges(shop.main(), member)); // still refused

        shop.exec(member, "delete from 故障开关");
        // Snapshot of the queued batch, replayed below.
        const std::optional<RowSet> pending =
            QueryRows(shop.main(), "select 批次, 序号, 语句, 参数, 时间 from 会员待办");
        QVERIFY(pending);
        // Applied: 50 − 20 paid leaves 30, with the two ledger rows of a sale paid in part.
        QVERIFY(ApplyPendingMemberChanges(shop.main(), member));
        QCOMPARE(shop.balance("顾客", "会员乙"), 30.0);
        QCOMPARE(shop.count(member, "财务记录"), 2);
        QCOMPARE(shop.count(shop.main(), "会员待办"), 0);

        // The same batch once more, as after a crash before its pending rows were removed.
        for (const QVariantList &row : pending->rows)
            shop.exec(
                shop.main(),
                "insert into 会员待办 (批次, 序号, 语句, 参数, 时间) values (:b, :i, :s, :p, :t)",
                {{"b", row[0]}, {"i", row[1]}, {"s", row[2]}, {"p", row[3]}, {"t", row[4]}});
        // Replaying the same batch changes nothing and empties the queue again.
        QVERIFY(ApplyPendingMemberChanges(shop.main(), member));
        QCOMPARE(shop.balance("顾客", "会员乙"), 30.0);
        QCOMPARE(shop.count(member, "财务记录"), 2);
        QCOMPARE(shop.count(shop.main(), "会员待办"), 0);
    }

    // The disk filling up in the middle of a posting: nothing stays, and the operator is told
    // that the disk is full.
    void fullDisk()
    {
        Fixture shop(Dialect::Sqlite);
        shop.grant("允许零库存出货");
        const int pages = shop.scalar(shop.main(), "pragma page_count").toInt();
        // Caps the database at its current size, so any posting that must grow it fails.
        shop.scalar(shop.main(), QStringLiteral("pragma max_page_count = %1").arg(pages));
        QList<DocumentLine> lines;
        // 300 unknown goods make the posting create goods rows until the disk cap is hit.
        for (int i = 0; i < 300; ++i)
            lines.append(Fixture::Line(QStringLiteral("新到货品%1").arg(i), 1, 1));
        QVERIFY(!shop.post("销售单", lines, "散客", Paid(0)));
        QVERIFY2(shop.prompter.messages().join(u'|').contains("磁盘空间已满"),
                 qPrintable(shop.prompter.messages().join(u'|')));
        QCOMPARE(shop.count(shop.main(), "出入库集"), 0);
        // The goods created along the way are rolled back with the document.
        QCOMPARE(shop.count(shop.main(), "商品基本信息"), 0);
    }

    void reopenKeepsEverythingAndPostsAgain_data() { test::AddEngineRows(); }
    void reopenKeepsEverythingAndPostsAgain()
    {
        QFETCH(Dialect, dialect);
        Fixture shop(dialect);
        shop.grant("允许修改单据");
        shop.grant("允许零库存出货");
        shop.session.user.userName = "制单员";
        // Code2, extras, remark and production date must survive reopening.
        DocumentLine line = Fixture::Line("面包", 3, 4);
        line.code2 = "690123";
        line.extras[0] = "甜";
        line.remark = "加急";
        line.productionDate = QDateTime(QDate(2026, 12, 10), QTime());
        QVERIFY(shop.post("销售单", {line}, "顾客乙", Paid(12)));
        const QString number = shop.lastNumber;
        shop.exec(shop.main(),
                  "insert into 常用对象 (对象类型, 名称, 内容) values (:k, '送货', '上午')",
                  {{"k", number + "属性"}});

        shop.session.user.userName = "店长";
        shop.prompter.answerAsk(true);
        // Reopening removes the posted document and returns the 3 to stock, but keeps its
        // attributes.
        QVERIFY(ReopenDocument(shop.session, number));
        QCOMPARE(shop.prompter.messages().last(), msg::Reopened("销售单"));
        QCOMPARE(shop.count(shop.main(), "出入库集"), 0);
        QCOMPARE(shop.stock("面包"), 0.0);
        QCOMPARE(shop.count(shop.main(), "常用对象", "对象类型 = :k", {{"k", number + "属性"}}), 1);
        // The reopened document is held under its number, with the first preparer kept and the
        // delivery status reset.
        const auto held = ReadHeldHeader(shop.main(), "销售单", number);
        QVERIFY(held);
        QCOMPARE(held->deliveryStatus, "未配货");
        QCOMPARE(held->preparer, "制单员");
        QCOMPARE(held->counterpart, "顾客乙");

        QVERIFY(RetrieveToWorkingCopy(shop.session, "销售单", number));
        auto document = LoadWorkingCopy(shop.session, "销售单");
        QVERIFY(document);
        QCOMPARE(document->lines.size(), 1);
        QCOMPARE(document->lines[0].code2, "690123");
        QCOMPARE(document->lines[0].extras[0], "甜");
        QCOMPARE(document->lines[0].remark, "加急");
        QCOMPARE(document->lines[0].productionDate, line.productionDate);
        QCOMPARE(document->lines[0].price, 4.0);
        // Posting it again under the same number passes the duplicate check.
        Settlement settlement = Paid(12);
        // Called directly, so the amount due is set here: 3 × 4 = 12.
        settlement.due = 12;
        // The same number passes the duplicate check because the posted copy is gone.
        QVERIFY(PostWorkingDocument(shop.session, *FindDocumentType("销售单"), *document, 0,
                                    &settlement)
                    .ok());
        QCOMPARE(shop.stock("面包"), -3.0);
        QCOMPARE(shop.count(shop.main(), "临时开单集"), 0);
    }
    // Two workstations selling the same goods at the same moment: every posted unit is
    // taken off the stock row, none is lost to a concurrent update.
    void concurrentSalesLoseNoUnit_data() { test::AddEngineRows(); }
    void concurrentSalesLoseNoUnit()
    {
        QFETCH(Dialect, dialect);
        Fixture shop(dialect);
        shop.addGoods("矿泉水", "瓶", 1);
        shop.addStock("矿泉水", 100);
        // 15 sales of 2 each, on each of the two threads.
        constexpr int kSalesEach = 15;
        QMutex opening;
        std::atomic<int> posted{0};
        const auto workstation = [&](const QString &name) {
            test::RecordingPrompter prompter;
            Session session(ProgramFolder(shop.testDb.folder()));
            {
                // Only opening the connections is serialized. The postings themselves run at the
                // same time.
                QMutexLocker lock(&opening);
                session.connections.main = shop.testDb.open(dialect, name, &shop.main());
                session.connections.print = shop.testDb.open(Dialect::Sqlite, name + "-print");
            }
            EnsureTables(*session.connections.print, Database::Print);
            session.prompter = &prompter;
            session.user.userName = name;
            session.user.rolePermissions = "%开启过账权限%";
            for (int i = 0; i < kSalesEach; ++i) {
                WorkingDocument document;
                // Numbers such as "A-0" keep the two workstations from clashing on numbers.
                document.header.number = QStringLiteral("%1-%2").arg(name).arg(i);
                document.header.warehouse = "主仓库";
                document.lines = {Fixture::Line("矿泉水", 2, 1, "瓶")};
                Settlement settlement;
                // Paid in full, so no question is asked.
                settlement.due = settlement.paid = 2;
                if (PostWorkingDocument(session, *FindDocumentType("销售单"), document, 0,
                                        &settlement)
                        .ok())
                    ++posted;
            }
        };
        std::thread first(workstation, QStringLiteral("A"));
        std::thread second(workstation, QStringLiteral("B"));
        first.join();
        second.join();
        QCOMPARE(posted.load(), 2 * kSalesEach);
        // 100 − 2 × 2 × 15 = 40.
        QCOMPARE(shop.stock("矿泉水"), 100.0 - 2 * 2 * kSalesEach);
        QCOMPARE(shop.count(shop.main(), "出入库集"), 2 * kSalesEach);
    }
};

QTEST_GUILESS_MAIN(TestPosting)
#include "tst_posting.moc"
