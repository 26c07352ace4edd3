/*
 * Exports a DataGrid to an xlsx file. ExportGrid refuses an empty grid and asks for a path,
 * forcing an .xlsx suffix. WriteGridSpreadsheet writes the visible columns in view order, then any
 * closing rows. Failures are reported through the session's prompter, and ShowExportedFile opens
 * the written file with the desktop's application or explains why it could not.
 */
#include "gridexport.h"

#include "core/common/messages.h"
#include "core/common/prompter.h"
#include "core/masterdata/messages.h"
#include "core/printing/spreadsheetwriter.h"
#include "core/startup/session.h"
#include "datagrid.h"
#include "desktopfiles.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>

namespace fm::ui {

namespace {

// A spreadsheet character is about seven pixels of the grid's default font.
constexpr double kPixelsPerCharacter = 7.0;

} // namespace

bool WriteGridSpreadsheet(const DataGrid &grid, const QString &path, const ClosingRows &closing)
{
    // Cells are read through the GridTableModel; a grid showing any other model gives false before
    // a file is opened.
    const auto *model = qobject_cast<const GridTableModel *>(grid.model());
    if (!model)
        return false;
    printing::SpreadsheetWriter writer;
    if (!writer.open(path))
        return false;
    QList<int> shown;
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column) {
        // Hidden columns and the row-number column are left out. shown maps each spreadsheet
        // column to its model column, and widths are converted; for example, a 140-pixel section
        // becomes 20 characters.
        if (grid.isColumnHidden(column) || IsRowNumberColumn(model->columns()[column]))
            continue;
        writer.setColumnWidth(int(shown.size()),
                              grid.horizontalHeader()->sectionSize(column) / kPixelsPerCharacter);
        shown.append(column);
        titles.append(model->columns()[column].title);
    }
    writer.writeHeader(titles);
    QList<QVariantList> written;
    for (int row = 0; row < model->rowCount(); ++row) {
        QVariantList cells;
        for (int column : std::as_const(shown)) {
            const GridColumn &design = model->columns()[column];
            cells.append(model->value(row, design.field));
        }
        writer.writeRow(cells);
        // Rows are kept only when a closing callback exists. It receives the titles and every
        // written row, and the rows it returns are appended after the data.
        if (closing)
            written.append(std::move(cells));
    }
    if (closing) {
        for (const QVariantList &cells : closing(titles, written))
            writer.writeRow(cells);
    }
    // The result of close is returned, so a failure while finishing the file counts as a failed
    // export.
    return writer.close();
}

QString AskSpreadsheetPath(QWidget *parent, const QString &suggestedName)
{
    QString path = QFileDialog::getSaveFileName(parent, messages::kExportCaption, suggestedName,
                                                messages::kExportFilter);
    // An empty path means the dialog was cancelled. Examples: "report" becomes "report.xlsx",
    // "report.XLSX" is kept, and "report.csv" becomes "report.csv.xlsx".
    if (!path.isEmpty()
        && QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".xlsx");
    return path;
}

void ShowExportedFile(Session &session, const QString &path)
{
    if (!OpenWithDesktop(path))
        session.prompter->info(masterdata::messages::ExportedNotOpened(path),
                               messages::kHintCaption);
}

bool ExportGrid(Session &session, const DataGrid &grid, QWidget *parent, const ClosingRows &closing,
                const QString &suggestedName)
{
    // An empty grid gets a hint instead of a save dialog.
    if (grid.recordCount() == 0) {
        session.prompter->info(messages::kNothingToExport, messages::kHintCaption);
        return false;
    }
    const QString path = AskSpreadsheetPath(parent, suggestedName);
    if (path.isEmpty())
        return false;
    if (WriteGridSpreadsheet(grid, path, closing))
        return true;
    session.prompter->info(messages::ExportFailed(QFileInfo(path).fileName()),
                           messages::kSystemPromptCaption);
    return false;
}

} // namespace fm::ui
