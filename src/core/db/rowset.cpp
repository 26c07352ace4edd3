/*
 * Looks up grid values by column name, finding the index by a linear case-insensitive scan.
 */
#include "rowset.h"

namespace fm::db {

int RowSet::columnIndex(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant RowSet::value(int row, const QString &column) const
{
    const int index = columnIndex(column);
    return index < 0 || row < 0 || row >= rows.size() ? QVariant() : rows[row][index];
}

} // namespace fm::db
