/*
 * Repairs stock and cost data on the main database. ImportStockFromBatches reads the first
 * warehouse and then, inside one transaction, replaces the stock row of each goods not marked 已下架
 * with its quantity from the inbound lines not yet issued, computed by RebuildStockRow.
 * ResetLineCostsToGoodsCost overwrites line costs with the goods' own cost in a single update
 * statement.
 */
#include "maintenance.h"

#include "core/db/runner.h"
#include "core/db/transaction.h"

namespace fm {

namespace {

// Inbound line kinds whose unissued quantity is stock.
const QString kOpenBatchQuantity = QStringLiteral(
    "select sum((数量 - coalesce(已出数量, 0)) / 比率) as 数量 from 出入库表 "
    "where 名称 = :n and 比率 <> 0 and 单据类型 in ('采购入库', '成品入库', '生产退料', "
    "'退货入库', '报益入库', '调拨入库')");

// Quantity is summed in main units: a line with 数量 10, 已出数量 4 and 比率 2 adds 3. With no matching
// line the sum is null, which reads as 0. The delete followed by the insert leaves exactly one row
// per name in this warehouse, with 比率 1 because the quantity is already in main units.
bool RebuildStockRow(db::Connection &main, const QString &warehouse, const db::SqlRun &goods)
{
    const QString name = goods.value(QStringLiteral("名称")).toString();
    db::SqlRun open = db::RunSql(main, kOpenBatchQuantity, {{QStringLiteral("n"), name}});
    const double quantity = open.next() ? open.value(QStringLiteral("数量")).toDouble() : 0;
    const db::Params row{{QStringLiteral("w"), warehouse},
                         {QStringLiteral("id"), goods.value(QStringLiteral("商品ID")).toInt()},
                         {QStringLiteral("n"), name},
                         {QStringLiteral("s"), goods.value(QStringLiteral("规格")).toString()},
                         {QStringLiteral("u"), goods.value(QStringLiteral("单位")).toString()},
                         {QStringLiteral("q"), quantity}};
    return db::RunSql(main, QStringLiteral("delete from 商品库 where 名称 = :n and 仓库 = :w"), row)
           && db::RunSql(main,
                         QStringLiteral("insert into 商品库 (仓库, 商品ID, 名称, 规格, 单位, 比率, "
                                        "库存数量) values (:w, :id, :n, :s, :u, 1, :q)"),
                         row);
}

} // namespace

bool ImportStockFromBatches(db::Connection &main)
{
    db::SqlRun warehouses = db::RunSql(
        main, QStringLiteral("select 名称 from 常用对象 where 对象类型 = '仓库' order by ID"));
    // Without any warehouse nothing is written and no transaction is opened.
    if (!warehouses.next())
        return false;
    const QString warehouse = warehouses.value(QStringLiteral("名称")).toString();
    db::Transaction transaction(main);
    db::SqlRun goods =
        db::RunSql(main, QStringLiteral("select * from 商品基本信息 "
                                        "where coalesce(状态, '') <> '已下架' order by 名称"));
    // The first goods that fails stops the loop before commit().
    while (goods.next()) {
        if (!RebuildStockRow(main, warehouse, goods))
            return false;
    }
    return transaction.commit();
}

bool ResetLineCostsToGoodsCost(db::Connection &main)
{
    db::Transaction transaction(main);
    // The exists clause leaves lines of goods without a positive cost unchanged instead of setting
    // them to null; limit 1 picks a single cost when several goods rows share a name.
    const bool ok =
        db::RunSql(main,
                   QStringLiteral("update 出入库表 set 成本 = (select g.成本 from "
                                  "商品基本信息 g where g.名称 = 出入库表.名称 and g.成本 > 0 "
                                  "limit 1) where exists (select 1 from 商品基本信息 g "
                                  "where g.名称 = 出入库表.名称 and g.成本 > 0)"))
            .ok();
    return ok && transaction.commit();
}

} // namespace fm
