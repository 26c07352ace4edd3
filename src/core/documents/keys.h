#pragma once

#include "core/masterdata/keys.h"

#include <QString>

// Values the documents store or look up: warehouse and counterpart kinds, payment methods
// and the names of the rights that gate document work. Changing one changes what the
// databases of every workstation hold, so these are not texts to translate.
namespace fm::documents::keys {

// Warehouses.
inline const QString kMainWarehouse = QStringLiteral("主仓库"); // a document without one

// 对象类型 and payment methods.
inline const QString &kCustomerKind = masterdata::keys::kCustomerKind;
inline const QString &kSupplierKind = masterdata::keys::kSupplierKind;
inline const QString kSalesmanRole = QStringLiteral("业务员"); // suffix of the handler's kind
inline const QString kHandlerRole = QStringLiteral("经手人");  // the same for production
inline const QString kMemberCardPayment = QStringLiteral("会员卡支付");

// Rights.
inline const QString kPostingPermission = QStringLiteral("开启过账权限");
inline const QString kAllowZeroStockSale = QStringLiteral("允许零库存销售");
inline const QString kAllowZeroStockIssue = QStringLiteral("允许零库存出货");
inline const QString kShowOtherOperators = QStringLiteral("显示其他操作员单据");
inline const QString kAllowVoid = QStringLiteral("允许作废单据");
inline const QString kAllowReopen = QStringLiteral("允许修改单据");
inline const QString kAllowDeleteHistory = QStringLiteral("允许删除历史单据");
inline const QString kEditSalePrice = QStringLiteral("销售时允许修改售价");
inline const QString kAllowLateEntry = QStringLiteral("允许补单"); // a date other than today

} // namespace fm::documents::keys
