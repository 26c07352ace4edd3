/*
 * Keeps the workstation's price strategy cache on the print connection and reprices the draft sale
 * lines from it. CachePriceStrategy replaces all rows of a goods. RecachePriceStrategy reads
 * discount factors from the goods master on the main connection, then updates or inserts the row
 * of one (name, unit). RepriceSale either scales every non-gift line by a factor, or sets each
 * line's price from its cache row. Every write runs inside a db::Transaction on the print
 * connection, and commit is reached only after all statements succeeded.
 */
#include "pricing.h"

#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/documents/workingcopy.h"
#include "core/startup/session.h"
#include "keys.h"

namespace fm::till {

namespace {

CachedPrices CacheRow(const db::SqlRun &run)
{
    const auto number = [&](const char *column) {
        return run.value(QString::fromUtf8(column)).toDouble();
    };
    CachedPrices prices;
    prices.name = run.value(QStringLiteral("名称")).toString();
    prices.unit = run.value(QStringLiteral("单位")).toString();
    prices.takesDiscount = run.value(QStringLiteral("参与折扣")).toBool();
    prices.strategy = run.value(QStringLiteral("启用价格策略")).toBool();
    prices.sale = number("销售价");
    prices.wholesale = number("批发价");
    prices.special = number("特价");
    prices.walkIn = number("普客售价");
    prices.member = number("会员售价");
    return prices;
}

// These parameter names serve both kInsertCacheRow and the update in RecachePriceStrategy, so
// renaming one placeholder means changing all three.
db::Params CacheValues(const CachedPrices &prices)
{
    return {{"n", prices.name},          {"u", prices.unit},        {"d", prices.takesDiscount},
            {"s", prices.strategy},      {"sale", prices.sale},     {"wholesale", prices.wholesale},
            {"special", prices.special}, {"walkin", prices.walkIn}, {"member", prices.member}};
}

const QString kInsertCacheRow = QStringLiteral(
    "insert into 缓存价格策略 (名称, 单位, 参与折扣, 启用价格策略, 销售价, 批发价, 特价, 普客售价, "
    "会员售价) values (:n, :u, :d, :s, :sale, :wholesale, :special, :walkin, :member)");

// The first draft header of the tag names the customer; without one the sale is the walk-in
// customer's.
QString DraftCustomer(db::Connection &print, const QString &tag)
{
    // The header with the lowest ID decides; no header at all, or an empty 对象, makes the sale the
    // walk-in customer's.
    db::SqlRun run = db::RunSql(
        print, QStringLiteral("select top 1 对象 from 临时开单集 where 表类 = :t order by ID"),
        {{"t", tag}});
    const QString customer = run.next() ? run.value(QStringLiteral("对象")).toString() : QString();
    return customer.isEmpty() ? keys::kWalkInCustomer : customer;
}

} // namespace

double BasePrice(const CachedPrices &prices, const QString &column)
{
    if (column == QStringLiteral("销售价"))
        return prices.sale;
    if (column == QStringLiteral("批发价"))
        return prices.wholesale;
    if (column == QStringLiteral("特价"))
        return prices.special;
    return 0;
}

// The delete matches the name only, so the rows of every unit go and one row remains. The && chain
// stops at the first failed statement, and the commit is then never reached.
bool CachePriceStrategy(db::Connection &print, const CachedPrices &prices)
{
    db::Transaction transaction(print);
    return transaction.isActive()
           && db::Run(print, QStringLiteral("delete from 缓存价格策略 where 名称 = :n"),
                      {{"n", prices.name}})
           && db::Run(print, kInsertCacheRow, CacheValues(prices)) && transaction.commit();
}

bool RecachePriceStrategy(Session &session, const QString &name, const QString &unit,
                          double special, double wholesale, double sale)
{
    CachedPrices prices;
    prices.name = name;
    prices.unit = unit;
    prices.special = special;
    prices.wholesale = wholesale;
    prices.sale = sale;
    db::SqlRun goods = db::RunSql(
        session.connections.MainConnection(),
        QStringLiteral("select 普客售价, 会员售价, 普客折扣, 会员折扣, 参与折扣, 启用价格策略 "
                       "from 商品基本信息 where 名称 = :n"),
        {{"n", name}});
    if (!goods.ok())
        return false;
    // Without a goods master row, the strategy prices stay 0 and both flags stay false, and the
    // row is still cached. With one, e.g. 普客折扣 0.9 and 普客售价 naming 销售价 with sale 100, walkIn is
    // 90; a name that is not a base column gives 0.
    if (goods.next()) {
        prices.walkIn = goods.value(QStringLiteral("普客折扣")).toDouble()
                        * BasePrice(prices, goods.value(QStringLiteral("普客售价")).toString());
        prices.member = goods.value(QStringLiteral("会员折扣")).toDouble()
                        * BasePrice(prices, goods.value(QStringLiteral("会员售价")).toString());
        prices.takesDiscount = goods.value(QStringLiteral("参与折扣")).toBool();
        prices.strategy = goods.value(QStringLiteral("启用价格策略")).toBool();
    }
    db::Connection &print = session.connections.PrintConnection();
    db::Transaction transaction(print);
    if (!transaction.isActive())
        return false;
    db::SqlRun update = db::RunSql(
        print,
        QStringLiteral("update 缓存价格策略 set 参与折扣 = :d, 启用价格策略 = :s, 销售价 = :sale, "
                       "批发价 = :wholesale, 特价 = :special, 普客售价 = :walkin, 会员售价 = "
                       ":member where 名称 = :n and 单位 = :u"),
        CacheValues(prices));
    if (!update.ok())
        return false;
    // An update that matched no (name, unit) row falls back to an insert, so other units of the
    // goods keep their rows.
    if (update.rowsAffected() < 1 && !db::Run(print, kInsertCacheRow, CacheValues(prices)))
        return false;
    return transaction.commit();
}

bool RepriceSale(Session &session, const QString &type, RepriceMode mode, double factor)
{
    db::Connection &print = session.connections.PrintConnection();
    const QString tag = WorkingTag(type);
    db::Transaction transaction(print);
    if (!transaction.isActive())
        return false;
    // Whole-bill mode ignores the cache: every line not marked as a gift gets factor × 原价 and the
    // kRepricedRemark mark, which makes later customer-mode repricing skip it; e.g. factor 0.85
    // and 原价 20 give 17.
    if (mode == RepriceMode::WholeBill) {
        return db::Run(
                   print,
                   QStringLiteral("update 临时数据表 set 单价 = :f * 原价, 备注 = :r where 表类 "
                                  "= :t and coalesce(备注, '') <> :gift"),
                   {{"f", factor},
                    {"r", keys::kRepricedRemark},
                    {"t", tag},
                    {"gift", keys::kGiftRemark}})
               && transaction.commit();
    }

    const bool walkIn = DraftCustomer(print, tag) == keys::kWalkInCustomer;
    const SystemSettings &settings = session.settings;
    std::optional<db::RowSet> lines = db::QueryRows(
        print,
        QStringLiteral("select ID, 名称, 单位 from 临时数据表 where 表类 = :t and coalesce(备注, "
                       "'') <> :gift and coalesce(备注, '') <> :manual order by ID"),
        {{"t", tag}, {"gift", keys::kGiftRemark}, {"manual", keys::kRepricedRemark}});
    if (!lines)
        return false;
    for (int row = 0; row < lines->rows.size(); ++row) {
        db::SqlRun cache = db::RunSql(
            print,
            QStringLiteral("select top 1 * from 缓存价格策略 where 名称 = :n and 单位 = :u order "
                           "by ID"),
            {{"n", lines->value(row, QStringLiteral("名称"))},
             {"u", lines->value(row, QStringLiteral("单位"))}});
        if (!cache.ok())
            return false;
        // A line whose goods and unit have no cache row keeps its current price.
        if (!cache.next())
            continue;
        const CachedPrices prices = CacheRow(cache);
        // Worked case: default column 销售价 at 50, strategy off, discount taken, factor 0.9 gives
        // 45. With the strategy on, a member customer and 会员售价 40, it gives 36.
        double price = BasePrice(prices, settings.counterPriceColumn);
        if (prices.strategy)
            price = walkIn ? prices.walkIn : prices.member;
        if (prices.takesDiscount)
            price *= factor;
        // 原价 is rewritten from the list price column on every repriced line, so a later whole-bill
        // repricing scales the fresh list price.
        if (!db::Run(print,
                     QStringLiteral("update 临时数据表 set 单价 = :p, 原价 = :l where ID = :id"),
                     {{"p", price},
                      {"l", BasePrice(prices, settings.listPriceColumn)},
                      {"id", lines->value(row, QStringLiteral("ID"))}}))
            return false;
    }
    return transaction.commit();
}

} // namespace fm::till
