/*
 * Implements the till commands. Each one does its work in a callback passed to RunAsOperator,
 * which returns success and fills the extra JSON object. The till commands go through RunAtTill
 * first: it checks the till right, builds a TillSession on the folder's sale, applies an optional
 * warehouse and forwards the session's messages to the prompter. The callbacks then drive the
 * TillSession as the till window does, through lookup, enter, changeQuantity, hold, recall and
 * settle. DescribeSale and DescribeSettled turn the sale in progress, or a settled sale, into the
 * result fields.
 */
#include "tillcommands.h"

#include "core/access/permissions.h"
#include "core/documents/workingcopy.h"
#include "core/mainwindow/menutable.h"
#include "core/till/countersale.h"
#include "core/till/keys.h"
#include "core/till/members.h"
#include "core/till/tillsession.h"
#include "operatorsession.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace fm::ctl {

namespace {

// Only the listed columns are copied, keyed by column name, so the output has a fixed set of
// fields whatever else the row set holds.
QJsonObject RowObject(const db::RowSet &rows, int row, const QStringList &columns)
{
    QJsonObject object;
    for (const QString &column : columns)
        object.insert(column, QJsonValue::fromVariant(rows.value(row, column)));
    return object;
}

// Callers run this whether or not their command succeeded, so the output shows the sale as it
// stands after a partial scan or a failed recall.
void DescribeSale(const till::TillSession &till, QJsonObject *extra)
{
    static const QStringList kLineColumns{"名称", "编码", "数量", "单位", "单价",
                                          "原价", "备注", "仓库", "批号"};
    QJsonArray lines;
    for (int row = 0; row < till.lines().rows.size(); ++row)
        lines.append(RowObject(till.lines(), row, kLineColumns));
    extra->insert(QStringLiteral("number"), till.number());
    extra->insert(QStringLiteral("customer"), till.customer());
    extra->insert(QStringLiteral("discount"), till.discount());
    extra->insert(QStringLiteral("lines"), lines);
    extra->insert(QStringLiteral("total"), till.listTotal());
    extra->insert(QStringLiteral("due"), till.dueTotal());
}

// Runs `command` on the folder's till sale as the operator with the till's right.
int RunAtTill(const CommandContext &context,
              const std::function<bool(till::TillSession &, QJsonObject *)> &command)
{
    return RunAsOperator(context, [&](Session &session, QJsonObject *extra) {
        // The right is checked before a TillSession is built, so a refused operator never opens
        // the folder's sale.
        if (!RequirePermission(session, kTillPermission))
            return false;
        till::TillSession till(session);
        const QString warehouse = context.options.value(QStringLiteral("warehouse"));
        // The warehouse is read back after setWarehouse. If the till kept another one, the command
        // fails rather than scanning into a warehouse the operator did not ask for.
        if (!warehouse.isEmpty()) {
            till.setWarehouse(warehouse);
            if (till.warehouse() != warehouse) {
                session.prompter->info(
                    QStringLiteral("仓库“") + warehouse + QStringLiteral("”不可用"), QString());
                return false;
            }
        }
        // The red message-panel texts are messages of the command.
        QObject::connect(&till, &till::TillSession::message, &till,
                         [&](const QString &text) { session.prompter->info(text, QString()); });
        // The connection is made before the command runs, so every message emitted during it
        // reaches the prompter. With till as the context object, the connection ends when till is
        // destroyed at the end of this callback.
        return command(till, extra);
    });
}

// Shared by till-sale and post, so both commands report a settled sale with the same four fields.
void DescribeSettled(const till::CounterSaleResult &sale, QJsonObject *extra)
{
    extra->insert(QStringLiteral("number"), sale.number);
    extra->insert(QStringLiteral("due"), sale.due);
    extra->insert(QStringLiteral("change"), sale.change);
    extra->insert(QStringLiteral("receipt"), sale.receipt);
}

// Scans the script's lines and customer into the till: each entry must find exactly one
// row, as a scanner's code does.
bool ScanSale(till::TillSession &till, const QJsonObject &json)
{
    Prompter &prompter = *till.session().prompter;
    // The salesman is set only when the script names one; otherwise the till's current salesman
    // stays.
    const QString salesman = json.value(QStringLiteral("salesman")).toString();
    if (!salesman.isEmpty())
        till.setSalesman(salesman);
    const QString customer = json.value(QStringLiteral("customer")).toString();
    if (!customer.isEmpty()) {
        // The password is checked only for a customer that needs one. A failed check ends the scan
        // before the customer is set, so no line is scanned for the wrong customer.
        if (till.needsConsumptionPassword(customer)
            && !till.checkConsumptionPassword(
                customer, json.value(QStringLiteral("member-password")).toString()))
            return false;
        till.setCustomer(customer);
    }
    for (const QJsonValue &value : json.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject line = value.toObject();
        const QString entry = line.value(QStringLiteral("entry")).toString();
        // Only more than one row is refused here; the message gives the count, e.g. “奶”找到 3 个商品. A
        // lookup with zero or one row is left to enter(0), whose false ends the scan.
        const qsizetype found = till.lookup(entry).rows.rows.size();
        if (found > 1) {
            prompter.info(
                QStringLiteral("“%1”找到 %2 个商品，请给出编码或条形码").arg(entry).arg(found),
                QString());
            return false;
        }
        if (!till.enter(0))
            return false;
        // An absent 数量 keeps the entered quantity. A JSON number becomes text through
        // QString::number (2.5 gives "2.5"), and any other value is taken as its string. The
        // change applies to the last line, index rows.size() − 1.
        const QJsonValue quantity = line.value(QStringLiteral("数量"));
        if (!quantity.isUndefined()
            && !till.changeQuantity(int(till.lines().rows.size()) - 1,
                                    quantity.isDouble() ? QString::number(quantity.toDouble())
                                                        : quantity.toString()))
            return false;
    }
    return true;
}

} // namespace

// Needs exactly one argument. A warehouse in the script is copied into the options of a copy of
// the context, so RunAtTill applies it exactly as --warehouse and it overrides that option.
int TillSaleCommand(const CommandContext &context)
{
    if (context.arguments.size() != 1)
        return ReportJson(false, {QStringLiteral("till-sale 需要 JSON 文件或 -")});
    QJsonObject json;
    QString error;
    if (!ReadJsonArgument(context.arguments.first(), &json, &error))
        return ReportJson(false, {error});
    CommandContext atWarehouse = context;
    const QString warehouse = json.value(QStringLiteral("warehouse")).toString();
    if (!warehouse.isEmpty())
        atWarehouse.options.insert(QStringLiteral("warehouse"), warehouse);
    return RunAtTill(atWarehouse, [&](till::TillSession &till, QJsonObject *extra) {
        Session &session = till.session();
        // Refusing an open sale matters because a failed settlement deletes the working copy
        // below, which would otherwise discard the operator's own lines.
        if (!till.lines().rows.isEmpty()) {
            session.prompter->info(
                QStringLiteral("本机有未结算的前台销售单，请先在前台销售窗口结算或挂单"),
                QString());
            return false;
        }
        // A numeric paid amount is formatted with two decimals, e.g. 50 gives "50.00"; a string is
        // passed as written and an absent one gives empty text.
        const QJsonValue paid = json.value(QStringLiteral("paid"));
        const QString tendered =
            paid.isDouble() ? QString::number(paid.toDouble(), 'f', 2) : paid.toString();
        // Short-circuiting means settle runs only when every scan succeeded. Its callback fills
        // the settlement form with the remark and answers it from the script's method and tendered
        // amount.
        const bool settled = ScanSale(till, json) && till.settle([&](SettlementForm &form) {
            form.remark = json.value(QStringLiteral("remark")).toString();
            return till::AnswerSettlement(
                form, *session.prompter, json.value(QStringLiteral("method")).toString(), tendered);
        });
        if (!settled) {
            // The script's sale is not left behind on the workstation.
            DeleteWorkingCopy(session, till::keys::kSaleType);
            return false;
        }
        // The result is read from lastSale after a successful settle.
        DescribeSettled(till.lastSale(), extra);
        return true;
    });
}

// The JSON has already been read by the caller. The result fields are filled only when the sale
// was posted, and posted is the command's success.
int PostCounterSaleCommand(const CommandContext &context, const QJsonObject &json)
{
    return RunAsOperator(context, [&](Session &session, QJsonObject *extra) {
        if (!RequirePermission(session, kTillPermission))
            return false;
        const till::CounterSaleResult sale = till::PostCounterSaleFromJson(session, json);
        if (sale.posted)
            DescribeSettled(sale, extra);
        return sale.posted;
    });
}

// The member is the first argument and the script the second.
int ExchangeCommand(const CommandContext &context)
{
    if (context.arguments.size() != 2)
        return ReportJson(false, {QStringLiteral("exchange 需要 MEMBER 和 JSON 文件或 -")});
    QJsonObject json;
    QString error;
    if (!ReadJsonArgument(context.arguments[1], &json, &error))
        return ReportJson(false, {error});
    return RunAsOperator(context, [&](Session &session, QJsonObject *extra) {
        if (!RequirePermission(session, QStringLiteral("积分兑换")))
            return false;
        // The gift catalogue is loaded once, and every line is matched against it before
        // ExchangePoints runs.
        const std::optional<QList<till::Gift>> gifts = till::LoadGifts(session);
        if (!gifts)
            return false;
        QList<till::ExchangeLine> lines;
        for (const QJsonValue &value : json.value(QStringLiteral("lines")).toArray()) {
            const QJsonObject given = value.toObject();
            const auto text = [&](const char *key) {
                return given.value(QString::fromUtf8(key)).toString();
            };
            till::ExchangeLine line;
            line.name = text("名称");
            // The match is by exact name and the first match wins. An unknown gift fails the whole
            // command before anything is exchanged.
            const auto gift = std::find_if(gifts->begin(), gifts->end(), [&](const till::Gift &g) {
                return g.name == line.name;
            });
            if (gift == gifts->end()) {
                session.prompter->info(QStringLiteral("礼品“") + line.name
                                           + QStringLiteral("”不在礼品表里"),
                                       QString());
                return false;
            }
            // Points and unit come from the catalogue, never from the script.
            line.points = gift->points;
            line.unit = gift->unit;
            // An absent or non-numeric 数量 gives 1.
            line.quantity = given.value(QStringLiteral("数量")).toDouble(1);
            line.warehouse = text("仓库");
            line.batch = text("批号");
            line.specification = text("规格");
            line.size = text("尺码");
            line.colour = text("颜色");
            lines.append(line);
        }
        const till::ExchangeResult done =
            till::ExchangePoints(session, context.arguments.first(), lines);
        if (done.ok) {
            extra->insert(QStringLiteral("number"), done.number);
            extra->insert(QStringLiteral("points"), done.points);
        }
        return done.ok;
    });
}

// Each found row gets 数量 from result.quantities at the same index.
int TillLookupCommand(const CommandContext &context)
{
    if (context.arguments.size() != 1)
        return ReportJson(false, {QStringLiteral("till-lookup 需要 TEXT")});
    return RunAtTill(context, [&](till::TillSession &till, QJsonObject *extra) {
        static const QStringList kColumns{"名称", "编码", "条形码", "仓库",  "批号",
                                          "颜色", "尺码", "库存",   "销售价"};
        const till::LookupResult &result = till.lookup(context.arguments.first());
        QJsonArray rows;
        for (int row = 0; row < result.rows.rows.size(); ++row) {
            QJsonObject object = RowObject(result.rows, row, kColumns);
            object.insert(QStringLiteral("数量"), result.quantities.value(row));
            rows.append(object);
        }
        extra->insert(QStringLiteral("rows"), rows);
        return true;
    });
}

// An empty argument list is refused, since there would be nothing to scan.
int TillScanCommand(const CommandContext &context)
{
    if (context.arguments.isEmpty())
        return ReportJson(false, {QStringLiteral("till-scan 需要 ENTRY...")});
    return RunAtTill(context, [&](till::TillSession &till, QJsonObject *extra) {
        Prompter &prompter = *till.session().prompter;
        const QString customer = context.options.value(QStringLiteral("customer"));
        bool ok = true;
        if (!customer.isEmpty()) {
            // The customer is set only when no password is needed or the given one passes.
            ok = !till.needsConsumptionPassword(customer)
                 || till.checkConsumptionPassword(
                     customer, context.options.value(QStringLiteral("member-password")));
            if (ok)
                till.setCustomer(customer);
        }
        for (const QString &entry : context.arguments) {
            // The check comes first in the loop, so a refused customer skips every entry, and a
            // failed entry stops the ones after it.
            if (!ok)
                break;
            const qsizetype found = till.lookup(entry).rows.rows.size();
            if (found > 1) {
                prompter.info(
                    QStringLiteral("“%1”找到 %2 个商品，请给出编码或条形码").arg(entry).arg(found),
                    QString());
                ok = false;
            } else {
                ok = till.enter(0);
            }
        }
        DescribeSale(till, extra);
        return ok;
    });
}

// An empty sale is refused before hold is tried.
int TillHoldCommand(const CommandContext &context)
{
    return RunAtTill(context, [&](till::TillSession &till, QJsonObject *extra) {
        if (till.lines().rows.isEmpty()) {
            till.session().prompter->info(QStringLiteral("当前没有商品，无需挂单"), QString());
            return false;
        }
        // The count is taken before hold(), so it reports the lines that were held.
        const int lines = int(till.lines().rows.size());
        const bool held = till.hold();
        if (held)
            extra->insert(QStringLiteral("lines"), lines);
        // The till's number is reported whether or not the hold succeeded.
        extra->insert(QStringLiteral("next"), till.number());
        return held;
    });
}

// Needs exactly one argument, the held sale's number.
int TillRecallCommand(const CommandContext &context)
{
    if (context.arguments.size() != 1)
        return ReportJson(false, {QStringLiteral("till-recall 需要 NUMBER")});
    return RunAtTill(context, [&](till::TillSession &till, QJsonObject *extra) {
        const bool recalled = till.recall(context.arguments.first());
        DescribeSale(till, extra);
        return recalled;
    });
}

} // namespace fm::ctl
