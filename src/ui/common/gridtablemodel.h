#pragma once

#include "core/db/rowset.h"
#include "core/layout/gridlayout.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>

#include <functional>

namespace fm::ui {

// The text colour of one row (its index in the rows as shown); an invalid colour keeps the
// view's own.
using RowForeground = std::function<QColor(const db::RowSet &rows, int row)>;
// The background of one cell (its row as shown, its column's field); an invalid colour keeps
// the view's own.
using CellBackground = std::function<QColor(const db::RowSet &rows, int row, const QString &field)>;

// The read-only table model of the shared grid: rows of a RowSet shown through a column
// layout. Row-number columns count the rows as shown; floating-point values are written
// with the number pattern of their column and lose trailing zeros.
class GridTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }

    void setRowSet(db::RowSet rows);
    const db::RowSet &rowSet() const { return m_rows; }
    QVariant value(int row, const QString &field) const;

    void setNumberPattern(const QString &pattern);
    void setColumnNumberPattern(const QString &field, const QString &pattern);
    // Overrides the alignment of a column's cells (numbers right, other values left).
    void setColumnAlignment(const QString &field, Qt::Alignment alignment);
    void setRowForeground(RowForeground foreground);
    void setCellBackground(CellBackground background);

    // Reorders the rows (stable; empty values first when ascending). Views keep their
    // current row on the same record.
    void sortRows(int column, Qt::SortOrder order);
    // The column whose title is drawn bold; -1 for none.
    void setBoldColumn(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void mapColumns();
    // A value of the RowSet; rows set by a caller may be shorter than the column list.
    QVariant cell(int row, int sourceColumn) const;
    QString displayText(int row, int column) const;

    QList<GridColumn> m_columns;
    QList<int> m_sourceColumn; // RowSet column of each grid column, -1 when absent
    db::RowSet m_rows;
    QString m_numberPattern;
    QHash<QString, QString> m_columnPatterns;
    QHash<QString, Qt::Alignment> m_columnAlignments;
    RowForeground m_foreground;
    CellBackground m_background;
    int m_boldColumn = -1;
};

} // namespace fm::ui
