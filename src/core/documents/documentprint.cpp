/*
 * Builds the report data a document's printout is filled from: one row per line with a nonzero
 * quantity in data set d1, and a table of named variables. The counterpart's stored balance,
 * points, contact and address are read once from 对象管理. That read uses the member connection for
 * customer-side types and the main connection otherwise. These values are combined with the line
 * totals into the balance and points variables. The document's free attributes are added last.
 */
#include "documentprint.h"

#include "attributes.h"
#include "core/common/amountinwords.h"
#include "core/common/numberformat.h"
#include "core/common/textutil.h"
#include "core/db/runner.h"
#include "core/startup/session.h"
#include "doctypes.h"

namespace fm {

printing::ReportData DocumentReportData(Session &session, const DocumentType &type,
                                        const WorkingDocument &document)
{
    const DocumentHeader &header = document.header;
    // Quantities, prices and amounts all use the operator's quantity format.
    const auto number = [&](double value) {
        return QuantityText(value, session.settings.quantityFormat);
    };
    printing::ReportData data;
    data.printTime = session.ServerNow();
    data.d1.columns = {
        QStringLiteral("序号"),     QStringLiteral("编码"),     QStringLiteral("编码2"),
        QStringLiteral("名称"),     QStringLiteral("类型"),     QStringLiteral("规格"),
        QStringLiteral("批号"),     QStringLiteral("数量"),     QStringLiteral("单位"),
        QStringLiteral("单价"),     QStringLiteral("原价"),     QStringLiteral("金额"),
        QStringLiteral("生产日期"), QStringLiteral("有效日期"), QStringLiteral("截至日期"),
        QStringLiteral("保质期"),   QStringLiteral("生产单位"), QStringLiteral("仓库"),
        QStringLiteral("尺码"),     QStringLiteral("颜色"),     QStringLiteral("件数"),
        QStringLiteral("备注"),     QStringLiteral("附加1"),    QStringLiteral("附加2"),
        QStringLiteral("附加3"),    QStringLiteral("附加4")};
    double total = 0;
    double pointsValue = 0;
    int row = 0;
    for (const DocumentLine &line : document.lines) {
        // Zero-quantity lines are left out entirely. They add nothing to the totals, and 序号 runs
        // 1, 2, 3 over printed lines only.
        if (line.quantity == 0)
            continue;
        total += line.amount();
        // Points accrue only on lines marked earnsPoints, while total covers every printed line.
        if (line.earnsPoints)
            pointsValue += line.amount();
        bool shelfOk = false;
        // 截至日期 needs a valid production date and a shelf life that reads as a whole number of
        // days. A shelf life of 180 prints the day 180 days after production, while 180天 or an
        // empty shelf life leaves the column blank.
        const int shelfDays = line.shelfLife.toInt(&shelfOk);
        const QString until = line.productionDate.isValid() && shelfOk
                                  ? DateText(line.productionDate.addDays(shelfDays))
                                  : QString();
        // The values follow data.d1.columns position by position, so a new column needs an entry
        // in both lists at the same place.
        data.d1.rows.append({QString::number(++row),
                             line.code,
                             line.code2,
                             line.name,
                             line.category,
                             line.specification,
                             line.batch,
                             number(line.quantity),
                             line.unit,
                             number(line.price),
                             number(line.listPrice),
                             number(line.amount()),
                             DateText(line.productionDate),
                             DateText(line.expiryDate),
                             until,
                             line.shelfLife,
                             line.producer,
                             line.warehouse,
                             line.size,
                             line.colour,
                             line.pieces,
                             line.remark,
                             line.extras[0],
                             line.extras[1],
                             line.extras[2],
                             line.extras[3]});
    }

    // The counterpart as the shared lists know it.
    const bool customer = type.customerSide;
    // This is the same lookup loadCustomer makes in the entry session: both the kind and the name
    // must match.
    db::SqlRun counterpart = db::RunSql(
        customer ? session.connections.MemberConnection() : session.connections.MainConnection(),
        QStringLiteral("select * from 对象管理 where 对象类型 = :k and 名称 = :n"),
        {{"k", type.counterpartKind}, {"n", header.counterpart}});
    // An unknown counterpart prints zero balance and points, an empty contact, and the header's
    // address. A known one prints its stored address even when that is empty.
    const bool known = counterpart.next();
    const double balance = known ? counterpart.value(QStringLiteral("结余")).toDouble() : 0;
    const double points = known ? counterpart.value(QStringLiteral("积分")).toDouble() : 0;
    const QString contact =
        known ? counterpart.value(QStringLiteral("联系人")).toString() : QString();
    const QString address =
        known ? counterpart.value(QStringLiteral("地址")).toString() : header.address;
    // Ends this statement's run here rather than at the end of the function, before the attributes
    // are loaded.
    counterpart = {};
    // Points earned are the qualifying amount divided by the ratio, with a ratio of at least 1. An
    // amount of 250 at ratio 10 earns 25, and a ratio of 0 or below divides by 1.
    const double earned = pointsValue / std::max(1, session.settings.pointsRatio);

    QHash<QString, QString> &v = data.variables;
    v.insert(QStringLiteral("单号"), header.number);
    v.insert(QStringLiteral("单据标题"), session.company.companyName + type.name);
    v.insert(QStringLiteral("制单日期"), DateText(header.date));
    v.insert(QStringLiteral("DATE"), header.date.isValid()
                                         ? header.date.toString(QStringLiteral("yyyy年M月d日"))
                                         : QString());
    v.insert(QStringLiteral("印制日期"), DateText(session.ServerNow()));
    v.insert(QStringLiteral("制单人"), QStringLiteral("制单人：") + session.user.fullName);
    v.insert(QStringLiteral("业务员"), QStringLiteral("业务员：") + header.salesman);
    v.insert(QStringLiteral("企业名称"), session.company.companyName);
    v.insert(QStringLiteral("企业电话"), session.company.phone);
    v.insert(QStringLiteral("企业地址"), session.company.address);
    v.insert(QStringLiteral("单据说明"), session.company.receiptFooter);
    v.insert(QStringLiteral("送货车号"), header.vehicle);
    v.insert(QStringLiteral("仓库"), header.warehouse);
    // Take a stored balance of 100 and a document total of 30. Then 上欠金额 is 100, 累欠金额 is 130, and
    // 过账结余 below is 100 − 30 = 70.
    v.insert(QStringLiteral("上欠金额"), number(balance));
    v.insert(QStringLiteral("累欠金额"), number(balance + total));
    // The 客户 and 供应商 names both receive the same values, so customer and supplier templates each
    // find theirs.
    for (const char *prefix : {"客户", "供应商"}) {
        const QString p = QString::fromUtf8(prefix);
        v.insert(p + QStringLiteral("电话"), header.telephone);
        v.insert(p + QStringLiteral("名称"), header.counterpart);
        v.insert(p + QStringLiteral("地址"), address);
    }
    v.insert(QStringLiteral("联系人"), contact);
    v.insert(QStringLiteral("大写累欠"), AmountInWords(balance + total));
    v.insert(QStringLiteral("大写金额"), AmountInWords(total));
    v.insert(QStringLiteral("之前结余"), FormatNumber(balance, u"0.00"));
    v.insert(QStringLiteral("过账结余"), FormatNumber(balance - total, u"0.00"));
    v.insert(QStringLiteral("小写累欠"), FormatNumber(balance + total, u"￥:0.00元"));
    v.insert(QStringLiteral("小写金额"), FormatNumber(total, u"￥:0.00元"));
    v.insert(QStringLiteral("合计金额"), number(total));
    // 本次积分 is rounded to two places with trailing zeros trimmed, while the other points variables
    // use the quantity format.
    v.insert(QStringLiteral("本次积分"), TrimZeros(FormatNumber(earned, u"0.00")));
    v.insert(QStringLiteral("上次积分"), number(points));
    v.insert(QStringLiteral("合计积分"), number(points + earned));
    // These are inserted last, so an attribute named like a built-in variable replaces it.
    // Attributes are looked up by the type name plus 属性 and the document number plus 属性.
    for (const Attribute &attribute : LoadAttributes(session, type.name + QStringLiteral("属性"),
                                                     header.number + QStringLiteral("属性")))
        v.insert(attribute.name, attribute.value);
    return data;
}

} // namespace fm
