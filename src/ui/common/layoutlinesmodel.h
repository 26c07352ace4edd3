#pragma once

#include "core/layout/gridlayout.h"

#include <QAbstractTableModel>

namespace fm::ui {

// The rows of an entry grid under the columns of its stored layout. The last row is always
// empty and takes the next entry; `Row{}` is such an empty row. Hidden columns stay
// addressable; the view hides them.
template<typename Row> class LayoutLinesModel : public QAbstractTableModel
{
public:
    explicit LayoutLinesModel(QObject *parent)
        : QAbstractTableModel(parent)
        , m_rows{Row{}}
    {}

    void setColumns(const QList<GridColumnDef> &columns)
    {
        beginResetModel();
        m_columns = columns;
        endResetModel();
    }
    const QList<GridColumnDef> &columns() const { return m_columns; }
    QString field(int column) const
    {
        return column >= 0 && column < m_columns.size() ? m_columns[column].field : QString();
    }
    // -1 when the layout lacks the field.
    int columnOf(const QString &field) const
    {
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_columns[i].field == field)
                return i;
        return -1;
    }

    const QList<Row> &rows() const { return m_rows; }
    // Back to one empty row.
    void clear()
    {
        beginResetModel();
        m_rows = {Row{}};
        endResetModel();
    }
    // Every row but the last (empty) one can go.
    void removeLine(int row)
    {
        if (row < 0 || row >= m_rows.size() - 1)
            return;
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        // The rows below moved up: their numbers change.
        emit dataChanged(index(row, 0), index(rowCount() - 1, columnCount() - 1));
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0
            || section >= m_columns.size())
            return {};
        const GridColumnDef &column = m_columns[section];
        return column.title.isEmpty() ? column.field : column.title;
    }

protected:
    QList<Row> m_rows;

private:
    QList<GridColumnDef> m_columns;
};

} // namespace fm::ui
