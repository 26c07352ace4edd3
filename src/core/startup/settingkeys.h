#pragma once

#include <QString>

namespace fm::settings {

// Keys of the settings file (setinfo.dll) and their defaults. Built-in secrets live here as
// settings so an installation can change them.

inline const QString kSettingsFileName = QStringLiteral("setinfo.dll");
inline const QString kSystemSection = QStringLiteral("系统设置");
inline const QString kDefaultPriceSection = QStringLiteral("调用默认价格");
inline const QString kAccountSetsSection = QStringLiteral("账套");

// Scrambled values and the keys they are scrambled with.
inline const QString kMemberAddressKey = QStringLiteral("会员地址");      // empty key
inline const QString kRememberedPasswordKey = QStringLiteral("最后密码"); // legacy: not written
inline const QString kLastLoginKey = QStringLiteral("最后登录账户");

// Account of the shared PostgreSQL database; the password is stored scrambled (empty key).
inline const QString kDatabaseUserKey = QStringLiteral("数据库账户");
inline const QString kDatabaseUserDefault = QStringLiteral("sa");
inline const QString kDatabasePasswordKey = QStringLiteral("数据库密码");
inline const QString kDatabasePasswordDefault = QStringLiteral("wbnqse");

// The password the operator "管理员" of a new database starts with.
inline const QString kAdministratorPasswordKey = QStringLiteral("管理员默认密码");
inline const QString kAdministratorPasswordDefault = QStringLiteral("888888");

// The shared database every workstation of an installation connects to.
inline const QString kSharedDatabaseName = QStringLiteral("qrjxc");

} // namespace fm::settings
