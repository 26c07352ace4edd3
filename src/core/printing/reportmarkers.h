#pragma once

#include "reportdata.h"

#include <QString>

namespace fm::printing {

// Where a text is being filled in: which d1 row (-1 outside the detail table, where column
// markers read the first row) and which page.
struct MarkerContext
{
    const ReportData &data;
    int row = -1;
    int page = 1;
    int pageCount = 1;
};

// Replaces the markers in `text`:
//   `name      the variable `name` (empty when the caller gave none), except the built-in
//              words PAGENUM (page number), PAGECOUNT (pages in all), Date (print date,
//              yyyy-MM-dd) and Time (print time, HH:mm:ss);
//   @name      the column `name` of d1 in the current row; @序号 without such a column is
//              the row number counted from 1.
// A name runs over letters, digits and '_', one that starts with an ASCII character only
// over ASCII ones ("第`PAGENUM页"); `{name} and @{name} delimit it explicitly. A
// doubled sign (`` or @@) is the sign itself, and a sign not followed by a name stays.
QString ExpandMarkers(const QString &text, const MarkerContext &context);

} // namespace fm::printing
