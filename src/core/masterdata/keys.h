#pragma once

#include <QString>

// Values the master data store or look up: the kinds of 对象管理 and 常用对象 rows this
// folder keeps, and the rights that gate them.
namespace fm::masterdata::keys {

// 对象管理.对象类型.
inline const QString kCustomerKind = QStringLiteral("顾客");
inline const QString kSupplierKind = QStringLiteral("供应商");

// 常用对象.对象类型.
inline const QString kAreaType = QStringLiteral("所属区域");
inline const QString kMemberType = QStringLiteral("会员类型");

// The area-tree node of customers without an area.
inline const QString kNoArea = QStringLiteral("未划分");

// The stored column layout of the customer window's grid.
inline const QString kCustomerGrid = QStringLiteral("客户管理");

// Rights.
inline const QString kCustomersPermission = QStringLiteral("顾客信息");
inline const QString kGoodsWindowPermission = QStringLiteral("库存查询");
inline const QString kNewGoodsPermission = QStringLiteral("增加新商品");
inline const QString kModifyGoodsPermission = QStringLiteral("修改商品基本信息");
inline const QString kDeleteGoodsPermission = QStringLiteral("删除商品基本信息");
inline const QString kExportGoodsPermission = QStringLiteral("导出商品基本信息");
inline const QString kPrintGoodsPermission = QStringLiteral("打印商品基本信息");
inline const QString kStocktakePermission = QStringLiteral("盘点商品库存");
inline const QString kTransferPermission = QStringLiteral("仓库调拨");
inline const QString kAddStockPermission = QStringLiteral("直接增加商品库存");
inline const QString kLabelPermission = QStringLiteral("条形码打印");

// 常用对象.对象类型 of warehouses, and 对象管理.对象类型 of producers.
inline const QString kWarehouseType = QStringLiteral("仓库");
inline const QString kProducerKind = QStringLiteral("生产单位");

// Stored column layouts of the goods windows.
inline const QString kGoodsGrid = QStringLiteral("商品信息");
inline const QString kStockRowsGrid = QStringLiteral("库存分布");
inline const QString kSizeGrid = QStringLiteral("库存分布横向显示");
inline const QString kQueryGoodsGrid = QStringLiteral("商品汇总");
inline const QString kQueryStockGrid = QStringLiteral("商品分布");

// Report templates of the goods window and the label.
inline const QString kGoodsReport = QStringLiteral("商品信息");
inline const QString kStockRowsReport = QStringLiteral("商品库存分布信息");
inline const QString kLabelTemplate = QStringLiteral("条码打印");

// The outside label program and its barcode font, both looked for in the program folder.
inline const QString kLabelProgram = QStringLiteral("FreeBarcode.exe");
inline const QString kBarcodeFont = QStringLiteral("code128.ttf");

} // namespace fm::masterdata::keys
