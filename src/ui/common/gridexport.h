#pragma once

#include <QString>

class QWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// Writes the field columns a grid shows, titles first, then its rows in the order shown, to
// a new .xlsx file. Numbers stay numbers; the row-number column is left out, as its numbers
// only count the rows as sorted on screen. False when the file could not be written completely (the
// cells written before stay in it).
bool WriteGridSpreadsheet(const DataGrid &grid, const QString &path);

// "导出Excel": with rows, asks for the file (owned by `parent`, ".xlsx" added when the name
// lacks it) and writes it; an empty grid and a failed write are told. False when nothing
// was written completely, including a cancelled file choice.
bool ExportGrid(Session &session, const DataGrid &grid, QWidget *parent);

} // namespace fm::ui
