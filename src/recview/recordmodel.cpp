/*
 * Holds a query's result for a record grid. ReadRows copies every row of an executed query with
 * its field names and a floating flag for each field. RecordModel maps each GridColumn to a result
 * field by name on setRows. It then serves cells through value and data, formatting date-times and
 * two-decimal numbers and numbering rows in the row-number column.
 */
#include "recordmodel.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace fm::recview {

namespace {

const QString kDateTimeFormat = QString::fromUtf8("yyyy-MM-dd HH:mm:ss");

// Tests the type of the value actually read, which ReadRows combines with the declared field type.
bool IsFloating(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

} // namespace

ResultRows ReadRows(QSqlQuery &query)
{
    ResultRows result;
    const QSqlRecord record = query.record();
    for (int field = 0; field < record.count(); ++field) {
        result.fields.append(record.fieldName(field));
        // SQLite declares "double precision" in a way its driver does not map to a number
        // type; the values themselves still arrive as doubles.
        result.floating.append(record.field(field).metaType().id() == QMetaType::Double);
    }
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int field = 0; field < record.count(); ++field) {
            row.append(query.value(field));
            // One double anywhere in a field marks the whole field floating, so every row of it is
            // aligned and formatted as a number.
            if (IsFloating(row.last()))
                result.floating[field] = true;
        }
        result.rows.append(std::move(row));
    }
    return result;
}

RecordModel::RecordModel(QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
    , m_fieldOfColumn(m_columns.size(), -1)
{}

void RecordModel::setRows(ResultRows rows)
{
    // Rows removed and inserted rather than a reset, so the widths the operator dragged
    // survive the next query.
    if (!m_result.rows.isEmpty()) {
        beginRemoveRows({}, 0, rowCount() - 1);
        m_result.rows.clear();
        endRemoveRows();
    }
    const auto count = int(rows.rows.size());
    if (count > 0)
        beginInsertRows({}, 0, count - 1);
    m_result = std::move(rows);
    for (int column = 0; column < m_columns.size(); ++column) {
        const QString &field = m_columns[column].field;
        // A column whose field the new result lacks maps to -1 and shows empty cells; the
        // row-number column, having no field, is always -1.
        m_fieldOfColumn[column] = field.isEmpty() ? -1 : int(m_result.fields.indexOf(field));
    }
    if (count > 0)
        endInsertRows();
}

QVariant RecordModel::value(int row, int column) const
{
    const int field = fieldIndex(column);
    if (field < 0)
        return {};
    // Row and column must lie within rowCount and columnCount; neither is checked here.
    const QVariant &value = m_result.rows[row][field];
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(kDateTimeFormat);
    return value;
}

int RecordModel::fieldIndex(int column) const
{
    return m_fieldOfColumn[column];
}

int RecordModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_result.rows.size());
}

int RecordModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const bool rowNumber = IsRowNumberColumn(m_columns[index.column()]);
    const int field = fieldIndex(index.column());
    const bool floating = field >= 0 && m_result.floating[field];
    if (role == Qt::TextAlignmentRole) {
        // The row number sits at the cell's top left, as the number is drawn there.
        if (rowNumber)
            return int(Qt::AlignLeft | Qt::AlignTop);
        return floating ? int(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    if (role != Qt::DisplayRole)
        return {};
    if (rowNumber)
        return QString::number(index.row() + 1);
    const QVariant cell = value(index.row(), index.column());
    if (floating && !cell.isNull())
        return QString::number(cell.toDouble(), 'f', 2);
    return cell.toString();
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const GridColumn &column = m_columns[section];
    // An empty caption falls back to the field name, and the export takes its captions from here
    // too.
    return column.caption.isEmpty() ? column.field : column.caption;
}

} // namespace fm::recview
