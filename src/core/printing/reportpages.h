#pragma once

#include "reporttemplate.h"

#include <QList>

namespace fm::printing {

// One printed page: the d1 rows it shows (the column titles are drawn only above rows) and
// whether the summary band follows them.
struct ReportPage
{
    int firstRow = 0;
    int rowCount = 0;
    bool summary = false;

    bool operator==(const ReportPage &) const = default;
};

// Splits `rowCount` d1 rows over pages. An empty data set still gets one blank row. Every
// page carries the page header and footer; the rows fill the height between them below the
// title row, at least one row per page however small the paper. The summary goes below the
// last row, or alone on one more page when it does not fit there (a summary of no height
// always fits). A template without
// columns has no table and prints one page.
QList<ReportPage> PaginateReport(const ReportTemplate &report, int rowCount);

// How many rows PaginateReport lays out for `rowCount` d1 rows.
inline int PrintedRowCount(int rowCount)
{
    return rowCount > 0 ? rowCount : 1;
}

} // namespace fm::printing
