#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace fm::printing {

// Reads the first worksheet of an .xls or .xlsx file as the texts a spreadsheet would display.
// The kind of file is told by its first bytes, not by its name. The range read runs from the top
// left cell to the last row and column holding a value; every row has columnCount() texts.
// Archive contents are untrusted: entries and the grid are size-bounded and no name from the
// file is used as a path.
class SpreadsheetReader
{
public:
    // Largest uncompressed archive entry read, in bytes.
    static constexpr qint64 kMaxEntryBytes = 64LL * 1024 * 1024;
    // Largest grid (rows times columns) accepted; about 100 MiB of empty texts.
    static constexpr qint64 kMaxCells = 4LL * 1024 * 1024;

    // False, with errorDetail() set and no rows, when the file is missing, not a workbook, damaged
    // or too large.
    bool open(const QString &path);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }
    // Rows and columns count from 0; row 0 names the columns. Outside the range: empty.
    QString cell(int row, int column) const;
    const QList<QStringList> &rows() const { return m_rows; }
    // Column whose row-0 text equals `name` after trimming blanks, or -1.
    int columnIndex(const QString &name) const;

    // Technical reason of the failure, for logs; the user sees the caller's message.
    QString errorDetail() const { return m_error; }

    // Displayed text of a number: whole numbers of up to 15 digits in full, never in exponent
    // form; other numbers with up to 15 significant digits.
    static QString numberText(double value);

private:
    struct Cell
    {
        int row;
        int column;
        QString text;
    };
    bool fail(const QString &detail);
    bool readXls(const QString &path);
    bool readXlsx(const QString &path);
    bool readSheetXml(const QByteArray &data, const QStringList &shared);
    bool setGrid(const QList<Cell> &cells);

    QList<QStringList> m_rows;
    int m_columns = 0;
    QString m_error;
};

} // namespace fm::printing
