/*
 * Builds the stock summary and a set of actions over the same filtered rows. The summary joins 库存
 * with the 出入库表 batches matching InboundBatchCondition, summed per warehouse and goods. The
 * actions page the rows, list every line, write open quantities back to 商品库, write average batch
 * costs to 商品基本信息, rename older document types, and fill the print buffer. FilteredRows runs the
 * one query these share. Cost figures are filled only with the 显示成本价 right, and the two
 * write-backs return 0 without it. Failures of the query, the renames and the buffer are told
 * through Told.
 */
#include "stocksummary.h"

#include "core/access/permissions.h"
#include "core/common/messages.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/documents/doctypes.h"
#include "core/startup/session.h"

#include <cmath>

namespace fm::warehouse {

namespace {

// The tolerance below which a quantity or value counts as 0, so that it is never divided by.
constexpr double kZero = 1e-9;
const QString kCostRight = QStringLiteral("显示成本价");

// Tells a database failure of a command that would otherwise end without a word.
bool Told(Session &session, db::Connection &connection, bool done)
{
    // Shows the connection's last failure only when `done` is false. `done` is returned unchanged,
    // so callers can wrap a whole && chain in it.
    if (!done)
        session.prompter->info(db::messages::LastFailureMessage(connection),
                               fm::messages::kHintCaption);
    return done;
}

// One summary line plus the raw figures the totals and cost write-backs need, which the line
// itself does not carry.
struct FilteredRow
{
    StockSummaryLine line;
    double summaryQuantity = 0; // 库存.数量
    double batchValue = 0;      // 总计: open batches at their purchase price
};

// Every row of the filter in page order, with what the inbound batches of its goods and
// warehouse hold. The batches are summed once per goods and warehouse, not per row.
std::optional<QList<FilteredRow>> FilteredRows(Session &session, const StockSummaryFilter &filter)
{
    // With no filter no query runs, so StockSummary reports 0 records and 0 pages.
    if (filter.kind == StockSummaryFilter::Kind::None)
        return QList<FilteredRow>();
    QString where;
    db::Params params;
    switch (filter.kind) {
    case StockSummaryFilter::Kind::Text:
        where = QStringLiteral("(库存.简码 like :t or 库存.名称 like :t or 库存.类型 like :t)");
        params.insert(QStringLiteral("t"), u'%' + filter.text.trimmed() + u'%');
        break;
    case StockSummaryFilter::Kind::Category:
        where = QStringLiteral("库存.类型 = :c");
        params.insert(QStringLiteral("c"), filter.text);
        break;
    case StockSummaryFilter::Kind::AllCategories:
    case StockSummaryFilter::Kind::None:
        where = QStringLiteral("库存.类型 <> '全部类别'");
        break;
    }
    if (!filter.warehouse.isEmpty()) {
        where += QStringLiteral(" and 库存.仓库 = :w");
        params.insert(QStringLiteral("w"), filter.warehouse);
    }
    // Lines of a unit with ratio 0 hold nothing countable (and are never divided by).
    const std::optional<db::RowSet> rows = db::QueryRows(
        session.connections.MainConnection(),
        QStringLiteral(
            "select 库存.编码, 库存.名称, 库存.类型, 库存.规格, 库存.数量, 库存.单位, "
            "库存.仓库, batches.总计, batches.总数量 from 库存 left join (select 仓库, "
            "名称, sum((数量 - 已出数量) * 采购价) as 总计, sum((数量 - 已出数量) / 比率) "
            "as 总数量 from 出入库表 where ")
            + InboundBatchCondition()
            + QStringLiteral(" and 比率 <> 0 group by 仓库, 名称) batches on batches.仓库 = "
                             "库存.仓库 and batches.名称 = 库存.名称 where ")
            + where
            + QStringLiteral(" order by 库存.名称, 库存.仓库, 库存.编码, 库存.规格, 库存.单位, "
                             "库存.数量"),
        params);
    if (!Told(session, session.connections.MainConnection(), rows.has_value()))
        return std::nullopt;
    // The right is looked up once per call, not once per row.
    const bool costShown = HasPermission(session.user, kCostRight);
    QList<FilteredRow> filtered;
    filtered.reserve(rows->rows.size());
    for (int row = 0; row < rows->rows.size(); ++row) {
        const auto text = [&](const char *column) {
            return rows->value(row, QString::fromUtf8(column)).toString();
        };
        FilteredRow entry;
        StockSummaryLine &line = entry.line;
        line.code = text("编码");
        line.name = text("名称");
        line.category = text("类型");
        line.specification = text("规格");
        line.unit = text("单位");
        line.warehouse = text("仓库");
        line.openQuantity = rows->value(row, QStringLiteral("总数量")).toDouble();
        entry.batchValue = rows->value(row, QStringLiteral("总计")).toDouble();
        // 数量 is read as text; a value that is not a number counts as 0 in the total quantity.
        entry.summaryQuantity = NumberFromText(text("数量")).value_or(0.0);
        // Without the cost right, both cost fields are left unset. With the example above, the
        // average cost is 12 / 6 = 2, and an open quantity near 0 gives 0.
        if (costShown) {
            line.totalCost = entry.batchValue;
            line.averageCost =
                std::abs(line.openQuantity) < kZero ? 0 : entry.batchValue / line.openQuantity;
        }
        filtered.append(entry);
    }
    return filtered;
}

} // namespace

std::optional<StockSummaryPage> StockSummary(Session &session, const StockSummaryFilter &filter,
                                             int page)
{
    const std::optional<QList<FilteredRow>> rows = FilteredRows(session, filter);
    if (!rows)
        return std::nullopt;
    StockSummaryPage result;
    result.recordCount = int(rows->size());
    // A ceiling division: with a page size of 20, 45 records make 3 pages; 0 records make 0 pages.
    result.pageCount = (result.recordCount + kStockSummaryPageSize - 1) / kStockSummaryPageSize;
    // The totals cover every filtered row, not only the page. totalCost adds up line costs that
    // are filled only with the cost right.
    for (const FilteredRow &row : *rows) {
        result.totalQuantity += row.summaryQuantity;
        result.totalCost += row.line.totalCost;
    }
    // A page below 1 is read as page 1. A page past the end gives an empty list of lines but keeps
    // the counts and totals.
    const qsizetype first = qsizetype(std::max(page, 1) - 1) * kStockSummaryPageSize;
    for (qsizetype index = first; index < rows->size() && index < first + kStockSummaryPageSize;
         ++index)
        result.lines.append(rows->at(index).line);
    return result;
}

std::optional<QList<StockSummaryLine>> StockSummaryLines(Session &session,
                                                         const StockSummaryFilter &filter)
{
    const std::optional<QList<FilteredRow>> rows = FilteredRows(session, filter);
    if (!rows)
        return std::nullopt;
    QList<StockSummaryLine> lines;
    for (const FilteredRow &row : *rows)
        lines.append(row.line);
    return lines;
}

int WriteOpenQuantitiesToStockRows(Session &session, const StockSummaryFilter &filter)
{
    // Without the right, the call returns 0 and runs no query.
    if (!HasPermission(session.user, kCostRight))
        return 0;
    const std::optional<QList<FilteredRow>> rows = FilteredRows(session, filter);
    if (!rows)
        return 0;
    db::Connection &main = session.connections.MainConnection();
    int written = 0;
    for (const FilteredRow &row : *rows) {
        const StockSummaryLine &line = row.line;
        // The same parameters serve the update and, with a ratio added, the insert.
        db::Params params{{"g", line.name},
                          {"w", line.warehouse},
                          {"spec", line.specification},
                          {"unit", line.unit},
                          {"q", line.openQuantity}};
        // Only the plain row is touched: no batch, size, colour or production date, matching
        // specification and unit. It is set to the open quantity.
        db::SqlRun updated = db::RunSql(
            main,
            QStringLiteral("update 商品库 set 库存数量 = :q where 名称 = :g and 仓库 = :w and "
                           "批号 = '' and 规格 = :spec and 尺码 = '' and 颜色 = '' and 单位 = "
                           ":unit and 生产日期 is null"),
            params);
        // Each statement stands alone, with no transaction. A failed update skips the line without
        // counting it or telling anyone.
        if (!updated.ok())
            continue;
        // A line counts once, however many rows its update matched.
        if (updated.rowsAffected() > 0) {
            ++written;
            continue;
        }
        // A new row keeps the older program's inverted ratio; a unit without a ratio (or
        // with ratio 0) gets 0, which no stock total counts.
        db::SqlRun ratio =
            db::RunSql(main,
                       QStringLiteral("select 比率 from 商品单位 where 商品名称 = :g and 单位名称 "
                                      "= :unit"),
                       {{"g", line.name}, {"unit", line.unit}});
        // A missing unit gives ratio 0. A ratio of 4 is stored as 1 / 4 = 0.25.
        const double unitRatio = ratio.next() ? ratio.value(QStringLiteral("比率")).toDouble() : 0;
        ratio = {};
        params.insert(QStringLiteral("ratio"), std::abs(unitRatio) < kZero ? 0 : 1 / unitRatio);
        if (db::Run(
                main,
                QStringLiteral("insert into 商品库 (仓库, 商品ID, 名称, 批号, 规格, 尺码, 颜色, "
                               "单位, 比率, 库存数量) values (:w, 0, :g, '', :spec, '', '', "
                               ":unit, :ratio, :q)"),
                params))
            ++written;
    }
    return written;
}

int WriteBatchCostsToGoods(Session &session, const StockSummaryFilter &filter)
{
    if (!HasPermission(session.user, kCostRight))
        return 0;
    const std::optional<QList<FilteredRow>> rows = FilteredRows(session, filter);
    if (!rows)
        return 0;
    int written = 0;
    for (const FilteredRow &row : *rows) {
        // The cost is averaged only when both the batch value and the open quantity are non-zero;
        // otherwise 成本 falls back to 采购价.
        const bool averaged =
            std::abs(row.batchValue) >= kZero && std::abs(row.line.openQuantity) >= kZero;
        // The update is by name only, so a goods held in several warehouses is written once per
        // row. The last row in the sort order decides the cost.
        db::SqlRun run = db::RunSql(
            session.connections.MainConnection(),
            averaged ? QStringLiteral("update 商品基本信息 set 成本 = :c where 名称 = :g")
                     : QStringLiteral("update 商品基本信息 set 成本 = 采购价 where 名称 = :g"),
            averaged
                ? db::Params{{"c", row.batchValue / row.line.openQuantity}, {"g", row.line.name}}
                : db::Params{{"g", row.line.name}});
        // A row counts only when its update succeeded and matched at least one goods.
        if (run.ok() && run.rowsAffected() > 0)
            ++written;
    }
    return written;
}

namespace {

// Renames an older type in the lines and the headers together.
bool RenameDocumentType(Session &session, const QString &older, const QString &current)
{
    db::Connection &main = session.connections.MainConnection();
    db::Transaction transaction(main);
    const db::Params params{{"older", older}, {"current", current}};
    // Both tables and the commit are chained with &&, so the first failure stops the chain and is
    // told.
    return Told(
        session, main,
        transaction.isActive()
            && db::Run(
                main,
                QStringLiteral("update 出入库表 set 单据类型 = :current where 单据类型 = :older"),
                params)
            && db::Run(
                main,
                QStringLiteral("update 出入库集 set 单据类型 = :current where 单据类型 = :older"),
                params)
            && transaction.commit());
}

} // namespace

bool ConvertOlderPurchases(Session &session)
{
    return RenameDocumentType(session, QStringLiteral("采购入库"), QStringLiteral("采购单"));
}

bool ConvertOlderSales(Session &session)
{
    return RenameDocumentType(session, QStringLiteral("销售出库"), QStringLiteral("销售单"));
}

bool WriteStockListBuffer(Session &session, const QList<StockSummaryLine> &lines)
{
    // Uses the print connection, not the main one. The whole 库存 buffer there is emptied and then
    // refilled, inside one transaction.
    db::Connection &print = session.connections.PrintConnection();
    db::Transaction transaction(print);
    bool written = transaction.isActive() && db::Run(print, QStringLiteral("delete from 库存"));
    const QString &format = session.settings.quantityFormat;
    // The loop stops at the first failed insert. Quantities are stored as text in the session's
    // quantity format.
    for (qsizetype index = 0; written && index < lines.size(); ++index) {
        const StockSummaryLine &line = lines[index];
        written = db::Run(print,
                          QStringLiteral("insert into 库存 (编码, 名称, 规格, 数量, 单位, 采购价, "
                                         "金额, 存放仓库) values (:code, :g, :spec, :q, :unit, "
                                         ":cost, :value, :w)"),
                          {{"code", line.code},
                           {"g", line.name},
                           {"spec", line.specification},
                           {"q", QuantityText(line.openQuantity, format)},
                           {"unit", line.unit},
                           {"cost", line.averageCost},
                           {"value", line.totalCost},
                           {"w", line.warehouse}});
    }
    // The commit is attempted only when the delete and every insert succeeded.
    return Told(session, print, written && transaction.commit());
}

} // namespace fm::warehouse
