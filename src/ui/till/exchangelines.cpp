/*
 * Backs the exchange grid with ExchangeRow values addressed by field name. text reads a row's
 * field as a string; data shows it with stored True/False words replaced and read-only columns
 * shaded. setData checks flags before write parses and stores the trimmed value. Plain text fields
 * map to ExchangeLine members through a table of member pointers, while row number, points, open
 * units, quantity and production date have their own code. addGift fills the trailing empty row
 * and appends a new one, and flags lets a row be edited only once its name is set.
 */
#include "exchangelines.h"

#include "core/common/numberformat.h"
#include "memberwindowtexts.h"

#include <QColor>
#include <QHash>

namespace fm::ui {

namespace {

// These spellings must match the grid's and the stored layout's field names, because every lookup
// here compares these strings.
const QString kRowNumber = QStringLiteral("序号");
const QString kName = QStringLiteral("名称");
const QString kPoints = QStringLiteral("积分");
const QString kOpen = QStringLiteral("剩余数量");
const QString kQuantity = QStringLiteral("兑换数量");
const QString kProductionDate = QStringLiteral("生产日期");
const QString kShelfLife = QStringLiteral("保质期");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

using TextMember = QString till::ExchangeLine::*;

// The columns kept as plain text on the line; nullptr for any other.
TextMember TextField(const QString &field)
{
    // Built once on first use; an unknown field yields nullptr, which callers read as "not a plain
    // text field".
    static const QHash<QString, TextMember> members{
        {kName, &till::ExchangeLine::name},
        {QStringLiteral("规格"), &till::ExchangeLine::specification},
        {QStringLiteral("批号"), &till::ExchangeLine::batch},
        {QStringLiteral("尺码"), &till::ExchangeLine::size},
        {QStringLiteral("颜色"), &till::ExchangeLine::colour},
        {QStringLiteral("类型"), &till::ExchangeLine::category},
        {QStringLiteral("生产单位"), &till::ExchangeLine::producer},
        {kShelfLife, &till::ExchangeLine::shelfLife},
        {QStringLiteral("件数"), &till::ExchangeLine::pieces},
        {QStringLiteral("单位"), &till::ExchangeLine::unit},
        {QStringLiteral("仓库"), &till::ExchangeLine::warehouse},
    };
    return members.value(field, nullptr);
}

bool IsKnownField(const QString &field)
{
    // A field counts as known only if text can show it; any other field in a stored layout is
    // treated as read-only.
    return TextField(field) || field == kRowNumber || field == kPoints || field == kOpen
           || field == kQuantity || field == kProductionDate;
}

// Flags of other grids keep their stored words; the operator reads 是 and 否.
QString Shown(const QString &text)
{
    // Only the exact words True and False are replaced, and only for display; the edit role keeps
    // the stored word.
    if (text == QStringLiteral("True"))
        return membertext::kTrue;
    if (text == QStringLiteral("False"))
        return membertext::kFalse;
    return text;
}

} // namespace

ExchangeLinesModel::ExchangeLinesModel(QString quantityFormat, QObject *parent)
    : LayoutLinesModel(parent)
    , m_quantityFormat(std::move(quantityFormat))
{}

int ExchangeLinesModel::addGift(const till::Gift &gift, const QString &specification,
                                const QString &warehouse)
{
    // The trailing empty row is the one filled: with rows [A, empty], row is 1 and the new empty
    // row becomes row 2.
    const int row = int(m_rows.size()) - 1;
    ExchangeRow filled;
    filled.line.name = gift.name;
    filled.line.specification = specification;
    filled.line.points = gift.points;
    filled.line.unit = gift.unit;
    // A gift starts at one unit; the operator changes the quantity afterwards.
    filled.line.quantity = 1;
    filled.line.warehouse = warehouse;
    filled.open = gift.open;
    m_rows[row] = filled;
    // Signals the whole replaced row before the insert, so views redraw every column of it.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    // The begin/end pair around the append lets attached views add the new empty row.
    beginInsertRows({}, row + 1, row + 1);
    m_rows.append(ExchangeRow{});
    endInsertRows();
    return row;
}

QList<till::ExchangeLine> ExchangeLinesModel::lines() const
{
    QList<till::ExchangeLine> lines;
    // Rows without a name, such as the trailing empty row, are skipped.
    for (const ExchangeRow &row : m_rows)
        if (!row.line.name.isEmpty())
            lines.append(row.line);
    return lines;
}

double ExchangeLinesModel::totalQuantity() const
{
    double total = 0;
    for (const ExchangeRow &row : m_rows)
        total += row.line.quantity;
    return total;
}

double ExchangeLinesModel::totalPoints() const
{
    double total = 0;
    // For example, 2 units at 50 points plus 1 unit at 30 points gives 130.
    for (const ExchangeRow &row : m_rows)
        total += row.line.quantity * row.line.points;
    return total;
}

bool ExchangeLinesModel::IsChoiceField(const QString &field)
{
    // These fields are edited through the delegate's drop-down of stock-row values.
    static const QStringList fields{QStringLiteral("规格"), QStringLiteral("批号"),
                                    QStringLiteral("尺码"), QStringLiteral("颜色"),
                                    kProductionDate,        QStringLiteral("仓库")};
    return fields.contains(field);
}

bool ExchangeLinesModel::IsReadOnlyField(const QString &field)
{
    static const QStringList fields{kRowNumber, QStringLiteral("类型"), QStringLiteral("单位"),
                                    kPoints, kOpen};
    // Unknown fields are read-only, so a stray layout column can never be written.
    return fields.contains(field) || !IsKnownField(field);
}

QString ExchangeLinesModel::text(int row, const QString &field) const
{
    // Row numbers are one-based and are shown even on the empty row.
    if (field == kRowNumber)
        return QString::number(row + 1);
    const ExchangeRow &shown = m_rows[row];
    const till::ExchangeLine &line = shown.line;
    // Text members, the name included, show even on the empty row, where they are blank.
    if (TextMember member = TextField(field))
        return line.*member;
    if (field == kProductionDate)
        return line.productionDate.isValid() ? line.productionDate.date().toString(kDateFormat)
                                             : QString();
    // The empty row shows no figures.
    if (line.name.isEmpty())
        return {};
    if (field == kPoints)
        return QuantityText(line.points, m_quantityFormat);
    if (field == kOpen)
        return QuantityText(shown.open, m_quantityFormat);
    if (field == kQuantity)
        return QuantityText(line.quantity, m_quantityFormat);
    return {};
}

QVariant ExchangeLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QString column = field(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return Shown(text(index.row(), column));
    case Qt::EditRole:
        return text(index.row(), column);
    case Qt::BackgroundRole:
        // Read-only columns are shaded light grey; every other column keeps the view's default
        // background.
        if (IsReadOnlyField(column))
            return QColor(Qt::lightGray);
        return {};
    default:
        return {};
    }
}

bool ExchangeLinesModel::write(ExchangeRow &row, const QString &field, const QString &text)
{
    till::ExchangeLine &line = row.line;
    const QString value = text.trimmed();
    if (field == kQuantity) {
        const std::optional<double> quantity = NumberFromText(value);
        // Text that does not parse, or a negative value, is refused and the old quantity stays;
        // zero is accepted.
        if (!quantity || *quantity < 0)
            return false;
        line.quantity = *quantity;
        return true;
    }
    if (field == kProductionDate) {
        // Only the first ten characters are parsed, so text carrying a time after the yyyy-MM-dd
        // part still passes, with the time dropped.
        const QDate day = QDate::fromString(value.left(10), kDateFormat);
        if (!value.isEmpty() && !day.isValid())
            return false;
        // Empty text clears the date; otherwise it is stored at the start of that day.
        line.productionDate = value.isEmpty() ? QDateTime() : day.startOfDay();
        return true;
    }
    // A non-empty shelf life must parse as a whole int; it then falls through and is stored as
    // text like the other text fields.
    if (field == kShelfLife && !value.isEmpty()) {
        bool whole = false;
        value.toInt(&whole);
        if (!whole)
            return false;
    }
    TextMember member = TextField(field);
    // The name is never written here, because the grid fills it only from the gift list.
    if (!member || field == kName)
        return false;
    line.*member = value;
    return true;
}

bool ExchangeLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Checking flags first means read-only columns, the name column and the empty row refuse any
    // write.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (!write(m_rows[index.row()], field(index.column()), value.toString()))
        return false;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ExchangeLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!index.isValid() || index.row() >= m_rows.size())
        return flags;
    const QString column = field(index.column());
    // A cell is editable only in a named row, outside the name column, and in a field that is not
    // read-only.
    if (!m_rows[index.row()].line.name.isEmpty() && column != kName && !IsReadOnlyField(column))
        flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace fm::ui
