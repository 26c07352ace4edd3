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

} // namespace fm::masterdata::keys
