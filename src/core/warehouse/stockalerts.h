#pragma once

#include "core/db/rowset.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace fm {

struct Session;

namespace warehouse {

// A goods whose stock is below its lower limit, and what it takes to reach the limit.
struct LowStockRow
{
    QString name;
    QString specification;
    QString unit;
    double lowerLimit = 0;                              // 库存下限
    double stock = 0;                                   // in the goods' main unit
    double toBuy() const { return lowerLimit - stock; } // 最低采购数
};

// Every goods with a lower limit above 0 whose stock (the stock rows in main units; rows of
// a unit without a known ratio, 比率 0, never count) is below it, by name. One statement;
// empty optional on a database error.
std::optional<QList<LowStockRow>> LowStockGoods(Session &session);

// Stock rows (more than 0.009 in stock) of goods with a shelf life of whole days, whose
// expiry (production date + shelf life) is at most `today` (`withinDays` < 0: expired), or
// after today and at most `withinDays` days from it. `name` is contained in the goods
// name. Columns: 仓库, 名称, 规格, 批号, 尺码, 颜色, 生产日期, 保质期 (the expiry date),
// 库存数量, 单位. A shelf life that is not a whole number of days makes no expiry date.
std::optional<db::RowSet> ExpiringStock(Session &session, const QDate &today, int withinDays,
                                        const QString &name);

// The stock detail: every stock row of the goods (all warehouses when `warehouse` is
// empty) whose name, barcode, pinyin initials or code contains `text`, by goods name.
// Columns: 编码, 名称, 类型, 仓库, 规格, 批号, 颜色, 尺码, 生产日期, 有效日期, 库存, 单位,
// 采购价, 销售价, 条形码, 成本 (the goods' average cost), 特价, 批发价, 保质期, 生产单位.
std::optional<db::RowSet> StockDetailRows(Session &session, const QString &warehouse,
                                          const QString &text);

} // namespace warehouse
} // namespace fm
