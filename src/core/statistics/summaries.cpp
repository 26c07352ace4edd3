/*
 * Builds and runs the SQL of the sales and purchase summaries, the sales ranking and the daily
 * sales chart over the lines of 出入库表, and condenses a summary or ranking table to its top goods.
 * Each statement is composed of the type condition, which also binds :back for the signed
 * quantity, and the period condition. The sales summary adds its counterpart, goods and
 * customer-area conditions, all into one parameter set. ReadTable runs every statement; Summarise
 * then adds a footer of totals, and DailySales spreads the grouped amounts over every day of the
 * period.
 */
#include "summaries.h"

#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/startup/session.h"
#include "keys.h"
#include "messages.h"
#include "statementparts.h"

#include <algorithm>

namespace fm::statistics {

namespace {

const QString kDateText = QStringLiteral("yyyy-MM-dd");
// A net quantity closer to 0 than this is 0: the sum of a sale and its return in floating
// point can leave a remainder far below any quantity the system shows.
constexpr double kZeroQuantity = 1e-9;

// The signed line quantity: returns count against the sales (or purchases) of the period.
const QString kSignedQuantity =
    QStringLiteral("(case when 单据类型 = :back then -数量 else 数量 end)");

// The document types one statistic reads. The return type is listed in `types` as well, so the
// in-list selects it and the signed quantity then negates it.
struct TypeGroup
{
    QStringList types; // every type counted, the return type among them
    QString back;      // the return type
};

TypeGroup SalesTypes()
{
    return {{keys::kSale, keys::kTillSale, keys::kSaleReturn}, keys::kSaleReturn};
}

TypeGroup PurchaseTypes()
{
    return {{keys::kPurchase, keys::kPurchaseReturn}, keys::kPurchaseReturn};
}

QString TypeCondition(const TypeGroup &group, db::Params &params)
{
    // Binds :back, which kSignedQuantity refers to, so any statement using the signed quantity has
    // to take its type condition from here.
    params.insert(QStringLiteral("back"), group.back);
    return QStringLiteral("单据类型 in ") + InList(QStringLiteral("type"), group.types, params);
}

// The where clause of a summary (and of the sales summary's chart): the types, the period,
// the counterpart and goods chosen and, for customers, the operator's areas. The goods
// condition of the sales summary also leaves out the lines without a unit ratio or quantity.
QString SummaryWhere(Session &session, StatsMode mode, const StatsFilter &filter,
                     db::Params &params)
{
    const bool sales = mode == StatsMode::SalesSummary;
    QString where = QStringLiteral(" where ")
                    + TypeCondition(sales ? SalesTypes() : PurchaseTypes(), params)
                    + PeriodCondition(QStringLiteral("单据日期"), filter.from, filter.to, params);
    if (!filter.counterpart.isEmpty()) {
        where += QStringLiteral(" and 对象 = :counterpart");
        params.insert(QStringLiteral("counterpart"), filter.counterpart);
    }
    if (!filter.goods.isEmpty()) {
        where += sales ? QStringLiteral(" and 名称 = :goods and 比率 > 0 and 数量 <> 0")
                       : QStringLiteral(" and 名称 = :goods");
        params.insert(QStringLiteral("goods"), filter.goods);
    }
    if (sales) {
        const SqlCondition area =
            CustomerAreaFilter(session.connections.MemberConnection(), session.user);
        where += area.text;
        // The area condition is built from the member connection and arrives as text plus its own
        // parameters, which are merged into the same set.
        params.insert(area.params);
    }
    return where;
}

double Sum(const db::RowSet &rows, const QString &column)
{
    const int index = rows.columnIndex(column);
    double sum = 0;
    for (const QVariantList &row : rows.rows)
        sum += row[index].toDouble();
    return sum;
}

} // namespace

StatsTable Summarise(Session &session, StatsMode mode, const StatsFilter &filter,
                     const Progress &progress)
{
    // A detail mode gets a default table, whose outcome is Failed, without anything being told to
    // the operator.
    if (mode != StatsMode::SalesSummary && mode != StatsMode::PurchaseSummary)
        return {};
    db::Params params;
    const QString where = SummaryWhere(session, mode, filter, params);
    // Quantities only over units with a ratio, so a ratio of 0 never divides.
    const QString sql =
        QStringLiteral("select s.名称 as 名称, g.单位 as 单位, s.对象 as 对象, s.数量 as 数量, "
                       "s.金额 as 金额 from (select 名称, 对象, coalesce(sum(case when 比率 > 0 "
                       "then %1 / 比率 else 0 end), 0) as 数量, coalesce(sum(%1 * 销售价), 0) "
                       "as 金额 from 出入库表")
            .arg(kSignedQuantity)
        + where
        + QStringLiteral(" group by 名称, 对象) s left join 商品基本信息 g on g.名称 = s.名称 "
                         "order by s.名称, s.对象");
    // The left join keeps goods missing from 商品基本信息, with an empty 单位. Traced for one goods and
    // customer with 比率 2: a sale line of 24 and a return line of 6 give (24 − 6) / 2 = 9 in 数量.
    StatsTable table = ReadTable(session, sql, params, progress);
    if (!table.done())
        return table;
    // Both totals are summed from the rows already read, so they match the listed 数量 and 金额
    // columns.
    const QString &format = session.settings.quantityFormat;
    table.footer =
        messages::SummaryFooter(filter.from.toString(kDateText), filter.to.toString(kDateText),
                                mode == StatsMode::SalesSummary,
                                QuantityText(Sum(table.rows, QStringLiteral("数量")), format),
                                QuantityText(Sum(table.rows, QStringLiteral("金额")), format));
    return table;
}

StatsTable RankSales(Session &session, const QDate &from, const QDate &to, const Progress &progress)
{
    // The zero threshold is bound as a parameter and compared after grouping. A goods whose sales
    // and returns cancel to a floating-point remainder is therefore dropped from the ranking.
    db::Params params{{QStringLiteral("zero"), kZeroQuantity}};
    // Putting 比率 > 0 in the where clause keeps every divisor positive. Unlike the summary's case
    // expression, it also leaves the lines without a ratio out of the amounts.
    const QString where = QStringLiteral(" where ") + TypeCondition(SalesTypes(), params)
                          + QStringLiteral(" and 比率 > 0")
                          + PeriodCondition(QStringLiteral("单据日期"), from, to, params);
    const QString sql =
        QStringLiteral("select s.名称 as 名称, g.单位 as 单位, s.数量 as 数量, s.金额 as 金额 "
                       "from (select 名称, sum(%1 / 比率) as 数量, coalesce(sum(%1 * 销售价), 0) "
                       "as 金额 from 出入库表")
            .arg(kSignedQuantity)
        + where
        + QStringLiteral(" group by 名称) s left join 商品基本信息 g on g.名称 = s.名称 where "
                         "abs(s.数量) > :zero order by s.数量 desc, s.名称");
    return ReadTable(session, sql, params, progress);
}

std::optional<QList<DailyAmount>> DailySales(Session &session, const StatsFilter &filter,
                                             ChartScope scope)
{
    db::Params params;
    const QString where =
        scope == ChartScope::Summary
            ? SummaryWhere(session, StatsMode::SalesSummary, filter, params)
            : QStringLiteral(" where ") + TypeCondition(SalesTypes(), params)
                  + QStringLiteral(" and 比率 > 0")
                  + PeriodCondition(QStringLiteral("单据日期"), filter.from, filter.to, params);
    // Runs without progress, so this read cannot be cancelled; a failure has already been told by
    // ReadTable.
    const StatsTable table = ReadTable(
        session,
        QStringLiteral("select date(单据日期) as 日期, coalesce(sum(%1 * 销售价), 0) as 金额 "
                       "from 出入库表")
                .arg(kSignedQuantity)
            + where + QStringLiteral(" group by date(单据日期) order by 日期"),
        params, {});
    if (!table.done())
        return std::nullopt;
    // SQLite gives the day as text, PostgreSQL as a date.
    QHash<QDate, double> amounts;
    for (const QVariantList &row : table.rows.rows)
        amounts.insert(row[0].toDate(), row[1].toDouble());
    QList<DailyAmount> days;
    // Days without a row read 0 from the hash. A period whose start lies after its end gives an
    // empty list.
    for (QDate day = filter.from; day <= filter.to; day = day.addDays(1))
        days.append({day, amounts.value(day)});
    return days;
}

QList<TopGoods> TopGoodsOf(const db::RowSet &rows, int count)
{
    const int name = rows.columnIndex(QStringLiteral("名称"));
    const int quantity = rows.columnIndex(QStringLiteral("数量"));
    const int amount = rows.columnIndex(QStringLiteral("金额"));
    QList<TopGoods> goods;
    // Maps a name to its index in `goods`. A summary lists a goods once per counterparty, so its
    // rows are added into one entry, kept in first-seen order.
    QHash<QString, qsizetype> found;
    for (const QVariantList &row : rows.rows) {
        const QString goodsName = row.value(name).toString();
        const qsizetype at = found.value(goodsName, goods.size());
        if (at == goods.size()) {
            found.insert(goodsName, at);
            goods.append({goodsName, 0, 0});
        }
        goods[at].quantity += row.value(quantity).toDouble();
        goods[at].amount += row.value(amount).toDouble();
    }
    // Net quantities at or below the threshold are dropped before sorting, negative ones included.
    // The stable sort then keeps equal quantities in first-seen order: A 5, B 8, C 5 becomes B, A,
    // C.
    goods.removeIf([](const TopGoods &g) { return g.quantity <= kZeroQuantity; });
    std::stable_sort(goods.begin(), goods.end(),
                     [](const TopGoods &a, const TopGoods &b) { return a.quantity > b.quantity; });
    if (goods.size() > count)
        goods.resize(count);
    return goods;
}

} // namespace fm::statistics
