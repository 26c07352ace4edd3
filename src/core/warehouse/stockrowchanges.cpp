/*
 * Checks and writes one stock-row change from the dialog. Check tests the entry in the dialog's
 * order and tells the first refusal together with the field to focus. WriteChange adjusts one row,
 * or two for a move, through AdjustStockRow and then appends a row to 商品调整记录. ConfirmStockRow
 * wraps that write in one transaction on the main connection and tells any failure.
 * ImportedStockBooker hands the goods import a callable that books each imported row through
 * AdjustStockRow.
 */
#include "stockrowchanges.h"

#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/documents/binding.h"
#include "core/documents/stock.h"
#include "core/startup/session.h"
#include "messages.h"

namespace fm::warehouse {

namespace {

namespace msg = warehouse::messages;
using documents::DateOrNull;
using documents::Text;

// A typed date: "yyyy-MM-dd" (single-digit month and day allowed); nullopt when the text is
// not empty and not a date.
std::optional<QDateTime> TypedDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // An empty box gives a null date, meaning no date. This is distinct from nullopt, which marks
    // text that is not a date.
    if (trimmed.isEmpty())
        return QDateTime();
    // The single-letter M and d accept one- and two-digit months and days alike; any other shape,
    // or an impossible day, is invalid.
    const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-M-d"));
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0));
}

// The parsed values that Check hands to the writing steps; null dates stand for no date.
struct Checked
{
    QDateTime productionDate;
    QDateTime expiryDate;
    double quantity = 0;
};

StockRowOutcome Refuse(Session &session, const QString &text, StockRowField field)
{
    // The refusal is told at once; the returned field lets the dialog move the focus there.
    session.prompter->info(text, msg::kSystemHint);
    return {false, field};
}

// The dialog's checks in its order; the first refusal is told.
std::optional<StockRowOutcome> Check(Session &session, const StockRowEntry &entry, Checked &out)
{
    const bool move = entry.mode == StockRowMode::Transfer;
    if (entry.warehouse.trimmed().isEmpty())
        return Refuse(session, msg::kChooseWarehouse, StockRowField::Warehouse);
    if (move && entry.targetWarehouse.trimmed().isEmpty())
        return Refuse(session, msg::kChooseTarget, StockRowField::Target);
    if (move && entry.targetWarehouse == entry.warehouse)
        return Refuse(session, msg::kSameWarehouse, StockRowField::Target);
    const std::optional<QDateTime> production = TypedDate(entry.productionDate);
    if (!production)
        return Refuse(session, msg::kBadProductionDate, StockRowField::ProductionDate);
    const std::optional<QDateTime> expiry = TypedDate(entry.expiryDate);
    if (!expiry)
        return Refuse(session, msg::kBadExpiryDate, StockRowField::ExpiryDate);
    // Only digits and the point can be typed, so a negative number is refused like text.
    const std::optional<double> quantity = NumberFromText(entry.quantityText);
    // A quantity of 0 is accepted for a count, added stock or initial stock, but not for a move.
    // The refusal names the box through its label.
    if (!quantity || *quantity < 0 || (move && *quantity == 0))
        return Refuse(session, msg::EnterQuantity(entry.quantityLabel), StockRowField::Quantity);
    // A move may take at most the row's quantity from before the change: with rowQuantity 5,
    // typing 6 is refused and typing 5 is accepted.
    if (move && *quantity > entry.rowQuantity)
        return Refuse(session, msg::kTransferTooLarge, StockRowField::Quantity);
    // `out` is written only when every check has passed.
    out = {*production, *expiry, *quantity};
    return std::nullopt;
}

StockAttributes Attributes(const StockRowEntry &entry, const Checked &checked)
{
    return {entry.batch,  entry.specification,    entry.size,
            entry.colour, checked.productionDate, checked.expiryDate};
}

bool Adjust(Session &session, const StockRowEntry &entry, const QString &warehouse,
            const Checked &checked, double delta)
{
    return AdjustStockRow(session, entry.goodsId, warehouse, entry.goods, delta, entry.unit,
                          Attributes(entry, checked));
}

// The stock change of the mode; the count sets the row to the typed quantity.
bool WriteChange(Session &session, const StockRowEntry &entry, const Checked &checked)
{
    const bool move = entry.mode == StockRowMode::Transfer;
    // A move takes the quantity from the source and adds it to the target. The && skips the target
    // once the source fails, and the caller's rollback undoes a done source. Other modes add typed
    // − rowQuantity: counting 8 on a row of 5 adds 3.
    const bool moved =
        move ? Adjust(session, entry, entry.warehouse, checked, -checked.quantity)
                   && Adjust(session, entry, entry.targetWarehouse, checked, checked.quantity)
             : Adjust(session, entry, entry.warehouse, checked,
                      checked.quantity - entry.rowQuantity);
    if (!moved)
        return false;
    // The log keeps the quantity before the change and the typed quantity, not the delta written
    // to the row.
    AdjustmentRecord record;
    record.operation = StockRowCaption(entry.mode);
    record.sourceWarehouse = entry.warehouse;
    record.targetWarehouse = move ? entry.targetWarehouse : QString();
    record.goods = entry.goods;
    record.batch = entry.batch;
    record.productionDate = checked.productionDate;
    record.expiryDate = checked.expiryDate;
    record.specification = entry.specification;
    record.size = entry.size;
    record.colour = entry.colour;
    record.unit = entry.unit;
    record.before = entry.rowQuantity;
    record.quantity = checked.quantity;
    return AppendAdjustmentRecord(session, record);
}

} // namespace

QString StockRowCaption(StockRowMode mode)
{
    // Each mode returns its caption. The empty text after the switch is reached only by a value
    // outside the enum.
    switch (mode) {
    case StockRowMode::Stocktake:
        return msg::kStocktakeCaption;
    case StockRowMode::AddStock:
        return msg::kAddStockCaption;
    case StockRowMode::InitialStock:
        return msg::kInitialStockCaption;
    case StockRowMode::Transfer:
        return msg::kTransferCaption;
    }
    return {};
}

StockRowOutcome ConfirmStockRow(Session &session, const StockRowEntry &entry)
{
    Checked checked;
    // A refusal has already been told by Check, so it is returned as it stands.
    if (const std::optional<StockRowOutcome> refused = Check(session, entry, checked))
        return *refused;
    db::Connection &main = session.connections.MainConnection();
    // Clearing the failure first means the check after a rollback reflects only this attempt.
    main.clearFailure();
    db::Transaction transaction(main);
    // If the transaction did not start, the write failed or the commit failed, the code falls
    // through to the rollback.
    if (transaction.isActive() && WriteChange(session, entry, checked) && transaction.commit())
        return {true, StockRowField::None};
    transaction.rollback();
    // A recorded database failure shows its own message. A false result without one, such as a
    // false return from AdjustStockRow, shows the general stock-update message.
    const bool databaseError = main.lastFailure().kind != db::Failure::None;
    session.prompter->info(databaseError ? db::messages::LastFailureMessage(main)
                                         : msg::kStockUpdateFailed,
                           msg::kSystemHint);
    // No field is named, since the entry passed every check.
    return {false, StockRowField::None};
}

bool AppendAdjustmentRecord(Session &session, const AdjustmentRecord &record)
{
    // Runs on the main connection without opening a transaction of its own, so from WriteChange it
    // joins the caller's transaction. Time and operator come from the session, not from the
    // record.
    return db::Run(
        session.connections.MainConnection(),
        QStringLiteral("insert into 商品调整记录 (时间, 操作类型, 源仓库, 目标仓库, 名称, 批号, "
                       "生产日期, 有效日期, 规格, 尺码, 颜色, 单位, 操作员, 原数量, 调整量) values "
                       "(:t, :op, :src, :dst, :g, :b, :pd, :ed, :s, :z, :c, :u, :who, :before, "
                       ":q)"),
        {{"t", session.ServerNow()},
         {"op", record.operation},
         {"src", Text(record.sourceWarehouse)},
         {"dst", Text(record.targetWarehouse)},
         {"g", record.goods},
         {"b", Text(record.batch)},
         {"pd", DateOrNull(record.productionDate)},
         {"ed", DateOrNull(record.expiryDate)},
         {"s", Text(record.specification)},
         {"z", Text(record.size)},
         {"c", Text(record.colour)},
         {"u", Text(record.unit)},
         {"who", session.user.userName},
         {"before", record.before},
         {"q", record.quantity}});
}

masterdata::StockBooker ImportedStockBooker(Session &session)
{
    // The callable holds the session by reference, so it must not be called after the session is
    // gone. Each imported quantity is added as a delta under goods ID 0.
    return [&session](const masterdata::ImportedStock &stock) {
        return AdjustStockRow(session, 0, stock.warehouse, stock.goods, stock.quantity, stock.unit,
                              {stock.batch, stock.specification, stock.size, stock.colour,
                               stock.productionDate, stock.expiryDate});
    };
}

} // namespace fm::warehouse
