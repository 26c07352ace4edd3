#pragma once

#include <QString>

// The texts of the record-query windows exactly as the operator sees them, trailing blanks
// included. The library cannot use the program's own message headers, so it keeps its own.
//
// Every text of the library is made on the heap (QString::fromUtf8), never with
// QStringLiteral: the host unloads the library after each call, and a string it kept from a
// window (a caption, a title) would otherwise point into the library's unmapped data.
namespace fm::recview::messages {

inline const QString kStocktakeCaption = QString::fromUtf8("商品盘点记录查询");
inline const QString kTransferCaption = QString::fromUtf8("商品调拨记录查询");

// The 类型 values under which the windows store their column layouts.
inline const QString kStocktakeLayoutKey = QString::fromUtf8("盘点记录查询");
inline const QString kTransferLayoutKey = QString::fromUtf8("调拨记录查询");

// The 操作类型 of the adjustment-log rows each window lists.
inline const QString kStocktakeOperation = QString::fromUtf8("物品盘点");
inline const QString kTransferOperation = QString::fromUtf8("物品库存调拨");

// Filters.
inline const QString kPeriodLabel = QString::fromUtf8("日期：");
inline const QString kPeriodTo = QString::fromUtf8("至");
inline const QString kNameLabel = QString::fromUtf8("商品名称：");
inline const QString kWarehouseLabel = QString::fromUtf8("仓库：");
inline const QString kSourceLabel = QString::fromUtf8("源仓库：");
inline const QString kTargetLabel = QString::fromUtf8("目标仓库：");
inline const QString kAllWarehouses = QString::fromUtf8("全部仓库");
inline const QString kQuery = QString::fromUtf8("查询");

// Grid captions that differ from the field names.
inline const QString kRowNumber = QString::fromUtf8("序号");
inline const QString kWarehouseCaption = QString::fromUtf8("仓库");
inline const QString kBeforeCountCaption = QString::fromUtf8("调整前数量");
inline const QString kCountedCaption = QString::fromUtf8("调整后数量");
inline const QString kMovedCaption = QString::fromUtf8("调拨数量");
inline const QString kGoodsCaption = QString::fromUtf8("商品名称");

// Export.
inline const QString kExportCommand = QString::fromUtf8("导出Excel文件");
inline const QString kNothingToExport =
    QString::fromUtf8("请先查询到可用信息后，再使用本导出功能！       ");
inline const QString kHintCaption = QString::fromUtf8("提示");
inline const QString kExcelNotInstalled = QString::fromUtf8("Excel没有安装！");
inline const QString kSheetFillFailed =
    QString::fromUtf8("导入数据出错！请检查文件的格式是否正确！");
inline const QString kHintInfoCaption = QString::fromUtf8("提示信息");

// Shown, with an empty caption, for every statement tried while the shared server is gone.
inline const QString kServerLost =
    QString::fromUtf8("失败,连接不到服务器，请先确认服务器与网络能正常运行后，再打开本程序！");

// The library's own connection to the settings database could not be opened; no window is
// shown.
inline QString SettingsUnavailable(const QString &file, const QString &reason)
{
    return QString::fromUtf8("无法打开设置数据库 ") + file + QString::fromUtf8("：") + reason;
}

} // namespace fm::recview::messages
