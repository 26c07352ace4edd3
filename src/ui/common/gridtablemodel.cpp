/*
 * Backs a read-only Qt table with a RowSet seen through a list of grid columns. setColumns and
 * setRowSet both reset the model and rebuild m_sourceColumn, the map from each shown column to its
 * RowSet column. cell, displayText, data and sortRows all read values through that map, so a
 * row-number column or a field the RowSet lacks maps to -1 and reads as an empty value. The
 * formatting setters only store their setting and repaint all cells, because display text is
 * worked out again on every data call. sortRows reorders the stored rows themselves and moves
 * persistent indexes with them.
 */
#include "gridtablemodel.h"

#include "core/common/numberformat.h"

#include <QCollator>
#include <QDateTime>
#include <QFont>

#include <algorithm>
#include <numeric>

namespace fm::ui {

namespace {

// Only double and float variants count as fractions; integers and numeric strings keep their own
// text in displayText.
bool IsFraction(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Invalid and null variants are both treated as empty: displayText shows them blank and
// CompareValues ranks them below every other value.
bool IsEmptyValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// Texts that read as numbers (quantities typed into string grids) compare as numbers, so
// "9" comes before "10"; other texts compare in Chinese collation order (by pinyin).
int CompareValues(const QVariant &a, const QVariant &b, const QCollator &collator)
{
    // Empty values rank lowest. With only a empty, int(false) - int(true) gives -1. Two empties
    // give 0, so the stable sort keeps their order.
    if (IsEmptyValue(a) || IsEmptyValue(b))
        return int(!IsEmptyValue(a)) - int(!IsEmptyValue(b));
    bool aNumber = IsNumericValue(a);
    bool bNumber = IsNumericValue(b);
    double x = 0;
    double y = 0;
    if (aNumber && bNumber) {
        x = a.toDouble();
        y = b.toDouble();
    } else {
        x = a.toString().toDouble(&aNumber);
        y = b.toString().toDouble(&bNumber);
    }
    if (aNumber && bNumber)
        return x < y ? -1 : (y < x ? 1 : 0);
    // Two date-times compare as instants. Any other mix, such as a date-time against text, goes to
    // the collator on the string forms.
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const QDateTime p = a.toDateTime();
        const QDateTime q = b.toDateTime();
        return p < q ? -1 : (q < p ? 1 : 0);
    }
    // The collator comes from sortRows and is set to the Chinese locale there.
    return collator.compare(a.toString(), b.toString());
}

// Date-time values at midnight are dates: they show without the time.
QString DateTimeText(const QDateTime &value)
{
    // A value at exactly 00:00:00 shows the date alone; any other time also shows hours, minutes
    // and seconds.
    return value.time() == QTime(0, 0) ? value.toString(QStringLiteral("yyyy-MM-dd"))
                                       : value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

void GridTableModel::setColumns(const QList<GridColumn> &columns)
{
    // The bold column is dropped because its index may point at a different column now. mapColumns
    // runs before endResetModel so that views re-querying afterwards see a map matching the new
    // columns.
    beginResetModel();
    m_columns = columns;
    m_boldColumn = -1;
    mapColumns();
    endResetModel();
}

void GridTableModel::setRowSet(db::RowSet rows)
{
    // Changing either the rows or the columns invalidates the column map, so both setters rebuild
    // it.
    beginResetModel();
    m_rows = std::move(rows);
    m_boldColumn = -1;
    mapColumns();
    endResetModel();
}

QVariant GridTableModel::value(int row, const QString &field) const
{
    // Reads the field by name straight from the RowSet, whether or not a column shows it. The row
    // is the row as currently sorted.
    return m_rows.value(row, field);
}

void GridTableModel::setNumberPattern(const QString &pattern)
{
    // The pattern is read on each DisplayRole request, so signalling the whole range is enough to
    // repaint. An empty model signals nothing, because index(0, 0) would be invalid.
    m_numberPattern = pattern;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridTableModel::setColumnNumberPattern(const QString &field, const QString &pattern)
{
    // A field's own pattern wins over the common one in displayText. Setting a field again
    // replaces its earlier pattern.
    m_columnPatterns.insert(field, pattern);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridTableModel::setColumnAlignment(const QString &field, Qt::Alignment alignment)
{
    // data adds AlignVCenter to this alignment. Row-number columns ignore it and stay centred.
    m_columnAlignments.insert(field, alignment);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridTableModel::setRowForeground(RowForeground foreground)
{
    // The callback runs on every ForegroundRole request, with the row as shown after any sort. An
    // empty function leaves the role unanswered.
    m_foreground = std::move(foreground);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridTableModel::setCellBackground(CellBackground background)
{
    m_background = std::move(background);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridTableModel::sortRows(int column, Qt::SortOrder order)
{
    // Row-number columns and fields the RowSet lacks map to -1, so sorting by them does nothing.
    if (column < 0 || column >= m_columns.size() || m_sourceColumn[column] < 0)
        return;
    const int source = m_sourceColumn[column];
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    // Sorting row numbers rather than the rows leaves m_rows untouched while comparing. The stable
    // sort keeps tied rows in their previous order. Descending flips the test instead of reversing
    // the result, so ties keep their order and empty values go last.
    QList<int> permutation(m_rows.rows.size());
    std::iota(permutation.begin(), permutation.end(), 0);
    std::stable_sort(permutation.begin(), permutation.end(), [&](int a, int b) {
        const int result = CompareValues(cell(a, source), cell(b, source), collator);
        return order == Qt::AscendingOrder ? result < 0 : result > 0;
    });

    // Views must be told before the rows move so they can prepare their persistent indexes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<QVariantList> sorted;
    // newRowOf inverts the permutation. With permutation [2,0,1], new row 0 is old row 2, and
    // newRowOf becomes [1,2,0], so old row 0 now sits at row 1.
    QList<int> newRowOf(permutation.size());
    for (int i = 0; i < permutation.size(); ++i) {
        sorted.append(m_rows.rows[permutation[i]]);
        newRowOf[permutation[i]] = i;
    }
    m_rows.rows = sorted;
    // The row count is unchanged, so every remapped index stays in range. This is what keeps a
    // view's current row on the same record.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex &index : before)
        after.append(this->index(newRowOf[index.row()], index.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GridTableModel::setBoldColumn(int column)
{
    // Both the old and new sections are refreshed so the old title loses its bold font. A value of
    // -1 on either side skips that signal.
    const int previous = m_boldColumn;
    m_boldColumn = column;
    if (previous >= 0)
        emit headerDataChanged(Qt::Horizontal, previous, previous);
    if (column >= 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

int GridTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.rows.size());
}

int GridTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (role == Qt::DisplayRole)
        return displayText(index.row(), column);
    if (role == Qt::ForegroundRole && m_foreground) {
        const QColor colour = m_foreground(m_rows, index.row());
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    if (role == Qt::BackgroundRole && m_background) {
        const QColor colour = m_background(m_rows, index.row(), m_columns[column].field);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    // Alignment is chosen in this order: row-number columns are centred, then a field's own
    // alignment applies, then numeric cells go right. Anything else returns nothing and keeps the
    // view's default.
    if (role == Qt::TextAlignmentRole) {
        if (IsRowNumberColumn(m_columns[column]))
            return int(Qt::AlignCenter);
        const auto own = m_columnAlignments.constFind(m_columns[column].field);
        if (own != m_columnAlignments.constEnd())
            return int(*own | Qt::AlignVCenter);
        // The check is per cell, so a numeric value inside a text column still aligns right.
        if (IsNumericValue(cell(index.row(), m_sourceColumn[column])))
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    if (role == Qt::FontRole && section == m_boldColumn) {
        // A default font with only bold set is returned for the chosen column's title.
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex &index) const
{
    // Cells are selectable but carry no editable flag, which keeps the model read-only.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void GridTableModel::mapColumns()
{
    // The map gets exactly one entry per column, so it can be indexed by any valid column number.
    m_sourceColumn.clear();
    for (const GridColumn &column : std::as_const(m_columns)) {
        m_sourceColumn.append(IsRowNumberColumn(column) ? -1 : m_rows.columnIndex(column.field));
    }
}

QVariant GridTableModel::cell(int row, int sourceColumn) const
{
    // row must be in range, as it is not checked. A source column past the end of a short row
    // gives an empty value.
    const QVariantList &values = m_rows.rows[row];
    return sourceColumn >= 0 && sourceColumn < values.size() ? values[sourceColumn] : QVariant();
}

QString GridTableModel::displayText(int row, int column) const
{
    if (IsRowNumberColumn(m_columns[column]))
        return QString::number(row + 1);
    const QVariant value = cell(row, m_sourceColumn[column]);
    if (IsEmptyValue(value))
        return {};
    if (IsFraction(value)) {
        // For fractions, the column's field pattern is used if one is set, otherwise the common
        // pattern, and the formatted text then goes through TrimZeros. Integers and text fall to
        // toString below.
        const QString pattern = m_columnPatterns.value(m_columns[column].field, m_numberPattern);
        return TrimZeros(FormatNumber(value.toDouble(), pattern));
    }
    if (value.typeId() == QMetaType::QDateTime)
        return DateTimeText(value.toDateTime());
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString();
}

} // namespace fm::ui
