#include "gridexport.h"

#include "messagebox.h"
#include "messages.h"
#include "recordmodel.h"
#include "sheetfile.h"

#include <QDesktopServices>
#include <QDir>
#include <QTemporaryFile>
#include <QUrl>

namespace fm::recview {

namespace {

QList<QVariantList> SheetRows(const RecordModel &model)
{
    QList<int> exported;
    QVariantList captions;
    for (int column = 0; column < model.columnCount(); ++column) {
        if (model.columns()[column].field.isEmpty())
            continue;
        exported.append(column);
        captions.append(model.headerData(column, Qt::Horizontal, Qt::DisplayRole));
    }
    QList<QVariantList> rows{captions};
    for (int row = 0; row < model.rowCount(); ++row) {
        QVariantList cells;
        for (const int column : std::as_const(exported))
            cells.append(model.value(row, column));
        rows.append(std::move(cells));
    }
    return rows;
}

// The path of the complete workbook, or empty when it could not be written.
QString WrittenWorkbook(const RecordModel &model, const QString &name)
{
    // Empty when the temporary folder does not exist; the workbook then has no place.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty())
        return {};
    QTemporaryFile file(QDir(folder).filePath(name + QString::fromUtf8("-XXXXXX.xlsx")));
    // The spreadsheet program opens the file after this call; it stays like an unsaved
    // workbook in the temporary folder.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const bool written = WriteWorkbook(file, SheetRows(model)) && file.flush();
    file.close();
    if (!written) {
        file.remove();
        return {};
    }
    return file.fileName();
}

} // namespace

void ExportGrid(const RecordModel &model, const QString &name, QWidget *owner)
{
    if (model.rowCount() == 0) {
        ShowInfo(owner, messages::kNothingToExport, messages::kHintCaption);
        return;
    }
    const QString path = WrittenWorkbook(model, name);
    if (path.isEmpty()) {
        ShowInfo(owner, messages::kSheetFillFailed, messages::kHintInfoCaption);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ShowInfo(owner, messages::kExcelNotInstalled, messages::kHintInfoCaption);
}

} // namespace fm::recview
