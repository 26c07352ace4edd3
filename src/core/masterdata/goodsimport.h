#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace fm {
struct Session;
}

// The two spreadsheet imports of the goods window. Both read the first sheet of an .xls or
// .xlsx file through the spreadsheet reader; row 1 names the columns (found by name, in any
// order, unknown ones ignored) and every cell is read as the text it displays. Goods that
// exist are never changed. Progress goes to the status window; the count created is told
// at the end ("共导入 n条数据!"), also after an unreadable file.
namespace fm::masterdata {

// Reports each row as it is worked on: (row number in the sheet, rows, goods name).
using ImportProgress = std::function<void(int, int, const QString &)>;

// The count an import tells, and whether every row it meant to store was stored (false
// after an unreadable file, a stopped import or rows that failed).
struct ImportResult
{
    int count = 0;
    bool complete = true;
};

// "导入商品基本信息": 编码, 名称, 类型, 规格, 单位, 采购价, 销售价, 生产单位. A new name becomes a
// goods (简码 from the name, 成本 = 采购价, unit "个" when empty, category number left for the
// goods window's category repair), with its main unit, its producer and its category text.
// Each row is stored in a transaction of its own; a row that fails stops the import there,
// is told with its row number, and the rows before it stay. A sheet without "名称" imports
// nothing.
ImportResult ImportBasicGoods(Session &session, const QString &path,
                              const ImportProgress &progress = {});

// One stock booking of "导入商品信息", in the row's own unit.
struct ImportedStock
{
    QString goods;
    QString warehouse; // empty: the main warehouse
    double quantity = 0;
    QString unit;
    QString colour;
    QString size;
    QString specification;
    QString batch;
    QDateTime productionDate; // null: none
    QDateTime expiryDate;     // null: none
};
// Books one stock row inside the import's open transaction; false on a database error.
// The documents layer gives the real one (AdjustStockRow); this layer cannot reach it.
using StockBooker = std::function<bool(const ImportedStock &)>;

// "导入商品信息": the goods export's layout (编码, 名称, 类型, 规格, 单位, 生产日期, 有效日期,
// 仓库, 生产单位, 颜色, 批号, 尺码, 保质期 as text; 库存, 采购价, 零售价, 会员价, 批发价,
// 平均成本 as numbers, 0 when not one). A new name becomes a goods with its category (added
// below the root when missing), main unit and producer; then the row's stock is booked,
// also for a goods that existed, so importing a sheet twice doubles the stock. A row with
// no warehouse and an empty 库存 cell (a goods exported without stock rows) books nothing.
// Each row is stored in a transaction of its own; rows that fail are skipped and told
// together at the end. The count is of the rows with a name, as the system counts them.
ImportResult ImportGoodsWithStock(Session &session, const QString &path, const StockBooker &book,
                                  const ImportProgress &progress = {});

} // namespace fm::masterdata
