#include "tillcommands.h"

#include "core/access/permissions.h"
#include "core/mainwindow/menutable.h"
#include "core/till/tillsession.h"
#include "operatorsession.h"

#include <QJsonArray>
#include <QJsonObject>

namespace fm::ctl {

namespace {

QJsonObject RowObject(const db::RowSet &rows, int row, const QStringList &columns)
{
    QJsonObject object;
    for (const QString &column : columns)
        object.insert(column, QJsonValue::fromVariant(rows.value(row, column)));
    return object;
}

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
        if (!RequirePermission(session, kTillPermission))
            return false;
        till::TillSession till(session);
        const QString warehouse = context.options.value(QStringLiteral("warehouse"));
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
        return command(till, extra);
    });
}

} // namespace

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

int TillScanCommand(const CommandContext &context)
{
    if (context.arguments.isEmpty())
        return ReportJson(false, {QStringLiteral("till-scan 需要 ENTRY...")});
    return RunAtTill(context, [&](till::TillSession &till, QJsonObject *extra) {
        Prompter &prompter = *till.session().prompter;
        const QString customer = context.options.value(QStringLiteral("customer"));
        bool ok = true;
        if (!customer.isEmpty()) {
            ok = !till.needsConsumptionPassword(customer)
                 || till.checkConsumptionPassword(
                     customer, context.options.value(QStringLiteral("member-password")));
            if (ok)
                till.setCustomer(customer);
        }
        for (const QString &entry : context.arguments) {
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

int TillHoldCommand(const CommandContext &context)
{
    return RunAtTill(context, [&](till::TillSession &till, QJsonObject *extra) {
        if (till.lines().rows.isEmpty()) {
            till.session().prompter->info(QStringLiteral("当前没有商品，无需挂单"), QString());
            return false;
        }
        const int lines = int(till.lines().rows.size());
        const bool held = till.hold();
        if (held)
            extra->insert(QStringLiteral("lines"), lines);
        extra->insert(QStringLiteral("next"), till.number());
        return held;
    });
}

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
