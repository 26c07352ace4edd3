#pragma once

#include "core/common/messages.h"

#include <QString>

// Texts of the spreadsheet export and import, the report templates and the print engine,
// exactly as the operator sees them (trailing blanks are part of the texts).
namespace fm::printing::messages {

// Caption of the spreadsheet message boxes below.
inline const QString &kPromptTitle = fm::messages::kHintInfoCaption;
// Shown when no spreadsheet component can be started; callers then stop.
inline const QString kExcelNotInstalled = QStringLiteral("Excel没有安装！");
// Shown when filling or reading a sheet fails part-way; rows already written stay.
inline const QString kSheetDataError = QStringLiteral("导入数据出错！请检查文件的格式是否正确！");
// File-dialog filter of every spreadsheet import (Qt's "description (patterns)" form).
inline const QString kExcelFileFilter = QStringLiteral("Excel文件(*.xls *.xlsx)");

// Caption of the report and print-engine message boxes.
inline const QString &kCaptionHint = fm::messages::kHintCaption;

// Report design window.
inline const QString kSetPrintCaption = QStringLiteral("报表设计");
inline const QString kTemplateList = QStringLiteral("选择报表模板");
inline const QString kEditTemplate = QStringLiteral("编辑报表");
inline const QString kRestoreTemplate = QStringLiteral("恢复报表");
inline const QString kUsageHelp = QStringLiteral("使用帮助");
inline const QString kExit = QStringLiteral("退  出");
inline const QString kChooseTemplate = QStringLiteral("请选择报表模板");

inline QString AskRestore(const QString &name)
{
    return QStringLiteral("您确定要把[ ") + name + QStringLiteral(" ]恢复成初始状态吗？");
}
inline QString Restored(const QString &name)
{
    return QStringLiteral("[ ") + name + QStringLiteral(" ]已成功恢复成初始状态");
}
inline QString RestoreFailed(const QString &name)
{
    return QStringLiteral("[ ") + name
           + QStringLiteral(" ]恢复失败，可能文件被占用，请先关闭被占用的文件后再试！");
}
inline QString FactoryCopyMissing(const QString &name)
{
    return QStringLiteral("[ ") + name + QStringLiteral(" ]初始文件丢失！");
}

// What the markers of a template mean; shown by the report design window and the designer.
inline const QString kMarkerHelp = QStringLiteral(
    "报表模板说明\n\n"
    "模板文件保存在程序目录的 print 文件夹中（名称.prt），出厂模板保存在其中的 bak 文件夹，"
    "“恢复报表”用出厂模板覆盖当前模板。\n\n"
    "文字中可以使用以下标记：\n"
    "  `变量名    由程序填写的变量，例如 `单号、`单据标题、`制单日期、`企业名称、"
    "`大写金额、`小写金额\n"
    "  @列名      明细数据 d1 的列，例如 @编码、@名称、@规格、@单位、@数量、@单价、@金额；"
    "数据中没有“序号”列时 @序号 为行号\n"
    "  `PAGENUM   页码\n"
    "  `PAGECOUNT 总页数\n"
    "  `Date      打印日期（年-月-日）\n"
    "  `Time      打印时间（时:分:秒）\n\n"
    "标记名到第一个不是文字、数字或下划线的字符为止（英文标记名到第一个非英文字符为止，"
    "如 第`PAGENUM页）；需要紧跟其他文字时写成 `{小写金额}元。"
    "连写两个符号（``、@@）表示符号本身。\n"
    "一段文字可以混合普通文字和标记，例如“单号：`单号”。\n\n"
    "报表由页眉（每页顶部）、明细（列标题每页重复，每行一条数据）、汇总（最后一条明细之后）"
    "和页脚（每页底部）组成；位置和尺寸以毫米为单位。\n"
    "设计窗口中可以拖动文字，或选中后用方向键移动（按住 Ctrl 每次 0.1 毫米）。");

// Report designer.
inline const QString kDesignerCaption = QStringLiteral("报表模板设计");
inline const QString kDesignerSaveFailed = QStringLiteral("报表模板保存失败！");
inline const QString kDesignerAskSave = QStringLiteral("报表模板已修改，是否保存？");
inline QString TemplateMissing(const QString &name)
{
    return QStringLiteral("报表模板[ ") + name + QStringLiteral(" ]不存在！");
}
inline QString TemplateUnreadable(const QString &name)
{
    return QStringLiteral("报表模板[ ") + name + QStringLiteral(" ]无法读取！");
}

// Print-mode dialog and the outside print engine.
inline const QString kPrintModeCaption = QStringLiteral("打印方式选择");
inline const QString kDesignButton = QStringLiteral("模板设计");
inline const QString kPreviewButton = QStringLiteral("打印预览");
inline const QString kPrintButton = QStringLiteral("立即打印");
inline const QString kQuitButton = QStringLiteral("退出");
inline const QString kEngineLoadError = QStringLiteral("装载打印控件时错误!     ");
inline const QString kEngineEntryError = QStringLiteral("打印控件内部错误!     ");

} // namespace fm::printing::messages
