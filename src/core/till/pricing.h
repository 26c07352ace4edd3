#pragma once

#include <QString>

namespace fm {

struct Session;
namespace db {
class Connection;
}

namespace till {

// One row of the workstation's price strategy cache (缓存价格策略): the prices a goods was
// entered with in one unit, from which every automatic till price is computed.
struct CachedPrices
{
    QString name;
    QString unit;
    bool takesDiscount = false; // 参与折扣
    bool strategy = false;      // 启用价格策略
    double sale = 0;            // 销售价
    double wholesale = 0;       // 批发价
    double special = 0;         // 特价
    double walkIn = 0;          // 普客售价: the strategy's price for walk-in customers
    double member = 0;          // 会员售价: the strategy's price for members
};

// Replaces every cached row of the goods by `prices`. False on a database error.
bool CachePriceStrategy(db::Connection &print, const CachedPrices &prices);

// The cache row of (name, unit) after a unit change: the given base prices, and the
// strategy prices recomputed from the goods master (its factors times the base each names).
// Other units of the goods keep their rows. False on a database error.
bool RecachePriceStrategy(Session &session, const QString &name, const QString &unit,
                          double special, double wholesale, double sale);

// One of the base prices by column name ("销售价", "批发价", "特价"); 0 for any other name,
// so a damaged setting never reads an unknown column.
double BasePrice(const CachedPrices &prices, const QString &column);

enum class RepriceMode {
    Customer,  // every automatic line from the cache for the draft's customer
    WholeBill, // every line but gifts at factor × list price, marked as set by hand
};

// Re-prices the lines of the workstation's draft of `type` ("当前" + type) in one
// transaction. Customer mode: lines marked "赠品" or "调价" and lines without a cache row
// keep their prices; the price is the default price column, or the strategy's member or
// walk-in price, times `factor` for goods that take discounts; the list price is the
// column named 挂牌价. False (nothing changed) on a database error.
bool RepriceSale(Session &session, const QString &type, RepriceMode mode, double factor);

} // namespace till
} // namespace fm
