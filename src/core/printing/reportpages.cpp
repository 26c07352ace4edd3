/*
 * Splits the detail rows of a template into pages. The height between page header and footer, less
 * the title row, fixes the rows per page. The summary then goes after the last row or onto a page
 * of its own.
 */
#include "reportpages.h"

#include <cmath>

namespace fm::printing {

namespace {

// Allows for rounding in heights that add up exactly to the page.
constexpr double kToleranceMm = 0.01;

} // namespace

QList<ReportPage> PaginateReport(const ReportTemplate &report, int rowCount)
{
    const ReportDetail &detail = report.detail;
    const int rows = PrintedRowCount(rowCount);
    if (detail.columns.isEmpty())
        return {{0, rows, true}};
    const double body =
        report.paper.printableSize().height() - report.pageHeader.height - report.pageFooter.height;
    const double rowSpace = body - detail.titleHeight;
    // Example: an A4 portrait page with 10 mm margins, a header of 20 and a footer of 10 gives a
    // body of 247 and a row space of 240. Rows of 6 then give 40 per page, and the tolerance keeps
    // 240/6 from rounding down to 39.
    const int perPage =
        detail.rowHeight > 0
            ? std::max(1, int(std::floor((rowSpace + kToleranceMm) / detail.rowHeight)))
            : rows;

    QList<ReportPage> pages;
    for (int first = 0; first < rows; first += perPage)
        pages.append({first, std::min(perPage, rows - first), false});

    const double used = detail.titleHeight + pages.last().rowCount * detail.rowHeight;
    // With 40 rows on the last page the space left is 0, so any summary with height moves to an
    // extra page {rows, 0, true}.
    if (report.summary.height <= 0 || body - used + kToleranceMm >= report.summary.height)
        pages.last().summary = true;
    else
        pages.append({rows, 0, true});
    return pages;
}

} // namespace fm::printing
