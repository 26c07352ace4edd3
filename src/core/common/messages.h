#pragma once

#include <QString>

// Texts the operator sees that several subsystems share, exactly as shown (trailing blanks
// are part of the texts).
namespace fm::messages {

// Captions of message boxes, shared by every subsystem.
inline const QString kSystemPromptCaption = QStringLiteral("系统提示");
inline const QString kHintCaption = QStringLiteral("提示");
inline const QString kHintInfoCaption = QStringLiteral("提示信息");
inline const QString kNoPermissionCaption = QStringLiteral("无操作权限");
inline const QString kChooseCaption = QStringLiteral("请选择");

// The refusal of a command whose right the operator lacks.
inline QString NoRight(const QString &permission)
{
    return QStringLiteral("对不起，您没有 \"") + permission + QStringLiteral("\" 功能的权限！");
}

// A spreadsheet to read that is missing, damaged or of another kind.
inline QString FileUnreadable(const QString &file)
{
    return QStringLiteral("无法读取文件 ") + file
           + QStringLiteral("，它不存在、已损坏或不是 Excel 文件。");
}

// Grids: the row-number column, sorting, and the column settings window.
inline const QString kRowNumberTitle = QStringLiteral("序号");
inline const QString kColumnNotSortable = QStringLiteral("本列不支持排序！         ");
inline const QString kFieldSettingsCaption = QStringLiteral("字段设置");
inline const QString kFieldSettingsTitleSuffix = QStringLiteral(" 字段设置");
inline const QString kFieldSettingsNameHeader = QStringLiteral("字段名称");
inline const QString kFieldSettingsAliasHeader = QStringLiteral("别名");
inline const QString kFieldSettingsShownHeader = QStringLiteral("显示");
inline const QString kFieldSettingsWidthHeader = QStringLiteral("宽度");
inline const QString kFieldSettingsHiddenAttribute = QStringLiteral("无效");
inline const QString kFieldSettingsForbidHiding = QStringLiteral("禁止隐藏");
inline const QString kFieldSettingsSave = QStringLiteral("保存");
inline const QString kFieldSettingsInitialise = QStringLiteral("初始化");
inline const QString kFieldSettingsCancel = QStringLiteral("取消");
inline const QString kFieldSettingsNote =
    QStringLiteral("说明:按住字段名称拖动,可调整字段排列位置。");
inline const QString kFieldSettingsInitialised = QStringLiteral("初始化成功！       ");

// Exporting a grid's rows to a spreadsheet file.
inline const QString kNothingToExport =
    QStringLiteral("请先查询到可用信息后，再使用本导出功能！       ");
inline const QString kExportCaption = QStringLiteral("导出Excel文件");
inline const QString kExportFilter = QStringLiteral("Excel文件 (*.xlsx)");
inline QString ExportFailed(const QString &fileName)
{
    return QStringLiteral("导出失败：") + fileName;
}

} // namespace fm::messages
