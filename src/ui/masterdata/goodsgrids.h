#pragma once

#include "core/db/rowset.h"
#include "core/layout/gridlayout.h"

#include <QList>

class QLabel;

namespace fm {
struct Session;
}
namespace fm::masterdata {
class DisplayRatios;
}

// The designed columns of the goods windows' grids and the way their values are shown.
namespace fm::ui {

// 编码, 名称, 类别 (the category text), the four prices, 当前库存, 单位, 平均成本, 会员折扣,
// 参与积分, 保质期, 厂家, 其他编码; the grid adds 序号.
QList<GridColumn> GoodsGridDesign();
// 存放仓库, 规格, 批号, 尺码, 颜色, 生产日期, 有效日期, 当前库存, 单位.
QList<GridColumn> StockGridDesign();
// 仓库, 名称, 批号, 规格, 颜色, 总数, 单位; the sizes follow as extra columns.
QList<GridColumn> SizeGridDesign();
// One column per size of a size grid's rows, titled "尺码|" + size, 35 pixels wide.
QList<GridColumn> SizeColumns(const db::RowSet &pivot);

// The goods rows as the lists show them: 参与折扣 and 参与积分 read "   是   " when set and
// nothing otherwise.
db::RowSet ShownGoods(db::RowSet rows);
// The same with the display ratios applied to the five price columns (factor 1 without a
// ratio file).
db::RowSet ShownGoods(db::RowSet rows, const masterdata::DisplayRatios *ratios);
// Stock rows with their dates as days.
db::RowSet ShownStockRows(db::RowSet rows);
// The goods rows whose 库存 is not 0.
db::RowSet GoodsInStock(const db::RowSet &rows);

// A bold caption over a list.
QLabel *ListCaption(const QString &text);

// With 零库存自动删除属性 on, the stock rows at zero are deleted as a goods window opens; a
// failure is told.
void RemoveZeroStockRows(Session &session);

} // namespace fm::ui
