/*
 * Reads stock alerts from the main connection: goods below their lower limit, stock rows near or
 * past expiry, and the stock detail search. Each function is one parameterized query, and a failed
 * query gives an empty optional. ShelfDays builds the SQL fragment that turns 保质期 into a day
 * count. ExpiringStock uses it twice: to compute the expiry date and to require a shelf life above
 * 0.
 */
#include "stockalerts.h"

#include "core/db/runner.h"
#include "core/startup/session.h"

namespace fm::warehouse {

namespace {

// 保质期 is free text; only a whole number of days is added to a date (a cast of other text
// would fail on PostgreSQL). Written with replace(), which both engines have.
QString ShelfDays()
{
    QString digitsRemoved = QStringLiteral("trim(商品基本信息.保质期)");
    // Nests ten replace() calls, one per digit. Text that was all digits leaves nothing: "30"
    // becomes empty and is cast, while "30d" leaves "d" and is not cast.
    for (int digit = 0; digit <= 9; ++digit)
        digitsRemoved = QStringLiteral("replace(%1, '%2', '')").arg(digitsRemoved).arg(digit);
    // Empty or non-numeric shelf lives become 0 days. ExpiringStock's `> 0` test then drops those
    // rows instead of giving them an expiry date.
    return QStringLiteral("(case when trim(商品基本信息.保质期) <> '' and %1 = '' then "
                          "cast(trim(商品基本信息.保质期) as integer) else 0 end)")
        .arg(digitsRemoved);
}

} // namespace

std::optional<QList<LowStockRow>> LowStockGoods(Session &session)
{
    // Stock is summed in main units (库存数量 × 比率) per goods. The left join with coalesce gives goods
    // with no stock rows a stock of 0, so they still appear when their limit is above 0.
    const std::optional<db::RowSet> rows = db::QueryRows(
        session.connections.MainConnection(),
        QStringLiteral(
            "select 商品基本信息.名称, 商品基本信息.规格, 商品基本信息.单位, "
            "商品基本信息.库存下限, "
            "coalesce(stock.库存, 0) as 当前库存 from 商品基本信息 left join (select 名称, "
            "sum(库存数量 * 比率) as 库存 from 商品库 where 比率 <> 0 and 库存数量 <> 0 group by "
            "名称) stock on stock.名称 = 商品基本信息.名称 where 商品基本信息.库存下限 > 0 and "
            "coalesce(stock.库存, 0) < 商品基本信息.库存下限 order by 商品基本信息.名称"));
    if (!rows)
        return std::nullopt;
    QList<LowStockRow> low;
    for (int row = 0; row < rows->rows.size(); ++row)
        low.append({rows->value(row, QStringLiteral("名称")).toString(),
                    rows->value(row, QStringLiteral("规格")).toString(),
                    rows->value(row, QStringLiteral("单位")).toString(),
                    rows->value(row, QStringLiteral("库存下限")).toDouble(),
                    rows->value(row, QStringLiteral("当前库存")).toDouble()});
    return low;
}

std::optional<db::RowSet> ExpiringStock(Session &session, const QDate &today, int withinDays,
                                        const QString &name)
{
    // The expiry is the production date plus the day count. A row with a null production date
    // fails the `< :tomorrow` test and is never listed.
    const QString expiry = QStringLiteral("adddays(商品库.生产日期, %1)").arg(ShelfDays());
    QString sql =
        QStringLiteral("select 商品库.仓库, 商品库.名称, 商品库.规格, 商品库.批号, 商品库.尺码, "
                       "商品库.颜色, 商品库.生产日期, %1 as 保质期, 商品库.库存数量, 商品库.单位 "
                       "from 商品库 join 商品基本信息 on 商品库.名称 = 商品基本信息.名称 where "
                       "商品库.生产日期 < :tomorrow and %2 > 0 and 商品库.库存数量 > 0.009 and "
                       "商品库.名称 like :name and ")
            .arg(expiry, ShelfDays());
    // Half-open days: an expiry on `today` at any hour is "today".
    db::Params params{{"tomorrow", QDateTime(today.addDays(1), QTime(0, 0))},
                      {"name", u'%' + name + u'%'}};
    // Example with today as day 10. A negative `withinDays` lists expiries before day 11 at 00:00.
    // A `withinDays` of 3 lists expiries from day 11 at 00:00 up to before day 14 at 00:00, that
    // is days 11, 12 and 13.
    if (withinDays < 0) {
        sql += expiry + QStringLiteral(" < :tomorrow");
    } else {
        sql += expiry + QStringLiteral(" >= :tomorrow and ") + expiry + QStringLiteral(" < :until");
        params.insert(QStringLiteral("until"),
                      QDateTime(today.addDays(withinDays + 1), QTime(0, 0)));
    }
    // 商品库.ID as the last key keeps the order fixed among rows of the same goods and warehouse.
    sql += QStringLiteral(" order by 商品库.名称, 商品库.仓库, 商品库.ID");
    return db::QueryRows(session.connections.MainConnection(), sql, params);
}

std::optional<db::RowSet> StockDetailRows(Session &session, const QString &warehouse,
                                          const QString &text)
{
    QString sql = QStringLiteral(
        "select 商品基本信息.编码, 商品基本信息.名称, 商品基本信息.类型, 商品库.仓库, 商品库.规格, "
        "商品库.批号, 商品库.颜色, 商品库.尺码, 商品库.生产日期, 商品库.有效日期, 商品库.库存数量 "
        "as 库存, 商品库.单位, 商品基本信息.采购价, 商品基本信息.销售价, 商品基本信息.条形码, "
        "商品基本信息.成本, 商品基本信息.特价, 商品基本信息.批发价, 商品基本信息.保质期, "
        "商品基本信息.生产单位 from "
        "商品基本信息 join 商品库 on 商品基本信息.名称 = 商品库.名称 where (商品基本信息.名称 like "
        ":t or 商品基本信息.条形码 like :t or 商品基本信息.简码 like :t or 商品基本信息.编码 like "
        ":t)");
    // One `t` parameter wrapped in % serves all four like tests, so `text` matches anywhere inside
    // 名称, 条形码, 简码 or 编码. An empty text matches every non-null value.
    db::Params params{{"t", u'%' + text + u'%'}};
    // An empty warehouse adds no filter, so rows from every warehouse are returned.
    if (!warehouse.isEmpty()) {
        sql += QStringLiteral(" and 商品库.仓库 = :w");
        params.insert(QStringLiteral("w"), warehouse);
    }
    sql += QStringLiteral(" order by 商品基本信息.名称, 商品库.仓库, 商品库.ID");
    return db::QueryRows(session.connections.MainConnection(), sql, params);
}

} // namespace fm::warehouse
