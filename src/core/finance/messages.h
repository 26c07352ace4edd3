/*
 * Holds the fixed texts the finance windows show: captions taken from the common messages, refusal
 * and success prompts, small builders that join a value into a sentence, and the labels and button
 * captions. Many prompts end in blanks that are part of the shown text and must stay as they are.
 * The cash-book code passes these constants to session.prompter as text and caption. The builders
 * only join strings, so callers pass amounts already formatted as text.
 */
#pragma once

#include "core/common/messages.h"

#include <QString>

// Texts of the finance windows exactly as the user sees them, trailing blanks included.
namespace fm::finance::messages {

// These are references to the common captions, not copies, so the finance windows follow any
// change made to them.
inline const QString &kSystemPrompt = fm::messages::kSystemPromptCaption;
inline const QString &kHint = fm::messages::kHintCaption;
inline const QString &kHintInfo = fm::messages::kHintInfoCaption;

// The account entry dialog.
inline const QString kAccountEntryCaption = QStringLiteral("出入帐");
inline const QString kAddLedgerEntryTitle = QStringLiteral("增加财务记录");
inline const QString kDocumentNotFound = QStringLiteral("未找到对应单据！");
// The trailing blanks belong to the text the operator sees; keep them when editing.
inline const QString kChooseKind = QStringLiteral("请选择款项类型！             ");
inline const QString kChooseMethod = QStringLiteral("请选择付款方式!            ");
inline const QString kEnterAmount = QStringLiteral("请输入金额!            ");
// Tells that a repayment of a document may not exceed the amount the document still owes.
inline const QString kAboveUnpaid = QStringLiteral("操作取消，单据还款不能超过本单的欠款金额！");
inline const QString kBookingFailed = QStringLiteral("记帐失败，操作取消！      ");
inline const QString kBooked = QStringLiteral("入帐成功！       ");
// The amount goes in as given, so the caller decides its format: "12.50" gives 本单欠款：12.50元.
inline QString DocumentUnpaid(const QString &amount)
{
    return QStringLiteral("本单欠款：") + amount + QStringLiteral("元");
}
// Wraps the number in brackets: number N gives [单号:N].
inline QString DocumentPrefix(const QString &number)
{
    return QStringLiteral("[单号:") + number + QStringLiteral("]");
}
// Wraps the method in brackets: method M gives [付款方式:M].
inline QString MethodSuffix(const QString &method)
{
    return QStringLiteral("[付款方式:") + method + QStringLiteral("]");
}
inline QString CashCounterpart(const QString &name)
{
    return QStringLiteral("对象：") + name;
}

// Repayment titles of the record query's "单据还款".
inline const QString kCustomerRepaysTitle = QStringLiteral("顾 客 还 款");
// The blanks between the characters space out the title and are part of it.
inline const QString kRefundCustomerTitle = QStringLiteral("退 换 顾 客 货 款");
inline const QString kPaySupplierTitle = QStringLiteral("还 供 应 商 货 款");
inline const QString kSupplierRefundTitle = QStringLiteral("收 供 应 商 退 款");

// Balances.
inline const QString kReceivableTotal = QStringLiteral("应收总额：");
inline const QString kPayableTotal = QStringLiteral("应付总额：");
// Repeats the balance sign convention: a positive balance is a receivable, a negative one a
// payable.
inline const QString kBalanceNote = QStringLiteral("正数为 应收款，负数为 应付款！");
inline QString Yuan(const QString &amount)
{
    return amount + QStringLiteral("元");
}

// The ledger window and the summary.
inline const QString kLedgerCaption = QStringLiteral("财务记录");
inline const QString kOpenItemsCaption = QStringLiteral("应收款、应付款 汇总表");
inline const QString &kNothingToExport = fm::messages::kNothingToExport;
inline const QString &kExportCaption = fm::messages::kExportCaption;
// Told by QueryCashBook on a failed read and by DeleteCashBookRow on a failed delete, with the
// kHintInfo caption.
inline const QString kDatabaseError = QStringLiteral("打开数据库出错  ");
inline const QString kChooseObjectToView = QStringLiteral("请选择您要查看的对象!         ");
inline const QString kChooseObjectToBook = QStringLiteral("请选择您要操作的对象!         ");
// Puts the summary between full-width quotation marks, inside the question that asks for
// confirmation.
inline QString ConfirmDeleteLedgerRow(const QString &summary)
{
    return QStringLiteral("确定要把“") + summary + QStringLiteral("”删除吗？");
}
using fm::messages::NoRight;

// Daily income and expense.
inline const QString kIncomeCaption = QStringLiteral("收入记帐");
inline const QString kExpenseCaption = QStringLiteral("支出记帐");
inline const QString kIncomeTitle = QStringLiteral("收 入 单");
inline const QString kExpenseTitle = QStringLiteral("支 出 单");
// Told by SaveDailyEntry when the summary is empty after trimming.
inline const QString kEnterSummary =
    QStringLiteral("请输入摘要内容，用于描述该款项的相关信息!            ");
// Differs from kEnterAmount only in its full-width exclamation mark; SaveDailyEntry uses this one.
inline const QString kEnterDailyAmount = QStringLiteral("请输入金额！            ");
// Told when an entry's kind is neither kDailyIncome nor kDailyExpense.
inline const QString kDailyKindUnknown = QStringLiteral("款项类型只能是“日常收入”或“日常支出”！");
// Told when the trimmed method is not among the PaymentMethods names.
inline const QString kChooseDailyMethod = QStringLiteral("请选择该款项的支付方式!            ");

// The fund query.
inline const QString kCashCaption = QStringLiteral("资金收支查询");
// The leading blank belongs to the text; from and to are already formatted dates.
inline QString CashPeriod(const QString &from, const QString &to)
{
    return QStringLiteral(" 统计时段从 ") + from + QStringLiteral(" 至 ") + to;
}
inline QString IncomeTotal(const QString &amount)
{
    return QStringLiteral("收入总额：") + amount + QStringLiteral("元");
}
inline QString ExpenseTotal(const QString &amount)
{
    return QStringLiteral("支出总额：") + amount + QStringLiteral("元");
}
inline QString CashBalance(const QString &amount)
{
    return QStringLiteral("结余：") + amount + QStringLiteral("元");
}
// Used by DeleteCashBookRow, which shows the row's summary between full-width quotation marks.
inline QString ConfirmDeleteCashRow(const QString &summary)
{
    return QStringLiteral("确定要把选中的“") + summary + QStringLiteral("”记录删除吗？");
}

} // namespace fm::finance::messages

// Labels and button captions of the finance windows.
namespace fm::finance::messages {

// Labels beside an input end in a full-width colon; 单号, 从 and 至 have none.
inline const QString kDocumentNumberLabel = QStringLiteral("单号");
inline const QString kKindLabel = QStringLiteral("款项类型：");
inline const QString kMethodLabel = QStringLiteral("付款方式：");
// A second payment-method label with different wording; the daily entry checks the method against
// PaymentMethods either way.
inline const QString kPaidWithLabel = QStringLiteral("支付方式：");
inline const QString kAmountLabel = QStringLiteral("金额：");
inline const QString kSummaryLabel = QStringLiteral("摘要：");
inline const QString kRemarkLabel = QStringLiteral("备注：");
inline const QString kNameLabel = QStringLiteral("名称：");
inline const QString kTypeLabel = QStringLiteral("类型：");
inline const QString kOperatorLabel = QStringLiteral("操作员：");
inline const QString kFromLabel = QStringLiteral("从");
inline const QString kToLabel = QStringLiteral("至");
inline const QString kConfirm = QStringLiteral("确定");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kRepay = QStringLiteral("还款");
inline const QString kExportExcel = QStringLiteral("导出Excel");
inline const QString kClose = QStringLiteral("关闭");
inline const QString kDeleteRecord = QStringLiteral("删除记录");
inline const QString kFind = QStringLiteral("查找");
inline const QString kViewDetails = QStringLiteral("查看明细");
inline const QString kQuery = QStringLiteral("查询");

} // namespace fm::finance::messages
