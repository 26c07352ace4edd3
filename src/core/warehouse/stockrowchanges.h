#pragma once

#include "core/masterdata/goodsimport.h"

#include <QDateTime>
#include <QString>

namespace fm {
struct Session;
}

// Changes of one stock row (商品库) made through the stock-row dialog: a count, added stock,
// a new goods' initial stock and a move to another warehouse. Each is one transaction that
// adjusts the rows through AdjustStockRow and logs the change in 商品调整记录.
namespace fm::warehouse {

enum class StockRowMode { Stocktake, AddStock, InitialStock, Transfer };

// The dialog's caption in a mode, which the adjustment log keeps as 操作类型.
QString StockRowCaption(StockRowMode mode);

// What the dialog holds when it is confirmed. Dates and the quantity are the texts typed.
struct StockRowEntry
{
    StockRowMode mode = StockRowMode::AddStock;
    QString goods;
    int goodsId = 0;
    QString warehouse;
    QString targetWarehouse; // a move only
    QString unit;
    QString specification;
    QString batch;
    QString size;
    QString colour;
    QString productionDate; // "yyyy-MM-dd" or empty
    QString expiryDate;
    // The row's quantity before the change, unrounded (0 when adding stock). A count sets
    // the row to the typed quantity; a move may take at most this much.
    double rowQuantity = 0;
    QString quantityText;
    QString quantityLabel; // the caption of the quantity box, for its refusal
};

enum class StockRowField { None, Warehouse, Target, ProductionDate, ExpiryDate, Quantity };

struct StockRowOutcome
{
    bool done = false;
    StockRowField refusedField = StockRowField::None; // where the dialog puts the focus
};

// Checks the entry as the dialog does (warehouse, target, dates, quantity; a move also its
// amount against the row), telling each refusal, then writes the change in one transaction.
// A failure is told and rolls everything back.
StockRowOutcome ConfirmStockRow(Session &session, const StockRowEntry &entry);

// One row of the adjustment log at ServerNow, inside the caller's transaction. `quantity` is
// what was typed, `before` the row's quantity shown in the dialog. False on a database error.
struct AdjustmentRecord
{
    QString operation; // the dialog's caption
    QString sourceWarehouse;
    QString targetWarehouse;
    QString goods;
    QString batch;
    QDateTime productionDate;
    QDateTime expiryDate;
    QString specification;
    QString size;
    QString colour;
    QString unit;
    double before = 0;
    double quantity = 0;
};
bool AppendAdjustmentRecord(Session &session, const AdjustmentRecord &record);

// The stock booking "导入商品信息" hands each row to: AdjustStockRow with goods ID 0.
masterdata::StockBooker ImportedStockBooker(Session &session);

} // namespace fm::warehouse
