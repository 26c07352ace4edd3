/*
 * Checks SpreadsheetWriter and SpreadsheetReader together: the writer is opened, given a header
 * and rows and closed, and the reader then returns every cell as text. writeSample makes
 * sample.xlsx in the shared temporary folder and several tests read it back, so a fault in writing
 * shows up as a reading failure. numberText is tested alone for how numbers become text. Damaged
 * files, a refused overwrite and a failure part way through check the error paths. Two data files
 * made by scripts next to them, an xlsx and an xls, check input the writer did not produce.
 */
#include "core/printing/spreadsheetreader.h"
#include "core/printing/spreadsheetwriter.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using fm::printing::SpreadsheetReader;
using fm::printing::SpreadsheetWriter;

// The test functions are declared here and defined below the class.
class TstSpreadsheets : public QObject
{
    Q_OBJECT

private slots:
    void numberText_data();
    void numberText();
    void roundTrip_data();
    void roundTrip();
    void columnsFoundByName();
    void failurePartWayKeepsRows();
    void refusesToOverwriteWhenAsked();
    void rejectsDamagedFiles_data();
    void rejectsDamagedFiles();
    void readsForeignXlsx_data();
    void readsForeignXlsx();
    void readsXlsFixture_data();
    void readsXlsFixture();

private:
    QString writeSample();
    // One temporary folder for the whole test object; each writeSample call overwrites sample.xlsx
    // inside it.
    QTemporaryDir m_dir;
};

void TstSpreadsheets::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Whole numbers up to 15 digits come out in full, never in exponent form, negative ones with
    // their sign.
    QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
    QTest::newRow("negative whole") << -987654321098765.0 << "-987654321098765";
    QTest::newRow("1e14") << 1e14 << "100000000000000";
    QTest::newRow("decimal") << 12.5 << "12.5";
    // 0.1 + 0.2 is not exactly 0.3 in binary, yet its text is "0.3"; -0.0 prints without a sign.
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("negative zero") << -0.0 << "0";
}

void TstSpreadsheets::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(SpreadsheetReader::numberText(value), text);
}

QString TstSpreadsheets::writeSample()
{
    const QString path = m_dir.filePath(QStringLiteral("sample.xlsx"));
    SpreadsheetWriter writer;
    // QVERIFY returns from the function it is in, which must return void, so it sits in a lambda;
    // a failure is recorded and writeSample goes on.
    [&] { QVERIFY(writer.open(path, QStringLiteral("商品"))); }();
    writer.setWholeNumberFormat(2);
    writer.setColumnWidth(0, 20);
    writer.writeHeader({"编码", "名称", "条码", "单价", "备注", "日期"});
    // A null QVariant writes an empty cell, and the 15-digit value goes in as long long.
    writer.writeRow({"000123", "鲜肉月饼", 123456789012345LL, 12.5, QVariant(),
                     QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))});
    // The second row gives four of the six values, and its name is an empty string.
    writer.writeRow({"000124", "", 690123456789LL, 3});
    [&] { QVERIFY2(writer.close(), qPrintable(writer.errorDetail())); }();
    return path;
}

void TstSpreadsheets::roundTrip_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("header") << 0 << 1 << "名称";
    // Row 0 is the header; 000123 was written as text and reads back with its zeros.
    QTest::newRow("leading zeros stay") << 1 << 0 << "000123";
    QTest::newRow("chinese text") << 1 << 1 << "鲜肉月饼";
    QTest::newRow("15-digit number in full") << 1 << 2 << "123456789012345";
    QTest::newRow("decimal") << 1 << 3 << "12.5";
    QTest::newRow("empty cell") << 1 << 4 << "";
    // The date reads back as text in "yyyy-MM-dd HH:mm:ss" form.
    QTest::newRow("date as text") << 1 << 5 << "2026-01-02 03:04:05";
    QTest::newRow("empty text cell") << 2 << 1 << "";
    QTest::newRow("12-digit number") << 2 << 2 << "690123456789";
    QTest::newRow("trailing cell empty") << 2 << 5 << "";
}

void TstSpreadsheets::roundTrip()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    SpreadsheetReader reader;
    QVERIFY2(reader.open(writeSample()), qPrintable(reader.errorDetail()));
    QCOMPARE(reader.rowCount(), 3);
    QCOMPARE(reader.columnCount(), 6);
    // Every row is padded to the column count, the short second row included.
    QCOMPARE(reader.rows().at(row).size(), 6);
    QCOMPARE(reader.cell(row, column), text);
}

void TstSpreadsheets::columnsFoundByName()
{
    SpreadsheetReader reader;
    QVERIFY(reader.open(writeSample()));
    QCOMPARE(reader.columnIndex(QStringLiteral("条码")), 2);
    QCOMPARE(reader.columnIndex(QStringLiteral("日期")), 5);
    // Only the header row is searched: 000123 lies in row 1, so it gives -1.
    QCOMPARE(reader.columnIndex(QStringLiteral("000123")), -1);
    QCOMPARE(reader.cell(2, reader.columnIndex(QStringLiteral("编码"))), "000124");
}

void TstSpreadsheets::failurePartWayKeepsRows()
{
    const QString path = m_dir.filePath(QStringLiteral("partial.xlsx"));
    SpreadsheetWriter writer;
    QVERIFY(writer.open(path));
    QVERIFY(writer.writeHeader({"编码", "名称"}));
    QVERIFY(writer.writeRow({"000001", "面包"}));
    // A cell text longer than the format allows stops the export at that cell.
    QVERIFY(!writer.writeRow({"000002", QString(40000, u'x')}));
    // After the failed cell the writer refuses further rows, and close reports failure with a
    // detail text.
    QVERIFY(!writer.writeRow({"000003", "蛋糕"}));
    QVERIFY(!writer.close());
    QVERIFY(!writer.errorDetail().isEmpty());

    SpreadsheetReader reader;
    QVERIFY2(reader.open(path), qPrintable(reader.errorDetail()));
    // The file still opens, holding the header, the first row and the failing row with the cell
    // before the failure kept and the long one empty.
    QCOMPARE(reader.rowCount(), 3);
    QCOMPARE(reader.rows().at(1), QStringList({"000001", "面包"}));
    QCOMPARE(reader.rows().at(2), QStringList({"000002", ""}));
}

void TstSpreadsheets::refusesToOverwriteWhenAsked()
{
    const QString path = writeSample();
    SpreadsheetWriter writer;
    // Refuse makes open fail on an existing file; the default open overwrites it.
    QVERIFY(!writer.open(path, {}, SpreadsheetWriter::Existing::Refuse));
    QVERIFY(writer.open(path));
    QVERIFY(writer.writeHeader({"新"}));
    QVERIFY(writer.close());
    SpreadsheetReader reader;
    QVERIFY(reader.open(path));
    // Nothing of the old sample remains.
    QCOMPARE(reader.rows(), QList<QStringList>({{"新"}}));
}

void TstSpreadsheets::rejectsDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    // Plain CSV text, an empty file, and files cut off right after their opening bytes.
    QTest::newRow("plain text") << QByteArray("编码,名称\n000123,面包\n");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("truncated zip") << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8);
    QTest::newRow("truncated xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12);
}

void TstSpreadsheets::rejectsDamagedFiles()
{
    QFETCH(QByteArray, content);
    // Every case is saved with the .xlsx suffix, so the reader must judge by content.
    const QString path = m_dir.filePath(QStringLiteral("damaged.xlsx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    SpreadsheetReader reader;
    QVERIFY(!reader.open(path));
    QVERIFY(!reader.errorDetail().isEmpty());
    // A failed open leaves no rows, and cell(0, 0) returns an empty string instead of going out of
    // range.
    QCOMPARE(reader.rowCount(), 0);
    QCOMPARE(reader.cell(0, 0), QString());
}

void TstSpreadsheets::readsForeignXlsx_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    // Row 2 is absent from the file yet counts toward rowCount 4 and reads as empty cells.
    QTest::newRow("first sheet by workbook order") << 0 << 0 << "编码";
    QTest::newRow("rich text without phonetic runs") << 0 << 1 << "名称";
    QTest::newRow("blanks in shared string kept") << 0 << 2 << " 在库 ";
    QTest::newRow("inline string") << 0 << 3 << "备注";
    QTest::newRow("inline code keeps zeros") << 1 << 0 << "000123";
    QTest::newRow("formula result text") << 1 << 1 << "面包";
    QTest::newRow("boolean") << 1 << 2 << "TRUE";
    QTest::newRow("error value") << 1 << 3 << "#N/A";
    QTest::newRow("missing row is empty") << 2 << 1 << "";
    QTest::newRow("exponent written, shown in full") << 3 << 1 << "123456789012345";
    QTest::newRow("styled empty cell") << 3 << 2 << "";
}

// foreign.xlsx comes from make_foreign_xlsx.py next to it.
void TstSpreadsheets::readsForeignXlsx()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    SpreadsheetReader reader;
    QVERIFY2(reader.open(QStringLiteral(FM_SPREADSHEET_DATA_DIR "/foreign.xlsx")),
             qPrintable(reader.errorDetail()));
    QCOMPARE(reader.rowCount(), 4);
    QCOMPARE(reader.columnCount(), 4);
    // The stored header is " 在库 " but "在库" finds column 2, so name lookup ignores surrounding
    // blanks while cell keeps them.
    QCOMPARE(reader.columnIndex(QStringLiteral("在库")), 2);
    QCOMPARE(reader.cell(row, column), text);
}

void TstSpreadsheets::readsXlsFixture_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    // Cells are found here by header name rather than by column index.
    QTest::newRow("leading zeros stay") << 1 << "编码"
                                        << "000123";
    QTest::newRow("chinese text") << 1 << "名称"
                                  << "鲜肉月饼";
    QTest::newRow("15-digit number in full") << 1 << "条码"
                                             << "123456789012345";
    QTest::newRow("decimal") << 1 << "单价"
                             << "12.5";
    QTest::newRow("empty cell") << 2 << "条码"
                                << "";
    QTest::newRow("integer stored compactly") << 2 << "单价"
                                              << "3";
}

// sample.xls comes from make_sample_xls.py next to it.
void TstSpreadsheets::readsXlsFixture()
{
    QFETCH(int, row);
    QFETCH(QString, column);
    QFETCH(QString, text);
    SpreadsheetReader reader;
    QVERIFY2(reader.open(QStringLiteral(FM_SPREADSHEET_DATA_DIR "/sample.xls")),
             qPrintable(reader.errorDetail()));
    QCOMPARE(reader.rowCount(), 3);
    QCOMPARE(reader.columnCount(), 4);
    // Checks the index first so a missing header fails here instead of reading column -1.
    QVERIFY(reader.columnIndex(column) >= 0);
    QCOMPARE(reader.cell(row, reader.columnIndex(column)), text);
}

QTEST_GUILESS_MAIN(TstSpreadsheets)
#include "tst_spreadsheets.moc"
