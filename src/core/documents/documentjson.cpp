/*
 * Turns a script's JSON into a WorkingDocument and posts it through the same posting call the
 * entry windows use. Parsing does not stop at the first problem: each unreadable number or date
 * and each missing name appends a message. PostDocumentFromJson posts nothing while any message is
 * collected. The type found by name decides the numbering, whether a settlement is read, and what
 * PostWorkingDocument does. The result carries the number posting actually used.
 */
#include "documentjson.h"

#include "core/common/numberformat.h"
#include "core/startup/session.h"
#include "doctypes.h"
#include "messages.h"
#include "numbering.h"

#include <QJsonArray>

namespace fm {

namespace msg = documents::messages;

namespace {

// A number given as a JSON number or as text; `fallback` when absent. Anything else (true,
// "abc", an object) is told with `fault` and read as NaN, which no check lets through.
double Number(const QJsonValue &value, double fallback, const QString &fault, QStringList *errors)
{
    // Absent and null both give the fallback, so each caller picks the default for its field.
    if (value.isUndefined() || value.isNull())
        return fallback;
    std::optional<double> number;
    if (value.isDouble())
        number = value.toDouble();
    else if (value.isString())
        number = NumberFromText(value.toString());
    if (!number) {
        errors->append(fault);
        // A quantity of "abc" therefore records its message and also becomes NaN.
        return std::nan("");
    }
    return *number;
}

QString Text(const QJsonValue &value)
{
    // Numbers become text, so a code or remark given as 1001 reads as "1001". Other non-string
    // values, such as a bool or an object, give an empty string.
    return value.isDouble() ? QString::number(value.toDouble()) : value.toString();
}

// A date as "yyyy-MM-dd" or ISO date-time; null when empty, an error when unreadable.
QDateTime Date(const QJsonValue &value, const QString &what, QStringList *errors)
{
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    // ISO date-time is tried first, then the plain day format. Text that neither reads still
    // returns the invalid date after recording its message.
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
    return value.isBool() ? value.toBool() : value.toDouble() != 0;
}

DocumentLine LineFromJson(const QJsonObject &json, const QString &headerWarehouse, int index,
                          QStringList *errors)
{
    const auto text = [&](const char *key) { return Text(json.value(QString::fromUtf8(key))); };
    DocumentLine line;
    // A missing or non-numeric 商品ID gives 0.
    line.goodsId = json.value(QStringLiteral("商品ID")).toInt();
    line.code = text("编码");
    line.code2 = text("编码2");
    line.name = text("名称").trimmed();
    line.category = text("类型");
    line.specification = text("规格");
    line.batch = text("批号");
    line.producer = text("生产单位");
    // Messages count lines from 1, so the array's first element is 第 1 行.
    const QString where = QStringLiteral("第 %1 行").arg(index + 1);
    line.productionDate =
        Date(json.value(QStringLiteral("生产日期")), where + QStringLiteral("生产日期"), errors);
    line.expiryDate =
        Date(json.value(QStringLiteral("有效日期")), where + QStringLiteral("有效日期"), errors);
    line.shelfLife = text("保质期");
    line.size = text("尺码");
    line.colour = text("颜色");
    const QString fault = msg::LineFault(index + 1, line.name, {});
    // The fallback is NaN, so an absent 数量 adds no message here but still carries NaN onward; an
    // unreadable one does both.
    line.quantity = Number(json.value(QStringLiteral("数量")), std::nan(""),
                           fault + msg::kEnterValidQuantity, errors);
    line.unit = text("单位");
    line.price =
        Number(json.value(QStringLiteral("单价")), 0, fault + msg::kEnterValidPrice, errors);
    // 原价 defaults to the parsed 单价, so a line given only 单价 5 gets list price 5 as well.
    line.listPrice = Number(json.value(QStringLiteral("原价")), line.price,
                            fault + msg::kEnterValidPrice, errors);
    line.takesDiscount = Flag(json, "参与折扣");
    line.earnsPoints = Flag(json, "参与积分");
    line.pieces = text("件数");
    line.remark = text("备注");
    line.warehouse = text("仓库");
    // An empty line warehouse takes the header's, which is why the header is parsed before the
    // lines.
    if (line.warehouse.isEmpty())
        line.warehouse = headerWarehouse;
    // 附加1 to 附加4 fill extras[0] to extras[3].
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
    const auto text = [&](const char *key) {
        return Text(header.value(QString::fromUtf8(key))).trimmed();
    };
    // number sits beside header, not inside it. Leaving it empty selects automatic numbering
    // below.
    document.header.number = json.value(QStringLiteral("number")).toString().trimmed();
    document.header.counterpart = text("对象");
    document.header.warehouse = text("仓库");
    document.header.salesman = text("业务员");
    document.header.telephone = text("电话");
    document.header.address = text("地址");
    document.header.vehicle = text("送货车号");
    document.header.date =
        Date(header.value(QStringLiteral("制单日期")), QStringLiteral("制单日期"), errors);
    const QJsonArray lines = json.value(QStringLiteral("lines")).toArray();
    for (int i = 0; i < lines.size(); ++i)
        document.lines.append(
            LineFromJson(lines[i].toObject(), document.header.warehouse, i, errors));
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
    // MayPost is asked only once parsing has succeeded. Its refusal goes to the session's
    // prompter, not to messages, so the result can be not ok while messages stays empty.
    if (!result.messages.isEmpty() || !MayPost(session, *type))
        return result;
    const Numbering numbering =
        document.header.number.isEmpty() ? Numbering::Automatic : Numbering::AsGiven;
    DocumentNumber number;
    // Automatic draws the next number of the type now. AsGiven uses the text as it came and leaves
    // the sequence at DocumentNumber's default.
    if (numbering == Numbering::Automatic)
        number = NextDocumentNumber(session, type->name, type->prefix);
    else
        number.number = document.header.number;
    document.header.number = number.number;
    document.header.preparer = session.user.userName;
    // A missing 制单日期 takes the server's current time.
    if (!document.header.date.isValid())
        document.header.date = session.ServerNow();
    result.number = number.number;

    Settlement settlement;
    // Only types finished through settlement read a settlement; all others post with a null
    // settlement pointer.
    const bool settled = type->finishing == FinishingCommand::SettleAndPost
                         || type->finishing == FinishingCommand::CounterSettlement;
    if (settled) {
        const QJsonObject given = json.value(QStringLiteral("settlement")).toObject();
        // The total is summed first because it is the default for due when "due" is not given.
        double total = 0;
        for (const DocumentLine &line : document.lines)
            total += line.amount();
        settlement.paid =
            Number(given.value(QStringLiteral("paid")), 0, msg::kEnterValidPaid, &result.messages);
        settlement.discount = Number(given.value(QStringLiteral("discount")), 0,
                                     msg::kEnterValidDiscount, &result.messages);
        settlement.due = Number(given.value(QStringLiteral("due")), total, msg::kEnterValidDue,
                                &result.messages);
        settlement.paymentMethod = Text(given.value(QStringLiteral("method")));
        settlement.invoiceKind = Text(given.value(QStringLiteral("invoice")));
        settlement.remark = Text(given.value(QStringLiteral("remark")));
    }
    // The settlement values can add messages too. This second check keeps an unreadable paid,
    // discount or due from reaching posting, and the number drawn above then goes unused.
    if (!result.messages.isEmpty())
        return result;
    const PostedDocument posted = PostWorkingDocument(session, *type, document, number.sequence,
                                                      settled ? &settlement : nullptr, numbering);
    result.ok = posted.ok();
    // The posted number replaces the one drawn here, since posting may take another when this one
    // is taken first.
    result.number = posted.number;
    return result;
}

} // namespace fm
