#pragma once

#include <QString>

// Names with a fixed meaning in the stored operator and role data, and the rights other
// subsystems test; changing one changes what every database holds.
namespace fm {

inline const QString kSystemAdministrator = QStringLiteral("系统管理员"); // every permission
inline const QString kAllPermissions = QStringLiteral("全部权限");        // role row: everything
inline const QString kViewAllAreas = QStringLiteral("查看所有片区内容");  // ignores the grant
inline const QString kAllAreasGrant = QStringLiteral("全部");             // 权限2: every area
inline const QString kGeneralManagerRole = QStringLiteral("总经理");      // always offered
inline const QString kAllWarehouses = QStringLiteral("全部");             // 操作仓库: every one

// Rights tested across subsystems.
inline const QString kShowCostPermission = QStringLiteral("显示成本价");
inline const QString kLastSalePricePermission = QStringLiteral("销售时自动调用上次售价");

} // namespace fm
