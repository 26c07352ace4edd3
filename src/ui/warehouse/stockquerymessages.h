/*
 * Holds the display texts, the old query's column table and the small text builders of the stock
 * query, low-stock and expired-goods windows. The builders join their arguments as given and
 * format no numbers, so callers must pass quantity and cost already formatted. Blanks inside and
 * at the end of some texts are part of what is shown and must be kept as they are.
 */
#pragma once

#include <QString>

// The texts of the stock query and stock alert windows.
namespace fm::ui::stockquery {

inline const QString kDetailCaption = QStringLiteral("库存商品明细查询");
inline const QString kDetailLayout = QStringLiteral("库存明细");
inline const QString kLowStockCaption = QStringLiteral("低库存统计");
inline const QString kExpiredCaption = QStringLiteral("过期商品统计");

inline const QString kNameLabel = QStringLiteral("商品名称：");
inline const QString kWarehouseLabel = QStringLiteral("仓库：");
inline const QString kAllWarehouses = QStringLiteral("全部仓库");
inline const QString kQuery = QStringLiteral("查询");
inline const QString kExportExcel = QStringLiteral("导出Excel");
inline const QString kExportExcelFile = QStringLiteral("导出Excel文件");
inline const QString kClose = QStringLiteral("关闭");
// The label of the button that opens the goods chooser in the expired-goods window.
inline const QString kChooser = QStringLiteral("<<");
inline const QString kExpired = QStringLiteral("已经过期");
inline const QString kExpiring = QStringLiteral("即将过期");
// This is the initial text of the expired-goods window's day box. That window also has its own
// fallback constant of 30, so the two values must be changed together.
inline const QString kDefaultDays = QStringLiteral("30");
inline const QString kDaysLabel = QStringLiteral("天内过期的");
inline const QString kReceiving = QStringLiteral("数据接收中,请稍候...");
inline const QString kExportPermission = QStringLiteral("导出商品基本信息");
// The trailing blanks are shown as part of the message.
inline const QString kNoDataToExport = QStringLiteral("没有可以导出的数据！       ");
// The export name used when the last query was for goods already expired.
inline const QString kExpiredExportName = QStringLiteral("已过期商品统计");

// "       总数量：12     总成本：30元"
inline QString DetailTotals(const QString &quantity, const QString &cost)
{
    // The quantity and cost strings are inserted verbatim, with seven leading blanks and five
    // blanks between the two parts.
    return QStringLiteral("       总数量：") + quantity + QStringLiteral("     总成本：") + cost
           + QStringLiteral("元");
}

// The export name of the expiring goods within `days` days: "30天内过期商品".
inline QString ExpiringExportName(const QString &days)
{
    // The day count is used as given, so "7" gives "7天内过期商品". The expired-goods window passes the
    // day count it actually queried.
    return days + QStringLiteral("天内过期商品");
}

// The low-stock statistics' purchase list.
inline const QString kPrintPurchaseList = QStringLiteral("打印商品采购表");
// The low-stock window uses this both as the previewed report's name and as the report name handed
// to GoodsReportData.
inline const QString kPurchaseListReport = QStringLiteral("商品采购表");

// The older stock query "库存查询".
inline const QString kOldQueryCaption = QStringLiteral("库存查询");
inline const QString kAllCategories = QStringLiteral("全部类别");
inline const QString kFind = QStringLiteral("查找");
inline const QString kFirstPage = QStringLiteral("首页");
inline const QString kPreviousPage = QStringLiteral("上页");
inline const QString kNextPage = QStringLiteral("下页");
inline const QString kLastPage = QStringLiteral("末页");
inline const QString kPrint = QStringLiteral("打印");
inline const QString kCounting = QStringLiteral("正在统计，请稍候......");
inline const QString kWriteOpenQuantities = QStringLiteral("把库存数写入商品信息");
inline const QString kWriteBatchCosts = QStringLiteral("把成本价写入商品信息");
inline const QString kConvertPurchases = QStringLiteral("转换采购单为新版本");
inline const QString kConvertSales = QStringLiteral("转换销售单为新版本");

// The list's columns: header and width in pixels.
struct ListColumn
{
    QString header;
    int width;
};
// There are nine columns whose widths add up to 820 pixels.
inline const ListColumn kOldQueryColumns[] = {
    {QStringLiteral("商品编码"), 100}, {QStringLiteral("商品名称"), 200},
    {QStringLiteral("类型"), 75},      {QStringLiteral("规格"), 75},
    {QStringLiteral("数量"), 80},      {QStringLiteral("单位"), 45},
    {QStringLiteral("平均成本"), 80},  {QStringLiteral("总成本"), 80},
    {QStringLiteral("存放仓库"), 85},
};

// "记录数：51"
inline QString RecordCount(int count)
{
    // The count goes through QString::number, so a negative count would show a minus sign.
    return QStringLiteral("记录数：") + QString::number(count);
}

// "总数量：12  库存总成本：30元"
inline QString SummaryTotals(const QString &quantity, const QString &cost)
{
    // Unlike DetailTotals, this has no leading blanks and only two blanks between the parts.
    return QStringLiteral("总数量：") + quantity + QStringLiteral("  库存总成本：") + cost
           + QStringLiteral("元");
}

// "[2/3]"
inline QString PageLabel(int page, int pages)
{
    // Neither number is checked, so PageLabel(0, 0) gives "[0/0]".
    return u'[' + QString::number(page) + u'/' + QString::number(pages) + u']';
}

// The printed stock list "库存清单" and its variables.
inline const QString kStockListReport = QStringLiteral("库存清单");
// Starts with a blank, which separates it from any text it is appended to.
inline const QString kStockListTitleSuffix = QStringLiteral(" 库存清单");
// This prefix and the next end in a full-width colon, and the value follows with no blank.
inline const QString kMadeOnPrefix = QStringLiteral("制单日期：");
inline const QString kMadeByPrefix = QStringLiteral("制单人：");

} // namespace fm::ui::stockquery
