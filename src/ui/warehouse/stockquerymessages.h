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
inline const QString kChooser = QStringLiteral("<<");
inline const QString kExpired = QStringLiteral("已经过期");
inline const QString kExpiring = QStringLiteral("即将过期");
inline const QString kDefaultDays = QStringLiteral("30");
inline const QString kDaysLabel = QStringLiteral("天内过期的");
inline const QString kReceiving = QStringLiteral("数据接收中,请稍候...");
inline const QString kExportPermission = QStringLiteral("导出商品基本信息");
inline const QString kNoDataToExport = QStringLiteral("没有可以导出的数据！       ");
inline const QString kExpiredExportName = QStringLiteral("已过期商品统计");

// "       总数量：12     总成本：30元"
inline QString DetailTotals(const QString &quantity, const QString &cost)
{
    return QStringLiteral("       总数量：") + quantity + QStringLiteral("     总成本：") + cost
           + QStringLiteral("元");
}

// The export name of the expiring goods within `days` days: "30天内过期商品".
inline QString ExpiringExportName(const QString &days)
{
    return days + QStringLiteral("天内过期商品");
}

} // namespace fm::ui::stockquery
