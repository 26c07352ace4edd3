#include "warehousecommands.h"

#include "core/access/permissions.h"
#include "core/warehouse/stockalerts.h"
#include "operatorsession.h"

namespace fm::ctl {

namespace {

// The rows of one warehouse; all of them for an empty name.
db::RowSet InWarehouse(const db::RowSet &rows, const QString &warehouse)
{
    if (warehouse.isEmpty())
        return rows;
    db::RowSet kept{rows.columns, {}};
    for (int row = 0; row < rows.rows.size(); ++row)
        if (rows.value(row, QStringLiteral("仓库")).toString() == warehouse)
            kept.rows.append(rows.rows[row]);
    return kept;
}

} // namespace

int StockCommand(const CommandContext &context)
{
    const QHash<QString, QString> &options = context.options;
    const QString warehouse = options.value(QStringLiteral("warehouse"));
    const QString text = context.arguments.value(0);
    const bool low = options.contains(QStringLiteral("low"));
    const bool expired = options.contains(QStringLiteral("expired"));
    const bool expiring = options.contains(QStringLiteral("expiring"));
    bool daysOk = true;
    const int days = expiring ? options.value(QStringLiteral("expiring")).toInt(&daysOk) : -1;
    if (int(low) + int(expired) + int(expiring) > 1 || !daysOk || (expiring && days < 0))
        return ReportJson(false, {QStringLiteral("stock 只能给出 --low、--expired 或 --expiring "
                                                 "DAYS（天数为非负整数）之一")});
    CollectingPrompter prompter;
    Session session{context.folder};
    session.prompter = &prompter;
    if (!OpenOperatorSession(session, context.credentials))
        return ReportJson(false, prompter.messages);
    std::optional<db::RowSet> rows;
    if (low) {
        if (!RequirePermission(session, QStringLiteral("低库存统计")))
            return ReportJson(false, prompter.messages);
        if (const auto goods = warehouse::LowStockGoods(session)) {
            rows = db::RowSet{{"名称", "规格", "单位", "库存下限", "当前库存", "最低采购数"}, {}};
            for (const warehouse::LowStockRow &row : *goods)
                rows->rows.append({row.name, row.specification, row.unit, row.lowerLimit, row.stock,
                                   row.toBuy()});
        }
    } else if (expired || expiring) {
        if (!RequirePermission(session, QStringLiteral("过期商品统计")))
            return ReportJson(false, prompter.messages);
        rows = warehouse::ExpiringStock(session, session.ServerNow().date(), days, text);
    } else {
        rows = warehouse::StockDetailRows(session, warehouse, text);
    }
    if (!rows)
        return ReportJson(false, prompter.messages);
    PrintJsonRows(InWarehouse(*rows, low ? QString() : warehouse));
    return 0;
}

} // namespace fm::ctl
