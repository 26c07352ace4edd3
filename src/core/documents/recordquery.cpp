/*
 * Defines the document list queries: a fixed table of kinds, the grid columns each kind shows, and
 * the reads behind those grids. FindRecordQueryKind picks an entry from the static table by type
 * and window. RecordHeaderColumns and RecordLineColumns lay out the two grids. QueryRecords reads
 * the filtered headers and totals them into a sum line. LoadRecordLines, SizeTable and
 * PostedDocumentReport read one document for its detail grid, size pivot and printout.
 * DeleteHistory and RepairLineCosts change stored data inside a transaction and report failures
 * through the session's prompter.
 */
#include "recordquery.h"

#include "core/access/keys.h"
#include "core/access/permissions.h"
#include "core/common/amountinwords.h"
#include "core/common/messages.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/common/textutil.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/startup/session.h"
#include "doctypes.h"
#include "documentprint.h"
#include "keys.h"
#include "messages.h"
#include "workingcopy.h"

#include <QHash>

namespace fm {

namespace {

namespace msg = documents::messages;
using Filters = RecordQueryKind::Filters;

// As in the other Column helpers, the brace list puts the field before the title. The char
// overloads convert UTF-8 literals, and the one-argument form reuses the title as field with a
// default width of 60.
GridColumn Column(const QString &title, const QString &field, int width)
{
    return {field, title, true, width};
}
GridColumn Column(const char *title, const char *field, int width = 60)
{
    return Column(QString::fromUtf8(title), QString::fromUtf8(field), width);
}
GridColumn Column(const char *title, int width = 60)
{
    return Column(title, title, width);
}
// The only helper that sets the fifth member true.
GridColumn RowNumber(int width = 30)
{
    return {QStringLiteral("序号"), QStringLiteral("序号"), true, width, true};
}

// Header and line grids lay out these six types differently from the trade and stock adjustment
// types.
const QStringList kProductionTypes{QStringLiteral("生产领料单"),   QStringLiteral("生产退料单"),
                                   QStringLiteral("半成品入库单"), QStringLiteral("半成品出库单"),
                                   QStringLiteral("成品入库单"),   QStringLiteral("成品出库单")};

// label becomes counterpartLabel, which titles the counterpart column and decides in QueryRecords
// whether the customer area filter applies.
RecordQueryKind Kind(const char *type, const char *permission, const char *caption,
                     const char *title, const char *printTitle, const char *label, Filters filters,
                     bool repayment)
{
    RecordQueryKind kind;
    kind.recordType = QString::fromUtf8(type);
    kind.permission = QString::fromUtf8(permission);
    kind.caption = QString::fromUtf8(caption);
    kind.title = QString::fromUtf8(title);
    kind.printTitle = QString::fromUtf8(printTitle);
    kind.counterpartLabel = QString::fromUtf8(label);
    kind.filters = filters;
    kind.repayment = repayment;
    return kind;
}

const QList<RecordQueryKind> &Kinds()
{
    // Built once by an immediately invoked lambda. FindRecordQueryKind hands out pointers into
    // this static list.
    static const QList<RecordQueryKind> kinds = [] {
        const Filters all = Filters::All;
        // Production kinds get only the number, date and counterpart filters, and they get an
        // empty permission.
        const Filters production = Filters::NumberDatesCounterpart;
        QList<RecordQueryKind> list{
            Kind("采购单", "物品入库记录查询", "采购单据查询", "物 品 采 购 单 据 查 询",
                 "采购入库单", "供应商", all, true),
            Kind("销售单", "销售记录查询", "销售单据查询", "销 售 单 据 查 询", "销售出库单",
                 "顾客", all, true),
            Kind("采购退货单", "物品退货记录查询", "物品采购退货查询", "退还供应商单据查询",
                 "采购退货单", "供应商", all, true),
            Kind("销售退货单", "退货记录查询", "顾客退货查询", "顾客退货记录查询", "销售退货单",
                 "顾客", all, true),
            Kind("报益单", "报益查询", "物品报益单查询", "报 益 单 查 询", "报益单", "",
                 Filters::NumberAndDates, false),
            Kind("报损单", "报损查询", "物品报损单查询", "报 损 单 查 询", "报损单", "",
                 Filters::NumberAndDates, false),
            Kind("前台销售单", "前台销售记录查询", "前台销售单据查询", "前 台 销 售 单 据 查 询",
                 "销售出库单", "顾客", all, false),
            Kind("生产领料单", "", "生产领料单查询", "生 产 领 料 单 查 询", "生产领料单", "部门",
                 production, false),
            Kind("生产退料单", "", "生产退料单查询", "生 产 退 料 单 查 询", "生产退料单", "部门",
                 production, false),
            Kind("半成品入库单", "", "半成品入库单查询", "半 成 品 入 库 单 查 询", "半成品入库单",
                 "部门", production, false),
            Kind("半成品出库单", "", "半成品出库单查询", "半 成 品 出 库 单 查 询", "半成品出库单",
                 "部门", production, false),
            Kind("成品入库单", "", "成品入库单查询", "成 品 入 库单 查 询", "成品入库单", "部门",
                 production, false),
            Kind("成品出库单", "", "成品出库单查询", "成 品 出 库 单 查 询", "成品出库单", "部门",
                 production, false),
        };
        // A second 销售单 entry for the goods window, with repayment off. Type alone no longer
        // identifies an entry, so lookups must pass the window flag.
        RecordQueryKind goods = Kind("销售单", "", "销售单据查询", "销 售 单 据 查 询",
                                     "销售出库单", "顾客", all, false);
        goods.goodsWindow = true;
        list.append(goods);
        return list;
    }();
    return kinds;
}

// The titles of the production types' date, department and person columns.
struct ProductionTitles
{
    const char *date, *department, *person;
};
// Only the two 生产 types are named. The rest are told apart by suffix, so 半成品入库单 and 成品入库单 share
// the 入库 titles, and any other type falls to the 出库 titles.
ProductionTitles TitlesOf(const QString &type)
{
    if (type == QStringLiteral("生产领料单"))
        return {"领料日期", "领料部门", "领料人"};
    if (type == QStringLiteral("生产退料单"))
        return {"退料日期", "退料部门", "退料人"};
    if (type.endsWith(QStringLiteral("入库单")))
        return {"入库日期", "交料部门", "交料人"};
    return {"出库日期", "领料部门", "领料人"};
}

// The words of the sum line: what is due, what was paid, what is open.
struct SumWords
{
    const char *due, *paid, *open;
};
// Only the four trade types have sum words. Stock adjustment and production types get nullopt, so
// SumLine returns an empty string for them.
std::optional<SumWords> SumWordsOf(const QString &type)
{
    if (type == QStringLiteral("销售单") || type == QStringLiteral("前台销售单"))
        return SumWords{"应收总额：", "已收总额：", "欠款总额："};
    if (type == QStringLiteral("采购单"))
        return SumWords{"应付总额：", "已付总额：", "欠款总额："};
    if (type == QStringLiteral("销售退货单") || type == QStringLiteral("采购退货单"))
        return SumWords{"应退总额：", "已退总额：", "未退总额："};
    return std::nullopt;
}

// A number search names the number text instead of the period, matching QueryRecords, which
// ignores the dates when a number is given. Amounts use the quantity format setting.
QString SumLine(Session &session, const RecordQueryKind &kind, const RecordFilter &filter,
                const RecordList &list)
{
    const std::optional<SumWords> words = SumWordsOf(kind.recordType);
    if (!words)
        return {};
    const auto amount = [&](double value) {
        return FormatNumber(value, session.settings.quantityFormat);
    };
    const QString figures =
        QString::fromUtf8(words->due) + amount(list.total) + QStringLiteral("元     ")
        + QString::fromUtf8(words->paid) + amount(list.paid) + QStringLiteral("元     ")
        + QString::fromUtf8(words->open) + amount(list.rest) + QStringLiteral("元");
    if (!filter.number.isEmpty())
        return QStringLiteral(" 统计单号编号包含 ") + filter.number + QStringLiteral("     ")
               + figures;
    return QStringLiteral(" 统计时段从 ") + filter.from.toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral(" 至 ") + filter.to.toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral("    ") + figures;
}

// Two decimals between a ￥ prefix and a 元 suffix.
QString Money(double value)
{
    return FormatNumber(value, u"￥0.00元");
}

} // namespace

// Both type and window flag must match. 销售单 with false finds the plain entry, and with true it
// finds the goods entry.
const RecordQueryKind *FindRecordQueryKind(const QString &recordType, bool goodsWindow)
{
    for (const RecordQueryKind &kind : Kinds()) {
        if (kind.recordType == recordType && kind.goodsWindow == goodsWindow)
            return &kind;
    }
    return nullptr;
}

QList<GridColumn> RecordHeaderColumns(const RecordQueryKind &kind)
{
    const QString &type = kind.recordType;
    // Stock adjustment types build their date title from the type's first two characters, so 报益单
    // gives 报益日期.
    if (type == QStringLiteral("报益单") || type == QStringLiteral("报损单"))
        return {RowNumber(),
                Column("单据编号", "单据号", 110),
                Column(type.left(2) + QStringLiteral("日期"), QStringLiteral("单据日期"), 100),
                Column("操作员", 100),
                Column("仓库", 100),
                Column("备注", 250)};
    if (kProductionTypes.contains(type)) {
        const ProductionTitles titles = TitlesOf(type);
        return {RowNumber(),
                Column("单据编号", "单据号", 110),
                Column(titles.date, "单据日期", 100),
                Column(titles.department, "对象", 200),
                Column(titles.person, "业务员", 50),
                Column("操作员", 100),
                Column("仓库", 100),
                Column("备注", 250)};
    }
    QList<GridColumn> columns{RowNumber(),
                              Column("单据编号", "单据号", 110),
                              Column("制单日期", "单据日期", 75),
                              Column(kind.counterpartLabel, QStringLiteral("对象"), 150),
                              Column("合计金额", "应结金额"),
                              Column("折后金额"),
                              Column("付款金额", "已结金额"),
                              Column("欠款金额"),
                              Column("结算方式"),
                              Column("是否开票"),
                              Column("业务员", 50),
                              Column("操作员", 50),
                              Column("仓库", 50),
                              Column("备注", 100)};
    // Return documents drop the invoice column. The match is on the field, so the column's title
    // does not matter.
    if (type.endsWith(QStringLiteral("退货单")))
        columns.removeIf([](const GridColumn &column) { return column.field == u"是否开票"; });
    return columns;
}

QList<GridColumn> RecordLineColumns(const RecordQueryKind &kind, bool garment)
{
    // The garment layout does not depend on the kind.
    if (garment)
        return {Column("编码", 110), Column("名称", 200), Column("规格", 50),
                Column("批号"),      Column("颜色"),      Column("总数"),
                Column("单位", 40),  Column("单价"),      Column("折扣", "折扣率", 35),
                Column("原价"),      Column("金额"),      Column("备注")};
    const QString &type = kind.recordType;
    const QList<GridColumn> dates{Column("生产日期", 80), Column("有效日期", 80),
                                  Column("保质期", 50), Column("生产单位", 120)};
    const QList<GridColumn> points{Column("参与积分"), Column("参与折扣")};
    const GridColumn averageCost = Column("平均成本", "成本");
    QList<GridColumn> columns;
    // The goods window is checked before the type, so the goods 销售单 entry never reaches the sale
    // branch.
    if (kind.goodsWindow) {
        columns = {RowNumber(),
                   Column("商品编码", "编码", 110),
                   Column("商品名称", "名称", 200),
                   Column("类型", 100),
                   Column("规格", 50),
                   Column("批号"),
                   Column("数量"),
                   Column("单位", 40),
                   Column("单价"),
                   Column("金额"),
                   Column("生产日期", 80),
                   Column("保质期", 50),
                   Column("生产单位", 120),
                   averageCost};
        columns += points;
    } else if (kProductionTypes.contains(type)) {
        columns = {RowNumber(),          Column("编码", 110),    Column("物品名称", "名称", 200),
                   Column("规格", 50),   Column("批号", 50),     Column("尺码", 50),
                   Column("颜色", 50),   Column("数量"),         Column("单位", 40),
                   Column("单价"),       Column("金额"),         Column("生产日期", 80),
                   Column("保质期", 50), Column("生产单位", 100)};
    } else {
        // The three sales types title code and name as 商品; the others use 编码 and 物品名称.
        const bool sale = type == QStringLiteral("销售单") || type == QStringLiteral("前台销售单")
                          || type == QStringLiteral("销售退货单");
        columns = {RowNumber(),
                   sale ? Column("商品编码", "编码", 110) : Column("编码", 110),
                   sale ? Column("商品名称", "名称", 200) : Column("物品名称", "名称", 200),
                   Column("类型", 100),
                   Column("规格", 50),
                   Column("批号"),
                   Column("尺码"),
                   Column("颜色")};
        const GridColumn discount = Column("折扣", "折扣率", 35);
        // Each type places the discount and list price at a different spot among the quantity and
        // price columns; stock adjustment types get neither.
        if (type == QStringLiteral("销售退货单"))
            columns += {discount,           Column("原价"), Column("数量"),
                        Column("单位", 40), Column("单价"), Column("金额")};
        else if (type == QStringLiteral("前台销售单"))
            columns += {Column("数量"), Column("单位", 40), Column("单价"),
                        Column("金额"), discount,           Column("原价")};
        else if (type == QStringLiteral("报益单") || type == QStringLiteral("报损单"))
            columns += {Column("数量"), Column("单位", 40), Column("单价"), Column("金额")};
        else
            columns += {Column("数量"), Column("单位", 40), Column("单价"),
                        discount,       Column("原价"),     Column("金额")};
        columns += dates;
        // Only the two sale types get average cost, and stock adjustment types get no points or
        // discount flags.
        const bool stocktake = type == QStringLiteral("报益单") || type == QStringLiteral("报损单");
        if (type == QStringLiteral("销售单") || type == QStringLiteral("前台销售单"))
            columns.append(averageCost);
        if (!stocktake)
            columns += points;
    }
    // Every layout except the garment one ends with the remark column.
    columns.append(Column("备注"));
    return columns;
}

std::optional<RecordList> QueryRecords(Session &session, const RecordQueryKind &kind,
                                       const RecordFilter &filter)
{
    db::Params params{{"type", kind.recordType}};
    QString condition;
    const auto add = [&](const QString &text, const QString &name, const QVariant &value) {
        condition += text;
        params.insert(name, value);
    };
    // A number search skips the dates and every filter below. The customer area and own-operator
    // restrictions after this block still apply.
    if (!filter.number.isEmpty()) {
        add(QStringLiteral(" and 单据号 like :number"), QStringLiteral("number"),
            u'%' + filter.number + u'%');
    } else {
        // Half-open period: midnight of from up to midnight after to, so the to day counts in
        // full.
        add(QStringLiteral(" and 单据日期 >= :from"), QStringLiteral("from"),
            QDateTime(filter.from, QTime(0, 0)));
        add(QStringLiteral(" and 单据日期 < :to"), QStringLiteral("to"),
            QDateTime(filter.to.addDays(1), QTime(0, 0)));
        const auto contains = [&](const QString &column, const QString &name, const QString &text) {
            if (!text.isEmpty())
                add(QStringLiteral(" and %1 like :%2").arg(column, name), name, u'%' + text + u'%');
        };
        const auto equals = [&](const QString &column, const QString &name, const QString &text) {
            if (!text.isEmpty())
                add(QStringLiteral(" and %1 = :%2").arg(column, name), name, text);
        };
        contains(QStringLiteral("对象"), QStringLiteral("counterpart"), filter.counterpart);
        contains(QStringLiteral("业务员"), QStringLiteral("salesman"), filter.salesman);
        equals(QStringLiteral("操作员"), QStringLiteral("operator"), filter.operatorName);
        equals(QStringLiteral("结算方式"), QStringLiteral("method"), filter.method);
        equals(QStringLiteral("仓库"), QStringLiteral("warehouse"), filter.warehouse);
        // Unpaid means due minus discount minus paid exceeds 0.0001, so rounding residue counts as
        // settled. Null amounts count as 0.
        if (filter.unpaidOnly)
            condition += QStringLiteral(" and coalesce(应结金额, 0) - coalesce(优惠金额, 0) - "
                                        "coalesce(已结金额, 0) > 0.0001");
    }
    // Customer kinds also get the area condition and parameters built for the current user.
    if (kind.counterpartLabel == documents::keys::kCustomerKind) {
        const SqlCondition area =
            CustomerAreaFilter(session.connections.MemberConnection(), session.user);
        condition += area.text;
        params.insert(area.params);
    }
    // An operator who may not see the others' documents sees his own in the sums too.
    if (!HasPermission(session.user, documents::keys::kShowOtherOperators))
        add(QStringLiteral(" and 操作员 = :me"), QStringLiteral("me"), session.user.userName);
    // 折后金额 and 欠款金额 are computed in SQL, so the grid and the totals below read them as ordinary
    // columns.
    std::optional<db::RowSet> rows = db::QueryRows(
        session.connections.MainConnection(),
        QStringLiteral("select *, coalesce(应结金额, 0) - coalesce(优惠金额, 0) as 折后金额, "
                       "coalesce(应结金额, 0) - coalesce(优惠金额, 0) - coalesce(已结金额, 0) as "
                       "欠款金额 from 出入库集 where 单据类型 = :type")
            + condition + QStringLiteral(" order by 单据日期, 操作时间"),
        params);
    if (!rows) {
        session.prompter->info(msg::kDataEmptyOrClosed, msg::kHint);
        return std::nullopt;
    }
    RecordList list;
    list.rows = std::move(*rows);
    // The total sums the discounted amount, not 应结金额, so total minus paid equals rest. Rows of due
    // 100, discount 10 and paid 50 give total 90, paid 50 and rest 40.
    for (int row = 0; row < list.rows.rows.size(); ++row) {
        list.total += list.rows.value(row, QStringLiteral("折后金额")).toDouble();
        list.paid += list.rows.value(row, QStringLiteral("已结金额")).toDouble();
        list.rest += list.rows.value(row, QStringLiteral("欠款金额")).toDouble();
    }
    list.sumLine = SumLine(session, kind, filter, list);
    return list;
}

std::optional<RecordLines> LoadRecordLines(Session &session, const RecordQueryKind &kind,
                                           const QString &number, const QString &counterpart)
{
    // Zero-quantity lines are left out, and ordering by ID keeps the entry order.
    std::optional<db::RowSet> rows = db::QueryRows(
        session.connections.MainConnection(),
        QStringLiteral("select * from 出入库表 where 单据编号 = :n and 数量 <> 0 order by ID"),
        {{"n", number}});
    if (!rows)
        return std::nullopt;
    // The price shown and printed is the one the document was made at (销售价 of the line).
    const int priceColumn = rows->columnIndex(QStringLiteral("单价"));
    const int saleColumn = rows->columnIndex(QStringLiteral("销售价"));
    const int quantityColumn = rows->columnIndex(QStringLiteral("数量"));
    const int costColumn = rows->columnIndex(QStringLiteral("成本"));
    // The new 金额 column is appended last, and each row gets its value appended in the loop, so the
    // rows stay as wide as the columns. Quantity 3 at 销售价 2.5 gives 金额 7.5.
    rows->columns.append(QStringLiteral("金额"));
    double sale = 0;
    double cost = 0;
    for (QVariantList &row : rows->rows) {
        const double quantity = row[quantityColumn].toDouble();
        row[priceColumn] = row[saleColumn];
        row.append(quantity * row[saleColumn].toDouble());
        sale += quantity * row[saleColumn].toDouble();
        // Cost is quantity times the line's stored 成本; profit in the caption is sale minus cost.
        cost += quantity * row[costColumn].toDouble();
    }
    RecordLines lines;
    lines.rows = std::move(*rows);
    const QString caption = QStringLiteral("单据号为 ") + number + QStringLiteral(" 的商品明细：");
    lines.caption = caption;
    // Only the plain 销售单 gets the totals caption and the customer line. Without the cost
    // permission it shows the plain caption padded with spaces.
    if (kind.recordType == QStringLiteral("销售单")) {
        const auto amount = [&](double value) {
            return QuantityText(value, session.settings.quantityFormat);
        };
        lines.caption = HasPermission(session.user, kShowCostPermission)
                            ? u' ' + caption + QStringLiteral(" 总售价：") + amount(sale)
                                  + QStringLiteral(" 总成本：") + amount(cost)
                                  + QStringLiteral("   总利润：") + amount(sale - cost)
                            : u' ' + caption + u' ';
        // The customer is looked up by name in the member connection. Only the first match is
        // used, and with no match customerLine stays empty.
        if (session.settings.salesShowCustomer) {
            db::SqlRun customer = db::RunSql(
                session.connections.MemberConnection(),
                QStringLiteral("select * from 对象管理 where 对象类型 = :k and 名称 = :n"),
                {{"k", documents::keys::kCustomerKind}, {"n", counterpart}});
            if (customer.next()) {
                const auto text = [&](const char *column) {
                    return customer.value(QString::fromUtf8(column)).toString();
                };
                lines.customerLine = QStringLiteral(" 名称：") + text("名称")
                                     + QStringLiteral(" 联系人：") + text("联系人")
                                     + QStringLiteral(" 电话：") + text("电话")
                                     + QStringLiteral(" 地址：") + text("地址")
                                     + QStringLiteral(" 所属区域：") + text("所属区域");
            }
        }
    }
    return lines;
}

// Pivots the document's sized lines, those with a nonempty 尺码. Each distinct combination of goods,
// colour, prices, unit, discount and remark becomes one row. Each distinct size becomes a 尺码|size
// column, in first-seen order, holding summed quantities. A failed read returns just the fixed
// columns with no rows.
db::RowSet SizeTable(Session &session, const QString &number)
{
    db::RowSet table;
    table.columns = {QStringLiteral("排序"), QStringLiteral("名称"), QStringLiteral("编码"),
                     QStringLiteral("规格"), QStringLiteral("单位"), QStringLiteral("批号"),
                     QStringLiteral("颜色"), QStringLiteral("总数"), QStringLiteral("单价"),
                     QStringLiteral("金额"), QStringLiteral("原价"), QStringLiteral("折扣率"),
                     QStringLiteral("备注")};
    const std::optional<db::RowSet> lines = db::QueryRows(
        session.connections.MainConnection(),
        QStringLiteral("select 序号, 名称, 编码, 规格, 单位, 批号, 颜色, 数量, 销售价, 原价, "
                       "折扣率, 备注, 尺码 from 出入库表 where 单据编号 = :n and 尺码 <> '' order "
                       "by ID"),
        {{"n", number}});
    if (!lines)
        return table;
    QHash<QString, int> sizeColumns; // size → column
    QHash<QString, int> groups;      // goods, colour, price, remark ... → row
    for (int line = 0; line < lines->rows.size(); ++line) {
        const auto value = [&](const char *column) {
            return lines->value(line, QString::fromUtf8(column));
        };
        const QString size = value("尺码").toString();
        if (!sizeColumns.contains(size)) {
            // A new size widens every existing row by an empty cell, so all rows stay as wide as
            // the columns.
            sizeColumns.insert(size, int(table.columns.size()));
            table.columns.append(QStringLiteral("尺码|") + size);
            for (QVariantList &row : table.rows)
                row.append(QVariant());
        }
        QStringList key;
        for (const char *column :
             {"名称", "编码", "规格", "批号", "颜色", "销售价", "原价", "单位", "折扣率", "备注"})
            key.append(value(column).toString());
        // The parts are joined with the unit-separator character, so texts such as ab+c and a+bc
        // give different keys unless a text itself holds that character.
        const QString groupKey = key.join(QChar(0x1f));
        if (!groups.contains(groupKey)) {
            const double price = value("销售价").toDouble();
            const double listPrice = value("原价").toDouble();
            // Positions follow table.columns: 排序 takes 序号, while 总数 at 7 and 金额 at 9 start at 0
            // and are summed below. 折扣率 is price over list price, so 80 over 100 gives 0.8; it is
            // left empty when either is 0.
            QVariantList row{
                value("序号"),
                value("名称"),
                value("编码"),
                value("规格"),
                value("单位"),
                value("批号"),
                value("颜色"),
                0.0,
                price,
                0.0,
                value("原价"),
                price == 0 || listPrice == 0 ? QVariant() : QVariant(price / listPrice),
                value("备注")};
            // The padding covers the size columns added so far.
            while (row.size() < table.columns.size())
                row.append(QVariant());
            groups.insert(groupKey, int(table.rows.size()));
            table.rows.append(row);
        }
        QVariantList &row = table.rows[groups.value(groupKey)];
        const double quantity = value("数量").toDouble();
        // 排序 keeps the largest 序号 among the group's lines, and the final sort orders by it.
        row[0] = std::max(row[0].toInt(), value("序号").toInt());
        row[7] = row[7].toDouble() + quantity;
        // 销售价 is part of the key, so one group has one price. Lines of 2 and 3 at price 10 give 总数
        // 5 and 金额 50, and each size cell holds its own quantity.
        row[9] = row[9].toDouble() + quantity * value("销售价").toDouble();
        QVariant &cell = row[sizeColumns.value(size)];
        cell = cell.toDouble() + quantity;
    }
    // The stable sort keeps first-seen order for equal 排序.
    std::stable_sort(
        table.rows.begin(), table.rows.end(),
        [](const QVariantList &a, const QVariantList &b) { return a[0].toInt() < b[0].toInt(); });
    return table;
}

// Rebuilds a WorkingDocument from the stored header and lines and feeds it to the same print-data
// builder that DocumentReportData provides. It then overwrites the settlement variables with the
// header's stored figures.
std::optional<printing::ReportData>
PostedDocumentReport(Session &session, const RecordQueryKind &kind, const QString &number)
{
    const DocumentType *type = FindDocumentType(kind.recordType);
    db::Connection &main = session.connections.MainConnection();
    const std::optional<db::RowSet> header = db::QueryRows(
        main, QStringLiteral("select * from 出入库集 where 单据号 = :n"), {{"n", number}});
    const std::optional<RecordLines> lines = LoadRecordLines(session, kind, number, QString());
    // Both reads run before these checks. An unknown type, a failed or empty header read, or
    // failed lines returns nullopt without a message here.
    if (!type || !header || header->rows.isEmpty() || !lines)
        return std::nullopt;
    const auto value = [&](const char *column) {
        return header->value(0, QString::fromUtf8(column));
    };
    WorkingDocument document;
    document.header.number = number;
    document.header.salesman = value("业务员").toString();
    document.header.counterpart = value("对象").toString();
    document.header.telephone = value("电话").toString();
    document.header.address = value("地址").toString();
    document.header.warehouse = value("仓库").toString();
    document.header.vehicle = value("送货车号").toString();
    document.header.date = StoredDate(value("单据日期"));
    for (int row = 0; row < lines->rows.rows.size(); ++row)
        document.lines.append(LineFromRow(lines->rows, row));
    printing::ReportData data = DocumentReportData(session, *type, document);

    // The figures of the posted header, as it was settled.
    const double due = value("应结金额").toDouble();
    const double discount = value("优惠金额").toDouble();
    const double paid = value("已结金额").toDouble();
    const double before = value("上欠金额").toDouble();
    // With due 100, discount 5 and paid 60, open is 35, and with 20 owed before, 下欠金额 becomes 55.
    const double open = due - discount - paid;
    const QString method = value("结算方式").toString();
    QHash<QString, QString> &v = data.variables;
    // The paid amount is set under 现金 when the method text contains 现金, otherwise under 银行; only
    // one of the two keys is set.
    v.insert(method.contains(QStringLiteral("现金")) ? QStringLiteral("现金")
                                                     : QStringLiteral("银行"),
             TrimZeros(FormatNumber(paid, u"0.00")));
    v.insert(QStringLiteral("结算方式"), method);
    // 大写金额, 小写金额 and the 累欠 pair use due before the discount, while 应收金额 and its words subtract
    // the discount.
    v.insert(QStringLiteral("大写金额"), AmountInWords(due));
    v.insert(QStringLiteral("小写金额"), FormatNumber(due, u"￥:0.00元"));
    v.insert(QStringLiteral("大写累欠"), AmountInWords(due + before));
    v.insert(QStringLiteral("小写累欠"), FormatNumber(due + before, u"￥:0.00元"));
    v.insert(QStringLiteral("上欠金额"), Money(before));
    v.insert(QStringLiteral("优惠金额"), Money(discount));
    v.insert(QStringLiteral("应收金额"), Money(due - discount));
    v.insert(QStringLiteral("大写应收金额"), AmountInWords(due - discount));
    v.insert(QStringLiteral("到款金额"), Money(paid));
    v.insert(QStringLiteral("本次欠款"), Money(open));
    v.insert(QStringLiteral("下欠金额"), Money(before + open));
    v.insert(QStringLiteral("下欠大写"), AmountInWords(before + open));
    return data;
}

bool DeleteHistory(Session &session, const QString &recordType, const QDate &before)
{
    // The permission check comes first, and its message names the missing right.
    if (!HasPermission(session.user, documents::keys::kAllowDeleteHistory)) {
        session.prompter->info(msg::NoRight(documents::keys::kAllowDeleteHistory),
                               msg::kNoPermission);
        return false;
    }
    db::Connection &main = session.connections.MainConnection();
    db::Transaction transaction(main);
    // before is exclusive: documents dated on that day are kept.
    const db::Params params{{"type", recordType}, {"before", QDateTime(before, QTime(0, 0))}};
    // Each step runs only if the previous one succeeded. Lines are deleted before headers, and
    // both deletes commit or roll back together.
    if (transaction.isActive()
        && db::Run(main,
                   QStringLiteral("delete from 出入库表 where 单据类型 = :type and 单据日期 < "
                                  ":before"),
                   params)
        && db::Run(main,
                   QStringLiteral("delete from 出入库集 where 单据类型 = :type and 单据日期 < "
                                  ":before"),
                   params)
        && transaction.commit())
        return true;
    // Reached on any failed step or commit. The message shows the connection's last failure.
    transaction.rollback();
    session.prompter->info(db::messages::FailureMessage(main.lastFailure(), main.location(),
                                                        msg::kDatabaseChangeFailed),
                           msg::kHint);
    return false;
}

bool RepairLineCosts(Session &session)
{
    // A missing cost permission or a declined confirmation returns false with nothing changed.
    if (!RequirePermission(session, kShowCostPermission)
        || !session.prompter->ask(msg::kConfirmCostRepair, msg::kHint))
        return false;
    db::Connection &main = session.connections.MainConnection();
    db::Transaction transaction(main);
    // The status text stays up for the update and is cleared whether or not it succeeded. Only
    // outgoing (出) lines are rewritten, and when several unit rows match, the largest 采购价 is used.
    session.prompter->status(msg::kRepairingCosts);
    // One statement: the purchase price of the goods in the line's unit, 0 without one.
    const bool done =
        transaction.isActive()
        && db::Run(main,
                   QStringLiteral("update 出入库表 set 成本 = coalesce((select max(采购价) from "
                                  "商品单位 where 商品单位.商品名称 = 出入库表.名称 and "
                                  "商品单位.单位名称 = 出入库表.单位), 0) where 出入 = :out"),
                   {{"out", QStringLiteral("出")}})
        && transaction.commit();
    session.prompter->status(QString());
    if (!done) {
        transaction.rollback();
        session.prompter->info(db::messages::FailureMessage(main.lastFailure(), main.location(),
                                                            msg::kDatabaseChangeFailed),
                               msg::kHint);
        return false;
    }
    // The success notice comes only after the commit.
    session.prompter->info(msg::kCostsRepaired, msg::kHint);
    return true;
}

} // namespace fm
