#pragma once

class QString;
class QWidget;

namespace fm::recview {

class RecordModel;

// "导出Excel文件": writes the captions of every column with a field (shown or hidden, in grid
// order) and then one row per result row to a new workbook in the temporary folder, and
// opens it with the desktop's spreadsheet program, unsaved for the operator to keep or
// drop. `name` starts the file name. An empty result is told and nothing is written; a
// workbook that cannot be written, or no program to open it, is told with the messages
// of the spreadsheet automation. Message boxes are owned by `owner`.
void ExportGrid(const RecordModel &model, const QString &name, QWidget *owner);

} // namespace fm::recview
