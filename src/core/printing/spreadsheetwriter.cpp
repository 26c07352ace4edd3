/*
 * Builds one worksheet through libxlsxwriter: open() creates the workbook, its worksheet and one
 * shared whole-number format; writeRow() puts each value at the row counter m_nextRow, choosing
 * boolean, number or string cell by the QVariant's type; close() calls workbook_close(), which is
 * when the file is actually written. m_error keeps only the first failure: once it is set,
 * writeRow() refuses every later row, while close() still saves what was written and then reports
 * false.
 */
#include "core/printing/spreadsheetwriter.h"

#include "core/common/numberformat.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <cmath>
#include <xlsxwriter.h>

namespace fm::printing {

namespace {

// Turns a library error code into readable text for errorDetail().
QString lxwText(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

} // namespace

// Unlike a normal close(), any save error is lost here because nobody reads m_error afterwards.
SpreadsheetWriter::~SpreadsheetWriter()
{
    if (m_workbook)
        close();
}

bool SpreadsheetWriter::open(const QString &path, const QString &sheetName, Existing existing)
{
    if (m_workbook)
        return fail(QStringLiteral("already open"));
    // Cleared only after the already-open check, so that failure leaves the earlier error in
    // place; a writer reopened after close() starts with no error and at row 0.
    m_error.clear();
    m_nextRow = 0;
    if (existing == Existing::Refuse && QFileInfo::exists(path))
        return fail(QStringLiteral("file exists: ") + path);
    // The library keeps the name and creates the file only in workbook_close().
    const QByteArray name = QFile::encodeName(path);
    // Zero-initialised options keep every library default.
    lxw_workbook_options options{};
    m_workbook = workbook_new_opt(name.constData(), &options);
    if (!m_workbook)
        return fail(QStringLiteral("cannot create workbook"));
    const QByteArray sheet = sheetName.toUtf8();
    // An empty name passes nullptr, so the library picks its default sheet name.
    m_sheet = workbook_add_worksheet(m_workbook, sheetName.isEmpty() ? nullptr : sheet.constData());
    m_wholeNumber = workbook_add_format(m_workbook);
    if (!m_sheet || !m_wholeNumber)
        return fail(QStringLiteral("cannot add worksheet"));
    // The one "0" format is shared by every column registered with setWholeNumberFormat().
    format_set_num_format(m_wholeNumber, "0");
    return true;
}

void SpreadsheetWriter::setColumnWidth(int column, double width)
{
    if (m_sheet && column >= 0 && column < LXW_COL_MAX)
        worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);
}

void SpreadsheetWriter::setWholeNumberFormat(int column)
{
    m_wholeNumberColumns.insert(column);
}

bool SpreadsheetWriter::writeHeader(const QStringList &names)
{
    // Names go through the same cell path as data, at the current row, so the header is only the
    // top row when it is written first.
    return writeRow(QVariantList(names.cbegin(), names.cend()));
}

bool SpreadsheetWriter::writeRow(const QVariantList &cells)
{
    if (!m_sheet || !m_error.isEmpty())
        return false;
    // A failing cell stops the row before m_nextRow grows, so rowsWritten() counts only complete
    // rows; cells already placed in that row stay in the file.
    for (int column = 0; column < cells.size(); ++column) {
        if (!writeCell(column, cells.at(column)))
            return false;
    }
    ++m_nextRow;
    return true;
}

bool SpreadsheetWriter::writeCell(int column, const QVariant &value)
{
    // Columns are checked here because writeRow() passes every index of the list, however long it
    // is.
    if (m_nextRow >= int(LXW_ROW_MAX) || column >= LXW_COL_MAX)
        return fail(QStringLiteral("cell outside the sheet"));
    const auto row = lxw_row_t(m_nextRow);
    const auto col = lxw_col_t(column);
    lxw_error error = LXW_NO_ERROR;
    // Tested before the type checks, so a null bool or number also leaves the cell empty.
    if (value.isNull() || !value.isValid()) {
        return true;
    } else if (value.typeId() == QMetaType::Bool) {
        error = worksheet_write_boolean(m_sheet, row, col, value.toBool(), nullptr);
    } else if (IsNumericValue(value) && std::isfinite(value.toDouble())) {
        lxw_format *format = m_wholeNumberColumns.contains(column) ? m_wholeNumber : nullptr;
        error = worksheet_write_number(m_sheet, row, col, value.toDouble(), format);
    } else {
        QString text;
        if (value.typeId() == QMetaType::QDateTime)
            text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else if (value.typeId() == QMetaType::QDate)
            text = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        else
            text = value.toString();
        // Empty text leaves the cell blank instead of storing an empty string.
        if (text.isEmpty())
            return true;
        error = worksheet_write_string(m_sheet, row, col, text.toUtf8().constData(), nullptr);
    }
    if (error != LXW_NO_ERROR)
        return fail(
            QStringLiteral("row %1 column %2: %3").arg(row + 1).arg(col + 1).arg(lxwText(error)));
    return true;
}

bool SpreadsheetWriter::close()
{
    if (!m_workbook)
        return false;
    // The handles are cleared because they are not used again after workbook_close().
    const lxw_error error = workbook_close(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    m_wholeNumber = nullptr;
    // A save error is recorded only when no write failed earlier, so the first cause is kept.
    if (error != LXW_NO_ERROR && m_error.isEmpty())
        m_error = lxwText(error);
    return m_error.isEmpty();
}

bool SpreadsheetWriter::fail(const QString &detail)
{
    if (m_error.isEmpty())
        m_error = detail;
    return false;
}

} // namespace fm::printing
