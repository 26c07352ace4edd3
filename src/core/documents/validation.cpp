/*
 * Checks a document before it is posted or held: the header texts, each named line's numbers and
 * texts, and the settlement when one is given. Column limits come from the schema model through
 * Limit, each computed once into a function-local static the first time its check runs, as the
 * smallest bounded length among the places that text is written to. CheckHeader, CheckLines and
 * CheckSettlement all append prefixed messages to one shared list. ValidateDocument returns a
 * single message instead when no line has a name.
 */
#include "validation.h"

#include "core/db/schema.h"
#include "doctypes.h"
#include "messages.h"

#include <cmath>

namespace fm {

namespace msg = documents::messages;

namespace {

// A place a document's text is stored: a table of the business or the print database.
struct Target
{
    db::Database database;
    // Table and column names are UTF-8 literals, converted with QString::fromUtf8 only at lookup.
    const char *table;
    const char *column;
};

// Short aliases for the two databases, used by the target lists below.
constexpr db::Database B = db::Database::Business;
constexpr db::Database P = db::Database::Print;

// The fewest characters any of the targets holds; 0 when none is bounded.
int Limit(std::initializer_list<Target> targets)
{
    // Starts at 0 so the first bounded column sets it. Unknown tables or columns and lengths of 0
    // or less add nothing. For example, lengths 50, 0 and 30 give 30.
    int limit = 0;
    for (const Target &target : targets) {
        const db::TableDef *table = db::FindTable(target.database, QString::fromUtf8(target.table));
        const db::ColumnDef *column =
            table ? db::FindColumn(*table, QString::fromUtf8(target.column)) : nullptr;
        if (column && column->length > 0 && (limit == 0 || column->length < limit))
            limit = column->length;
    }
    return limit;
}

// A field's label as the message shows it, with its limit from Limit; a limit of 0 leaves the
// field unchecked.
struct TextField
{
    const char *label;
    int limit;
};

// Adds at most one fault per text. QString::size counts UTF-16 code units, so a character outside
// the Basic Multilingual Plane counts as two against the limit.
void CheckLength(const QString &text, const TextField &field, const QString &prefix,
                 QStringList *faults)
{
    if (field.limit > 0 && text.size() > field.limit)
        faults->append(prefix + msg::TextTooLong(QString::fromUtf8(field.label), field.limit));
}

// NaN and infinities fail isfinite before the comparisons run. Both bounds are inclusive, so 0 and
// kLargestAmount pass.
bool InRange(double value)
{
    return std::isfinite(value) && value >= 0 && value <= kLargestAmount;
}

// Each static limit spans every table that header text is written to, so a text that passes fits
// all of them.
void CheckHeader(const DocumentType &type, const DocumentHeader &header, QStringList *faults)
{
    static const int number = Limit({{B, "出入库集", "单据号"},
                                     {B, "临时开单集", "单号"},
                                     {P, "临时开单集", "单号"},
                                     {B, "出入库表", "单据编号"}});
    static const int counterpart = Limit({{B, "出入库集", "对象"},
                                          {B, "临时开单集", "对象"},
                                          {P, "临时开单集", "对象"},
                                          {B, "对象管理", "名称"},
                                          {B, "出入库表", "对象"}});
    static const int telephone = Limit({{B, "出入库集", "电话"},
                                        {B, "临时开单集", "电话"},
                                        {P, "临时开单集", "电话"},
                                        {B, "对象管理", "电话"}});
    static const int address = Limit({{B, "出入库集", "地址"},
                                      {B, "临时开单集", "地址"},
                                      {P, "临时开单集", "地址"},
                                      {B, "对象管理", "地址"}});
    static const int vehicle = Limit({{B, "出入库集", "送货车号"},
                                      {B, "临时开单集", "送货车号"},
                                      {P, "临时开单集", "送货车号"},
                                      {B, "常用对象", "名称"}});
    static const int warehouse = Limit({{B, "出入库集", "仓库"},
                                        {B, "临时开单集", "仓库"},
                                        {P, "临时开单集", "仓库"},
                                        {B, "商品库", "仓库"},
                                        {B, "常用对象", "名称"}});
    static const int salesman = Limit({{B, "出入库集", "业务员"},
                                       {B, "临时开单集", "业务员"},
                                       {P, "临时开单集", "业务员"},
                                       {B, "出入库表", "业务员"},
                                       {B, "对象管理", "名称"}});
    // 财务记录.对象 holds the bracketed ledger form of the counterpart, checked on its own below.
    static const int ledgerObject = Limit({{B, "财务记录", "对象"}});
    CheckLength(header.number, {"单号", number}, {}, faults);
    CheckLength(header.counterpart, {"对象", counterpart}, {}, faults);
    // The ledger names the counterpart as "[kind:name]".
    if (type.accounts != AccountRule::None && header.counterpart.size() <= counterpart)
        CheckLength(u'[' + type.counterpartKind + u':' + header.counterpart + u']',
                    {"对象", ledgerObject}, {}, faults);
    CheckLength(header.telephone, {"电话", telephone}, {}, faults);
    CheckLength(header.address, {"地址", address}, {}, faults);
    CheckLength(header.vehicle, {"送货车号", vehicle}, {}, faults);
    CheckLength(header.warehouse, {"仓库", warehouse}, {}, faults);
    CheckLength(header.salesman, {"业务员", salesman}, {}, faults);
}

// Where each line field is stored: the posted line, the held and working lines, and for
// the stock attributes the stock row.
QList<std::pair<TextField, QString>> LineTexts(const DocumentLine &line)
{
    // A line text is bounded by the posted line table and both held-line tables, plus whatever
    // extra places it is also written to; the smallest positive limit among them wins.
    const auto limit = [](const char *column, std::initializer_list<Target> more = {}) {
        QList<Target> targets{
            {B, "出入库表", column}, {B, "临时数据表", column}, {P, "临时数据表", column}};
        targets += QList<Target>(more);
        int result = 0;
        for (const Target &target : targets) {
            const int one = Limit({target});
            if (one > 0 && (result == 0 || one < result))
                result = one;
        }
        return result;
    };
    static const int code = limit("编码", {{B, "商品基本信息", "编码"}});
    static const int code2 = limit("编码2");
    static const int name = limit(
        "名称", {{B, "商品基本信息", "名称"}, {B, "商品库", "名称"}, {B, "商品单位", "商品名称"}});
    static const int category = limit("类型", {{B, "商品基本信息", "类型"}});
    static const int specification = limit("规格", {{B, "商品库", "规格"}});
    static const int batch = limit("批号", {{B, "商品库", "批号"}});
    static const int producer = limit("生产单位", {{B, "商品基本信息", "生产单位"}});
    static const int shelfLife = limit("保质期", {{B, "商品基本信息", "保质期"}});
    static const int size = limit("尺码", {{B, "商品库", "尺码"}});
    static const int colour = limit("颜色", {{B, "商品库", "颜色"}});
    static const int unit = limit("单位", {{B, "商品库", "单位"}, {B, "商品单位", "单位名称"}});
    static const int pieces = limit("件数");
    static const int remark = limit("备注");
    static const int warehouse = limit("仓库", {{B, "商品库", "仓库"}, {B, "常用对象", "名称"}});
    // One limit, taken from 附加1, serves all four extra fields.
    static const int extra = limit("附加1");
    QList<std::pair<TextField, QString>> texts{{{"编码", code}, line.code},
                                               {{"编码2", code2}, line.code2},
                                               {{"名称", name}, line.name},
                                               {{"类型", category}, line.category},
                                               {{"规格", specification}, line.specification},
                                               {{"批号", batch}, line.batch},
                                               {{"生产单位", producer}, line.producer},
                                               {{"保质期", shelfLife}, line.shelfLife},
                                               {{"尺码", size}, line.size},
                                               {{"颜色", colour}, line.colour},
                                               {{"单位", unit}, line.unit},
                                               {{"件数", pieces}, line.pieces},
                                               {{"备注", remark}, line.remark},
                                               {{"仓库", warehouse}, line.warehouse}};
    // The four extras keep their own labels in messages but share the 附加1 limit.
    static const char *const extras[] = {"附加1", "附加2", "附加3", "附加4"};
    for (int i = 0; i < 4; ++i)
        texts.append({{extras[i], extra}, line.extras[i]});
    return texts;
}

// Lines are numbered by position from 1, blank-named lines included, so a fault names the line's
// place in the whole list. Blank-named lines are otherwise skipped entirely.
void CheckLines(const QList<DocumentLine> &lines, QStringList *faults)
{
    double total = 0;
    bool amountsOk = true;
    int number = 0;
    for (const DocumentLine &line : lines) {
        ++number;
        if (line.name.trimmed().isEmpty())
            continue;
        // The line name is cut to 20 characters for the message prefix.
        const QString prefix = msg::LineFault(number, line.name.left(20), {});
        const bool quantityOk = InRange(line.quantity);
        const bool priceOk = InRange(line.price) && InRange(line.listPrice);
        // The amount is judged only when quantity and price are both in range, so a bad input is
        // reported once, not again through its amount.
        if (!quantityOk)
            faults->append(prefix + msg::kEnterValidQuantity);
        if (!priceOk)
            faults->append(prefix + msg::kEnterValidPrice);
        else if (quantityOk && !InRange(line.amount()))
            faults->append(prefix + msg::kAmountTooLarge);
        // amountsOk turns false once any named line has a bad quantity, price or amount, and then
        // the total is never judged. For example, two lines of 6e11 each pass alone, but their
        // total of 1.2e12 faults.
        amountsOk = amountsOk && quantityOk && priceOk && InRange(line.amount());
        total += line.amount();
        for (const auto &[field, text] : LineTexts(line))
            CheckLength(text, field, prefix, faults);
    }
    // The total fault carries no line prefix.
    if (amountsOk && !InRange(total))
        faults->append(msg::kAmountTooLarge);
}

// The discount is compared with the due only when the due is valid itself. The paid amount is only
// range-checked, never compared with the due.
void CheckSettlement(const Settlement &settlement, QStringList *faults)
{
    static const int method = Limit({{B, "出入库集", "结算方式"}, {B, "日常收支", "支付方式"}});
    static const int invoice = Limit({{B, "出入库集", "是否开票"}});
    static const int remark = Limit({{B, "出入库集", "备注"}, {B, "财务记录", "备注"}});
    if (!InRange(settlement.due))
        faults->append(msg::kEnterValidDue);
    if (!InRange(settlement.discount))
        faults->append(msg::kEnterValidDiscount);
    else if (InRange(settlement.due) && settlement.discount > settlement.due)
        faults->append(msg::kDiscountAboveDue);
    if (!InRange(settlement.paid))
        faults->append(msg::kEnterValidPaid);
    CheckLength(settlement.paymentMethod, {"结算方式", method}, {}, faults);
    CheckLength(settlement.invoiceKind, {"是否开票", invoice}, {}, faults);
    CheckLength(settlement.remark, {"备注", remark}, {}, faults);
}

} // namespace

// Without a named line, only kFillDocumentFirst comes back and no other check runs. A null
// settlement skips the settlement checks.
QStringList ValidateDocument(const DocumentType &type, const WorkingDocument &document,
                             const Settlement *settlement)
{
    const bool named =
        std::any_of(document.lines.begin(), document.lines.end(),
                    [](const DocumentLine &line) { return !line.name.trimmed().isEmpty(); });
    if (!named)
        return {msg::kFillDocumentFirst};
    QStringList faults;
    CheckHeader(type, document.header, &faults);
    CheckLines(document.lines, &faults);
    if (settlement)
        CheckSettlement(*settlement, &faults);
    return faults;
}

} // namespace fm
