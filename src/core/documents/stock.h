#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <optional>

namespace fm {

struct Session;
namespace db {
class Connection;
}

// The attributes that tell the stock rows of one goods in one warehouse apart, besides the
// unit. Empty texts match empty texts; a null date matches a row without that date.
struct StockAttributes
{
    QString batch;         // 批号
    QString specification; // 规格
    QString size;          // 尺码
    QString colour;        // 颜色
    QDateTime productionDate;
    QDateTime expiryDate;
};

// Units: 商品单位.比率 is how many of that unit make one base unit, so q in unit u is
// q / 比率(u) base units.

// The ratio of `unit` for `goods`; 1 when the unit is not listed, or listed with ratio 0
// (such a unit counts as unlisted and is never divided by).
double UnitRatio(db::Connection &main, const QString &goods, const QString &unit);

struct CostAndStock
{
    double cost = 0;  // 成本, the moving average per base unit
    double stock = 0; // base units over every warehouse; rows of unlisted units left out
};
// Zeros when the goods does not exist.
CostAndStock GoodsCostAndStock(db::Connection &main, const QString &goods);

// A goods typed freely into a document, created by posting when missing.
struct GoodsSeed
{
    QString name, code, category;
    double salePrice = 0;
    double purchasePrice = 0;
    QString shelfLife, producer, unit, specification;
};
// Creates the goods with its base unit (ratio 1) when no goods has the name; a goods of
// that name created meanwhile by another workstation is left as it is. False on a
// database error.
bool EnsureGoods(Session &session, const GoodsSeed &goods);

// Adds a warehouse to the list when it is not there yet. False on a database error.
bool EnsureWarehouse(db::Connection &main, const QString &warehouse);

// One change of a stock row: the row of that goods, warehouse, unit and attributes (its
// identity) moves by `delta` (in the row's unit), and is created with `ratio` and `delta`
// when missing.
struct StockRowChange
{
    int goodsId = 0;
    QString goods;
    QString warehouse;
    QString unit;
    double ratio = 1;
    double delta = 0;
    StockAttributes attributes;
};
// In one statement that cannot create a second row of the same identity; the row's
// quantity afterwards, nullopt on a database error.
std::optional<double> AddToStockRow(db::Connection &main, const StockRowChange &change);
// Deletes the row of the change's identity when its quantity is within 0.0009 of zero.
bool DeleteEmptyStockRow(db::Connection &main, const StockRowChange &change);

// Adds `quantity` (in `unit`; negative takes stock away) to the matching stock row of the
// goods, creating the row and the warehouse when missing. A listed unit is converted to
// the base unit, so the row is kept in base units with ratio 1; an unlisted unit keeps its
// own row with ratio 0 that no stock total counts. With 零库存自动删除属性 on, a row whose
// quantity comes within 0.0009 of zero is deleted. The quantity changes by one statement,
// so workstations posting at once never lose a unit. False on a database error.
bool AdjustStockRow(Session &session, int goodsId, const QString &warehouse, const QString &goods,
                    double quantity, const QString &unit, const StockAttributes &attributes);

// The stock of the rows matching goods, warehouse and attributes (any unit), expressed in
// `unit`; 0 when the unit is not listed. (Posting keeps the same figure itself, from the
// rows it has read.)
double RowStock(db::Connection &main, const QString &goods, const QString &unit,
                const QString &warehouse, const StockAttributes &attributes);

struct StockCheck
{
    bool enough = true;
    QString question; // asks the operator whether to go on regardless
};
// Whether `quantity` in `unit` is covered by the goods' total stock in every warehouse.
StockCheck CheckTotalStock(Session &session, const QString &goods, const QString &unit,
                           double quantity);

// The distinct values one column holds over a goods' stock rows, offered in the drop-down
// of a line's cell so that the line names a stock row that exists: 规格, 批号, 尺码, 颜色 and
// 仓库 as texts, descending (an empty value offered once); 生产日期 and 有效日期 as
// date-times, ascending, rows without the date left out. With `inStockOnly` only rows that
// hold stock. Any other column, or a failed read, offers nothing.
QVariantList StockAttributeChoices(db::Connection &main, const QString &goods,
                                   const QString &column, bool inStockOnly = false);

// Issue from the open inbound batches of a goods, oldest first.
struct BatchIssue
{
    QString consumingType; // the outbound type the caller writes its own lines under
    double quantity = 0;   // in `unit`
    QString unit;
    QDateTime productionDate; // null: any
    QString batch;            // empty: any
    QString warehouse;
    QString goods;
};
struct BatchIssueResult
{
    double shortfall = 0; // base units not covered; 0 when covered
    double unitCost = 0;  // average cost per `unit` of what was issued; 0 on a shortfall
};
// Raises 已出数量 of the batches consumed (rounded to the quantity format). A shortfall
// leaves the batches raised: callers run this in a transaction and roll back on it. With
// 允许零库存销售 a shortfall counts as covered. A goods that does not exist is created.
// nullopt on a database error.
std::optional<BatchIssueResult> ConsumeBatchesFifo(Session &session, const BatchIssue &issue);

// The average cost per base unit of the open batches of a goods in a warehouse; nullopt
// when there is none.
std::optional<double> AverageBatchCost(db::Connection &main, const QString &goods,
                                       const QString &warehouse);

// The moving average cost per base unit after `baseQuantity` base units worth `value`
// came in (negative quantity and value for what goes out) onto `stock` base units at
// `cost`. 0 when the new quantity or the new value comes to 0.
double AveragedCost(double stock, double cost, double baseQuantity, double value);

} // namespace fm
