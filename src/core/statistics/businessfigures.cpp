/*
 * Reads a period's business figures with one SQL statement that joins three one-row subqueries:
 * header totals from 出入库集, line costs from 出入库表 and the cash book 日常收支. Each figure is a coalesced
 * conditional sum, so a period without matching rows gives 0 rather than null. InList and
 * PeriodCondition return SQL fragments and add their bound values to the one params map that
 * RunSql then receives. SheetTexts turns the figures into the sheet's strings and gets net sales,
 * net cost, profit and the balances from the struct's own methods.
 */
#include "businessfigures.h"

#include "core/common/numberformat.h"
#include "core/startup/session.h"
#include "keys.h"
#include "messages.h"
#include "statementparts.h"

namespace fm::statistics {

namespace {

// The headers' net amount; a header without a discount counts in full.
const QString kNetAmount = QStringLiteral("coalesce(应结金额, 0) - coalesce(优惠金额, 0)");

// Builds one select item: the net amount summed over the headers whose 单据类型 is in `types`, named
// `alias`. With no matching header, sum yields null and coalesce turns it into 0.
QString HeaderSum(const QString &types, const QString &alias)
{
    return QStringLiteral("coalesce(sum(case when 单据类型 in %1 then %2 end), 0) as %3")
        .arg(types, kNetAmount, alias);
}

} // namespace

std::optional<BusinessFigures> ReadBusinessFigures(Session &session, const QDate &from,
                                                   const QDate &to)
{
    // The :cash binding is added once and serves all four cash-book sums.
    db::Params params{{QStringLiteral("cash"), keys::kCash}};
    // Each list gets its own prefix. sales and saleReturn are used twice, in the header sums and
    // again in the line-cost sums.
    const QString sales = InList(QStringLiteral("sale"), {keys::kSale, keys::kTillSale}, params);
    const QString saleReturn = InList(QStringLiteral("back"), {keys::kSaleReturn}, params);
    const QString purchase = InList(QStringLiteral("buy"), {keys::kPurchase}, params);
    const QString purchaseReturn =
        InList(QStringLiteral("buyback"), {keys::kPurchaseReturn}, params);
    // The outer filter limits the header scan to the five counted types. lineTypes leaves out
    // purchases because the cost subquery sums only sales and sales returns.
    const QString documentTypes = InList(
        QStringLiteral("doc"),
        {keys::kSale, keys::kTillSale, keys::kSaleReturn, keys::kPurchase, keys::kPurchaseReturn},
        params);
    const QString lineTypes =
        InList(QStringLiteral("line"), {keys::kSale, keys::kTillSale, keys::kSaleReturn}, params);
    // documentDays is appended to both the header and the line subqueries, reusing the same
    // bindings. The cash book filters on its own 时间 column, after a "1 = 1" so the condition can
    // start with "and".
    const QString documentDays = PeriodCondition(QStringLiteral("单据日期"), from, to, params);
    const QString cashDays = PeriodCondition(QStringLiteral("时间"), from, to, params);
    // One pass over each table, each figure a conditional sum.
    const QString sql =
        QStringLiteral("select h.销售, h.销售退货, h.采购, h.采购退货, l.成本, l.退货成本, "
                       "c.现金收入, c.现金支出, c.非现金收入, c.非现金支出 from (select ")
        + HeaderSum(sales, QStringLiteral("销售")) + QStringLiteral(", ")
        + HeaderSum(saleReturn, QStringLiteral("销售退货")) + QStringLiteral(", ")
        + HeaderSum(purchase, QStringLiteral("采购")) + QStringLiteral(", ")
        + HeaderSum(purchaseReturn, QStringLiteral("采购退货"))
        + QStringLiteral(" from 出入库集 where 单据类型 in ") + documentTypes + documentDays
        + QStringLiteral(
              ") h, (select coalesce(sum(case when 单据类型 in %1 then 数量 * 成本 end), 0) as "
              "成本, "
              "coalesce(sum(case when 单据类型 in %2 then 数量 * 成本 end), 0) as 退货成本 from "
              "出入库表 where 单据类型 in %3")
              .arg(sales, saleReturn, lineTypes)
        + documentDays
        + QStringLiteral(
            ") l, (select coalesce(sum(case when 金额 > 0 and 支付方式 = :cash then 金额 end), "
            "0) as 现金收入, coalesce(sum(case when 金额 < 0 and 支付方式 = :cash then 金额 "
            "end), 0) as 现金支出, coalesce(sum(case when 金额 > 0 and 支付方式 <> :cash then "
            "金额 end), 0) as 非现金收入, coalesce(sum(case when 金额 < 0 and 支付方式 <> :cash "
            "then 金额 end), 0) as 非现金支出 from 日常收支 where 1 = 1")
        + cashDays + QStringLiteral(") c");
    // Each subquery is an aggregate without group by, so a successful run yields exactly one row.
    // When no row is returned, the read is treated as failed.
    db::SqlRun run = db::RunSql(session.connections.MainConnection(), sql, params);
    if (!run.next()) {
        TellFailure(session, messages::kStatisticsFailed);
        return std::nullopt;
    }
    // Columns are read by position, so this order must match the select list: 0–3 header sums, 4–5
    // line costs, 6–9 cash book.
    const auto figure = [&](int column) { return run.query()->value(column).toDouble(); };
    BusinessFigures f;
    f.sales = figure(0);
    f.salesReturns = figure(1);
    f.purchases = figure(2);
    f.purchaseReturns = figure(3);
    f.cost = figure(4);
    f.returnCost = figure(5);
    f.cashIncome = figure(6);
    f.cashExpense = figure(7);
    f.nonCashIncome = figure(8);
    f.nonCashExpense = figure(9);
    return f;
}

// Every text goes through FormatNumber with the same format, so all figures on the sheet show the
// same decimals. With cashIncome 300 and cashExpense −120, the cash balance is 180 and reads "结余："
// followed by the formatted 180 and "元".
BusinessSheetTexts SheetTexts(const BusinessFigures &f, const QString &quantityFormat)
{
    const auto amount = [&](double value) {
        return messages::Amount(FormatNumber(value, quantityFormat));
    };
    const auto balance = [&](double value) {
        return messages::Balance(FormatNumber(value, quantityFormat));
    };
    // Braced initialisation fills BusinessSheetTexts in declaration order, so this list must
    // follow that order, from purchases through nonCashBalance.
    return {amount(f.purchases),        amount(f.purchaseReturns), amount(f.sales),
            amount(f.salesReturns),     amount(f.netSales()),      amount(f.netCost()),
            amount(f.profit()),         amount(f.cashIncome),      amount(f.cashExpense),
            balance(f.cashBalance()),   amount(f.nonCashIncome),   amount(f.nonCashExpense),
            balance(f.nonCashBalance())};
}

} // namespace fm::statistics
