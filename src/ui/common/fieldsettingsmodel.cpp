/*
 * Table model of the column settings window; it holds FieldSettingRow values and edits them in
 * place. flags decides which cells are editable or checkable, and setData refuses any cell that
 * flags does not allow. A row's shown value is a mark string that the check box sets or clears.
 * Rows whose shown value equals the hidden-attribute text display that text and get no check box.
 * setHidingForbidden locks and shades the alias and shown cells, and moveField reorders rows with
 * move notifications so attached views keep track.
 */
#include "fieldsettingsmodel.h"

#include "core/common/messages.h"

#include <QBrush>
#include <QColor>

namespace fm::ui {

namespace {

// Value stored in a row's shown field when its box is checked; unchecking stores an empty string.
const QString kShownMark = QStringLiteral("Y");
// Light grey background drawn on alias and shown cells while hiding is forbidden.
const QColor kLockedShade(0xd8, 0xd8, 0xd8);

} // namespace

void FieldSettingsModel::setRows(const QList<FieldSettingRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void FieldSettingsModel::setHidingForbidden(bool forbidden)
{
    m_hidingForbidden = forbidden;
    // Flags and background of the alias-to-shown block depend on the flag, so views are told to
    // refresh that block; with no rows there is no range to name.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, AliasColumn), index(rowCount() - 1, ShownColumn));
}

bool FieldSettingsModel::moveField(int from, int to)
{
    if (from < 0 || to < 0 || from >= rowCount() || to >= rowCount() || from == to)
        return false;
    // beginMoveRows names the row the moved one is inserted before.
    if (!beginMoveRows({}, from, from, {}, to > from ? to + 1 : to))
        return false;
    m_rows.move(from, to);
    endMoveRows();
    return true;
}

int FieldSettingsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FieldSettingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FieldSettingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const FieldSettingRow &row = m_rows[index.row()];
    const int column = index.column();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (column) {
        case NameColumn:
            return row.field;
        case AliasColumn:
            return row.alias;
        case ShownColumn:
            // A hidden-attribute row shows its marker text; other rows show no text because the
            // check box carries the state.
            return isHiddenAttribute(index.row()) ? row.shown : QString();
        default:
            // The default branch covers WidthColumn; the width is kept as text.
            return row.width;
        }
    }
    if (role == Qt::CheckStateRole && column == ShownColumn && !isHiddenAttribute(index.row()))
        return row.shown == kShownMark ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::BackgroundRole && m_hidingForbidden
        && (column == AliasColumn || column == ShownColumn))
        return QBrush(kLockedShade);
    if (role == Qt::TextAlignmentRole && column == ShownColumn)
        return int(Qt::AlignCenter);
    return {};
}

bool FieldSettingsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The same test as flags, so locked cells also reject edits that do not come through a view.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    FieldSettingRow &row = m_rows[index.row()];
    if (index.column() == ShownColumn && role == Qt::CheckStateRole)
        row.shown = value.toInt() == Qt::Checked ? kShownMark : QString();
    else if (index.column() == AliasColumn && role == Qt::EditRole)
        row.alias = value.toString();
    else if (index.column() == WidthColumn && role == Qt::EditRole)
        row.width = value.toString().trimmed();
    else
        return false;
    emit dataChanged(index, index);
    return true;
}

QVariant FieldSettingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return messages::kFieldSettingsNameHeader;
    case AliasColumn:
        return messages::kFieldSettingsAliasHeader;
    case ShownColumn:
        return messages::kFieldSettingsShownHeader;
    case WidthColumn:
        return messages::kFieldSettingsWidthHeader;
    default:
        return {};
    }
}

Qt::ItemFlags FieldSettingsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (index.column()) {
    case AliasColumn:
        return m_hidingForbidden ? flags : flags | Qt::ItemIsEditable;
    case ShownColumn:
        return m_hidingForbidden || isHiddenAttribute(index.row())
                   ? flags
                   : flags | Qt::ItemIsUserCheckable;
    case WidthColumn:
        return flags | Qt::ItemIsEditable;
    default:
        return flags;
    }
}

bool FieldSettingsModel::isHiddenAttribute(int row) const
{
    return m_rows[row].shown == messages::kFieldSettingsHiddenAttribute;
}

} // namespace fm::ui
