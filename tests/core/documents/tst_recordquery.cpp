/*
 * Checks the sales record query, line details, the size pivot, the reprint variables, history
 * deletion, cost repair, the production-line query and shop order import. The Shop fixture writes
 * headers and lines straight into 出入库集 and 出入库表. Each test then calls the function under test and
 * compares the rows, sums, captions or prompter messages it gets back. By default Shop sees every
 * area and every operator's documents, and single tests narrow this by editing the session. The
 * filters and production-line tests run once per engine row, and the others use SQLite only; every
 * date falls in December 2026 through At and Period.
 */
#include "core/documents/orderimport.h"
#include "core/documents/productionlines.h"
#include "core/documents/recordquery.h"
#include "core/printing/spreadsheetwriter.h"
#include "postingfixture.h"

#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using namespace fm::db;

namespace {

// Fixture whose constructor opens every area (全部) and grants 显示其他操作员单据. Tests that check
// visibility rules must take these back through the session.
struct Shop : test::PostingFixture
{
    explicit Shop(Dialect dialect)
        : PostingFixture(dialect)
    {
        session.user.areas = "全部";
        grant("显示其他操作员单据");
    }

    // A posted 销售单 header as the record query reads it.
    void addHeader(const QString &number, const QDateTime &date, const QString &customer = "甲",
                   double due = 100, double paid = 100, const QString &operatorName = "张三")
    {
        // 操作时间 is set equal to 单据日期 and 优惠金额 is 0, so a header's open amount is just due minus
        // paid (100 - 40 = 60 for XS-C in the filters test).
        exec(main(),
             "insert into 出入库集 (单据号, 单据类型, 对象, 单据日期, 操作时间, 操作员, 应结金额, "
             "优惠金额, 已结金额, 结算方式, 仓库) values (:n, '销售单', :c, :d, :d, :o, :due, 0, "
             ":paid, '现金', '主仓库')",
             {{"n", number},
              {"c", customer},
              {"d", date},
              {"o", operatorName},
              {"due", due},
              {"paid", paid}});
    }
    // Adds a 销售单 line with 序号 1, unit 件 and a 单据日期 fixed at 1 December. The given price goes into
    // 销售价 and 原价, while 单价 stays 0, so any 单价 read back must come from the query itself.
    void addLine(const QString &number, const QString &goods, double quantity, double price,
                 const QString &size = {}, const QString &colour = {}, double cost = 0)
    {
        exec(main(),
             "insert into 出入库表 (单据编号, 单据类型, 序号, 名称, 数量, 单价, 销售价, 原价, "
             "成本, 尺码, 颜色, 出入, 单位, 单据日期) values (:n, '销售单', 1, :g, :q, 0, :p, :p, "
             ":c, :s, :col, '出', '件', :d)",
             {{"n", number},
              {"g", goods},
              {"q", quantity},
              {"p", price},
              {"c", cost},
              {"s", size},
              {"col", colour},
              {"d", QDateTime(QDate(2026, 12, 1), QTime(0, 0))}});
    }

    // Lists the 单据号 values in the order the query returns them. The loop condition checks the
    // optional, so a query that returns nothing gives an empty list, not a crash.
    QStringList numbers(const RecordFilter &filter)
    {
        QStringList found;
        const std::optional<RecordList> list =
            QueryRecords(session, *FindRecordQueryKind("销售单"), filter);
        for (int row = 0; list && row < list->rows.rows.size(); ++row)
            found.append(list->rows.value(row, "单据号").toString());
        return found;
    }
};

// Builds a December 2026 timestamp for the given day, with the time defaulting to midnight.
QDateTime At(int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
}

// Builds a filter over whole days from `from` to `to` in December 2026; the boundary rows in the
// filters test show the last day is included up to 23:59:59.
RecordFilter Period(int from, int to)
{
    RecordFilter filter;
    filter.from = QDate(2026, 12, from);
    filter.to = QDate(2026, 12, to);
    return filter;
}

} // namespace

class TstRecordQuery : public QObject
{
    Q_OBJECT

private slots:
    void filters_data() { test::AddEngineRows(); }
    void filters();
    void ownDocumentsOnlyInRowsAndSums();
    void customersOfOtherAreasHidden();
    void linesCarryTheDocumentPrice();
    void sizeTablePivotsColours();
    void reprintVariables();
    void historyDeleteIsAllOrNothing();
    void costRepairIsGated();
    void productionLinesDaysAndFilters_data() { test::AddEngineRows(); }
    void productionLinesDaysAndFilters();
    void orderImportAllocatesStockInFileOrder();
};

void TstRecordQuery::filters()
{
    QFETCH(Dialect, dialect);
    Shop shop(dialect);
    // These five headers probe the period edges. XS-A at 23:59:59 on the 9th falls before a 10–13
    // period, XS-C at 23:59:59 on the 13th falls inside it, and XS-D at midnight on the 14th falls
    // after it.
    shop.addHeader("XS-A", At(9, 23, 59, 59));
    shop.addHeader("XS-B", At(10));
    shop.addHeader("XS-C", At(13, 23, 59, 59), "乙", 100, 40);
    shop.addHeader("XS-D", At(14));
    shop.addHeader("XS-OLD", At(1), "乙");

    QCOMPARE(shop.numbers(Period(10, 13)), QStringList({"XS-B", "XS-C"}));
    RecordFilter number = Period(10, 13);
    number.number = "OLD"; // a number searches every period
    QCOMPARE(shop.numbers(number), QStringList{"XS-OLD"});
    RecordFilter unpaid = Period(1, 31);
    unpaid.unpaidOnly = true;
    // Only XS-C has paid (40) below due (100), so it is the only unpaid document.
    QCOMPARE(shop.numbers(unpaid), QStringList{"XS-C"});
    RecordFilter customer = Period(1, 31);
    customer.counterpart = "乙";
    // Both of 乙's documents are found, with XS-OLD (the 1st) listed before XS-C (the 13th).
    QCOMPARE(shop.numbers(customer), QStringList({"XS-OLD", "XS-C"}));

    const std::optional<RecordList> list =
        QueryRecords(shop.session, *FindRecordQueryKind("销售单"), Period(10, 13));
    // XS-B and XS-C make up the period: due 100 + 100 = 200, paid 100 + 40 = 140, and the rest is
    // 200 - 140 = 60.
    QCOMPARE(list->total, 200.0);
    QCOMPARE(list->paid, 140.0);
    QCOMPARE(list->rest, 60.0);
    QCOMPARE(list->sumLine,
             QString(" 统计时段从 2026-12-10 至 2026-12-13    应收总额：200.00元     "
                     "已收总额：140.00元     欠款总额：60.00元"));
}

void TstRecordQuery::ownDocumentsOnlyInRowsAndSums()
{
    Shop shop(Dialect::Sqlite);
    // Clearing the role permissions drops 显示其他操作员单据. Only XS-MINE is left, and the 50 due on
    // XS-THEIRS counts neither in the total nor in the rest.
    shop.session.user.rolePermissions.clear();
    shop.addHeader("XS-MINE", At(12), "甲", 100, 0, "张三");
    shop.addHeader("XS-THEIRS", At(12), "甲", 50, 0, "李四");
    const std::optional<RecordList> list =
        QueryRecords(shop.session, *FindRecordQueryKind("销售单"), Period(12, 12));
    QCOMPARE(list->rows.rows.size(), 1);
    QCOMPARE(list->total, 100.0);
    QCOMPARE(list->rest, 100.0);
}

void TstRecordQuery::customersOfOtherAreasHidden()
{
    Shop shop(Dialect::Sqlite);
    // The customers and their areas live in the member database, which the area check reads.
    shop.exec(shop.member(), "insert into 对象管理 (对象类型, 名称, 所属区域) values ('顾客', "
                             "'东客', '东区'), ('顾客', '西客', '西区')");
    shop.addHeader("XS-E", At(12), "东客");
    shop.addHeader("XS-W", At(12), "西客");
    // With only 东区 allowed, 西客's document disappears from the period list. The number search that
    // follows shows a number cannot reach it either.
    shop.session.user.areas = "东区";
    QCOMPARE(shop.numbers(Period(12, 12)), QStringList{"XS-E"});
    RecordFilter number;
    number.number = "XS-W";
    QCOMPARE(shop.numbers(number), QStringList());
}

void TstRecordQuery::linesCarryTheDocumentPrice()
{
    Shop shop(Dialect::Sqlite);
    shop.addHeader("XS-1", At(12));
    // The line has quantity 2, price 3.5 and unit cost 2. The zero-quantity line added next must
    // not appear in the details.
    shop.addLine("XS-1", "可乐", 2, 3.5, {}, {}, 2);
    shop.addLine("XS-1", "空行", 0, 9);
    const RecordQueryKind &sales = *FindRecordQueryKind("销售单");

    std::optional<RecordLines> lines = LoadRecordLines(shop.session, sales, "XS-1", "甲");
    QCOMPARE(lines->rows.rows.size(), 1);
    QCOMPARE(lines->rows.value(0, "单价").toDouble(), 3.5);
    // 金额 is quantity times the document price: 2 × 3.5 = 7.
    QCOMPARE(lines->rows.value(0, "金额").toDouble(), 7.0);
    QCOMPARE(lines->caption, QString(" 单据号为 XS-1 的商品明细： "));
    // The cost figures join the caption only once 显示成本价 is granted: sales 7, cost 2 × 2 = 4,
    // profit 7 - 4 = 3.
    shop.grant("显示成本价");
    lines = LoadRecordLines(shop.session, sales, "XS-1", "甲");
    QCOMPARE(lines->caption,
             QString(" 单据号为 XS-1 的商品明细： 总售价：7 总成本：4   总利润：3"));
}

void TstRecordQuery::sizeTablePivotsColours()
{
    Shop shop(Dialect::Sqlite);
    // Each colour gets sizes S, M and L, with 2 pieces of M and 1 of each other size, so each
    // colour has 4 pieces before the extra red M.
    for (const char *colour : {"红", "蓝"})
        for (const char *size : {"S", "M", "L"})
            shop.addLine("XS-G", "T恤", QByteArray(size) == "M" ? 2 : 1, 30, size, colour);
    shop.addLine("XS-G", "T恤", 4, 30, "M", "红"); // the same cell again

    const RowSet table = SizeTable(shop.session, "XS-G");
    // The first 13 columns are fixed, and the size columns follow in the order the sizes first
    // appear.
    QCOMPARE(table.columns.mid(13), QStringList({"尺码|S", "尺码|M", "尺码|L"}));
    QCOMPARE(table.rows.size(), 2);
    QCOMPARE(table.value(0, "颜色").toString(), QString("红"));
    // Rows for the same colour and size are added together. Red M is 2 + 4 = 6, red's total is 1 +
    // 6 + 1 = 8, and its amount is 8 × 30 = 240. Blue keeps 1 + 2 + 1 = 4.
    QCOMPARE(table.value(0, "尺码|M").toDouble(), 6.0);
    QCOMPARE(table.value(0, "总数").toDouble(), 8.0);
    QCOMPARE(table.value(0, "金额").toDouble(), 240.0);
    QCOMPARE(table.value(1, "尺码|S").toDouble(), 1.0);
    QCOMPARE(table.value(1, "总数").toDouble(), 4.0);
}

void TstRecordQuery::reprintVariables()
{
    Shop shop(Dialect::Sqlite);
    shop.addGoods("可乐", "瓶", 2);
    shop.addStock("可乐", 10);
    shop.addCounterpart("顾客", "甲");
    Settlement settlement;
    settlement.paid = 5;
    settlement.paymentMethod = "现金";
    // The sale is 4 at 3 = 12 with 5 paid. This gives 小写金额 12.00, 到款金额 5.00 and 本次欠款 12 - 5 = 7,
    // and the uppercase amount reads 12 yuan.
    QVERIFY(
        shop.post("销售单", {test::PostingFixture::Line("可乐", 4, 3, "瓶")}, "甲", settlement));

    const std::optional<printing::ReportData> report =
        PostedDocumentReport(shop.session, *FindRecordQueryKind("销售单"), shop.lastNumber);
    QVERIFY(report);
    const QHash<QString, QString> &v = report->variables;
    QCOMPARE(v.value("单号"), shop.lastNumber);
    QCOMPARE(v.value("现金"), QString("5"));
    QCOMPARE(v.value("小写金额"), QString("￥:12.00元"));
    QCOMPARE(v.value("到款金额"), QString("￥5.00元"));
    QCOMPARE(v.value("本次欠款"), QString("￥7.00元"));
    QCOMPARE(v.value("大写金额"), QString("壹拾贰元整"));
    QCOMPARE(report->d1.rows.size(), 1);
    // 单价 in the report grid is the document's price 3, written without decimals.
    QCOMPARE(report->d1.rows[0][report->d1.columnIndex("单价")], QString("3"));
    // An unknown number yields no report at all.
    QVERIFY(!PostedDocumentReport(shop.session, *FindRecordQueryKind("销售单"), "XS-none"));
}

void TstRecordQuery::historyDeleteIsAllOrNothing()
{
    Shop shop(Dialect::Sqlite);
    shop.addHeader("XS-OLD", At(1));
    shop.addHeader("XS-NEW", At(12));
    shop.addLine("XS-OLD", "可乐", 1, 1);
    // Without 允许删除历史单据 the call fails before touching anything and shows exactly one refusal
    // message.
    QVERIFY(!DeleteHistory(shop.session, "销售单", QDate(2026, 12, 10)));
    QCOMPARE(shop.prompter.messages(),
             QStringList{"对不起，您没有 \"允许删除历史单据\" 功能的权限！"});
    shop.grant("允许删除历史单据");

    // This trigger makes deleting any header abort. The next check shows the line deleted
    // alongside it is restored, so the header and its lines are removed in one transaction.
    shop.exec(shop.main(), "create trigger keep before delete on 出入库集 begin select "
                           "raise(abort, 'kept'); end");
    QVERIFY(!DeleteHistory(shop.session, "销售单", QDate(2026, 12, 10)));
    QCOMPARE(shop.count(shop.main(), "出入库表"), 1); // the lines came back with the header
    shop.exec(shop.main(), "drop trigger keep");

    // With the cut-off on the 10th, XS-OLD (the 1st) and its line go, and XS-NEW (the 12th) stays.
    QVERIFY(DeleteHistory(shop.session, "销售单", QDate(2026, 12, 10)));
    QCOMPARE(shop.count(shop.main(), "出入库集"), 1);
    QCOMPARE(shop.count(shop.main(), "出入库表"), 0);
}

void TstRecordQuery::costRepairIsGated()
{
    Shop shop(Dialect::Sqlite);
    // 可乐 has its base unit 瓶 and a 箱 unit of 24. The update then sets the purchase price of 瓶 to
    // 2.
    shop.addGoods("可乐", "瓶", 0, {{"箱", 24}});
    shop.exec(shop.main(), "update 商品单位 set 采购价 = 2 where 单位名称 = '瓶'");
    // The line is stored with cost 9 and unit 件 (from addLine), so it does not match 瓶 yet.
    shop.addLine("XS-1", "可乐", 1, 3, {}, {}, 9);
    // Repair is refused without 显示成本价. With the right granted, answering no to the question still
    // leaves the cost at 9.
    QVERIFY(!RepairLineCosts(shop.session));
    shop.grant("显示成本价");
    shop.prompter.answerAsk(false);
    QVERIFY(!RepairLineCosts(shop.session));
    QCOMPARE(shop.scalar("select 成本 from 出入库表").toDouble(), 9.0);
    shop.prompter.answerAsk(true);
    // Once the line's unit is 瓶, repair takes that unit's purchase price, 2, as the line cost.
    shop.exec(shop.main(), "update 出入库表 set 单位 = '瓶'");
    QVERIFY(RepairLineCosts(shop.session));
    QCOMPARE(shop.scalar("select 成本 from 出入库表").toDouble(), 2.0);
}

void TstRecordQuery::productionLinesDaysAndFilters()
{
    QFETCH(Dialect, dialect);
    Shop shop(dialect);
    // Writes one 生产领料单 header for the department 一车间 with a 业务员, plus one line of quantity 1 at
    // price 2 in the given warehouse.
    const auto document = [&](const QString &number, const QDateTime &date, const QString &person,
                              const QString &goods, const QString &warehouse) {
        shop.exec(shop.main(),
                  "insert into 出入库集 (单据号, 单据类型, 对象, 业务员, 单据日期) values (:n, "
                  "'生产领料单', '一车间', :p, :d)",
                  {{"n", number}, {"p", person}, {"d", date}});
        shop.exec(shop.main(),
                  "insert into 出入库表 (单据编号, 单据类型, 名称, 数量, 仓库, 销售价) values (:n, "
                  "'生产领料单', :g, 1, :w, 2)",
                  {{"n", number}, {"g", goods}, {"w", warehouse}});
    };
    document("LL-1", At(13, 23, 59, 59), "王师傅", "面粉", "原料库");
    document("LL-2", At(14), "王师傅", "面粉", "原料库");
    document("LL-3", At(10), "李师傅", "白糖", "主仓库");
    const ProductionLinesKind &kind = *FindProductionLinesKind("生产领料单");
    // Every query here uses the 10–13 period. Each result reads 单据号/部门, where 部门 comes from the
    // header's 对象.
    const auto numbers = [&](ProductionLinesFilter filter) {
        filter.from = QDate(2026, 12, 10);
        filter.to = QDate(2026, 12, 13);
        QStringList found;
        const std::optional<RowSet> rows = QueryProductionLines(shop.session, kind, filter);
        for (int row = 0; rows && row < rows->rows.size(); ++row)
            found.append(rows->value(row, "单据号").toString() + "/"
                         + rows->value(row, "部门").toString());
        return found;
    };
    // LL-2 (midnight on the 14th) falls outside the period, and LL-3 (the 10th) comes before LL-1
    // (the 13th).
    QCOMPARE(numbers({}), QStringList({"LL-3/一车间", "LL-1/一车间"}));
    // Going by the rows each call keeps, the third field filters goods and the fourth filters the
    // person, and both accept part of a name.
    QCOMPARE(numbers({{}, {}, "面", "王", {}}), QStringList{"LL-1/一车间"});
    QCOMPARE(numbers({{}, {}, "面", "李", {}}), QStringList()); // both filters apply
    QCOMPARE(numbers({{}, {}, {}, {}, "主仓库"}), QStringList{"LL-3/一车间"});
    // kEveryWarehouse lifts the warehouse filter, so both documents in the period come back.
    QCOMPARE(numbers({{}, {}, {}, {}, kEveryWarehouse}).size(), 2);
    // For this kind, the fifth column is titled 领料人.
    QCOMPARE(ProductionLinesColumns(kind)[4].title, QString("领料人"));
}

void TstRecordQuery::orderImportAllocatesStockInFileOrder()
{
    Shop shop(Dialect::Sqlite);
    shop.addGoods("可乐", "瓶");
    // There are 5 bottles in stock. The file asks for 3, then 4, then 2 of a product with no stock
    // here, then a 合计 row without a trade number, then 0.
    shop.addStock("可乐", 5);
    QTemporaryDir folder;
    const QString path = folder.filePath("orders.xlsx");
    {
        printing::SpreadsheetWriter writer;
        QVERIFY(writer.open(path));
        writer.writeHeader({"交易编号", "商品名", "订单个数", "买家留言", "确认订单个数"});
        for (const QVariantList &row : QList<QVariantList>{{"T1", "可乐", 3, "快", ""},
                                                           {"T2", "可乐", 4, "", ""},
                                                           {"T3", "雪碧", 2, "", ""},
                                                           {"", "合计", 9, "", ""},
                                                           {"T4", "可乐", 0, "", ""}})
            writer.writeRow(row);
        QVERIFY(writer.close());
    }
    const std::optional<RowSet> grid = ImportShopOrders(shop.session, path, OrderImportColumns());
    QVERIFY(grid);
    QStringList confirmed;
    for (int row = 0; row < grid->rows.size(); ++row)
        confirmed.append(grid->value(row, "序号").toString() + ":"
                         + grid->value(row, "确认订单个数").toString());
    // Stock is handed out in file order. T1 gets 3, leaving 2. T2 wants 4, more than is left, and
    // is marked -2. T3 is marked -2 too, and T4 confirms 0. The 合计 row is skipped, which is why
    // the numbering runs from 1 to 4.
    QCOMPARE(confirmed, QStringList({"1:3", "2:-2", "3:-2", "4:0"}));
    // The buyer's message column is not kept in the returned grid.
    QVERIFY(grid->columnIndex("买家留言") < 0);

    // A missing file gives no grid and exactly one message.
    QVERIFY(!ImportShopOrders(shop.session, folder.filePath("missing.xls"), OrderImportColumns()));
    QCOMPARE(shop.prompter.messages().size(), 1);
}

QTEST_GUILESS_MAIN(TstRecordQuery)
#include "tst_recordquery.moc"
