#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace fm {
struct Session;
}

namespace fm::statistics {

// The figures of "营业统计" for a period, in money. Document totals are the headers' net
// amounts (应结金额 − 优惠金额), costs the lines' 数量 × 成本, cash-book figures the signed
// 金额 of 日常收支 (expenses negative). A sum over no rows is 0.
struct BusinessFigures
{
    double purchases = 0;       // 采购单
    double purchaseReturns = 0; // 采购退货单, positive
    double sales = 0;           // 销售单 and 前台销售单, gross of returns
    double salesReturns = 0;    // 销售退货单, positive
    double cost = 0;            // the sales lines' cost
    double returnCost = 0;      // the sales return lines' cost
    double cashIncome = 0;      // 现金, 金额 above 0
    double cashExpense = 0;     // 现金, 金额 below 0 (negative)
    double nonCashIncome = 0;   // any other method, 金额 above 0
    double nonCashExpense = 0;  // any other method, 金额 below 0 (negative)

    double netSales() const { return sales - salesReturns; }
    double netCost() const { return cost - returnCost; }
    double profit() const { return netSales() - netCost(); }
    double cashBalance() const { return cashIncome + cashExpense; }
    double nonCashBalance() const { return nonCashIncome + nonCashExpense; }
};

// The figures of the days from `from` to `to`, both in full, from one statement. Nullopt
// when it failed (told to the operator).
std::optional<BusinessFigures> ReadBusinessFigures(Session &session, const QDate &from,
                                                   const QDate &to);

// The texts the sheet shows, each formatted with the decimal format and followed by "元";
// the balances read "结余：...元".
struct BusinessSheetTexts
{
    QString purchases, purchaseReturns, sales, salesReturns;
    QString netSales, netCost, profit;
    QString cashIncome, cashExpense, cashBalance;
    QString nonCashIncome, nonCashExpense, nonCashBalance;
};
BusinessSheetTexts SheetTexts(const BusinessFigures &figures, const QString &quantityFormat);

} // namespace fm::statistics
