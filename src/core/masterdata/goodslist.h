#pragma once

#include "core/db/rowset.h"
#include "core/printing/reportdata.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace fm {
struct Session;
namespace db {
class Connection;
}
} // namespace fm

// The goods lists of the goods management window and the goods query window: every column
// of 商品基本信息 plus the derived column 库存, the goods' stock in main units over the stock
// rows whose unit has a known ratio (比率 ≠ 0). Nullopt when the statement failed.
namespace fm::masterdata {

// The goods management window's search: name, pinyin initials, second code or code
// containing `text` (everything for an empty text), by name; `limit` > 0 keeps the first
// rows only. Stock rows within 0.0009 of zero are left out of 库存.
std::optional<db::RowSet> SearchGoods(db::Connection &main, const QString &text, int limit = 0);

// The goods of the given category numbers, by name (a category click).
std::optional<db::RowSet> GoodsOfCategories(db::Connection &main, const QList<int> &values);

// The `count` goods created last, oldest first, so the newest is the last row. 库存 here
// counts every row of a known ratio, however small.
std::optional<db::RowSet> RecentGoods(db::Connection &main, int count);

// The goods query window's search: like SearchGoods without the second code, and with 库存
// over the non-zero rows.
std::optional<db::RowSet> QueryWindowGoods(db::Connection &main, const QString &text);
// The goods whose category text 类型 equals `typeName` ("" for goods without one).
std::optional<db::RowSet> GoodsOfType(db::Connection &main, const QString &typeName);
// The distinct non-empty category texts of the goods, for the query window's tree.
QStringList GoodsTypes(db::Connection &main);

// The stock figure of one goods as the lists compute it; 0 when it has no counted row.
double StockFigure(db::Connection &main, const QString &name);

// Sums over the goods listed, for the line under the list: the stock, its value at the
// purchase price and at the average cost.
struct GoodsTotals
{
    double stock = 0;
    double purchaseValue = 0;
    double costValue = 0;
};
GoodsTotals SumGoods(const db::RowSet &goods);
// "库存总数量：... 元" with each sum in the quantity format.
QString GoodsTotalsText(const GoodsTotals &totals, const QString &quantityFormat);

// Asks, then deletes the goods with its stock summary (库存), stock rows (商品库) and units
// (商品单位) in one transaction. Document lines, held documents, pictures and price-cache
// rows stay. A failure rolls everything back and is told. True when deleted.
bool DeleteGoods(Session &session, const QString &name);

// Stock rows within 0.0009 of zero, deleted when the goods window opens with
// 零库存自动删除属性 on. False on a database error.
bool DeleteZeroStockRows(db::Connection &main);

// What the goods reports print: the rows given with their numbers in the quantity format,
// and the company's and operator's variables.
printing::ReportData GoodsReportData(const Session &session, const db::RowSet &rows,
                                     const QString &title);

} // namespace fm::masterdata
