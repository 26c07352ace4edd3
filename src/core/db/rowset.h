#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

namespace fm::db {

// Rows of a select as column names and values, for lists shown in the shared grid. Apart
// from the statement runner, so that windows can take rows without running statements.
struct RowSet
{
    QStringList columns;
    QList<QVariantList> rows;

    // The index of a column, names compared case-insensitively; -1 when absent.
    int columnIndex(const QString &column) const;
    // Null for an unknown column or a row out of range.
    QVariant value(int row, const QString &column) const;
};

} // namespace fm::db
