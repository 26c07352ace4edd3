/*
 * Implements the warehouse commands: stock listing, batch stocktake, single stock-row entries and
 * assembly. stock opens its own operator session and prints bare rows on success. The other three
 * read a JSON script and run inside RunAsOperator, where they check the right, validate the script
 * with ReadScriptCount, ReadAssemblyLine or JsonDate, and hand the result to the warehouse core.
 * Stocktake checks every line before it posts any, and assembly reads every line before one
 * ConfirmAssembly call.
 */
#include "warehousecommands.h"

#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/documents/stock.h"
#include "core/warehouse/assembly.h"
#include "core/warehouse/batchstocktake.h"
#include "core/warehouse/messages.h"
#include "core/warehouse/stockalerts.h"
#include "core/warehouse/stockrowchanges.h"
#include "operatorsession.h"

#include <QJsonArray>

#include <cmath>

namespace fm::ctl {

namespace {

// The rows of one warehouse; all of them for an empty name.
db::RowSet InWarehouse(const db::RowSet &rows, const QString &warehouse)
{
    // An empty name keeps every row unchanged.
    if (warehouse.isEmpty())
        return rows;
    // The result keeps the same columns, with only the rows whose 仓库 equals the name exactly.
    db::RowSet kept{rows.columns, {}};
    for (int row = 0; row < rows.rows.size(); ++row)
        if (rows.value(row, QStringLiteral("仓库")).toString() == warehouse)
            kept.rows.append(rows.rows[row]);
    return kept;
}

} // namespace

// The options --low, --expired and --expiring DAYS are mutually exclusive; --low --expired gives a
// count of 2 and is refused. DAYS is parsed only for --expiring: "7" gives 7, while "abc" or "-1"
// is refused. For --expired, days stays −1 when passed to ExpiringStock.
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
    // This command opens the session itself and prints bare rows with PrintJsonRows on success.
    // Failures still go through ReportJson with the collected messages.
    CollectingPrompter prompter;
    Session session{context.folder};
    session.prompter = &prompter;
    if (!OpenOperatorSession(session, context.credentials))
        return ReportJson(false, prompter.messages);
    std::optional<db::RowSet> rows;
    if (low) {
        if (!RequirePermission(session, QStringLiteral("低库存统计")))
            return ReportJson(false, prompter.messages);
        // When LowStockGoods gives nothing, rows stays empty and the command reports failure with
        // the collected messages.
        if (const auto goods = warehouse::LowStockGoods(session)) {
            rows = db::RowSet{{"名称", "规格", "单位", "库存下限", "当前库存", "最低采购数"}, {}};
            for (const warehouse::LowStockRow &row : *goods)
                rows->rows.append({row.name, row.specification, row.unit, row.lowerLimit, row.stock,
                                   row.toBuy()});
        }
    } else if (expired || expiring) {
        if (!RequirePermission(session, QStringLiteral("过期商品统计")))
            return ReportJson(false, prompter.messages);
        // The expiry check uses the server's date, not this machine's, and the optional argument
        // filters the goods.
        rows = warehouse::ExpiringStock(session, session.ServerNow().date(), days, text);
    } else {
        rows = warehouse::StockDetailRows(session, warehouse, text);
    }
    if (!rows)
        return ReportJson(false, prompter.messages);
    // The warehouse filter is skipped for low stock. Its columns have no 仓库, so filtering would
    // drop every row.
    PrintJsonRows(InWarehouse(*rows, low ? QString() : warehouse));
    return 0;
}

namespace {

// One line of the script: which open batch, and what was counted.
struct ScriptCount
{
    QString goods;
    QString warehouse;
    QString batch;
    // Parsed from dateText. When dateText is empty it is an invalid date, which matches only
    // batches without a production date.
    QDate productionDate;
    // Kept as written for the messages, and to tell an empty date from a malformed one.
    QString dateText;
    double counted = 0;
};

// Every text is trimmed. A production date may be empty but must parse when given. 实际数量 must be a
// JSON number of at least 0, so the string "5" is refused. Any fault gives one shared message and
// nullopt.
std::optional<ScriptCount> ReadScriptCount(Session &session, const QJsonObject &given)
{
    const auto text = [&](const char *key) {
        return given.value(QString::fromUtf8(key)).toString().trimmed();
    };
    ScriptCount count{text("名称"), text("仓库"), text("批号"), {}, text("生产日期"), 0};
    count.productionDate = QDate::fromString(count.dateText, QStringLiteral("yyyy-MM-dd"));
    const QJsonValue counted = given.value(QStringLiteral("实际数量"));
    count.counted = counted.toDouble(-1);
    if (count.goods.isEmpty() || count.warehouse.isEmpty()
        || (!count.dateText.isEmpty() && !count.productionDate.isValid()) || !counted.isDouble()
        || count.counted < 0) {
        session.prompter->info(QStringLiteral("每行需要名称、仓库、日期格式为 yyyy-MM-dd "
                                              "的生产日期（可空）和不小于 0 的实际数量"),
                               QString());
        return std::nullopt;
    }
    return count;
}

// The counted row of the batch as it stands now; told when the batch has nothing open.
std::optional<warehouse::CountedBatch> CountedRow(Session &session, const ScriptCount &count)
{
    // The batch and the production date must both match exactly. The counted value is formatted
    // with 17 significant digits, so the text reads back as the same double.
    const auto rows = warehouse::BatchCountRows(session, count.goods, count.warehouse);
    if (!rows)
        return std::nullopt;
    for (const warehouse::BatchCountRow &row : *rows)
        if (row.batch == count.batch && row.productionDate.date() == count.productionDate)
            return warehouse::CountedBatch{row, QString::number(count.counted, 'g', 17)};
    session.prompter->info(QStringLiteral("“%1”在“%2”没有批号为“%3”、生产日期为“%4”的未出库存")
                               .arg(count.goods, count.warehouse, count.batch, count.dateText),
                           QString());
    return std::nullopt;
}

// Any value outside the four cases gives an empty text.
QString ResultText(warehouse::CountResult result)
{
    switch (result) {
    case warehouse::CountResult::Unchanged:
        return QStringLiteral("unchanged");
    case warehouse::CountResult::Posted:
        return QStringLiteral("posted");
    case warehouse::CountResult::Refused:
        return QStringLiteral("refused");
    case warehouse::CountResult::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

} // namespace

// Needs exactly one argument, the script file or -.
int StocktakeCommand(const CommandContext &context)
{
    if (context.arguments.size() != 1)
        return ReportJson(false, {QStringLiteral("stocktake 需要 JSON 文件或 -")});
    QJsonObject json;
    QString error;
    if (!ReadJsonArgument(context.arguments.first(), &json, &error))
        return ReportJson(false, {error});
    return RunAsOperator(context, [&](Session &session, QJsonObject *extra) {
        if (!RequirePermission(session, QStringLiteral("盘点商品库存")))
            return false;
        // Every line is checked before anything is posted; each is then counted against
        // its batch as it stands at that moment, as another workstation may post meanwhile.
        QList<ScriptCount> counts;
        // In the first pass, any malformed line or line without an open batch fails the command
        // before anything is posted.
        for (const QJsonValue &line : json.value(QStringLiteral("lines")).toArray()) {
            const std::optional<ScriptCount> count = ReadScriptCount(session, line.toObject());
            if (!count || !CountedRow(session, *count))
                return false;
            counts.append(*count);
        }
        // One count per goods, so its rows are numbered -1, -2, ... as in one window.
        QHash<QString, std::shared_ptr<warehouse::BatchStocktake>> stocktakes;
        QJsonArray results;
        bool ok = true;
        // The second pass looks up each batch again instead of reusing the first pass.
        for (const ScriptCount &count : counts) {
            const std::optional<warehouse::CountedBatch> row = CountedRow(session, count);
            // One BatchStocktake per goods is created on first use and shared by that goods' later
            // lines.
            auto &stocktake = stocktakes[count.goods];
            if (!stocktake)
                stocktake = std::make_shared<warehouse::BatchStocktake>(session, count.goods);
            // A batch that was gone by the second pass counts as Refused.
            const warehouse::CountResult result =
                row ? stocktake->countRow(*row).value() : warehouse::CountResult::Refused;
            // A failed line makes the command fail, but later lines are still counted, and every
            // line gets an entry in the results.
            ok = ok
                 && (result == warehouse::CountResult::Posted
                     || result == warehouse::CountResult::Unchanged);
            results.append(QJsonObject{{QStringLiteral("名称"), count.goods},
                                       {QStringLiteral("number"), stocktake->lastNumber()},
                                       {QStringLiteral("result"), ResultText(result)}});
        }
        extra->insert(QStringLiteral("lines"), results);
        return ok;
    });
}

namespace {

// A missing or non-string value gives empty text.
QString JsonText(const QJsonObject &object, const char *key)
{
    return object.value(QString::fromUtf8(key)).toString().trimmed();
}

// A date of the script: "yyyy-MM-dd" or absent; false when present and not a date.
bool JsonDate(const QJsonObject &object, const char *key, QDateTime *date)
{
    const QString text = JsonText(object, key);
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    *date = day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime();
    // An empty text gives true with a null date; a text such as "13/01" gives false.
    return text.isEmpty() || day.isValid();
}

// Ties a script mode name to the core mode, the right it needs, and the caption used when a
// quantity is refused.
struct StockRowMode
{
    const char *name;
    warehouse::StockRowMode mode;
    const char *right;
    const QString &label; // the quantity box's caption, for its refusal
};

// A linear search over four entries; 增加 and 初始 share one right. An unknown name gives nullptr.
const StockRowMode *FindStockRowMode(const QString &name)
{
    namespace msg = warehouse::messages;
    static const StockRowMode modes[] = {
        {"盘点", warehouse::StockRowMode::Stocktake, "盘点商品库存", msg::kCountedLabel},
        {"增加", warehouse::StockRowMode::AddStock, "直接增加商品库存", msg::kAddedLabel},
        {"初始", warehouse::StockRowMode::InitialStock, "直接增加商品库存", msg::kInitialLabel},
        {"调拨", warehouse::StockRowMode::Transfer, "仓库调拨", msg::kTransferLabel}};
    for (const StockRowMode &mode : modes)
        if (name == QString::fromUtf8(mode.name))
            return &mode;
    return nullptr;
}

// One line of an assembly script; false with the reason told.
bool ReadAssemblyLine(Session &session, const QJsonObject &given, warehouse::AssemblyLine *line)
{
    // The quantity must be a finite JSON number above 0. An absent price counts as 0, while a
    // non-numeric price, e.g. the string "3", gives −1 and is refused. Both dates must be empty or
    // yyyy-MM-dd.
    const QJsonValue quantity = given.value(QStringLiteral("数量"));
    const QJsonValue price = given.value(QStringLiteral("单价"));
    line->goods = JsonText(given, "名称");
    line->quantity = quantity.toDouble(-1);
    line->price = price.isUndefined() ? 0 : price.toDouble(-1);
    line->unit = JsonText(given, "单位");
    line->warehouse = JsonText(given, "仓库");
    line->specification = JsonText(given, "规格");
    line->batch = JsonText(given, "批号");
    line->size = JsonText(given, "尺码");
    line->colour = JsonText(given, "颜色");
    line->remark = JsonText(given, "备注");
    if (line->goods.isEmpty() || !quantity.isDouble() || line->quantity <= 0
        || !std::isfinite(line->quantity) || line->price < 0
        || !JsonDate(given, "生产日期", &line->productionDate)
        || !JsonDate(given, "有效日期", &line->expiryDate)) {
        session.prompter->info(QStringLiteral("每行需要名称、大于 0 的数量、不小于 0 的单价（可省）"
                                              "和 yyyy-MM-dd 格式的日期（可空）"),
                               QString());
        return false;
    }
    return true;
}

} // namespace

// Needs exactly one argument, the script file or -.
int StockRowCommand(const CommandContext &context)
{
    if (context.arguments.size() != 1)
        return ReportJson(false, {QStringLiteral("stock-row 需要 JSON 文件或 -")});
    QJsonObject json;
    QString error;
    if (!ReadJsonArgument(context.arguments.first(), &json, &error))
        return ReportJson(false, {error});
    // The mode is checked before logging in, so an unknown mode fails without a session.
    const StockRowMode *mode = FindStockRowMode(JsonText(json, "mode"));
    if (!mode)
        return ReportJson(false, {QStringLiteral("mode 只能是 盘点、增加、初始 或 调拨")});
    return RunAsOperator(context, [&](Session &session, QJsonObject *extra) {
        if (!RequirePermission(session, QString::fromUtf8(mode->right)))
            return false;
        warehouse::StockRowEntry entry;
        entry.mode = mode->mode;
        entry.goods = JsonText(json, "名称");
        entry.warehouse = JsonText(json, "仓库");
        entry.targetWarehouse = JsonText(json, "目标仓库");
        entry.unit = JsonText(json, "单位");
        entry.specification = JsonText(json, "规格");
        entry.batch = JsonText(json, "批号");
        entry.size = JsonText(json, "尺码");
        entry.colour = JsonText(json, "颜色");
        entry.productionDate = JsonText(json, "生产日期");
        entry.expiryDate = JsonText(json, "有效日期");
        const QJsonValue quantity = json.value(QStringLiteral("数量"));
        // A non-numeric 数量 gives empty text, which is left to ConfirmStockRow's own checks under
        // the mode's label.
        entry.quantityText =
            quantity.isDouble() ? QString::number(quantity.toDouble(), 'g', 17) : QString();
        entry.quantityLabel = mode->label;
        if (entry.goods.isEmpty()) {
            session.prompter->info(QStringLiteral("需要名称"), QString());
            return false;
        }
        // A count and a move start from what the row holds now; dates that do not read
        // as dates are refused by the dialog's own checks below.
        if (mode->mode == warehouse::StockRowMode::Stocktake
            || mode->mode == warehouse::StockRowMode::Transfer) {
            // The row is found by batch, specification, size, colour and both dates. JsonDate's
            // result is ignored here, so a malformed date leaves a null date in the lookup.
            StockAttributes attributes{
                entry.batch, entry.specification, entry.size, entry.colour, {}, {}};
            JsonDate(json, "生产日期", &attributes.productionDate);
            JsonDate(json, "有效日期", &attributes.expiryDate);
            entry.rowQuantity = RowStock(session.connections.MainConnection(), entry.goods,
                                         entry.unit, entry.warehouse, attributes);
        }
        // before is reported in every mode; for 增加 and 初始 it is the entry's unchanged default.
        extra->insert(QStringLiteral("before"), entry.rowQuantity);
        return warehouse::ConfirmStockRow(session, entry).done;
    });
}

// Needs exactly one argument, the script file or -.
int AssemblyCommand(const CommandContext &context)
{
    if (context.arguments.size() != 1)
        return ReportJson(false, {QStringLiteral("assembly 需要 JSON 文件或 -")});
    QJsonObject json;
    QString error;
    if (!ReadJsonArgument(context.arguments.first(), &json, &error))
        return ReportJson(false, {error});
    return RunAsOperator(context, [&](Session &session, QJsonObject *extra) {
        if (!RequirePermission(session, QStringLiteral("商品拆装")))
            return false;
        warehouse::AssemblyDocument document;
        QDateTime date;
        // A malformed 单据日期 is refused. An absent one falls back to the server's date below.
        if (!JsonDate(json, "单据日期", &date)) {
            session.prompter->info(QStringLiteral("单据日期的格式是 yyyy-MM-dd"), QString());
            return false;
        }
        document.date = date.isValid() ? date.date() : session.ServerNow().date();
        // Outgoing lines (出) are read before incoming ones (入). Any bad line fails the command
        // before a number is taken or anything is posted.
        for (const auto &[key, lines] :
             {std::pair{"出", &document.outgoing}, std::pair{"入", &document.incoming}}) {
            for (const QJsonValue &value : json.value(QString::fromUtf8(key)).toArray()) {
                warehouse::AssemblyLine line;
                if (!ReadAssemblyLine(session, value.toObject(), &line))
                    return false;
                lines->append(line);
            }
        }
        // The number is taken only after every line has been read, just before ConfirmAssembly.
        document.number = warehouse::NextAssemblyNumber(session);
        if (!warehouse::ConfirmAssembly(session, document))
            return false;
        extra->insert(QStringLiteral("number"), document.number);
        return true;
    });
}

} // namespace fm::ctl
