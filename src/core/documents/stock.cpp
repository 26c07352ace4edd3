/*
 * Keeps stock rows, unit ratios, moving-average costs and inbound batches consistent for the
 * document code. Stock rows in 商品库 are written in the base unit with ratio 1 when the unit is
 * listed in 商品单位, else in the given unit with ratio 0. Readers sum 库存数量 × 比率, so rows of unlisted
 * units add nothing. Batch issue consumes inbound lines of 出入库表 oldest first, replacing each 已出数量
 * only while it still holds what was read. The remaining helpers create missing goods and
 * warehouses, average costs and list attribute choices.
 */
#include "stock.h"

#include "binding.h"
#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/common/pinyin.h"
#include "core/db/runner.h"
#include "core/db/schema.h"
#include "core/db/transaction.h"
#include "doctypes.h"
#include "keys.h"
#include "messages.h"
#include "workingcopy.h"

#include <cmath>

namespace fm {

using documents::DateOrNull;
using documents::Text;

namespace {

// Nearer to zero than this counts as zero in the cost and stock arithmetic.
constexpr double kZero = 1e-9;

// The listed ratio of a unit; nullopt when the unit is not listed or listed with 0.
std::optional<double> ListedRatio(db::Connection &main, const QString &goods, const QString &unit)
{
    // Goods and unit names are trimmed before the lookup.
    db::SqlRun run = db::RunSql(
        main, QStringLiteral("select 比率 from 商品单位 where 单位名称 = :u and 商品名称 = :g"),
        {{"u", unit.trimmed()}, {"g", goods.trimmed()}});
    if (!run.next())
        return std::nullopt;
    const double ratio = run.value(QStringLiteral("比率")).toDouble();
    if (std::abs(ratio) < kZero)
        return std::nullopt;
    return ratio;
}

// The condition matching a stock row's warehouse and attributes (the unit apart), with its
// values added to `params`. Rows written elsewhere may hold NULL for an empty text.
QString AttributeCondition(const QString &warehouse, const StockAttributes &a, db::Params &params)
{
    // coalesce lets a NULL column match an empty text; a date without a value matches only NULL.
    QString condition = QStringLiteral(
        " and coalesce(仓库, '') = :w and coalesce(批号, '') = :b and coalesce(规格, '') = :s "
        "and coalesce(尺码, '') = :z and coalesce(颜色, '') = :c");
    params.insert(QStringLiteral("w"), Text(warehouse));
    params.insert(QStringLiteral("b"), Text(a.batch));
    params.insert(QStringLiteral("s"), Text(a.specification));
    params.insert(QStringLiteral("z"), Text(a.size));
    params.insert(QStringLiteral("c"), Text(a.colour));
    const auto dateCondition = [&](const QString &column, const QString &key,
                                   const QDateTime &date) {
        if (!date.isValid())
            return QStringLiteral(" and ") + column + QStringLiteral(" is null");
        params.insert(key, date);
        return QStringLiteral(" and ") + column + QStringLiteral(" = :") + key;
    };
    condition += dateCondition(QStringLiteral("生产日期"), QStringLiteral("pd"), a.productionDate);
    condition += dateCondition(QStringLiteral("有效日期"), QStringLiteral("ed"), a.expiryDate);
    return condition;
}

QString BaseUnit(db::Connection &main, const QString &goods, bool *ok)
{
    // `ok` only says whether the query ran; goods without a row fall back to the unit "件".
    db::SqlRun run = db::RunSql(
        main, QStringLiteral("select 单位 from 商品基本信息 where 名称 = :g"), {{"g", goods}});
    *ok = run.ok();
    return run.next() ? run.value(QStringLiteral("单位")).toString() : QStringLiteral("件");
}

// The quantity text as the quantity format rounds it, read back as a number.
double RoundedQuantity(const Session &session, double value)
{
    // Issue counts are stored with the same decimals as the quantities shown.
    return QuantityText(value, session.settings.quantityFormat).toDouble();
}

} // namespace

double UnitRatio(db::Connection &main, const QString &goods, const QString &unit)
{
    return ListedRatio(main, goods, unit).value_or(1.0);
}

// Stock in base units over every warehouse and attribute; goods without a row give the default
// pair, and a missing stock sum reads as 0.
CostAndStock GoodsCostAndStock(db::Connection &main, const QString &goods)
{
    db::SqlRun run = db::RunSql(
        main,
        QStringLiteral("select 成本, (select sum(库存数量 * 比率) from 商品库 where 商品库.名称 = "
                       "商品基本信息.名称 and 比率 <> 0 and 库存数量 <> 0) as 库存 "
                       "from 商品基本信息 where 名称 = :g"),
        {{"g", goods}});
    if (!run.next())
        return {};
    return {run.value(QStringLiteral("成本")).toDouble(),
            run.value(QStringLiteral("库存")).toDouble()};
}

bool EnsureGoods(Session &session, const GoodsSeed &goods)
{
    db::Connection &main = session.connections.MainConnection();
    // The unique goods name makes a second workstation's insert of the same new goods do
    // nothing; only the one that created the goods adds its base unit.
    db::SqlRun created = db::RunSql(
        main,
        QStringLiteral(
            "insert into 商品基本信息 (商品ID, 编码, 名称, 简码, 类型, 规格, 采购价, 销售价, 单位, "
            "生产单位, 保质期, 创建时间) values (0, :code, :name, :quick, :cat, :spec, :buy, "
            ":sell, :unit, :producer, :shelf, :now) on conflict (名称) do nothing "
            "returning ID"),
        {{"code", Text(goods.code)},
         {"name", goods.name},
         {"quick", PinyinInitials(goods.name)},
         {"cat", Text(goods.category)},
         {"spec", Text(goods.specification)},
         {"buy", goods.purchasePrice},
         {"sell", goods.salePrice},
         {"unit", Text(goods.unit)},
         {"producer", Text(goods.producer)},
         {"shelf", Text(goods.shelfLife)},
         {"now", session.ServerNow()}});
    if (!created.ok())
        return false;
    // No returned ID means the name already existed; the existing goods keep their units.
    if (!created.next())
        return true;
    // Releases the insert's result before the next statement runs on the same connection.
    created = {};
    // The new goods' own unit is listed as its base unit with ratio 1.
    return db::RunSql(
               main,
               QStringLiteral("insert into 商品单位 (单位名称, 采购价, 销售价, 比率, 商品名称) "
                              "values (:unit, :buy, :sell, 1, :name)"),
               {{"unit", Text(goods.unit)},
                {"buy", goods.purchasePrice},
                {"sell", goods.salePrice},
                {"name", goods.name}})
        .ok();
}

bool EnsureWarehouse(db::Connection &main, const QString &warehouse)
{
    return db::RunSql(
               main,
               QStringLiteral("insert into 常用对象 (名称, 对象类型) select :n, '仓库' where not "
                              "exists (select 1 from 常用对象 where 名称 = :n and 对象类型 = "
                              "'仓库')"),
               {{"n", warehouse}})
        .ok();
}

// One upsert on the row identity from db::StockRowIdentity(): a new row starts at the delta, an
// existing one adds it (NULL counting as 0). The new quantity comes back; nullopt when no row was
// returned.
std::optional<double> AddToStockRow(db::Connection &main, const StockRowChange &change)
{
    const StockAttributes &a = change.attributes;
    static const QString sql =
        QStringLiteral(
            "insert into 商品库 (商品ID, 名称, 仓库, 规格, 批号, 生产日期, 有效日期, 尺码, 颜色, "
            "单位, 比率, 库存数量) values (:id, :g, :w, :s, :b, :pd, :ed, :z, :c, :u, :r, "
            ":delta) on conflict (%1) do update set 库存数量 = coalesce(商品库.库存数量, 0) "
            "+ excluded.库存数量 returning 库存数量")
            .arg(db::StockRowIdentity());
    db::SqlRun run = db::RunSql(main, sql,
                                {{"id", change.goodsId},
                                 {"g", change.goods},
                                 {"w", change.warehouse},
                                 {"s", Text(a.specification)},
                                 {"b", Text(a.batch)},
                                 {"pd", DateOrNull(a.productionDate)},
                                 {"ed", DateOrNull(a.expiryDate)},
                                 {"z", Text(a.size)},
                                 {"c", Text(a.colour)},
                                 {"u", Text(change.unit)},
                                 {"r", change.ratio},
                                 {"delta", change.delta}});
    if (!run.next())
        return std::nullopt;
    return run.value(QStringLiteral("库存数量")).toDouble();
}

// Deletes the matching row only while its quantity lies within ±0.0009 of zero.
bool DeleteEmptyStockRow(db::Connection &main, const StockRowChange &change)
{
    db::Params params{{"g", change.goods}, {"u", Text(change.unit)}};
    return db::RunSql(
               main,
               QStringLiteral("delete from 商品库 where 名称 = :g and coalesce(单位, '') = :u")
                   + AttributeCondition(change.warehouse, change.attributes, params)
                   + QStringLiteral(" and 库存数量 > -0.0009 and 库存数量 < 0.0009"),
               params)
        .ok();
}

bool AdjustStockRow(Session &session, int goodsId, const QString &warehouseName,
                    const QString &goods, double quantity, const QString &unit,
                    const StockAttributes &attributes)
{
    db::Connection &main = session.connections.MainConnection();
    // An empty warehouse name books into the main warehouse, which is registered first.
    const QString warehouse =
        warehouseName.isEmpty() ? documents::keys::kMainWarehouse : warehouseName;
    if (!EnsureWarehouse(main, warehouse))
        return false;
    bool ok = false;
    const QString baseUnit = BaseUnit(main, goods, &ok);
    if (!ok)
        return false;
    const std::optional<double> ratio = ListedRatio(main, goods, unit);
    // Example: 24 in a listed unit with ratio 12 books 2 in the base unit with ratio 1; an
    // unlisted unit books 24 as given with ratio 0.
    const StockRowChange change{goodsId,           goods,
                                warehouse,         ratio ? baseUnit : unit,
                                ratio ? 1.0 : 0.0, ratio ? quantity / *ratio : quantity,
                                attributes};
    const std::optional<double> now = AddToStockRow(main, change);
    if (!now)
        return false;
    // With the setting on, a row that reached zero is removed, so its attribute combination
    // disappears from the stock.
    if (session.settings.deleteAttributesAtZero && *now > -0.0009 && *now < 0.0009)
        return DeleteEmptyStockRow(main, change);
    return true;
}

// Sums every unit's rows of the matching attributes in base units, then converts to the asked
// unit: base 2 with ratio 12 gives 24. An unlisted unit gives 0.
double RowStock(db::Connection &main, const QString &goods, const QString &unit,
                const QString &warehouse, const StockAttributes &attributes)
{
    db::Params params{{"g", goods}};
    // Summed over the units: a row of an unlisted unit (ratio 0) adds nothing, so it cannot
    // hide the base-unit row.
    db::SqlRun run = db::RunSql(main,
                                QStringLiteral("select sum(库存数量 * 比率) as 库存 from 商品库 "
                                               "where 名称 = :g")
                                    + AttributeCondition(warehouse, attributes, params),
                                params);
    const double base = run.next() ? run.value(QStringLiteral("库存")).toDouble() : 0;
    const std::optional<double> ratio = ListedRatio(main, goods, unit);
    return ratio ? base * *ratio : 0;
}

// Compares the need in base units with the goods' total stock over all warehouses and attributes.
// An unlisted unit needs 0, so it always counts as enough; the question then names no amount.
StockCheck CheckTotalStock(Session &session, const QString &goods, const QString &unit,
                           double quantity)
{
    db::Connection &main = session.connections.MainConnection();
    const std::optional<double> ratio = ListedRatio(main, goods, unit);
    db::SqlRun run = db::RunSql(main,
                                QStringLiteral("select sum(库存数量 * 比率) as 库存 from 商品库 "
                                               "where 名称 = :g and 比率 <> 0 and 库存数量 <> 0"),
                                {{"g", goods}});
    const double stock = run.next() ? run.value(QStringLiteral("库存")).toDouble() : 0;
    const double need = ratio ? quantity / *ratio : 0;
    StockCheck check;
    check.enough = need <= stock;
    if (ratio)
        check.question = documents::messages::StockShortQuestion(
            goods, TrimZeros(FormatNumber(stock * *ratio, u"0.0000000")) + unit);
    else
        check.question = documents::messages::StockShortQuestion(goods, {});
    return check;
}

std::optional<BatchIssueResult> ConsumeBatchesFifo(Session &session, const BatchIssue &issue)
{
    db::Connection &main = session.connections.MainConnection();
    db::SqlRun goods = db::RunSql(
        main, QStringLiteral("select ID from 商品基本信息 where 名称 = :g"), {{"g", issue.goods}});
    if (!goods.ok())
        return std::nullopt;
    // Goods missing from 商品基本信息 are created with only name, quick code and unit before the issue.
    if (!goods.next()
        && !db::RunSql(main,
                       QStringLiteral("insert into 商品基本信息 (创建时间, 名称, 编码, 简码, 单位, "
                                      "类型, 状态) values (:now, :g, '', :quick, :u, '', '')"),
                       {{"now", session.ServerNow()},
                        {"g", issue.goods},
                        {"quick", PinyinInitials(issue.goods)},
                        {"u", Text(issue.unit)}}))
        return std::nullopt;
    goods = {};

    // Goods and warehouse always filter; production date and batch only when given. Oldest inbound
    // lines with something left come first.
    db::Params params{{"g", issue.goods}, {"w", Text(issue.warehouse)}};
    QString sql = QStringLiteral("select ID, 数量, 已出数量, 比率, 采购价 from 出入库表 "
                                 "where 名称 = :g and 仓库 = :w");
    if (issue.productionDate.isValid()) {
        sql += QStringLiteral(" and 生产日期 = :pd");
        params.insert(QStringLiteral("pd"), issue.productionDate);
    }
    if (!issue.batch.isEmpty()) {
        sql += QStringLiteral(" and 批号 = :b");
        params.insert(QStringLiteral("b"), issue.batch);
    }
    sql += QStringLiteral(" and ") + InboundBatchCondition()
           + QStringLiteral(" and 数量 > 已出数量 order by 操作时间, ID");
    const std::optional<db::RowSet> batches = db::QueryRows(main, sql, params);
    if (!batches)
        return std::nullopt;

    const double unitRatio = UnitRatio(main, issue.goods, issue.unit);
    // Example: 5 needed; a batch with 3 left gives all 3, leaving 2; the next batch with 4 left
    // gives 2 and ends the loop.
    double need = issue.quantity / unitRatio; // base units
    double costSum = 0;
    double baseSum = 0;
    for (int row = 0; row < batches->rows.size() && need != 0; ++row) {
        const QVariant id = batches->value(row, QStringLiteral("ID"));
        double ratio = batches->value(row, QStringLiteral("比率")).toDouble();
        if (std::abs(ratio) < kZero)
            ratio = 1; // a batch row without a ratio holds base units
        double issuedBefore = batches->value(row, QStringLiteral("已出数量")).toDouble();
        // Another workstation may issue from the same batch meanwhile: the issue count is
        // replaced only while it still holds what was read, else it is read again.
        for (int attempt = 0;; ++attempt) {
            const double quantity = batches->value(row, QStringLiteral("数量")).toDouble();
            // A batch's 数量 and 已出数量 are in its own unit; dividing by its ratio gives base units.
            const double left = (quantity - issuedBefore) / ratio;
            if (left <= 0)
                break;
            const double unitCost =
                batches->value(row, QStringLiteral("采购价")).toDouble() * ratio;
            // Takes everything still needed when the batch covers it within 0.0001, else empties
            // the batch.
            const double take = left + 0.0001 >= need ? need : left;
            const double issuedAfter = RoundedQuantity(session, issuedBefore + ratio * take);
            db::SqlRun set =
                db::RunSql(main,
                           QStringLiteral("update 出入库表 set 已出数量 = :after "
                                          "where ID = :id and 已出数量 = :before"),
                           {{"after", issuedAfter}, {"id", id}, {"before", issuedBefore}});
            if (!set.ok())
                return std::nullopt;
            // No row changed means another issue moved the count; it is read again and retried, at
            // most 11 attempts in all before failing.
            if (set.rowsAffected() > 0) {
                costSum += take * unitCost;
                baseSum += take;
                need = take == need ? 0 : need - take;
                break;
            }
            if (attempt == 10)
                return std::nullopt;
            db::SqlRun reread = db::RunSql(
                main, QStringLiteral("select 已出数量 from 出入库表 where ID = :id"), {{"id", id}});
            // A batch row that vanished is skipped.
            if (!reread.next())
                break;
            issuedBefore = reread.value(QStringLiteral("已出数量")).toDouble();
        }
    }
    // With the right to sell at zero stock, a shortfall is forgiven.
    if (HasPermission(session.user, documents::keys::kAllowZeroStockSale))
        need = 0;
    BatchIssueResult result;
    if (need > 0) {
        result.shortfall = need;
        return result;
    }
    // Weighted cost per base unit, converted to the issue's unit; example: 3 base units at 10 and
    // 2 at 15 give 60 / 5 = 12, divided by a unit ratio of 12 gives 1.
    if (baseSum > 0)
        result.unitCost = costSum / baseSum / unitRatio;
    return result;
}

std::optional<double> AverageBatchCost(db::Connection &main, const QString &goods,
                                       const QString &warehouse)
{
    // Remaining value over remaining base quantity of the inbound lines in that warehouse; no
    // quantity left gives nullopt.
    db::SqlRun run =
        db::RunSql(main,
                   QStringLiteral("select sum((数量 - 已出数量) * 采购价) as 总计, "
                                  "sum((数量 - 已出数量) / 比率) as 总数量 from 出入库表 "
                                  "where ")
                       + InboundBatchCondition()
                       + QStringLiteral(" and 数量 > 已出数量 and 比率 <> 0 and 仓库 = "
                                        ":w and 名称 = :g"),
                   {{"w", warehouse}, {"g", goods}});
    if (!run.next())
        return std::nullopt;
    const double quantity = run.value(QStringLiteral("总数量")).toDouble();
    if (std::abs(quantity) < kZero)
        return std::nullopt;
    return run.value(QStringLiteral("总计")).toDouble() / quantity;
}

// Example: stock 10 at cost 5 plus 2 base units worth 14 gives (50 + 14) / 12 ≈ 5.33; a result
// quantity or value of zero gives cost 0.
double AveragedCost(double stock, double cost, double baseQuantity, double value)
{
    const double value0 = std::abs(stock) < kZero ? 0 : stock * cost;
    const double newQuantity = stock + baseQuantity;
    const double newValue = value0 + value;
    if (std::abs(newQuantity) < kZero || std::abs(newValue) < kZero)
        return 0;
    return newValue / newQuantity;
}

QVariantList StockAttributeChoices(db::Connection &main, const QString &goods,
                                   const QString &column, bool inStockOnly)
{
    static const QStringList texts{QStringLiteral("规格"), QStringLiteral("批号"),
                                   QStringLiteral("尺码"), QStringLiteral("颜色"),
                                   QStringLiteral("仓库")};
    static const QStringList dates{QStringLiteral("生产日期"), QStringLiteral("有效日期")};
    // Any column outside the two fixed lists gives no choices.
    const bool date = dates.contains(column);
    if (!date && !texts.contains(column))
        return {};
    // The column name is one of the fixed names above, never the caller's text.
    QString sql = QStringLiteral("select distinct %1 from 商品库 where 名称 = :g").arg(column);
    if (inStockOnly)
        sql += QStringLiteral(" and 库存数量 > 0");
    // Dates come without NULLs in ascending order, texts in descending order.
    sql += date ? QStringLiteral(" and %1 is not null order by %1").arg(column)
                : QStringLiteral(" order by %1 desc").arg(column);
    const std::optional<db::RowSet> rows = db::QueryRows(main, sql, {{"g", goods}});
    if (!rows)
        return {};
    QVariantList values;
    for (const QVariantList &row : rows->rows) {
        // Null and empty text are the same choice.
        const QVariant value =
            date ? QVariant(StoredDate(row.value(0))) : QVariant(row.value(0).toString());
        if (!values.contains(value))
            values.append(value);
    }
    return values;
}

} // namespace fm
