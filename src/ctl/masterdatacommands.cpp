/*
 * Turns three script commands into calls of the master-data core: saving a customer, exporting
 * goods to a spreadsheet and importing goods. Each command checks its own arguments first and
 * answers a bad call with ReportJson before any database work. It then hands a lambda to
 * RunAsOperator, which opens and logs in the session, runs the lambda and prints ok, the collected
 * messages and any members the lambda added. Rights are checked inside the lambda with
 * RequirePermission, so a refused right ends the command with false.
 */
#include "masterdatacommands.h"

#include "core/access/permissions.h"
#include "core/common/prompter.h"
#include "core/masterdata/counterparties.h"
#include "core/masterdata/goodsexport.h"
#include "core/masterdata/goodsimport.h"
#include "core/masterdata/goodslist.h"
#include "core/masterdata/keys.h"
#include "core/masterdata/messages.h"
#include "core/warehouse/stockrowchanges.h"
#include "operatorsession.h"

#include <QJsonObject>

namespace fm::ctl {

namespace {

// A field as text whatever JSON type it came in; a number keeps its digits.
QString Field(const QJsonObject &json, const char *name)
{
    // An absent field gives an undefined value, whose variant converts to an empty string, so a
    // missing key reads as empty text.
    const QJsonValue value = json.value(QString::fromUtf8(name));
    // Numbers are formatted with up to 15 significant digits in the shortest form, so 12 gives
    // "12" and 0.5 gives "0.5"; booleans come out as "true" or "false".
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15)
                            : value.toVariant().toString();
}

} // namespace

int CounterpartySaveCommand(const CommandContext &context)
{
    const QString source = context.arguments.value(0);
    if (source.isEmpty())
        return ReportJson(false, {QStringLiteral("counterparty-save 需要 JSON 文件或 -")});
    QJsonObject json;
    QString error;
    if (!ReadJsonArgument(source, &json, &error))
        return ReportJson(false, {error});
    // The record is filled before the operator logs in; the lambda captures it by reference, which
    // holds because RunAsOperator calls the lambda before it returns.
    masterdata::CustomerRecord record;
    record.name = Field(json, "名称");
    record.previousName = Field(json, "原名称");
    record.contact = Field(json, "联系人");
    record.telephone = Field(json, "电话");
    record.address = Field(json, "地址");
    record.area = Field(json, "所属区域");
    record.memberType = Field(json, "会员类型");
    record.memberNumber = Field(json, "会员号");
    record.pointsText = Field(json, "积分");
    record.birthday = Field(json, "生日");

    return RunAsOperator(context, [&](Session &session, QJsonObject *) {
        // Any save outcome other than Saved counts as failure; if the core gave no message,
        // ReportJson adds its own generic one.
        return RequirePermission(session, masterdata::keys::kCustomersPermission)
               && masterdata::SaveCustomer(session, record) == masterdata::CustomerSave::Saved;
    });
}

int GoodsExportCommand(const CommandContext &context)
{
    const QString path = context.arguments.value(0);
    if (path.isEmpty())
        return ReportJson(false, {QStringLiteral("goods-export 需要 .xlsx 文件名")});
    return RunAsOperator(context, [&](Session &session, QJsonObject *extra) {
        // Both rights are needed; the second is not checked when the first is refused.
        if (!RequirePermission(session, masterdata::keys::kGoodsWindowPermission)
            || !RequirePermission(session, masterdata::keys::kExportGoodsPermission))
            return false;
        const std::optional<db::RowSet> goods =
            masterdata::SearchGoods(session.connections.MainConnection(), QString());
        // No row set means the search with an empty text could not run; the command then fails
        // with the empty-or-closed hint and writes no file.
        if (!goods) {
            session.prompter->info(masterdata::messages::kDataEmptyOrClosed,
                                   masterdata::messages::kHint);
            return false;
        }
        const std::optional<int> rows = masterdata::ExportGoods(session, *goods, path);
        // "rows" is added even when the export fails, as 0, so the answer always has it.
        extra->insert(QStringLiteral("rows"), rows.value_or(0));
        return rows.has_value();
    });
}

int GoodsImportCommand(const CommandContext &context)
{
    const QString path = context.arguments.value(0);
    // --kind defaults to 商品信息, and any value other than the two accepted ones is rejected before
    // logging in.
    const QString kind = context.options.value(QStringLiteral("kind"), QStringLiteral("商品信息"));
    if (path.isEmpty()
        || (kind != QStringLiteral("商品信息") && kind != QStringLiteral("基本信息")))
        return ReportJson(
            false, {QStringLiteral("goods-import 需要文件名，--kind 为 商品信息 或 基本信息")});
    return RunAsOperator(context, [&](Session &session, QJsonObject *extra) {
        if (!RequirePermission(session, masterdata::keys::kGoodsWindowPermission))
            return false;
        const masterdata::ImportResult result =
            kind == QStringLiteral("基本信息")
                ? masterdata::ImportBasicGoods(session, path)
                : masterdata::ImportGoodsWithStock(session, path,
                                                   warehouse::ImportedStockBooker(session));
        // "count" is reported whatever the outcome, while ok follows only result.complete, so an
        // import that stopped part-way can report a nonzero count with ok false.
        extra->insert(QStringLiteral("count"), result.count);
        return result.complete;
    });
}

} // namespace fm::ctl
