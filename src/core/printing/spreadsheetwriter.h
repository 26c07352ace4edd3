#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace fm::printing {

// Writes one worksheet of a new .xlsx file. Cells are written row by row from the top; the file
// itself is produced by close(). After the first failed write nothing more is written, and close()
// still saves the cells written before it and returns false, so the caller can show its message
// and the user keeps the partial sheet.
class SpreadsheetWriter
{
public:
    enum class Existing { Overwrite, Refuse };

    SpreadsheetWriter() = default;
    // Saves what was written when close() was not called.
    ~SpreadsheetWriter();
    SpreadsheetWriter(const SpreadsheetWriter &) = delete;
    SpreadsheetWriter &operator=(const SpreadsheetWriter &) = delete;

    // False when the file exists and `existing` is Refuse, or the workbook cannot be set up.
    bool open(const QString &path, const QString &sheetName = {},
              Existing existing = Existing::Overwrite);

    // Width in the spreadsheet's character units; columns count from 0.
    void setColumnWidth(int column, double width);
    // Numbers in this column get the number format "0" (whole, no separators); other columns
    // keep the general format. Set before writing the rows.
    void setWholeNumberFormat(int column);

    bool writeHeader(const QStringList &names);
    // Strings stay text (leading zeros kept), numbers stay numbers, QDateTime becomes the text
    // "yyyy-MM-dd HH:mm:ss" and QDate "yyyy-MM-dd", a null or invalid QVariant leaves the cell
    // empty.
    bool writeRow(const QVariantList &cells);

    // Saves the file. False when any write failed or the file could not be written.
    bool close();

    int rowsWritten() const { return m_nextRow; }
    // Technical reason of the first failure, for logs; the user sees the caller's message.
    QString errorDetail() const { return m_error; }

private:
    bool fail(const QString &detail);
    bool writeCell(int column, const QVariant &value);

    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_wholeNumber = nullptr;
    QSet<int> m_wholeNumberColumns;
    int m_nextRow = 0;
    QString m_error;
};

} // namespace fm::printing
