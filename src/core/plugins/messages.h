#pragma once

#include "core/common/messages.h"

#include <QString>

// Texts of the plug-in calls exactly as the operator sees them, trailing blanks included.
namespace fm::plugins::messages {

inline const QString kCaptionFailed = QStringLiteral("操作失败");
inline const QString &kCaptionNoPermission = fm::messages::kNoPermissionCaption;
inline const QString kCaptionInvalid = QStringLiteral("操作无效");

// Shown after the library file name when the library cannot be loaded.
inline const QString kFileErrorSuffix = QStringLiteral("文件错误");
inline QString FileError(const QString &libraryFile)
{
    return libraryFile + kFileErrorSuffix;
}

inline const QString kNoFunctionFile = QStringLiteral("对不起，未指定功能文件");
inline const QString kNoEntry = QStringLiteral("对不起，未指定对应入口！");
inline const QString kImportModuleMissing = QStringLiteral("导入模块不存在，操作取消!         ");

// Top-level menu captions of the three registration sections.
inline const QString kExtensionMenu = QStringLiteral("功能扩展");
inline const QString kPluginMenu = QStringLiteral("其他");
inline const QString kAdvancedMenu = QStringLiteral("高级功能");

} // namespace fm::plugins::messages
