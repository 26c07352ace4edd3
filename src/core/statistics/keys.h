#pragma once

#include "core/documents/keys.h"

#include <QString>

// Values the statistics read from the stored documents and cash book, and the rights that
// gate each window. Changing one changes which stored rows are counted.
namespace fm::statistics::keys {

// 单据类型 of the document lines and headers counted.
inline const QString kSale = QStringLiteral("销售单");
inline const QString kTillSale = QStringLiteral("前台销售单");
inline const QString kSaleReturn = QStringLiteral("销售退货单");
inline const QString kPurchase = QStringLiteral("采购单");
inline const QString kPurchaseReturn = QStringLiteral("采购退货单");

// 日常收支.支付方式 of cash; every other method counts as non-cash.
inline const QString kCash = QStringLiteral("现金");

// Rights, named as the main window's items.
inline const QString kSalesSummaryRight = QStringLiteral("商品销售统计");
inline const QString kPurchaseSummaryRight = QStringLiteral("商品采购统计");
inline const QString kSalesDetailRight = QStringLiteral("商品销售明细查询");
inline const QString kPurchaseDetailRight = QStringLiteral("商品采购明细查询");
inline const QString kRankingRight = QStringLiteral("畅销商品排行榜");
inline const QString kBusinessRight = QStringLiteral("营业统计");

// The salesman box's text that filters nothing.
inline const QString kAllSalesmen = QStringLiteral("全部业务员");
// The document-type box's first item, which filters nothing.
inline const QString kAllDocuments = QStringLiteral("全部单据");

} // namespace fm::statistics::keys
