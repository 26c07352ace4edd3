#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace fm::printing {

// The rows a report repeats its detail table over; every row holds one text per column, as
// the caller formatted it (a short row reads as empty cells).
struct ReportDataSet
{
    QStringList columns;
    QList<QStringList> rows;

    int columnIndex(const QString &name) const { return int(columns.indexOf(name)); }
};

// What a template is filled with: named variables (`name), the data set "d1" (@column), and
// the moment printed by `Date and `Time, taken from the caller's clock.
struct ReportData
{
    QHash<QString, QString> variables;
    ReportDataSet d1;
    QDateTime printTime;
    // Encoded images (PNG, JPEG, ...) by name. A band item whose whole text is the variable
    // marker of a name held here (`图表) shows the image, scaled into the item's box with
    // its proportions kept, instead of text.
    QHash<QString, QByteArray> pictures;
};

} // namespace fm::printing
