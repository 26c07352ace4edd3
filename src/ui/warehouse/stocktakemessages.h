#pragma once

#include <QString>

// The texts of the batch stocktake window exactly as the user sees them, trailing blanks
// included.
namespace fm::ui::stocktake {

inline const QString kCaption = QStringLiteral("库存盘点");
inline const QString kConfirm = QStringLiteral("确定");
inline const QString kExportFilter = QStringLiteral("Excel文件 (*.xls)");
inline const QString kExported = QStringLiteral("导出文件成功!       ");

// The grid's columns: the key they are found by, the header shown and the width in pixels.
struct CountColumn
{
    QString key;
    QString header;
    int width;
};

inline const QString kWarehouseKey = QStringLiteral("存放仓库");
inline const QString kBatchKey = QStringLiteral("批号");
inline const QString kDateKey = QStringLiteral("生产日期");
inline const QString kQuantityKey = QStringLiteral("数量");
inline const QString kUnitKey = QStringLiteral("单位");
inline const QString kCountedKey = QStringLiteral("实际数量");

inline const CountColumn kColumns[] = {
    {kWarehouseKey, QStringLiteral("存放仓库"), 90}, {kBatchKey, QStringLiteral("规格/批号"), 100},
    {kDateKey, QStringLiteral("生产日期"), 80},      {kQuantityKey, QStringLiteral("数量"), 50},
    {kUnitKey, QStringLiteral("单位"), 50},          {kCountedKey, QStringLiteral("实际数量"), 70},
};

} // namespace fm::ui::stocktake
