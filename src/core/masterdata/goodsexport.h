#pragma once

#include "core/db/rowset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace fm {
struct Session;
namespace db {
class Connection;
}
} // namespace fm

// The goods export "导出Excel": one spreadsheet row per stock row of every goods listed (one
// row for a goods without stock rows), in the layout the import "导入商品信息" reads back.
namespace fm::masterdata {

// "序号", "编码", "名称", "类型", "规格", "批号", "单位", "仓库", "颜色", "尺码", "库存",
// "采购价", "零售价", "会员价", "批发价", "平均成本", "生产日期", "保质期", "生产单位",
// "识别码".
const QStringList &GoodsExportColumns();

// The rows for the goods of `goods` (rows of a goods list) in list order, numbered from 1.
// Every cell the layout holds as text is a QString, so a name such as "=1+1" stays text;
// stock, prices and cost are numbers (库存 in the stock row's own unit), the production date
// is a date. Nullopt when a stock row could not be read.
std::optional<QList<QVariantList>> GoodsExportRows(db::Connection &main, const db::RowSet &goods);

// Writes the header and the rows to a new .xlsx file; the count of rows below the header.
// A failure is told ("导入数据出错！请检查文件的格式是否正确！") and gives nullopt; the rows
// written before stay in the file.
std::optional<int> ExportGoods(Session &session, const db::RowSet &goods, const QString &path);

} // namespace fm::masterdata
