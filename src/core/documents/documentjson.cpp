#include "documentjson.h"

#include "core/startup/session.h"
#include "doctypes.h"
#include "numbering.h"

#include <QJsonArray>

namespace fm {

namespace {

double Number(const QJsonValue &value)
{
    return value.isString() ? value.toString().toDouble() : value.toDouble();
}

QString Text(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(value.toDouble()) : value.toString();
}

// A date as "yyyy-MM-dd" or ISO date-time; null when empty, an error when unreadable.
QDateTime Date(const QJsonValue &value, const QString &what, QStringList *errors)
{
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid())
        date = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime());
    if (!date.isValid())
        errors->append(what + QStringLiteral(" 不是有效的日期: ") + text);
    return date;
}

bool Flag(const QJsonObject &line, const char *key)
{
    const QJsonValue value = line.value(QString::fromUtf8(key));
    if (value.isUndefined() || value.isNull())
        return true;
    return value.isBool() ? value.toBool() : Number(value) != 0;
}

DocumentLine LineFromJson(const QJsonObject &json, const QString &headerWarehouse, int index,
                          QStringList *errors)
{
    const auto text = [&](const char *key) { return Text(json.value(QString::fromUtf8(key))); };
    DocumentLine line;
    line.goodsId = json.value(QStringLiteral("商品ID")).toInt();
    line.code = text("编码");
    line.code2 = text("编码2");
    line.name = text("名称").trimmed();
    line.category = text("类型");
    line.specification = text("规格");
    line.batch = text("批号");
    line.producer = text("生产单位");
    const QString where = QStringLiteral("第 %1 行").arg(index + 1);
    line.productionDate = Date(json.value(QStringLiteral("生产日期")), where + QStringLiteral("生产日期"), errors);
    line.expiryDate = Date(json.value(QStringLiteral("有效日期")), where + QStringLiteral("有效日期"), errors);
    line.shelfLife = text("保质期");
    line.size = text("尺码");
    line.colour = text("颜色");
    line.quantity = Number(json.value(QStringLiteral("数量")));
    line.unit = text("单位");
    line.price = Number(json.value(QStringLiteral("单价")));
    line.listPrice = json.contains(QStringLiteral("原价")) ? Number(json.value(QStringLiteral("原价")))
                                                           : line.price;
    line.takesDiscount = Flag(json, "参与折扣");
    line.earnsPoints = Flag(json, "参与积分");
    line.pieces = text("件数");
    line.remark = text("备注");
    line.warehouse = text("仓库");
    if (line.warehouse.isEmpty())
        line.warehouse = headerWarehouse;
    for (int i = 0; i < 4; ++i)
        line.extras[i] = Text(json.value(QStringLiteral("附加%1").arg(i + 1)));
    if (line.name.isEmpty())
        errors->append(where + QStringLiteral("缺少名称"));
    return line;
}

} // namespace

WorkingDocument WorkingDocumentFromJson(const QJsonObject &json, QStringList *errors)
{
    WorkingDocument document;
    const QJsonObject header = json.value(QStringLiteral("header")).toObject();
    const auto text = [&](const char *key) { return Text(header.value(QString::fromUtf8(key))).trimmed(); };
    document.header.number = json.value(QStringLiteral("number")).toString().trimmed();
    document.header.counterpart = text("对象");
    document.header.warehouse = text("仓库");
    document.header.salesman = text("业务员");
    document.header.telephone = text("电话");
    document.header.address = text("地址");
    document.header.vehicle = text("送货车号");
    document.header.date = Date(header.value(QStringLiteral("制单日期")), QStringLiteral("制单日期"), errors);
    const QJsonArray lines = json.value(QStringLiteral("lines")).toArray();
    for (int i = 0; i < lines.size(); ++i)
        document.lines.append(LineFromJson(lines[i].toObject(), document.header.warehouse, i, errors));
    return document;
}

ScriptedPosting PostDocumentFromJson(Session &session, const QJsonObject &json)
{
    ScriptedPosting result;
    const QString typeName = json.value(QStringLiteral("type")).toString();
    const DocumentType *type = FindDocumentType(typeName);
    if (!type) {
        result.messages.append(QStringLiteral("未知的单据类型: ") + typeName);
        return result;
    }
    WorkingDocument document = WorkingDocumentFromJson(json, &result.messages);
    if (!result.messages.isEmpty())
        return result;
    DocumentNumber number;
    if (document.header.number.isEmpty())
        number = NextDocumentNumber(session, type->name, type->prefix);
    else
        number.number = document.header.number;
    document.header.number = number.number;
    document.header.preparer = session.user.userName;
    if (!document.header.date.isValid())
        document.header.date = session.ServerNow();
    result.number = number.number;

    Settlement settlement;
    const bool settled = type->finishing == FinishingCommand::SettleAndPost
                         || type->finishing == FinishingCommand::CounterSettlement;
    if (settled) {
        const QJsonObject given = json.value(QStringLiteral("settlement")).toObject();
        double total = 0;
        for (const DocumentLine &line : document.lines)
            total += line.amount();
        settlement.paid = Number(given.value(QStringLiteral("paid")));
        settlement.discount = Number(given.value(QStringLiteral("discount")));
        settlement.due = given.contains(QStringLiteral("due")) ? Number(given.value(QStringLiteral("due")))
                                                               : total;
        settlement.paymentMethod = Text(given.value(QStringLiteral("method")));
        settlement.invoiceKind = Text(given.value(QStringLiteral("invoice")));
        settlement.remark = Text(given.value(QStringLiteral("remark")));
    }
    result.ok = PostWorkingDocument(session, *type, document, number.sequence,
                                    settled ? &settlement : nullptr);
    return result;
}

} // namespace fm
