#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace fm {
struct Session;
}

// The older stock list: the stock summary 库存 per goods and warehouse beside what the open
// inbound batches of 出入库表 hold, with their average cost.
namespace fm::warehouse {

// Which rows of 库存 the list shows. Kept by the window for the whole run.
struct StockSummaryFilter
{
    enum class Kind {
        None,          // nothing chosen yet: the list is empty
        Text,          // pinyin initials, name or category contains `text`
        Category,      // category is `text`
        AllCategories, // "全部类别"
    };
    Kind kind = Kind::None;
    QString text;
    QString warehouse; // empty: every warehouse
};

struct StockSummaryLine
{
    QString code;
    QString name;
    QString category;
    QString specification;
    double openQuantity = 0; // base units still open in the inbound batches
    QString unit;
    double averageCost = 0; // 0 without the right to see costs, or without open batches
    double totalCost = 0;
    QString warehouse;
};

struct StockSummaryPage
{
    int recordCount = 0; // rows of the filter
    int pageCount = 0;
    double totalQuantity = 0; // 库存.数量 over all rows of the filter
    double totalCost = 0;     // the batches' value over all rows; 0 without the right
    QList<StockSummaryLine> lines;
};

inline constexpr int kStockSummaryPageSize = 50;

// Page `page` (from 1) of the filter, ordered by name and then by warehouse and the other
// columns, so a name shared by rows on both sides of a page boundary loses none. Costs only
// with the operator's right "显示成本价". A database error is told and gives nullopt.
std::optional<StockSummaryPage> StockSummary(Session &session, const StockSummaryFilter &filter,
                                             int page);

// The lines of every page of the filter, for printing.
std::optional<QList<StockSummaryLine>> StockSummaryLines(Session &session,
                                                         const StockSummaryFilter &filter);

// "把库存数写入商品信息": with "显示成本价", sets for every row of the filter the plain
// stock row (no batch, size, colour or production date) of its goods, warehouse,
// 规格 and unit to the open quantity, creating it when missing. Rows that cannot
// be written are skipped. Returns how many rows were written.
int WriteOpenQuantitiesToStockRows(Session &session, const StockSummaryFilter &filter);

// "把成本价写入商品信息": with "显示成本价", sets 成本 of every goods of the filter to its
// batches' average cost, or its 采购价 when there is none. Returns the goods written.
int WriteBatchCostsToGoods(Session &session, const StockSummaryFilter &filter);

// "转换采购单为新版本" / "转换销售单为新版本": documents of the older type names get the
// current ones. A database error is told.
bool ConvertOlderPurchases(Session &session);
bool ConvertOlderSales(Session &session);

// Fills the print buffer 库存 of the print database with the lines as shown. A database
// error is told.
bool WriteStockListBuffer(Session &session, const QList<StockSummaryLine> &lines);

} // namespace fm::warehouse
