#pragma once

#include "core/documents/keys.h"

#include <QString>

// Values the finance subsystem stores or looks up, and the rights that gate it. Changing
// one changes what the databases of every workstation hold.
namespace fm::finance::keys {

// Payment kinds of the account entry (财务记录.类型 of a booking by hand).
inline const QString kReceiveCustomerPayment = QStringLiteral("收顾客货款");
inline const QString kRefundCustomer = QStringLiteral("退顾客货款");
inline const QString kReceiveCustomerPrepayment = QStringLiteral("收顾客预付款");
inline const QString kRefundCustomerPrepayment = QStringLiteral("退顾客预付款");
inline const QString kMemberTopUp = QStringLiteral("会员账户充值");
inline const QString kPaySupplier = QStringLiteral("付供应商货款");
inline const QString kPrepaySupplier = QStringLiteral("付供应商预付款");
inline const QString kReceiveSupplierRefund = QStringLiteral("收供应商退款");
inline const QString kAdjustBalance = QStringLiteral("调整账户结余");

// 日常收支.类型 of the rows written here.
inline const QString kIncome = QStringLiteral("收入");  // account entry, money in
inline const QString kExpense = QStringLiteral("支出"); // account entry, money out
inline const QString kDailyIncome = QStringLiteral("日常收入");
inline const QString kDailyExpense = QStringLiteral("日常支出");
// Posting kinds the fund query leaves out when 过滤采购单 is on.
inline const QString kPurchasePayment = QStringLiteral("采购支出");
inline const QString kPurchaseReturnReceipt = QStringLiteral("退货收入");

// 常用对象.对象类型 of the payment methods.
inline const QString kPaymentMethodType = QStringLiteral("付款方式");

// Rights.
inline const QString kAddLedgerEntry = QStringLiteral("增加财务记录");
inline const QString kReceivablesQuery = QStringLiteral("应收款查询");
inline const QString kPayablesQuery = QStringLiteral("应付款查询");
inline const QString kOpenItemsSummary = QStringLiteral("未结款汇总");
inline const QString kDailyIncomeEntry = QStringLiteral("日常收入录入");
inline const QString kDailyExpenseEntry = QStringLiteral("日常支出录入");
inline const QString kCashSummary = QStringLiteral("资金收支汇总");
inline const QString &kDeleteHistory = documents::keys::kAllowDeleteHistory;
inline const QString kDeleteCashRow = QStringLiteral("删除财务记录");

// Grid layout keys.
inline const QString kLedgerGrid = QStringLiteral("财务记录");
inline const QString kOpenItemsGrid = QStringLiteral("应收款、应付款 汇总表");
inline const QString kCashGrid = QStringLiteral("资金收支查询");

} // namespace fm::finance::keys
