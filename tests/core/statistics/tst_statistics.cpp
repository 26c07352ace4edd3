/*
 * Exercises the sales and purchase statistics against a posting fixture on each database engine:
 * summaries, sales ranking, detail lists with their footers and client-side filters, export
 * totals, the business sheet, daily chart series, deletion of orphan lines, and progress, cancel
 * and failure reporting. Each data-driven test builds a Shop, writes document lines straight into
 * 出入库表 (or posts them through the fixture), then queries a period and compares flattened rows. The
 * helpers At and Period fix every date to December 2026, so the filters and row dates only line up
 * when both are built through them.
 */
#include "core/statistics/businessfigures.h"
#include "core/statistics/details.h"
#include "core/statistics/messages.h"
#include "core/statistics/summaries.h"
#include "postingfixture.h"

#include <QTest>

using namespace fm;
using namespace fm::db;
using namespace fm::statistics;
namespace msg = fm::statistics::messages;

namespace {

// Every stored time falls in December 2026, so a test names only the day and, for the edge of a
// period, the time, such as At(13, 23, 59, 59).
QDateTime At(int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
}

// Both ends are whole days, so Period(1, 13) has to take in lines stamped up to 23:59:59 on the
// 13th.
StatsFilter Period(int from, int to)
{
    StatsFilter filter;
    filter.from = QDate(2026, 12, from);
    filter.to = QDate(2026, 12, to);
    return filter;
}

// One stored document line, as posting leaves it.
struct Stored
{
    QString number = "XS-1";
    QString type = "销售单";
    QString goods = "可乐";
    double quantity = 1;
    double price = 3;
    // Unless overridden, a line is one 可乐 sold to 甲 at 3 on the 12th, with ratio 1 and no cost,
    // which falls inside Period(12, 12).
    QDateTime date = At(12);
    QString counterpart = "甲";
    double ratio = 1;
    double cost = 0;
    QString salesman = {};
    QString remark = {};
    QString operatorName = "张三";
};

// Sets the operator to see all areas, so the summaries only drop customers in areaLimitedOperator,
// which narrows it.
struct Shop : test::PostingFixture
{
    explicit Shop(Dialect dialect)
        : PostingFixture(dialect)
    {
        session.user.areas = "全部";
        addGoods("可乐", "瓶", 2);
        addGoods("饼干", "包", 1);
        addStock("可乐", 100);
        addCounterpart("顾客", "甲");
        addCounterpart("供应商", "丰收");
    }

    // Writes one line with no posting logic, so stock and headers are left untouched. The same :p
    // value fills both the sale price and the purchase price, and the unit is always '件'.
    void add(const Stored &line)
    {
        exec(main(),
             "insert into 出入库表 (单据编号, 单据类型, 名称, 数量, 单位, 比率, 销售价, 采购价, "
             "成本, "
             "对象, 单据日期, 业务员, 备注, 操作员) values (:n, :t, :g, :q, '件', :r, :p, :p, :c, "
             ":o, :d, :s, :m, :op)",
             {{"n", line.number},
              {"t", line.type},
              {"g", line.goods},
              {"q", line.quantity},
              {"r", line.ratio},
              {"p", line.price},
              {"c", line.cost},
              {"o", line.counterpart},
              {"d", line.date},
              {"s", line.salesman},
              {"m", line.remark},
              {"op", line.operatorName}});
    }
    // Writes only a document header. businessSheet reads its due and discount amounts, and
    // deleteInvalidDocumentsIsAllOrNothing uses it to keep a line from counting as an orphan.
    void addHeader(const QString &number, const QString &type, const QDateTime &date, double due,
                   double discount = 0)
    {
        exec(
            main(),
            "insert into 出入库集 (单据号, 单据类型, 单据日期, 应结金额, 优惠金额) values (:n, :t, "
            ":d, :due, :off)",
            {{"n", number}, {"t", type}, {"d", date}, {"due", due}, {"off", discount}});
    }
    // A positive amount is income and a negative one is expense; the method decides whether it is
    // cash or non-cash.
    void addCash(double amount, const QString &method, const QDateTime &time)
    {
        exec(main(),
             "insert into 日常收支 (名称, 金额, 支付方式, 时间) values ('收支', :a, :m, :t)",
             {{"a", amount}, {"m", method}, {"t", time}});
    }
};

// "名称/对象: 数量/金额" per row (summaries) or "名称: 数量/金额" (ranking), in row order.
QStringList Figures(const StatsTable &table)
{
    QStringList figures;
    const RowSet &rows = table.rows;
    for (int row = 0; row < rows.rows.size(); ++row) {
        // The counterpart is only added when the table has a 对象 column, so ranking rows come out
        // as "name: quantity/amount".
        QString key = rows.value(row, "名称").toString();
        if (rows.columnIndex("对象") >= 0)
            key += u'/' + rows.value(row, "对象").toString();
        figures.append(key + ": " + QString::number(rows.value(row, "数量").toDouble()) + u'/'
                       + QString::number(rows.value(row, "金额").toDouble()));
    }
    return figures;
}

// Summary row order is not checked, so the expected list is compared after the same sort.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

QStringList Numbers(const RowSet &rows)
{
    QStringList numbers;
    for (int row = 0; row < rows.rows.size(); ++row)
        numbers.append(rows.value(row, "单据编号").toString());
    return numbers;
}

} // namespace

class TstStatistics : public QObject
{
    Q_OBJECT

private slots:
    void salesSummaryAndRanking_data() { test::AddEngineRows(); }
    void salesSummaryAndRanking();
    void purchaseSummaryNetsReturns_data() { test::AddEngineRows(); }
    void purchaseSummaryNetsReturns();
    void areaLimitedOperator_data() { test::AddEngineRows(); }
    void areaLimitedOperator();
    void detailListsAndFooters_data() { test::AddEngineRows(); }
    void detailListsAndFooters();
    void exportTotalsRow();
    void businessSheet_data() { test::AddEngineRows(); }
    void businessSheet();
    void chartSeries_data() { test::AddEngineRows(); }
    void chartSeries();
    void deleteInvalidDocumentsIsAllOrNothing();
    void runsReportProgressCancelAndFailure();
};

// The acceptance figures: posted documents and the edges of a period, a unit without a
// ratio and one of two base units.
void TstStatistics::salesSummaryAndRanking()
{
    // Runs once per engine row from AddEngineRows.
    QFETCH(Dialect, dialect);
    Shop shop(dialect);
    QVERIFY(shop.post("销售单", {Shop::Line("可乐", 10, 3, "瓶")}, "甲"));
    QVERIFY(shop.post("销售退货单", {Shop::Line("可乐", 3, 3, "瓶")}, "甲"));
    // Clearing here lets the last check prove that the statistics themselves raise no message.
    shop.prompter.clear(); // the postings' own confirmations
    shop.add({.number = "XS-B1", .goods = "饼干", .quantity = 5, .price = 2});
    shop.add({.number = "XT-B1", .type = "销售退货单", .goods = "饼干", .quantity = 5, .price = 2});
    // Stamped at the last second of the 13th, this line counts in Period(1, 13); XS-N on the 14th
    // does not.
    shop.add({.number = "XS-E", .quantity = 2, .date = At(13, 23, 59, 59), .counterpart = "乙"});
    shop.add({.number = "XS-S", .quantity = 1, .date = At(1), .counterpart = "乙"});
    shop.add({.number = "XS-N", .quantity = 4, .date = At(14), .counterpart = "乙"});
    // With ratio 0 this line counts 30 in amount and no quantity. The goods-filtered query below
    // drops it, going from 49 to 19 while the quantity stays at 7.
    shop.add({.number = "XS-R0", .price = 30, .counterpart = "乙", .ratio = 0});
    shop.add({.number = "XS-R2", .quantity = 2, .price = 5, .counterpart = "乙", .ratio = 0.5});
    shop.add({.number = "XS-M", .goods = "面包", .quantity = 20, .counterpart = "乙"});

    // 可乐/乙 is 2+1+0+4 = 7 in quantity, XS-R2 giving 4, and 6+3+30+10 = 49 in amount. 可乐/甲 nets the
    // posted 10 against the return of 3 to give 7/21. 饼干/甲 nets to 0/0 but keeps its row, and 面包
    // has a row though it has no goods entry. The footer totals are 7+7+20+0 = 34 and 49+21+60+0 =
    // 130.
    const StatsTable summary = Summarise(shop.session, StatsMode::SalesSummary, Period(1, 13));
    QVERIFY(summary.done());
    QCOMPARE(Sorted(Figures(summary)),
             QStringList({"可乐/乙: 7/49", "可乐/甲: 7/21", "面包/乙: 20/60", "饼干/甲: 0/0"}));
    // The row holding 可乐/甲 shows the unit 瓶 although Shop::add stores '件'; the posted lines
    // carried 瓶.
    QCOMPARE(summary.rows.value(Figures(summary).indexOf("可乐/甲: 7/21"), "单位").toString(),
             "瓶");
    QCOMPARE(summary.footer, QString("  统计时段从 2026-12-01 至 2026-12-13            "
                                     "销售总数：34      销售总额：130元 "));

    StatsFilter goods = Period(1, 13);
    goods.goods = "可乐"; // also leaves out the lines without a unit ratio
    goods.counterpart = "乙";
    QCOMPARE(Figures(Summarise(shop.session, StatsMode::SalesSummary, goods)),
             QStringList{"可乐/乙: 7/19"});

    // 可乐 is 14 = 7+7 in quantity and 21+19 = 40 in amount, leaving out XS-R0's 30. 饼干 at 0 has no
    // row, and 面包 comes first.
    const StatsTable ranking = RankSales(shop.session, QDate(2026, 12, 1), QDate(2026, 12, 13));
    QVERIFY(ranking.done());
    QCOMPARE(Figures(ranking), QStringList({"面包: 20/60", "可乐: 14/40"}));
    QCOMPARE(shop.prompter.messages(), QStringList());
}

// A purchase of 10 and a return of 3 give 7, not 10.
void TstStatistics::purchaseSummaryNetsReturns()
{
    QFETCH(Dialect, dialect);
    Shop shop(dialect);
    // The posted purchase and return give 10−3 = 7 at 2, which is 14.
    QVERIFY(shop.post("采购单", {Shop::Line("饼干", 10, 2, "包")}, "丰收"));
    QVERIFY(shop.post("采购退货单", {Shop::Line("饼干", 3, 2, "包")}, "丰收"));
    // Ratio 0 adds 1×3 to the amount and nothing to the quantity, hence 7/17.
    shop.add(
        {.number = "CG-0", .type = "采购单", .goods = "饼干", .counterpart = "丰收", .ratio = 0});

    const StatsTable summary = Summarise(shop.session, StatsMode::PurchaseSummary, Period(12, 12));
    QCOMPARE(Figures(summary), QStringList{"饼干/丰收: 7/17"});
    QCOMPARE(summary.footer, QString("  统计时段从 2026-12-12 至 2026-12-12            "
                                     "采购总数：7      采购总额：17元 "));
}

// Customers of other areas stay out of the customer statistics; names are bound values, so
// a quote in one is just a character.
void TstStatistics::areaLimitedOperator()
{
    QFETCH(Dialect, dialect);
    Shop shop(dialect);
    // The quote in O'Brien is doubled only inside this literal SQL; add() binds it as is.
    shop.exec(shop.member(), "insert into 对象管理 (对象类型, 名称, 所属区域) values ('顾客', "
                             "'东客', '东区'), ('顾客', 'O''Brien', '东区'), ('顾客', '西客', "
                             "'西区')");
    for (const char *customer : {"东客", "O'Brien", "西客"})
        shop.add({.counterpart = customer});
    // The area limit is set after the lines are written, so 西客's line stays in the table and has
    // to be filtered out by the query.
    shop.session.user.areas = "东区";

    const StatsTable summary = Summarise(shop.session, StatsMode::SalesSummary, Period(12, 12));
    QCOMPARE(Sorted(Figures(summary)), QStringList({"可乐/O'Brien: 1/3", "可乐/东客: 1/3"}));
    const StatsTable lines = QueryDetails(shop.session, StatsMode::SalesDetail, Period(12, 12));
    QCOMPARE(lines.rows.rows.size(), 2);
    // The ranking has no area condition.
    QCOMPARE(Figures(RankSales(shop.session, QDate(2026, 12, 12), QDate(2026, 12, 12))),
             QStringList{"可乐: 3/9"});
}

void TstStatistics::detailListsAndFooters()
{
    QFETCH(Dialect, dialect);
    Shop shop(dialect);
    // The filter on 甲 returns XS-1 and XT-1 but not XS-0: the line of quantity 0 only shows once a
    // salesman is chosen.
    shop.add({.number = "XS-1", .quantity = 2, .salesman = "王", .remark = "加急"});
    shop.add({.number = "QT-1",
              .type = "前台销售单",
              .goods = "饼干",
              .price = 2,
              .counterpart = "",
              .operatorName = "李四"});
    shop.add({.number = "XT-1", .type = "销售退货单", .salesman = "王"});
    shop.add({.number = "XS-0", .quantity = 0, .salesman = "王"});
    shop.add({.number = "XS-Y", .counterpart = "乙"});
    shop.add(
        {.number = "CG-1", .type = "采购单", .quantity = 10, .price = 2, .counterpart = "丰收"});

    StatsFilter filter = Period(12, 12);
    filter.counterpart = "甲";
    StatsTable sales = QueryDetails(shop.session, StatsMode::SalesDetail, filter);
    QCOMPARE(Numbers(sales.rows), QStringList({"XS-1", "XT-1"}));
    filter.counterpart.clear();
    sales = QueryDetails(shop.session, StatsMode::SalesDetail, filter);
    // CG-1 is a purchase and XS-0 has quantity 0, so both stay out. The amounts are 6+2+3+3 = 14
    // and the quantities 2+1+1+1 = 5; the return is added, not subtracted.
    QCOMPARE(Numbers(sales.rows), QStringList({"XS-1", "QT-1", "XT-1", "XS-Y"}));
    QCOMPARE(sales.footer, QString("总成交额: 14元    总成交数：5"));
    QCOMPARE(sales.rows.value(0, "金额").toDouble(), 6.0);
    // Column names must stay distinct even when case is ignored.
    QStringList columns = sales.rows.columns;
    for (QString &column : columns)
        column = column.toLower();
    QCOMPARE(columns.removeDuplicates(), 0);

    // A salesman lists his lines, the one of quantity 0 included.
    filter.salesman = "王";
    QCOMPARE(Numbers(QueryDetails(shop.session, StatsMode::SalesDetail, filter).rows),
             QStringList({"XS-1", "XT-1", "XS-0"}));
    // The value 全部业务员 lifts the salesman condition, giving back the four lines of the unfiltered
    // list.
    filter.salesman = "全部业务员";
    QCOMPARE(QueryDetails(shop.session, StatsMode::SalesDetail, filter).rows.rows.size(), 4);

    using Kind = DetailRowFilter::Kind;
    // These filters run on the rows already fetched, with no new query. Type 销售单 also keeps the
    // 前台销售单 line QT-1 (6+2+3 = 11, 2+1+1 = 4). An operator of 李 matches 李四. The remark and
    // operator footers carry no count. Both 全部单据 and an empty operator keep every row.
    const struct
    {
        DetailRowFilter filter;
        QStringList numbers;
        QString footer;
    } narrowed[] = {
        {{Kind::DocumentType, "销售单"}, {"XS-1", "QT-1", "XS-Y"}, "总成交额: 11元    总成交数：4"},
        {{Kind::DocumentType, "销售退货单"}, {"XT-1"}, "总成交额: 3元    总成交数：1"},
        {{Kind::DocumentType, "全部单据"}, Numbers(sales.rows), sales.footer},
        {{Kind::Remark, "加急"}, {"XS-1"}, "总成交额: 6元"},
        {{Kind::Operator, "李"}, {"QT-1"}, "总成交额: 2元"},
        {{Kind::Operator, ""}, Numbers(sales.rows), sales.footer},
    };
    for (const auto &c : narrowed) {
        const RowSet shown = FilterDetailRows(sales.rows, c.filter);
        QCOMPARE(Numbers(shown), c.numbers);
        QCOMPARE(DetailFooter(StatsMode::SalesDetail, shown, c.filter, "0.00"), c.footer);
    }

    const StatsTable purchases =
        QueryDetails(shop.session, StatsMode::PurchaseDetail, Period(12, 12));
    QCOMPARE(Numbers(purchases.rows), QStringList{"CG-1"});
    // The only purchase is 10 at 2, which gives 20 in amount and 10 in quantity.
    QCOMPARE(purchases.footer, QString("总成交额: 20元   总成交数：10"));
}

void TstStatistics::exportTotalsRow()
{
    // The quantity column sums 2+1.5 = 3.5 and the amount column 6+3 = 9. The first cell takes the
    // totals label and the text column stays null.
    const QList<QVariantList> rows{{"XS-1", "可乐", 2.0, 6.0}, {"XS-2", "饼干", 1.5, 3.0}};
    QCOMPARE(ExportTotalsRow({"单据编号", "商品名称", "数量", "金额"}, rows),
             QVariantList({msg::kTotalsLabel, QVariant(), 3.5, 9.0}));
    // With these headers the expected result is an empty list, meaning no totals row.
    QCOMPARE(ExportTotalsRow({"顾客名称", "商品名称", "购买总数", "购买总额"}, rows),
             QVariantList());
}

void TstStatistics::businessSheet()
{
    QFETCH(Dialect, dialect);
    Shop shop(dialect);
    // The 13th is counted to its last second. XS-2 on the 14th stays out.
    shop.addHeader("XS-1", "销售单", At(13, 23, 59, 59), 100, 10);
    shop.addHeader("QT-1", "前台销售单", At(10), 50);
    shop.addHeader("XT-1", "销售退货单", At(11), 20);
    shop.addHeader("CG-1", "采购单", At(10), 200);
    shop.addHeader("CT-1", "采购退货单", At(10), 30);
    shop.addHeader("XS-2", "销售单", At(14), 999);
    // Unit costs with the lines: 10×4 + 5×2 + 3×0 − 2×4 for the return = 42.
    shop.add({.quantity = 10, .date = At(13, 23, 59, 59), .cost = 4});
    shop.add({.type = "前台销售单", .quantity = 5, .date = At(10), .cost = 2});
    shop.add({.quantity = 3, .date = At(10)}); // without cost
    shop.add({.type = "销售退货单", .quantity = 2, .date = At(11), .cost = 4});
    shop.add({.quantity = 100, .date = At(14), .cost = 1});
    shop.addCash(80, "现金", At(12));
    shop.addCash(-30, "现金", At(13, 23, 59, 59));
    shop.addCash(40, "银行转账", At(12));
    shop.addCash(-5, "微信", At(12));
    shop.addCash(1000, "现金", At(14));

    const std::optional<BusinessFigures> figures =
        ReadBusinessFigures(shop.session, QDate(2026, 12, 10), QDate(2026, 12, 13));
    QVERIFY(figures);
    // Sales are 100 − 10 discount + 50 = 140, and net sales 140 − 20 = 120. Profit is 120 − 42 =
    // 78. Cash balances 80 − 30 = 50 and non-cash 40 − 5 = 35. The 1000 on the 14th is outside the
    // period.
    const BusinessSheetTexts texts = SheetTexts(*figures, "0.00");
    QCOMPARE(QStringList({texts.purchases, texts.purchaseReturns, texts.sales, texts.salesReturns}),
             QStringList({"200.00元", "30.00元", "140.00元", "20.00元"}));
    QCOMPARE(QStringList({texts.netSales, texts.netCost, texts.profit}),
             QStringList({"120.00元", "42.00元", "78.00元"}));
    QCOMPARE(QStringList({texts.cashIncome, texts.cashExpense, texts.cashBalance}),
             QStringList({"80.00元", "-30.00元", "结余：50.00元"}));
    QCOMPARE(QStringList({texts.nonCashIncome, texts.nonCashExpense, texts.nonCashBalance}),
             QStringList({"40.00元", "-5.00元", "结余：35.00元"}));

    // One day counts to its last second.
    const std::optional<BusinessFigures> day =
        ReadBusinessFigures(shop.session, QDate(2026, 12, 13), QDate(2026, 12, 13));
    // On the 13th alone, sales are 100 − 10 = 90 and cost is 10×4 = 40.
    QCOMPARE(day->sales, 90.0);
    QCOMPARE(day->cost, 40.0);
    QCOMPARE(day->cashExpense, -30.0);
    QCOMPARE(day->cashIncome, 0.0);
}

void TstStatistics::chartSeries()
{
    QFETCH(Dialect, dialect);
    Shop shop(dialect);
    shop.add({.quantity = 2, .date = At(10, 8)});
    shop.add({.type = "销售退货单", .date = At(10, 9)});
    shop.add({.price = 5, .date = At(12, 23, 59, 59), .counterpart = "乙"});
    shop.add({.price = 7, .date = At(12), .counterpart = "乙", .ratio = 0});
    StatsFilter filter = Period(10, 13);
    const auto days = [&](ChartScope scope) {
        QStringList shown;
        const std::optional<QList<DailyAmount>> series = DailySales(shop.session, filter, scope);
        for (const DailyAmount &day : series.value())
            shown.append(day.day.toString("dd") + u'=' + QString::number(day.amount));
        return shown;
    };
    // Day 10 is 2×3 − 3 for the return = 3. Day 12 is 5 + 7 = 12. Days with no lines still appear,
    // as 0. The Ranking scope leaves out the ratio 0 line, so day 12 is only 5.
    QCOMPARE(days(ChartScope::Summary), QStringList({"10=3", "11=0", "12=12", "13=0"}));
    QCOMPARE(days(ChartScope::Ranking), QStringList({"10=3", "11=0", "12=5", "13=0"}));
    filter.counterpart = "乙";
    // Restricted to 乙, day 10's lines (to 甲) give 0.
    QCOMPARE(days(ChartScope::Summary), QStringList({"10=0", "11=0", "12=12", "13=0"}));

    RowSet summary{{"名称", "对象", "数量", "金额"},
                   {{"可乐", "甲", 2.0, 6.0},
                    {"饼干", "甲", 3.0, 6.0},
                    {"可乐", "乙", 2.0, 6.0},
                    {"面包", "乙", -1.0, -2.0},
                    {"糖", "乙", 1.0, 1.0}}};
    QStringList top;
    // Rows merge by name across counterparts, so 可乐 is 2+2 = 4 and 6+6 = 12. With a limit of 2, 可乐
    // and 饼干 come out ahead of 糖 and of the negative 面包.
    for (const TopGoods &goods : TopGoodsOf(summary, 2))
        top.append(goods.name + u'=' + QString::number(goods.quantity) + u'/'
                   + QString::number(goods.amount));
    QCOMPARE(top, QStringList({"可乐=4/12", "饼干=3/6"}));
}

void TstStatistics::deleteInvalidDocumentsIsAllOrNothing()
{
    Shop shop(Dialect::Sqlite);
    shop.addHeader("XS-1", "销售单", At(12), 3);
    for (const char *number : {"XS-1", "XS-7", "XS-7", "XS-8", "XS-9"})
        shop.add({.number = number});
    // More numbers than one statement binds, XS-8 in the second statement.
    QStringList numbers{"XS-1", "XS-7"};
    for (int n = 0; n < 600; ++n)
        numbers.append(QString("ZZ-%1").arg(n));
    numbers.append("XS-8");
    // The trigger makes deleting XS-8 fail in the second statement, after the first one has
    // already deleted lines.
    shop.exec(shop.main(), "create trigger keep before delete on 出入库表 when old.单据编号 = "
                           "'XS-8' begin select raise(abort, 'kept'); end");
    QVERIFY(!DeleteOrphanLines(shop.session, numbers));
    QCOMPARE(shop.prompter.messages().size(), 1);
    QVERIFY(shop.prompter.messages().first().startsWith(msg::kDeleteFailed));
    // All five lines remain, so the first statement's deletes are undone along with the failed
    // one.
    QCOMPARE(shop.count(shop.main(), "出入库表"), 5);

    shop.exec(shop.main(), "drop trigger keep");
    int deleted = 0;
    QVERIFY(DeleteOrphanLines(shop.session, numbers, &deleted));
    // Three lines go: XS-7 twice and XS-8. XS-1 stays because it has a header, and XS-9 stays
    // because it was not listed.
    QCOMPARE(deleted, 3);
    QCOMPARE(Numbers(*QueryRows(shop.main(), "select 单据编号 from 出入库表 order by ID")),
             QStringList({"XS-1", "XS-9"}));
}

void TstStatistics::runsReportProgressCancelAndFailure()
{
    Shop shop(Dialect::Sqlite);
    for (int n = 0; n < 600; ++n)
        shop.add({.goods = QString("商品%1").arg(n)});
    QList<qsizetype> reports;
    const StatsTable done =
        Summarise(shop.session, StatsMode::SalesSummary, Period(12, 12), [&](qsizetype read) {
            reports.append(read);
            return true;
        });
    QCOMPARE(done.rows.rows.size(), 600);
    QCOMPARE(reports, QList<qsizetype>({0, 256, 512}));

    const StatsTable cancelled = Summarise(shop.session, StatsMode::SalesSummary, Period(12, 12),
                                           [](qsizetype read) { return read < 256; });
    QCOMPARE(cancelled.outcome, RunOutcome::Cancelled);
    QVERIFY(shop.prompter.messages().isEmpty());

    // With the table gone the query fails, which is reported once with the statistics failure
    // prefix.
    shop.exec(shop.main(), "drop table 出入库表");
    QCOMPARE(QueryDetails(shop.session, StatsMode::SalesDetail, Period(12, 12)).outcome,
             RunOutcome::Failed);
    QCOMPARE(shop.prompter.messages().size(), 1);
    QVERIFY(shop.prompter.messages().first().startsWith(msg::kStatisticsFailed));
}

QTEST_GUILESS_MAIN(TstStatistics)
#include "tst_statistics.moc"
