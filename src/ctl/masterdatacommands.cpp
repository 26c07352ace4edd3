#include "masterdatacommands.h"

#include "core/access/permissions.h"
#include "core/masterdata/counterparties.h"
#include "core/masterdata/keys.h"
#include "operatorsession.h"

#include <QJsonObject>

namespace fm::ctl {

namespace {

// A field as text whatever JSON type it came in; a number keeps its digits.
QString Field(const QJsonObject &json, const char *name)
{
    const QJsonValue value = json.value(QString::fromUtf8(name));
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
        return RequirePermission(session, masterdata::keys::kCustomersPermission)
               && masterdata::SaveCustomer(session, record) == masterdata::CustomerSave::Saved;
    });
}

} // namespace fm::ctl
