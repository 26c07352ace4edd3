#pragma once

#include <QString>

// Values the backup keeps in the settings file and the names its files carry.
namespace fm::backup::keys {

// setinfo.dll, section 自动备份.
inline const QString kSection = QStringLiteral("自动备份");
inline const QString kFirstFolderKey = QStringLiteral("路径1");
inline const QString kSecondFolderKey = QStringLiteral("路径2");
inline const QString kGenerationsKey = QStringLiteral("保留文件");
inline const QString kPasswordKey = QStringLiteral("还原密码");
inline constexpr int kDefaultGenerations = 5;

// The keyring account of the restore password.
inline const QString kPasswordAccount = QStringLiteral("备份还原密码");

// Backup archives: the working archive's name starts with the prefix, and every file whose
// name holds the marker counts as a backup.
inline const QString kArchivePrefix = QStringLiteral("Quoral软件备份_");
inline const QString kBackupMarker = QStringLiteral("Quoral软件备份");

// 考勤记录.考勤类型.
inline const QString kClockIn = QStringLiteral("签到");
inline const QString kClockOut = QStringLiteral("签退");

// Rights.
inline const QString kClearDataPermission = QStringLiteral("清空数据");

} // namespace fm::backup::keys
