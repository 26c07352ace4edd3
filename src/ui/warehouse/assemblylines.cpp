/*
 * Keeps the rows of one disassembly grid, each an AssemblyLine plus what the goods search shows,
 * and serves them to the view by field name through the layout's column mapping. data() formats
 * every cell through text(), setData() parses an edit through write() and refreshes the whole row,
 * and flags() decides which cells take edits. fillFromGoods copies a chosen search row into a grid
 * row and setLines loads saved lines; lines() and the totals read back only rows that have a goods
 * name. setLines appends a blank row itself, while fillFromGoods and setData call keepEmptyRow, so
 * a blank row always follows the named ones.
 */
#include "assemblylines.h"

#include "assemblymessages.h"
#include "core/common/numberformat.h"
#include "core/common/textutil.h"
#include "core/documents/workingcopy.h"

namespace fm::ui {

namespace {

namespace text = assemblytext;

// Field names as the layout stores them; they must match the field column of kLineColumns.
const QString kName = QStringLiteral("名称");
const QString kPrice = QStringLiteral("单价");
const QString kQuantity = QStringLiteral("数量");
const QString kAmount = QStringLiteral("金额");
const QString kListPrice = QStringLiteral("原价");
const QString kShelfLife = QStringLiteral("保质期");
const QString kProductionDate = QStringLiteral("生产日期");
const QString kExpiryDate = QStringLiteral("有效日期");
const QString kDiscount = QStringLiteral("参与折扣");
const QString kPoints = QStringLiteral("参与积分");

// The text fields of a row; null for a field that is not one.
QString *TextMember(AssemblyRow &row, const QString &field)
{
    // Maps 13 text fields to their members, in the saved line or among the row's extras, with a
    // linear search over UTF-8 names.
    warehouse::AssemblyLine &line = row.line;
    const std::pair<const char *, QString *> members[] = {
        {"名称", &line.goods},     {"规格", &line.specification}, {"单位", &line.unit},
        {"批号", &line.batch},     {"尺码", &line.size},          {"颜色", &line.colour},
        {"备注", &line.remark},    {"仓库", &line.warehouse},     {"编码", &row.code},
        {"编码2", &row.code2},     {"类型", &row.category},       {"生产单位", &row.producer},
        {"保质期", &row.shelfLife}};
    // Each name appears once, so the first match is the only one.
    for (const auto &[name, member] : members)
        if (field == QString::fromUtf8(name))
            return member;
    return nullptr;
}

const QString *TextMember(const AssemblyRow &row, const QString &field)
{
    // Reuses the non-const lookup; the result is only read through, because the caller gets it as
    // const.
    return TextMember(const_cast<AssemblyRow &>(row), field);
}

QDateTime *DateMember(AssemblyRow &row, const QString &field)
{
    // Only the two date fields map here; write() handles them before any text field.
    if (field == kProductionDate)
        return &row.line.productionDate;
    if (field == kExpiryDate)
        return &row.line.expiryDate;
    return nullptr;
}

bool IsReadOnlyField(const QString &field)
{
    // Fields that are computed or filled from the search; they stay read-only even on a named row.
    static const QStringList fields{text::kRowNumber,       kAmount,   kListPrice,
                                    QStringLiteral("类型"), kDiscount, kPoints};
    return fields.contains(field);
}

bool IsKnownField(const QString &field)
{
    static const QStringList others{text::kRowNumber, kPrice,          kQuantity,
                                    kAmount,          kListPrice,      kDiscount,
                                    kPoints,          kProductionDate, kExpiryDate};
    // A temporary default row is used only to test whether TextMember knows the field; the pointer
    // is never kept, and fields it does not know are never editable in flags().
    return others.contains(field) || TextMember(AssemblyRow{}, field);
}

QString FlagText(const std::optional<bool> &flag)
{
    // An unknown flag, as on a line loaded from a document, shows blank.
    if (!flag)
        return {};
    return *flag ? text::kYes : text::kNo;
}

// A flag of the search rows: a boolean, a number, or a text the list shows (是/否) or the
// database keeps (True/False).
std::optional<bool> Flag(const QVariant &value)
{
    // A null value leaves the flag unknown rather than false.
    if (value.isNull())
        return std::nullopt;
    const QString shown = value.toString().trimmed();
    if (shown == text::kYes)
        return true;
    if (shown == text::kNo)
        return false;
    // Any text that reads as a number gives a flag: 0 means false, every other number true.
    if (const std::optional<double> number = NumberFromText(shown))
        return *number != 0;
    // Other texts fall to QVariant::toBool, which reads an empty text, "0" and "false" (any case)
    // as false and the rest as true.
    return value.toBool();
}

// A date typed or chosen: a date-time value as it is, a text as a day ("yyyy-MM-dd") or a
// stored time; the empty text clears the date. Nothing when the text is no date.
std::optional<QDateTime> DateFrom(const QVariant &value, const QDateTime &current)
{
    // A QDateTime from a choice item keeps its exact time.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString typed = value.toString().trimmed();
    // An empty text gives a null date, which clears the cell instead of being refused.
    if (typed.isEmpty())
        return QDateTime();
    // The day shown unchanged keeps the stored time, so the line still names its stock row.
    if (typed == DateText(current))
        return current;
    // A day typed in yyyy-MM-dd form becomes that day at 00:00 local time.
    const QDate day = QDate::fromString(typed, QStringLiteral("yyyy-MM-dd"));
    if (day.isValid())
        return day.startOfDay();
    // Otherwise the text is tried as a stored date-time; a text that is neither gives nullopt, so
    // write() refuses it.
    const QDateTime stored = StoredDate(typed);
    return stored.isValid() ? std::optional<QDateTime>(stored) : std::nullopt;
}

} // namespace

AssemblyLinesModel::AssemblyLinesModel(QString quantityFormat, QString moneyFormat, QObject *parent)
    : LayoutLinesModel(parent)
    , m_quantityFormat(std::move(quantityFormat))
    , m_moneyFormat(std::move(moneyFormat))
{}

void AssemblyLinesModel::setReadOnly(bool on)
{
    // A reset makes the views query flags again for every cell.
    beginResetModel();
    m_readOnly = on;
    endResetModel();
}

void AssemblyLinesModel::setLines(const QList<warehouse::AssemblyLine> &lines,
                                  const QString &warehouse)
{
    beginResetModel();
    m_rows.clear();
    for (const warehouse::AssemblyLine &line : lines) {
        AssemblyRow row;
        row.line = line;
        // A non-empty warehouse overrides every line's own; an empty one keeps each line's
        // warehouse.
        if (!warehouse.isEmpty())
            row.line.warehouse = warehouse;
        m_rows.append(row);
    }
    // Always ends with a blank row, also for an empty list, so the grid has a row to type in.
    m_rows.append(AssemblyRow{});
    endResetModel();
}

void AssemblyLinesModel::fillFromGoods(int row, const db::RowSet &goods, int index,
                                       const QString &warehouse)
{
    // An out-of-range grid row or search row is ignored without any change.
    if (row < 0 || row >= m_rows.size() || index < 0 || index >= goods.rows.size())
        return;
    const auto value = [&](const char *column) {
        return goods.value(index, QString::fromUtf8(column));
    };
    const auto textOf = [&](const char *column) { return value(column).toString(); };
    // A fresh row is built, so nothing of the row's earlier contents survives, including its
    // remark.
    AssemblyRow filled;
    warehouse::AssemblyLine &line = filled.line;
    line.goods = textOf("名称");
    line.specification = textOf("库存规格");
    // Quantity starts at one, and listPrice takes the same 采购价 as the price, so 原价 keeps it after
    // 单价 is edited.
    line.quantity = 1;
    line.unit = textOf("单位");
    line.warehouse = warehouse;
    line.price = value("采购价").toDouble();
    line.batch = textOf("批号");
    line.colour = textOf("颜色");
    line.size = textOf("尺码");
    // The search row's 库存日期 becomes the production date.
    line.productionDate = StoredDate(value("库存日期"));
    line.expiryDate = StoredDate(value("有效日期"));
    filled.code = textOf("编码");
    filled.code2 = textOf("条形码");
    filled.category = textOf("类型");
    filled.producer = textOf("生产单位");
    filled.shelfLife = textOf("保质期");
    filled.listPrice = line.price;
    filled.discount = Flag(value("参与折扣"));
    filled.points = Flag(value("参与积分"));
    // The row is refreshed across every column, and keepEmptyRow then appends a new blank row if
    // this was the blank last row.
    m_rows[row] = filled;
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    keepEmptyRow();
}

QList<warehouse::AssemblyLine> AssemblyLinesModel::lines() const
{
    QList<warehouse::AssemblyLine> lines;
    // Rows without a goods name, including the blank last one, are left out.
    for (const AssemblyRow &row : m_rows)
        if (!row.line.goods.isEmpty())
            lines.append(row.line);
    return lines;
}

double AssemblyLinesModel::totalQuantity() const
{
    double total = 0;
    for (const warehouse::AssemblyLine &line : lines())
        total += line.quantity;
    return total;
}

double AssemblyLinesModel::totalAmount() const
{
    double total = 0;
    // Sums quantity × price over the named rows without rounding, e.g. 2 at 3.5 and 1 at 4 give
    // 11; formatting is left to the caller.
    for (const warehouse::AssemblyLine &line : lines())
        total += line.quantity * line.price;
    return total;
}

bool AssemblyLinesModel::IsChoiceField(const QString &field)
{
    // These fields get the grid's drop-down editor; apart from 单位 and 仓库, choices() fills them
    // through StockAttributeChoices.
    static const QStringList fields{QStringLiteral("规格"), QStringLiteral("单位"),
                                    QStringLiteral("批号"), QStringLiteral("尺码"),
                                    QStringLiteral("颜色"), kExpiryDate,
                                    kProductionDate,        QStringLiteral("仓库")};
    return fields.contains(field);
}

bool AssemblyLinesModel::IsNumberField(const QString &field)
{
    // Fields whose editor takes only digits and points; 保质期 is stored as text but is still checked
    // as a number.
    return field == kPrice || field == kQuantity || field == kShelfLife;
}

QString AssemblyLinesModel::text(int row, const QString &field) const
{
    // The row number is not stored but comes from the row index, counting from 1: row index 0
    // shows 1.
    if (field == text::kRowNumber)
        return QString::number(row + 1);
    const AssemblyRow &shown = m_rows[row];
    // Text fields and dates show even on a row without a name.
    if (const QString *member = TextMember(shown, field))
        return *member;
    const warehouse::AssemblyLine &line = shown.line;
    if (field == kProductionDate)
        return DateText(line.productionDate);
    if (field == kExpiryDate)
        return DateText(line.expiryDate);
    // The empty row shows no figures.
    if (line.goods.isEmpty())
        return {};
    // Price, quantity and list price share the quantity format; only 金额 uses the money format,
    // e.g. a price of 2.5 and a quantity of 3 give 7.5 formatted as money.
    if (field == kPrice)
        return QuantityText(line.price, m_quantityFormat);
    if (field == kQuantity)
        return QuantityText(line.quantity, m_quantityFormat);
    if (field == kListPrice)
        return QuantityText(shown.listPrice, m_quantityFormat);
    if (field == kAmount)
        return QuantityText(line.price * line.quantity, m_moneyFormat);
    if (field == kDiscount)
        return FlagText(shown.discount);
    if (field == kPoints)
        return FlagText(shown.points);
    // Any other field, known or not, shows blank.
    return {};
}

QVariant AssemblyLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QString column = field(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Display and edit share the formatted text, so an editor opens on what the cell shows.
        return text(index.row(), column);
    case Qt::TextAlignmentRole:
        if (column == text::kRowNumber)
            return int(Qt::AlignCenter);
        // Every number column is right-aligned, both the editable ones and the computed 金额 and 原价.
        if (IsNumberField(column) || column == kAmount || column == kListPrice)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

bool AssemblyLinesModel::write(AssemblyRow &row, const QString &field, const QVariant &value)
{
    // Dates are handled first; a text that gives no date returns false and leaves the date as it
    // was.
    if (QDateTime *date = DateMember(row, field)) {
        const std::optional<QDateTime> written = DateFrom(value, *date);
        if (!written)
            return false;
        *date = *written;
        return true;
    }
    // Whitespace around the typed value is dropped before any parsing or storing.
    const QString typed = value.toString().trimmed();
    // A text NumberFromText cannot read returns false and the old number stays.
    if (field == kPrice || field == kQuantity) {
        const std::optional<double> number = NumberFromText(typed);
        if (!number)
            return false;
        (field == kPrice ? row.line.price : row.line.quantity) = *number;
        return true;
    }
    // 保质期 may be cleared, but any other text must read as a number; the text itself is stored, not
    // the number.
    if (field == kShelfLife && !typed.isEmpty() && !NumberFromText(typed))
        return false;
    // A field without a text member is refused.
    QString *member = TextMember(row, field);
    if (!member)
        return false;
    *member = typed;
    return true;
}

bool AssemblyLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Refuses any edit that flags() forbids, so read-only mode and the rule for unnamed rows also
    // hold for calls that do not come from the view.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // m_rows can be indexed directly, because flags() is editable only for a valid index inside
    // the rows.
    if (!write(m_rows[index.row()], field(index.column()), value))
        return false;
    // 金额 follows the price and the quantity.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    // Typing a name into the blank last row gives it a name, so a new blank row follows.
    keepEmptyRow();
    return true;
}

void AssemblyLinesModel::keepEmptyRow()
{
    // Nothing to do when the last row already has no name; an empty list still gets a blank row.
    if (!m_rows.isEmpty() && m_rows.last().line.goods.isEmpty())
        return;
    // The new row goes at the end, with its index equal to the old count.
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(AssemblyRow{});
    endInsertRows();
}

Qt::ItemFlags AssemblyLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // In read-only mode, and for an invalid or out-of-range index, a cell can be selected but
    // never edited.
    if (m_readOnly || !index.isValid() || index.row() >= m_rows.size())
        return flags;
    const QString column = field(index.column());
    const bool named = !m_rows[index.row()].line.goods.isEmpty();
    // On a row without a name only 名称 can be edited; once the row has a name, every known field
    // outside the read-only list can be edited.
    if ((column == kName || named) && IsKnownField(column) && !IsReadOnlyField(column))
        flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace fm::ui
