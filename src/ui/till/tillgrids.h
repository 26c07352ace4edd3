#pragma once

#include "core/db/rowset.h"
#include "core/layout/gridlayout.h"

namespace fm::till {
class TillSession;
}

namespace fm::ui {

class DataGrid;

// The designed columns of the lines grid (layout key 前台销售) and of the look-up results
// (智能检索); the stored layouts start from them.
QList<GridColumn> TillLinesDesign();
QList<GridColumn> TillResultsDesign();

// The sale's lines as the grid shows them: the discount column 折扣 computed by the
// session, the 参与折扣 and 参与积分 flags as "   是   " or blank, and each row's index in
// TillSession::lines() in a column of its own, so a sorted grid still names the right line.
db::RowSet TillLinesRows(const till::TillSession &till);

// `rows` with each row's index in a column of its own (see TillLinesRows).
db::RowSet IndexedRows(db::RowSet rows);

// The index the row shown at `shownRow` had before the grid sorted it; -1 for no row.
int SourceRow(const DataGrid &grid, int shownRow);

} // namespace fm::ui
