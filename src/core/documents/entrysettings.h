#pragma once

#include "workingcopy.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace fm {

struct Session;

// "默认售价设置": the default sale price column (销售价, 特价 or 批发价) and the back-office
// unit mode (主计量单位 or 其他计量单位; only the shared-database edition may leave the
// main unit). Written to the settings file and taken into the session at once.
bool SaveDefaultPriceSetting(Session &session, const QString &priceColumn, const QString &unitMode);

// "数据导入": lines from a spreadsheet whose first row names the columns (商品编码 or 编码,
// 商品名 or 名称, 售价 or 单价, 数量, 单位, 规格, 批号, 颜色, 尺码, 生产日期, 保质期, 生产单位,
// 原价). A goods that does not exist yet is created with its unit (the purchase price and
// cost from a 采购单, the sale price from a 销售单). Rows without a name are skipped; an
// empty unit is "件". `progress` is told each row. Nullopt when the file cannot be read.
std::optional<QList<DocumentLine>>
ImportLinesFromSheet(Session &session, const QString &type, const QString &path,
                     const QString &warehouse, const std::function<void(int row)> &progress = {});

} // namespace fm
