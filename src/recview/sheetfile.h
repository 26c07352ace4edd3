#pragma once

#include <QList>
#include <QVariantList>

class QIODevice;

namespace fm::recview {

// Writes `rows` (the first is sheet row 1) as the only worksheet of a new .xlsx workbook to
// `device`. Numbers become number cells, every other value a text cell, a null value an
// empty cell. The library links Qt only, so the workbook is an uncompressed zip archive of
// the few parts a spreadsheet program needs. False when the device refused a write.
bool WriteWorkbook(QIODevice &device, const QList<QVariantList> &rows);

} // namespace fm::recview
