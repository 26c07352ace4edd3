#pragma once

#include "columnlayout.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

namespace fm::recview {

// The rows of a select, read to the end.
struct ResultRows
{
    QStringList fields;
    QList<bool> floating; // per field: shown with two decimals
    QList<QVariantList> rows;
};

// Every row the executed `query` has left, with its field names.
ResultRows ReadRows(QSqlQuery &query);

// The result of the last query through the grid's columns, read-only. No Q_OBJECT: the
// library registers no meta-objects, so nothing of it stays known to Qt after unloading.
class RecordModel : public QAbstractTableModel
{
public:
    RecordModel(QList<GridColumn> columns, QObject *parent);

    // Replaces the rows; the columns and their widths stay.
    void setRows(ResultRows rows);

    const QList<GridColumn> &columns() const { return m_columns; }
    // A cell's value as it leaves the grid: numbers stay numbers, date-times become the text
    // "yyyy-MM-dd HH:mm:ss", a field the result lacks is null.
    QVariant value(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int fieldIndex(int column) const;

    QList<GridColumn> m_columns;
    ResultRows m_result;
    QList<int> m_fieldOfColumn; // index into m_result.fields, -1 when missing
};

} // namespace fm::recview
