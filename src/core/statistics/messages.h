/*
 * Holds the statistics windows' visible texts as shared QString constants, with small inline
 * builders that splice already-formatted figures, dates and names into fixed wording. The builders
 * only concatenate, so every blank and colon inside their literals reaches the screen, print or
 * export exactly as written. The constants are grouped by the window that uses them: the
 * statistics window's modes, the ranking, the business sheet, the charts, and the failure prompts.
 */
#pragma once

#include "core/common/messages.h"

#include <QString>

// Texts of the statistics windows exactly as the user sees them, trailing blanks included.
// Functions build the texts that embed figures or names.
namespace fm::statistics::messages {

// Both are references to the common captions, not separate copies, so they always read the same as
// the rest of the program.
inline const QString &kHint = fm::messages::kHintCaption;
inline const QString &kSystemPrompt = fm::messages::kSystemPromptCaption;

// TForm_XXtj: captions (one per mode, also the stored column layout's key), titles, the
// table labels above the grid and the counterpart labels.
inline const QString kSalesSummaryCaption = QStringLiteral("销售统计");
inline const QString kPurchaseSummaryCaption = QStringLiteral("采购统计");
inline const QString kSalesDetailCaption = QStringLiteral("销售明细查询");
inline const QString kPurchaseDetailCaption = QStringLiteral("采购明细查询");
// The titles space out their characters, so they differ from the captions and must not be used as
// layout keys.
inline const QString kSalesSummaryTitle = QStringLiteral("销 售 统 计");
inline const QString kPurchaseSummaryTitle = QStringLiteral("采 购 统 计");
inline const QString kSalesDetailTitle = QStringLiteral("销 售 明 细 查 询");
inline const QString kPurchaseDetailTitle = QStringLiteral("采 购 明 细 查 询");
inline const QString kSalesSummaryTable = QStringLiteral("销售信息汇总表");
inline const QString kPurchaseSummaryTable = QStringLiteral("采购信息汇总表");
inline const QString kSalesDetailTable = QStringLiteral("销售信息明细表");
inline const QString kPurchaseDetailTable = QStringLiteral("采购信息明细表");
inline const QString kCustomerLabel = QStringLiteral("顾客");
inline const QString kSupplierLabel = QStringLiteral("供应商");

// Filters and commands.
inline const QString kGoodsLabel = QStringLiteral("商品：");
inline const QString kDateLabel = QStringLiteral("日期：");
inline const QString kDateTo = QStringLiteral("至");
inline const QString kSalesmanLabel = QStringLiteral("业务员：");
inline const QString kDocumentTypeLabel = QStringLiteral("单据类型：");
inline const QString kQuery = QStringLiteral("查询");
inline const QString kExportExcel = QStringLiteral("导出Excel");
inline const QString kClose = QStringLiteral("关闭");
inline const QString kChooserButton = QStringLiteral("<<");
inline const QString kAdvancedFilter = QStringLiteral("高级过滤");
inline const QString kRemarkContains = QStringLiteral("备注包含：");
inline const QString kOperatorContains = QStringLiteral("操作员包含：");
inline const QString kConfirm = QStringLiteral("确定");
inline const QString kDeleteInvalid = QStringLiteral("删除无效单据");
inline const QString kRunning = QStringLiteral("统计中");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kChooseSalesman = QStringLiteral("请选择业务员");
// Appends a full-width colon, so "顾客" becomes "顾客：".
inline QString CounterpartLabel(const QString &label)
{
    return label + QStringLiteral("：");
}
// For example, "供应商" becomes "请选择供应商".
inline QString ChooseCounterpart(const QString &label)
{
    return QStringLiteral("请选择") + label;
}

// Footers under the grid.
inline QString SummaryFooter(const QString &from, const QString &to, bool sales,
                             const QString &quantity, const QString &amount)
{
    // With sales true, quantity "15" and amount "300.00", the text reads "  统计时段从 " + from + " 至 "
    // + to, then twelve blanks, "销售总数：15", six blanks, "销售总额：300.00元" and a trailing blank.
    return QStringLiteral("  统计时段从 ") + from + QStringLiteral(" 至 ") + to
           + (sales ? QStringLiteral("            销售总数：")
                    : QStringLiteral("            采购总数："))
           + quantity
           + (sales ? QStringLiteral("      销售总额：") : QStringLiteral("      采购总额："))
           + amount + QStringLiteral("元 ");
}
inline QString SalesDetailFooter(const QString &amount, const QString &quantity)
{
    // The sales footer puts four blanks after "元", while the purchase footer puts three.
    return QStringLiteral("总成交额: ") + amount + QStringLiteral("元    总成交数：") + quantity;
}
inline QString PurchaseDetailFooter(const QString &amount, const QString &quantity)
{
    return QStringLiteral("总成交额: ") + amount + QStringLiteral("元   总成交数：") + quantity;
}
inline QString FilteredDetailFooter(const QString &amount)
{
    // Only the amount is shown, with no quantity part.
    return QStringLiteral("总成交额: ") + amount + QStringLiteral("元");
}

// The export's last row: under "单据编号", beside the sums of "数量" and "金额".
inline const QString kTotalsLabel = QStringLiteral("合计：");

// TForm_XSPHB.
inline const QString kRankingCaption = QStringLiteral("商品销售排行榜");
// The export's name differs from the window caption.
inline const QString kRankingExportName = QStringLiteral("销售排行榜");

// TForm_YYTJ: the sheet's blocks and captions.
inline const QString kBusinessCaption = QStringLiteral("营业统计");
inline const QString kBusinessTitle = QStringLiteral("营 业 统 计");
// The business sheet's headings, spaced out like the window titles.
inline const QString kTradeBlock = QStringLiteral("进 销 统 计");
inline const QString kPurchaseBlock = QStringLiteral("采 购 统 计");
inline const QString kSalesBlock = QStringLiteral("销 售 统 计");
inline const QString kProfitBlock = QStringLiteral("销 售 利 润 统 计");
inline const QString kFinanceBlock = QStringLiteral("财 务 统 计");
inline const QString kCashBlock = QStringLiteral("现 金 统 计");
inline const QString kNonCashBlock = QStringLiteral("非 现 金 统 计");
inline const QString kPurchaseIn = QStringLiteral("采 购 入 库");
inline const QString kPurchaseReturn = QStringLiteral("采 购 退 货");
inline const QString kSalesOut = QStringLiteral("销 售 出 库");
inline const QString kSalesReturn = QStringLiteral("销 售 退 货");
inline const QString kNetSales = QStringLiteral("销售总额");
inline const QString kNetCost = QStringLiteral("总成本");
inline const QString kProfit = QStringLiteral("总利润");
inline const QString kIncome = QStringLiteral("收入");
inline const QString kExpense = QStringLiteral("支出");
inline const QString kStatisticsDate = QStringLiteral("统计日期：");
inline const QString kPrintSheet = QStringLiteral("打印报表");
inline const QString kNoFigure = QStringLiteral("0");
inline QString Amount(const QString &number)
{
    // For example, "180.00" becomes "180.00元".
    return number + QStringLiteral("元");
}
inline QString Balance(const QString &number)
{
    // For example, "180.00" becomes "结余：180.00元".
    return QStringLiteral("结余：") + number + QStringLiteral("元");
}
inline QString PrintHeader(const QString &from, const QString &to, const QString &operatorName)
{
    // The date label uses a full-width colon while "操作员:" uses an ASCII one; both are shown as
    // written.
    return QStringLiteral("统计日期：") + from + QStringLiteral(" 至 ") + to
           + QStringLiteral("       操作员:") + operatorName;
}
inline QString PrintFooter(const QString &today, const QString &operatorName)
{
    // Like PrintHeader, this mixes a full-width colon after the date label with an ASCII colon
    // after "制表人".
    return QStringLiteral("制表日期：") + today + QStringLiteral("      制表人:") + operatorName;
}

// The charts beside the sales summary and the ranking.
inline const QString kChartTab = QStringLiteral("图表");
inline const QString kTableTab = QStringLiteral("表格");
inline const QString kDailySalesChart = QStringLiteral("每日销售额");
inline const QString kTopGoodsChart = QStringLiteral("畅销商品（销售总量）");
inline const QString kAmountAxis = QStringLiteral("金额（元）");
inline const QString kQuantityAxis = QStringLiteral("数量");
inline const QString kPrintChart = QStringLiteral("打印图表");
// The report template the charts print through, with its title and period variables.
inline const QString kChartTemplate = QStringLiteral("统计图表");
inline QString ChartPeriod(const QString &from, const QString &to)
{
    // Used for the chart period; the separator " 至 " matches the footers and the print header.
    return QStringLiteral("统计时段：") + from + QStringLiteral(" 至 ") + to;
}

// Failures.
inline const QString kStatisticsFailed = QStringLiteral("统计失败，请稍后再试！");
// The wording says nothing changed, which holds because DeleteOrphanLines rolls back every batch
// on failure.
inline const QString kDeleteFailed = QStringLiteral("删除无效单据失败，数据没有改动！");
inline const QString kPrintFailed = QStringLiteral("打印失败，请检查打印机后再试！");
inline const QString kLayoutNotStored = QStringLiteral("列设置没有保存，请稍后再试！");

} // namespace fm::statistics::messages
