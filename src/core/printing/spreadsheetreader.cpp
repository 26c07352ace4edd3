/*
 * Reads the first sheet of a workbook into a table of cell texts. Zipped XML workbooks go through
 * libzip and QXmlStreamReader; compound-document workbooks go through FreeXL. open() resets the
 * reader and uses the file's first bytes to pick the format. Both readers collect only non-empty
 * cells as (row, column, text) entries, which setGrid turns into rows of equal length. Any failure
 * goes through fail(), which empties the table and keeps an error text, so cell() and
 * columnIndex() see an empty sheet after a failed open.
 */
#include "core/printing/spreadsheetreader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <freexl.h>
#include <memory>
#include <optional>
#include <zip.h>

namespace fm::printing {

namespace {

// Sheet limits of the spreadsheet format; cell addresses beyond them mean a damaged file.
constexpr int kMaxRows = 1048576;
// These bounds also keep parseReference and readSheetXml from building row or column numbers that
// overflow an int.
constexpr int kMaxColumns = 16384;

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kCompoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
// This is the namespace of the id attribute on <sheet>. The attribute is looked up by namespace,
// whatever prefix the file uses.
const QString kRelationshipNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

struct ZipCloser
{
    // zip_discard closes the archive without writing anything back to it.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// Empty optional when the entry is missing; error text set when it is damaged or too large.
std::optional<QByteArray> readEntry(zip_t *archive, const QString &name, QString *error)
{
    const QByteArray entryName = name.toUtf8();
    const zip_int64_t index = zip_name_locate(archive, entryName.constData(), 0);
    // A missing entry leaves `error` untouched, which lets readXlsx tell an absent part from a
    // damaged one.
    if (index < 0)
        return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // An entry whose size is not recorded, or is larger than kMaxEntryBytes, is refused before any
    // buffer is allocated.
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > zip_uint64_t(SpreadsheetReader::kMaxEntryBytes)) {
        *error = QStringLiteral("entry too large or unreadable: ") + name;
        return std::nullopt;
    }
    zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!file) {
        *error = QStringLiteral("cannot open entry: ") + name;
        return std::nullopt;
    }
    // The stated size is not trusted: one byte more is asked for to notice a longer stream.
    QByteArray data(qsizetype(stat.size) + 1, Qt::Uninitialized);
    qsizetype total = 0;
    zip_int64_t got = 0;
    // The loop ends when the buffer is full, at end of stream (zip_fread gives 0) or on a read
    // error (negative).
    while (total < data.size()
           && (got = zip_fread(file, data.data() + total, zip_uint64_t(data.size() - total))) > 0)
        total += qsizetype(got);
    zip_fclose(file);
    // Example: a stated size of 100 gives a 101-byte buffer. Reading 101 bytes fails here, and so
    // does reading only 90; only exactly 100 is accepted.
    if (got < 0 || total != qsizetype(stat.size)) {
        *error = QStringLiteral("damaged entry: ") + name;
        return std::nullopt;
    }
    data.truncate(total);
    return data;
}

// Text of a rich-text element (<si> or <is>) up to its end, without phonetic runs.
QString readRichText(QXmlStreamReader &xml)
{
    QString text;
    // The end tag is matched by the start tag's own name, so the same function serves <si> and
    // <is>.
    const QString end = xml.name().toString();
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isEndElement() && xml.name() == end)
            break;
        if (!xml.isStartElement())
            continue;
        // Phonetic runs are skipped whole, so any <t> inside them is not added. Every other <t>,
        // including those inside formatting runs, is appended in order.
        if (xml.name() == u"rPh")
            xml.skipCurrentElement();
        else if (xml.name() == u"t")
            text += xml.readElementText();
    }
    return text;
}

QString firstSheetRelationship(const QByteArray &workbook)
{
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        // The first <sheet> in the workbook's listing order is taken; which sheet was active plays
        // no part.
        if (xml.isStartElement() && xml.name() == u"sheet")
            return xml.attributes().value(kRelationshipNs, QLatin1String("id")).toString();
    }
    return {};
}

QString relationshipTarget(const QByteArray &rels, const QString &id)
{
    QXmlStreamReader xml(rels);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship"
            && xml.attributes().value(QLatin1String("Id")) == id)
            return xml.attributes().value(QLatin1String("Target")).toString();
    }
    return {};
}

// Archive entry name of a relationship target; targets are relative to "xl/" unless absolute.
QString entryOf(const QString &target)
{
    // Example: "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
    // "/xl/worksheets/sheet1.xml" only loses its leading slash.
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

bool readSharedStrings(const QByteArray &data, QStringList *strings)
{
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        // Strings are appended in document order, so a string's position in the list is the index
        // a cell of type "s" refers to.
        if (xml.isStartElement() && xml.name() == u"si")
            strings->append(readRichText(xml));
    }
    return !xml.hasError();
}

// "AB12" to a 0-based row and column; false on anything else or outside the sheet.
bool parseReference(QStringView ref, int *row, int *column)
{
    int col = 0;
    qsizetype i = 0;
    // Letters are base-26 digits with A as 1. Example: "AB12" gives 1*26+2 = 28, so column 27 and
    // row 11 after the 0-based shift. The loop stops once col passes kMaxColumns, so a long run of
    // letters cannot overflow.
    for (; i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z' && col <= kMaxColumns; ++i)
        col = col * 26 + (ref[i].unicode() - u'A' + 1);
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    // The reference is refused when it has no leading capital letters, no whole number after them,
    // or a value outside 1..kMaxRows or 1..kMaxColumns. Lower-case references such as "ab12" fail
    // too.
    if (i == 0 || !ok || col > kMaxColumns || r < 1 || r > kMaxRows)
        return false;
    *row = r - 1;
    *column = col - 1;
    return true;
}

// Displayed text of one <c> element, read up to its end. False when it is damaged.
bool readCellText(QXmlStreamReader &xml, const QStringList &shared, QString *text)
{
    // The type must be read before readNext moves the reader past the <c> start tag and its
    // attributes.
    const QString type = xml.attributes().value(QLatin1String("t")).toString();
    QString value;
    QString inlineText;
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isEndElement() && xml.name() == u"c")
            break;
        if (xml.isStartElement() && xml.name() == u"v")
            value = xml.readElementText();
        else if (xml.isStartElement() && xml.name() == u"is")
            inlineText = readRichText(xml);
        else if (xml.isStartElement())
            xml.skipCurrentElement();
    }
    if (type == u"s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        // An index that is not a number or lies outside the shared-string list marks the cell as
        // damaged and fails the whole sheet.
        if (!ok || index < 0 || index >= shared.size())
            return false;
        *text = shared.at(index);
    } else if (type == u"inlineStr") {
        *text = inlineText;
    } else if (type == u"b") {
        *text = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else {
        bool ok = false;
        const double number = value.toDouble(&ok);
        *text =
            (type.isEmpty() || type == u"n") && ok ? SpreadsheetReader::numberText(number) : value;
    }
    return true;
}

} // namespace

QString SpreadsheetReader::numberText(double value)
{
    // With 15 significant digits the exponent form starts only at 1e15, so whole numbers of up to
    // 15 digits show in full, and binary noise such as 0.30000000000000004 is rounded away.
    return QString::number(value, 'g', 15);
}

bool SpreadsheetReader::open(const QString &path)
{
    // Everything is reset first, so a reader reused for another file never keeps the previous
    // sheet or error.
    m_rows.clear();
    m_columns = 0;
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open: ") + file.errorString());
    // Only the first eight bytes are read to pick the format. The chosen reader opens the file
    // again by path.
    const QByteArray magic = file.read(8);
    file.close();
    if (magic.startsWith(kZipMagic))
        return readXlsx(path);
    if (magic == kCompoundMagic)
        return readXls(path);
    return fail(QStringLiteral("not a workbook"));
}

QString SpreadsheetReader::cell(int row, int column) const
{
    // Reads out of range, including on an empty or failed reader, give empty text.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns)
        return {};
    return m_rows.at(row).at(column);
}

int SpreadsheetReader::columnIndex(const QString &name) const
{
    if (m_rows.isEmpty())
        return -1;
    const QStringList &header = m_rows.first();
    for (int column = 0; column < header.size(); ++column) {
        // Both the header cell and the name are trimmed before comparing, and the first matching
        // column wins.
        if (header.at(column).trimmed() == name.trimmed())
            return column;
    }
    return -1;
}

bool SpreadsheetReader::fail(const QString &detail)
{
    m_rows.clear();
    m_columns = 0;
    m_error = detail;
    return false;
}

bool SpreadsheetReader::setGrid(const QList<Cell> &cells)
{
    // The table's size comes from the last non-empty row and column. Empty trailing rows and
    // columns therefore disappear, and a sheet without text gives no rows at all.
    int rows = 0;
    for (const Cell &c : cells) {
        rows = std::max(rows, c.row + 1);
        m_columns = std::max(m_columns, c.column + 1);
    }
    // The product is taken in 64 bits, so huge addresses from a damaged file cannot overflow
    // before the kMaxCells test.
    if (qint64(rows) * m_columns > kMaxCells)
        return fail(QStringLiteral("sheet too large"));
    // Every row gets m_columns empty strings, so cell() can index any column below m_columns. A
    // later cell at the same address overwrites an earlier one.
    m_rows = QList<QStringList>(rows, QStringList(m_columns));
    for (const Cell &c : cells)
        m_rows[c.row][c.column] = c.text;
    return true;
}

bool SpreadsheetReader::readXls(const QString &path)
{
    const void *handle = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        freexl_close(handle);
        return fail(QStringLiteral("damaged .xls file"));
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    QList<Cell> cells;
    // Sheet 0 is selected, and its stated size is checked against kMaxCells before any cell is
    // read.
    bool ok = freexl_select_active_worksheet(handle, 0) == FREEXL_OK
              && freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK
              && qint64(rows) * columns <= kMaxCells;
    for (unsigned int r = 0; ok && r < rows; ++r) {
        for (unsigned short c = 0; ok && c < columns; ++c) {
            FreeXL_CellValue value;
            // Once a cell read fails, ok turns false and both loops end at their next test, so the
            // whole sheet is abandoned.
            ok = freexl_get_cell_value(handle, r, c, &value) == FREEXL_OK;
            QString text;
            if (!ok || value.type == FREEXL_CELL_NULL)
                continue;
            // Integers print as they are, doubles through numberText, and any other type that
            // carries text as UTF-8.
            if (value.type == FREEXL_CELL_INT)
                text = QString::number(value.value.int_value);
            else if (value.type == FREEXL_CELL_DOUBLE)
                text = numberText(value.value.double_value);
            else if (value.value.text_value)
                text = QString::fromUtf8(value.value.text_value);
            // Empty texts are dropped here as in readSheetXml, so both formats size the table the
            // same way.
            if (!text.isEmpty())
                cells.append({int(r), int(c), text});
        }
    }
    freexl_close(handle);
    if (!ok)
        return fail(QStringLiteral("unreadable or too large .xls sheet"));
    return setGrid(cells);
}

bool SpreadsheetReader::readXlsx(const QString &path)
{
    int zipError = 0;
    ZipHandle archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError));
    if (!archive)
        return fail(QStringLiteral("damaged archive"));
    QString error;
    // Both reads share `error`. A missing entry leaves it empty and gets the generic message; a
    // damaged entry keeps its own text.
    const auto workbook = readEntry(archive.get(), QStringLiteral("xl/workbook.xml"), &error);
    const auto rels =
        readEntry(archive.get(), QStringLiteral("xl/_rels/workbook.xml.rels"), &error);
    if (!workbook || !rels)
        return fail(error.isEmpty() ? QStringLiteral("workbook parts missing") : error);
    // An id or target that cannot be resolved yields an empty target, which is refused below.
    const QString target = relationshipTarget(*rels, firstSheetRelationship(*workbook));
    const auto sheet = readEntry(archive.get(), entryOf(target), &error);
    if (target.isEmpty() || !sheet)
        return fail(error.isEmpty() ? QStringLiteral("first sheet missing") : error);
    QStringList shared;
    // Shared strings are optional, since a sheet may hold only numbers or inline text. Their
    // absence leaves both `shared` and `error` empty.
    if (const auto strings =
            readEntry(archive.get(), QStringLiteral("xl/sharedStrings.xml"), &error)) {
        if (!readSharedStrings(*strings, &shared))
            return fail(QStringLiteral("damaged shared strings"));
    }
    // At this point `error` can only come from a damaged or oversized shared-strings entry, since
    // every earlier read succeeded.
    if (!error.isEmpty())
        return fail(error);
    return readSheetXml(*sheet, shared);
}

bool SpreadsheetReader::readSheetXml(const QByteArray &data, const QStringList &shared)
{
    QXmlStreamReader xml(data);
    QList<Cell> cells;
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            // Rows and cells without an address follow the previous one.
            const auto r = xml.attributes().value(QLatin1String("r"));
            // A <row> without r follows the previous row, and the first such row becomes row 0.
            // The column is reset so that an unaddressed first cell lands in column 0.
            row = r.isEmpty() ? row + 1 : r.toInt() - 1;
            column = -1;
            if (row < 0 || row >= kMaxRows)
                return fail(QStringLiteral("bad row number"));
        } else if (xml.name() == u"c") {
            const auto ref = xml.attributes().value(QLatin1String("r"));
            // An explicit reference sets both row and column, and its row wins over the enclosing
            // <row>'s number.
            int refRow = row;
            if (ref.isEmpty())
                ++column;
            else if (!parseReference(ref, &refRow, &column))
                return fail(QStringLiteral("bad cell reference"));
            QString text;
            // refRow is still -1 for a cell that comes before any <row>. An unaddressed cell after
            // column kMaxColumns - 1 would lie past the sheet's edge.
            if (refRow < 0 || column >= kMaxColumns || !readCellText(xml, shared, &text))
                return fail(QStringLiteral("bad cell"));
            if (!text.isEmpty())
                cells.append({refRow, column, text});
        }
    }
    // A parse error ends the loop through atEnd() and is reported here, and any cells read before
    // it are thrown away.
    if (xml.hasError())
        return fail(QStringLiteral("damaged sheet: ") + xml.errorString());
    return setGrid(cells);
}

} // namespace fm::printing
