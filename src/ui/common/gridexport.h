#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class QWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// Rows an export adds below the grid's rows (a totals row), made from the titles and the
// cells written.
using ClosingRows =
    std::function<QList<QVariantList>(const QStringList &titles, const QList<QVariantList> &rows)>;

// Writes the field columns a grid shows, titles first, then its rows in the order shown, to
// a new .xlsx file, then the closing rows when given. Numbers stay numbers; the row-number
// column is left out, as its numbers only count the rows as sorted on screen. False when the
// file could not be written completely (the cells written before stay in it).
bool WriteGridSpreadsheet(const DataGrid &grid, const QString &path,
                          const ClosingRows &closing = {});

// Asks for the .xlsx file to write (owned by `parent`; ".xlsx" added when the name lacks
// it, `suggestedName` offered first). Empty when cancelled.
QString AskSpreadsheetPath(QWidget *parent, const QString &suggestedName = {});

// Opens a written spreadsheet as the spreadsheet application would have shown it; when
// nothing can open it the operator learns where it is.
void ShowExportedFile(Session &session, const QString &path);

// "导出Excel": with rows, asks for the file (owned by `parent`, ".xlsx" added when the name
// lacks it; `suggestedName` is offered first) and writes it; an empty grid and a failed
// write are told. False when nothing was written completely, including a cancelled file
// choice.
bool ExportGrid(Session &session, const DataGrid &grid, QWidget *parent,
                const ClosingRows &closing = {}, const QString &suggestedName = {});

} // namespace fm::ui
