#pragma once

#include "core/common/messages.h"

#include <QString>

// Texts of the spreadsheet export and import, exactly as the operator sees them.
namespace fm::printing::messages {

// Caption of the message boxes below.
inline const QString &kPromptTitle = fm::messages::kHintInfoCaption;
// Shown when no spreadsheet component can be started; callers then stop.
inline const QString kExcelNotInstalled = QStringLiteral("Excel没有安装！");
// Shown when filling or reading a sheet fails part-way; rows already written stay.
inline const QString kSheetDataError = QStringLiteral("导入数据出错！请检查文件的格式是否正确！");

} // namespace fm::printing::messages
