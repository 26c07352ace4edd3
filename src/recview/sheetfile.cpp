/*
 * Writes an .xlsx workbook without a zip library: four fixed XML parts and one worksheet built
 * from the rows become stored zip entries. StoredZip streams each local header and its data
 * straight to the device while collecting the central directory in memory; finish then appends
 * that directory and the end record. So every add must come before finish, and each name should be
 * added once. SheetXml turns the rows into number and inline-string cells addressed like B3.
 */
#include "sheetfile.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamWriter>

namespace fm::recview {

namespace {

// Declares the content type of each part: the workbook and the sheet by exact part path, every
// other .xml and .rels part by extension.
const char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" )"
    R"(ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/)"
    R"(vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/)"
    R"(vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)";

// The package's root relationship, pointing at the workbook part.
const char kPackageRelations[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
    R"(relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";

// One sheet whose r:id rId1 is resolved through kWorkbookRelations to worksheets/sheet1.xml.
const char kWorkbook[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";

const char kWorkbookRelations[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
    R"(relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)";

// Bitwise CRC-32 as zip entries carry it: start at all ones, one reflected shift per bit, invert
// at the end. 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
// polynomial is xored in without a branch.
quint32 Crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A zip archive whose entries are stored without compression.
class StoredZip
{
public:
    // Both streams are little-endian as zip requires. m_directoryOut writes into m_directory,
    // which is declared before it and so is constructed first.
    explicit StoredZip(QIODevice &device)
        : m_out(&device)
        , m_directoryOut(&m_directory, QIODevice::WriteOnly)
    {
        m_out.setByteOrder(QDataStream::LittleEndian);
        m_directoryOut.setByteOrder(QDataStream::LittleEndian);
        // MS-DOS date and time: two-second steps, years from 1980.
        const QDateTime now = QDateTime::currentDateTime();
        // Example: 14:37:09 packs as 14 << 11 | 37 << 5 | 4, since seconds are halved.
        m_time =
            quint16(now.time().hour() << 11 | now.time().minute() << 5 | now.time().second() / 2);
        m_date =
            quint16((now.date().year() - 1980) << 9 | now.date().month() << 5 | now.date().day());
    }

    // Both sizes are the data size, as stored entries are not compressed. The name bytes are
    // written as given.
    void add(const QByteArray &name, const QByteArray &data)
    {
        const quint32 crc = Crc32(data);
        const auto size = quint32(data.size());
        const auto nameSize = quint16(name.size());
        const quint32 offset = m_offset;
        // Local header: version 2.0, no flags, method 0 (stored), no extra field.
        m_out << quint32(0x04034b50) << quint16(20) << quint16(0) << quint16(0) << m_time << m_date
              << crc << size << size << nameSize << quint16(0);
        m_out.writeRawData(name.constData(), nameSize);
        m_out.writeRawData(data.constData(), int(size));
        // 30 is the fixed local header size: 4 + 2 + 2 + 2 + 2 + 2 + 4 + 4 + 4 + 2 + 2 bytes.
        // m_offset is where the next local header starts, and the central directory entry records
        // it.
        m_offset += 30 + nameSize + size;
        // Central directory entry: no extra field, comment or attributes.
        m_directoryOut << quint32(0x02014b50) << quint16(20) << quint16(20) << quint16(0)
                       << quint16(0) << m_time << m_date << crc << size << size << nameSize
                       << quint16(0) << quint16(0) << quint16(0) << quint16(0) << quint32(0)
                       << offset;
        m_directoryOut.writeRawData(name.constData(), nameSize);
        ++m_count;
    }

    // The end record holds the entry count twice, the directory size and the directory's offset,
    // which is m_offset after the last entry. One status check covers every earlier write, since a
    // QDataStream keeps its first error.
    bool finish()
    {
        m_out.writeRawData(m_directory.constData(), int(m_directory.size()));
        m_out << quint32(0x06054b50) << quint16(0) << quint16(0) << m_count << m_count
              << quint32(m_directory.size()) << m_offset << quint16(0);
        return m_out.status() == QDataStream::Ok;
    }

private:
    QDataStream m_out;
    QByteArray m_directory;
    QDataStream m_directoryOut;
    quint32 m_offset = 0;
    quint16 m_count = 0;
    quint16 m_time = 0;
    quint16 m_date = 0;
};

// "A", "B", ... "Z", "AA", ... for columns counted from 0.
QString ColumnLetters(int column)
{
    QString letters;
    // Bijective base 26. Example: column 27 gives rest 28 and letter B ((28 - 1) % 26 = 1), then
    // rest 1 and letter A, so AB; column 25 gives Z.
    for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar(u'A' + (rest - 1) % 26));
    return letters;
}

// Only these types become number cells; bool, date-time, string and every other type is written as
// text.
bool IsNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

void WriteCell(QXmlStreamWriter &xml, const QString &reference, const QVariant &value)
{
    xml.writeStartElement(QString::fromUtf8("c"));
    xml.writeAttribute(QString::fromUtf8("r"), reference);
    // FloatingPointShortest writes the fewest digits that read back as the same double, so 0.1
    // stays 0.1.
    if (IsNumber(value)) {
        xml.writeTextElement(
            QString::fromUtf8("v"),
            QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
    } else {
        // An inline string needs no shared-strings part; xml:space preserve keeps leading and
        // trailing spaces.
        xml.writeAttribute(QString::fromUtf8("t"), QString::fromUtf8("inlineStr"));
        xml.writeStartElement(QString::fromUtf8("is"));
        xml.writeStartElement(QString::fromUtf8("t"));
        xml.writeAttribute(QString::fromUtf8("xml:space"), QString::fromUtf8("preserve"));
        xml.writeCharacters(value.toString());
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Each row carries its 1-based number in r and each cell its full reference, so the cells skipped
// for null values leave gaps that readers show as empty.
QByteArray SheetXml(const QList<QVariantList> &rows)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QString::fromUtf8("1.0"), true);
    xml.writeStartElement(QString::fromUtf8("worksheet"));
    xml.writeDefaultNamespace(
        QString::fromUtf8("http://schemas.openxmlformats.org/spreadsheetml/2006/main"));
    xml.writeStartElement(QString::fromUtf8("sheetData"));
    for (int row = 0; row < rows.size(); ++row) {
        const QString number = QString::number(row + 1);
        xml.writeStartElement(QString::fromUtf8("row"));
        xml.writeAttribute(QString::fromUtf8("r"), number);
        for (int column = 0; column < rows[row].size(); ++column) {
            if (!rows[row][column].isNull())
                WriteCell(xml, ColumnLetters(column) + number, rows[row][column]);
        }
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

} // namespace

// The worksheet XML is built in memory before its entry is written.
bool WriteWorkbook(QIODevice &device, const QList<QVariantList> &rows)
{
    StoredZip zip(device);
    zip.add("[Content_Types].xml", kContentTypes);
    zip.add("_rels/.rels", kPackageRelations);
    zip.add("xl/workbook.xml", kWorkbook);
    zip.add("xl/_rels/workbook.xml.rels", kWorkbookRelations);
    zip.add("xl/worksheets/sheet1.xml", SheetXml(rows));
    return zip.finish();
}

} // namespace fm::recview
