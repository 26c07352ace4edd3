#pragma once

#include "core/db/rowset.h"
#include "units.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace fm {
struct Session;
namespace db {
class Connection;
}
} // namespace fm

// The stock rows of one goods (商品库) as the goods windows show and repair them. A row's
// 比率 converts its 库存数量 into main units: 1 in the main unit, 1 ÷ the unit's ratio in
// another unit, 0 when its unit has no known ratio.
namespace fm::masterdata {

// The goods' rows in ID order, every column; `skipNoise` leaves out rows within 0.0009 of
// zero (the goods window with 零库存自动删除属性 on). Nullopt on a database error.
std::optional<db::RowSet> StockRowsOf(db::Connection &main, const QString &goods, bool skipNoise);
// The goods query window's rows: those not exactly zero.
std::optional<db::RowSet> NonZeroStockRowsOf(db::Connection &main, const QString &goods);

// The warehouses a stock row can be in (常用对象 of type 仓库), in entry order.
QStringList StockWarehouses(db::Connection &main);

// Whether a row shown has a unit without a known ratio (比率 0), which the windows warn of.
bool HasUnratedUnit(const db::RowSet &rows);
bool IsUnratedRow(const db::RowSet &rows, int row);

// `NormalizeStockRows`: every row of the goods with 比率 ≠ 0 is put into the main unit
// (库存数量 × 比率, 比率 1), and rows that then agree in warehouse, batch, specification,
// size, colour and both dates (no date equals no date) are merged into one new row holding
// their sum. Rows of 比率 0 stay as they are. Runs in one transaction that first locks the
// goods' rows (the whole file on SQLite, the rows on PostgreSQL) and computes the sums from
// what it locked, so a posting running at the same moment waits and is never lost.
// `whileLocked` runs inside that transaction after the rows were read, before anything is
// written. False (nothing changed) on a database error.
bool NormalizeStockRows(db::Connection &main, const QString &goods, const QString &mainUnit,
                        const std::function<void()> &whileLocked = {});

// Asks, then deletes one stock row by its ID. A failure is told. True when deleted.
bool DeleteStockRow(Session &session, qint64 id, const QString &goods);

// The attributes of a stock row that the attribute dialog changes.
struct StockRowAttributes
{
    QString warehouse;
    QString specification;
    QString batch;
    QString size;
    QString colour;
    QDateTime productionDate; // null: none
    QDateTime expiryDate;     // null: none
};
// Writes the seven values into the stock row. A failure (another row holding exactly these
// attributes, or a database error) is told and changes nothing. True when written.
bool WriteStockRowAttributes(Session &session, qint64 id, const StockRowAttributes &attributes);

enum class UnitRatioResult { Set, UnitListed, Failed };
// Gives the unit of stock rows without a known ratio its ratio to the main unit: appends
// the unit to the goods' units (ratio and prices as the unit wizard gave them) and sets the
// 比率 of the goods' rows in that unit (StockRowRatio), in one transaction. A unit the goods
// already lists is refused ("系统已经存在一个相同的计量单位！"); a failure is told.
UnitRatioResult SetUnratedUnit(Session &session, const QString &goods, const GoodsUnit &unit);

// The size grid: per warehouse, name, specification, batch, colour and unit the stock of
// each size (rows with a size only, quantities as stored, without unit conversion).
// Columns 仓库, 名称, 批号, 规格, 颜色, 总数, 单位, then one per size in order of first
// appearance; a size without stock in a row is null. Rows ordered by warehouse.
db::RowSet SizePivot(const db::RowSet &stockRows);

} // namespace fm::masterdata
