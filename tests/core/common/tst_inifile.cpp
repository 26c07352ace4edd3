/*
 * Tests IniFile: typed reads, the place where writes land in the text, and keeping every untouched
 * byte, the line-break style, the modified flag and failed saves. Files on disk come from
 * fileWith, which numbers each new file inside one temporary folder. In-memory files come from
 * iniWithText, which loads text through setText under a path that is never saved. Data-driven
 * tests pair a _data method that fills rows with a method that fetches each row and checks a
 * single read or write.
 */
#include "core/common/gbk.h"
#include "core/common/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using fm::IniFile;
using namespace Qt::StringLiterals;

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void chineseRoundTrip();
    void lookupCase_data();
    void lookupCase();
    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void readFloat_data();
    void readFloat();
    void writeFloat_data();
    void writeFloat();
    void writePlacement_data();
    void writePlacement();
    void unknownContentKeptByteExact();
    void lineBreakStyleKept_data();
    void lineBreakStyleKept();
    void gbkFileSavedAsUtf8();
    void duplicateKeysAndSections();
    void listingsFollowFileOrder();
    void modifiedOnlyByRealChanges();
    void saveIntoMissingFolderFails();

private:
    QString fileWith(const QByteArray &bytes);
    static QByteArray contents(const QString &path);
    // An in-memory INI; its file is never created.
    IniFile iniWithText(const QString &text);
    // "[S]" with "k=<value>", or without any k line when the value is null.
    IniFile iniWithValue(const QString &value);

    // Holds every file the tests write; m_files numbers them so each fileWith call gets a fresh
    // name (file1.ini, file2.ini, and so on).
    QTemporaryDir m_dir;
    int m_files = 0;
};

// A failed or short write stops the whole run with qFatal instead of failing one test.
QString TestIniFile::fileWith(const QByteArray &bytes)
{
    const QString path = m_dir.filePath(u"file%1.ini"_s.arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Returns a marker instead of an empty array, so a missing file can never equal an expected empty
// content.
QByteArray TestIniFile::contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every in-memory file shares the one path; no test that uses them calls save.
IniFile TestIniFile::iniWithText(const QString &text)
{
    IniFile ini(m_dir.filePath(u"never-saved.ini"_s));
    ini.setText(text);
    return ini;
}

// A null value leaves the k line out, so the key is missing; an empty value writes "k=". The read
// tests treat these two cases separately.
IniFile TestIniFile::iniWithValue(const QString &value)
{
    return iniWithText(value.isNull() ? u"[S]\n"_s : u"[S]\nk="_s + value + u'\n');
}

// Writes stay in memory until save, so the file does not exist before it. Sections are separated
// by a blank line and true is written as 1. The value's spaces are kept in the file but trimmed on
// reading, so "  老街 食品店 " reads back as "老街 食品店".
void TestIniFile::chineseRoundTrip()
{
    const QString path = m_dir.filePath(u"setinfo.dll"_s);
    IniFile ini(path);
    QVERIFY(ini.sections().isEmpty());
    ini.writeInteger(u"系统设置"_s, u"小数点格式"_s, 2);
    ini.writeBool(u"系统设置"_s, u"显示单位"_s, true);
    ini.writeString(u"商店"_s, u"名称"_s, u"  老街 食品店 "_s);
    QVERIFY(!QFile::exists(path));
    QVERIFY(ini.save());

    const QString expected = u"[系统设置]\n小数点格式=2\n显示单位=1\n\n"
                             u"[商店]\n名称=  老街 食品店 \n"_s;
    QCOMPARE(contents(path), expected.toUtf8());
    const IniFile reread(path);
    QCOMPARE(reread.readInteger(u"系统设置"_s, u"小数点格式"_s, 0), 2);
    QCOMPARE(reread.readBool(u"系统设置"_s, u"显示单位"_s, false), true);
    QCOMPARE(reread.readString(u"商店"_s, u"名称"_s), u"老街 食品店"_s);
    QCOMPARE(reread.sections(), QStringList({u"系统设置"_s, u"商店"_s}));
}

// The file holds [Print] with Title=Shop. Insensitive matching finds any case of section and key;
// sensitive matching needs both exact.
void TestIniFile::lookupCase_data()
{
    QTest::addColumn<Qt::CaseSensitivity>("keyCase");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");

    QTest::newRow("insensitive, other case") << Qt::CaseInsensitive << "pRINT"
                                             << "TITLE" << true;
    QTest::newRow("sensitive, exact") << Qt::CaseSensitive << "Print"
                                      << "Title" << true;
    QTest::newRow("sensitive, section case") << Qt::CaseSensitive << "print"
                                             << "Title" << false;
    QTest::newRow("sensitive, key case") << Qt::CaseSensitive << "Print"
                                         << "title" << false;
}

// Writes must match keys the same way reads do: a miss adds a new entry, a hit replaces the
// one in the file.
void TestIniFile::lookupCase()
{
    QFETCH(Qt::CaseSensitivity, keyCase);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, found);

    // The case mode given to the constructor governs section and key matching for both reads and
    // writes.
    IniFile ini(fileWith("[Print]\nTitle=Shop\n"), keyCase);
    QCOMPARE(ini.valueExists(section, key), found);
    QCOMPARE(ini.readString(section, key, u"none"_s), found ? u"Shop"_s : u"none"_s);

    // On a miss the write adds a second entry with the given spelling, so Title still reads Shop
    // while the new key reads New.
    ini.writeString(section, key, u"New"_s);
    QCOMPARE(ini.readString(u"Print"_s, u"Title"_s), found ? u"New"_s : u"Shop"_s);
    QCOMPARE(ini.readString(section, key), u"New"_s);
}

// Key and value are trimmed of spaces and tabs, and the line is split at the first '='. Quotes are
// kept. Lines starting with ';' or '#' after blanks, and lines without '=', are skipped. The key
// must match whole, so kk does not match k, and an empty value is found rather than defaulted.
void TestIniFile::readString_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "k=v"
                           << "v";
    QTest::newRow("blanks around key and value") << "  k \t=  v w \t"
                                                 << "v w";
    QTest::newRow("empty value is not the default") << "k="
                                                    << "";
    QTest::newRow("split at the first equals") << "k=a=b"
                                               << "a=b";
    QTest::newRow("quotes kept") << "k=\"v\""
                                 << "\"v\"";
    QTest::newRow("semicolon comment") << ";k=v"
                                       << "default";
    QTest::newRow("hash comment") << "  # k=v"
                                  << "default";
    QTest::newRow("no equals") << "k"
                               << "default";
    QTest::newRow("other key") << "kk=v"
                               << "default";
}

void TestIniFile::readString()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);

    const IniFile ini = iniWithText(u"[S]\n"_s + line + u'\n');
    QCOMPARE(ini.readString(u"S"_s, u"k"_s, u"default"_s), expected);
    // valueExists is true for exactly the rows whose read did not fall back to the default.
    QCOMPARE(ini.valueExists(u"S"_s, u"k"_s), expected != u"default");
}

// Leading zeros stay decimal. 0x, 0X and $ mark hex of up to 8 digits read as a 32-bit pattern, so
// $FFFFFFFF gives -1. Every malformed, out-of-range, empty or missing value gives the default 7.
void TestIniFile::readInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("decimal") << "42" << 42;
    QTest::newRow("blanks and sign") << " \t-17  " << -17;
    QTest::newRow("leading zero is decimal") << "010" << 10;
    QTest::newRow("0x") << "0x1F" << 31;
    QTest::newRow("0X") << "0Xff" << 255;
    QTest::newRow("dollar") << "$7FFFFFFF" << 2147483647;
    QTest::newRow("hex wraps to negative") << "$FFFFFFFF" << -1;
    QTest::newRow("hex too long") << "$100000000" << 7;
    QTest::newRow("decimal overflow") << "2147483648" << 7;
    QTest::newRow("trailing text") << "12abc" << 7;
    QTest::newRow("fraction") << "1.5" << 7;
    QTest::newRow("prefix only") << "0x" << 7;
    QTest::newRow("sign after prefix") << "$-1" << 7;
    QTest::newRow("blank inside hex") << "$ 1F" << 7;
    QTest::newRow("empty") << "" << 7;
    QTest::newRow("missing") << QString() << 7;
}

void TestIniFile::readInteger()
{
    QFETCH(QString, text);
    QFETCH(int, expected);

    const IniFile ini = iniWithValue(text);
    QCOMPARE(ini.readInteger(u"S"_s, u"k"_s, 7), expected);
}

// Values are read as integers: any non-zero value, hex included, is true. Words such as "true" are
// not integers and give the default, as do empty and missing values.
void TestIniFile::readBool_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("one") << "1" << false << true;
    QTest::newRow("zero") << "0" << true << false;
    QTest::newRow("any non-zero") << "-3" << false << true;
    QTest::newRow("hex") << "$10" << false << true;
    QTest::newRow("words are bad text") << "true" << false << false;
    QTest::newRow("empty") << "" << true << true;
    QTest::newRow("missing") << QString() << true << true;
}

void TestIniFile::readBool()
{
    QFETCH(QString, text);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);

    const IniFile ini = iniWithValue(text);
    QCOMPARE(ini.readBool(u"S"_s, u"k"_s, defaultValue), expected);
}

// Only '.' is a decimal point. A comma, words, inf, nan, empty and missing values all give the
// default 9.0.
void TestIniFile::readFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("decimal") << "1.5" << 1.5;
    QTest::newRow("blanks and sign") << "  -0.25 " << -0.25;
    QTest::newRow("integer") << "3" << 3.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("comma separator") << "1,5" << 9.0;
    QTest::newRow("words") << "abc" << 9.0;
    QTest::newRow("infinity") << "inf" << 9.0;
    QTest::newRow("not a number") << "nan" << 9.0;
    QTest::newRow("empty") << "" << 9.0;
    QTest::newRow("missing") << QString() << 9.0;
}

void TestIniFile::readFloat()
{
    QFETCH(QString, text);
    QFETCH(double, expected);

    const IniFile ini = iniWithValue(text);
    QCOMPARE(ini.readFloat(u"S"_s, u"k"_s, 9.0), expected);
}

// Writes the shortest text that reads back to the same double: 100 rather than 100.0, 17
// significant digits for 0.1 + 0.2, and exponent form for 1e-7. The round trip is checked with ==
// in writeFloat.
void TestIniFile::writeFloat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << 100.0 << "100";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("negative") << -2.75 << "-2.75";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("needs all digits") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("tiny") << 1e-7 << "1e-07";
}

void TestIniFile::writeFloat()
{
    QFETCH(double, value);
    QFETCH(QString, text);

    IniFile ini = iniWithText(QString());
    ini.writeFloat(u"S"_s, u"k"_s, value);
    QCOMPARE(ini.readString(u"S"_s, u"k"_s), text);
    QVERIFY(ini.readFloat(u"S"_s, u"k"_s, 9.0) == value);
}

// Section lookup ignores case here ("a" finds [A]). An existing key keeps its spelling and the
// spaces around '=' but loses its trailing comment. A new key follows the section's last key,
// before blank lines or a comment that precede the next header; in a keyless section it follows
// the section's comments. A new section gets a blank line before it unless the text is empty or
// already ends with one.
void TestIniFile::writePlacement_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("after");

    // Every row writes x=2.
    QTest::newRow("existing key keeps spelling and spacing") << "[A]\nX = 1 ; old\ny=0\n"
                                                             << "a"
                                                             << "[A]\nX = 2\ny=0\n";
    QTest::newRow("new key before blank lines and next section") << "[A]\na=1\n\n[B]\nb=1\n"
                                                                 << "A"
                                                                 << "[A]\na=1\nx=2\n\n[B]\nb=1\n";
    QTest::newRow("new key before trailing comment") << "[A]\na=1\n; about B\n[B]\n"
                                                     << "A"
                                                     << "[A]\na=1\nx=2\n; about B\n[B]\n";
    QTest::newRow("section without keys") << "[A]\n; note\n\n[B]\n"
                                          << "A"
                                          << "[A]\n; note\nx=2\n\n[B]\n";
    QTest::newRow("bare header") << "[A]\n[B]\n"
                                 << "A"
                                 << "[A]\nx=2\n[B]\n";
    // Keys above the first header belong to no section, so x is added under [A] again.
    QTest::newRow("key before first header is not in the section") << "x=1\n[A]\n"
                                                                   << "A"
                                                                   << "x=1\n[A]\nx=2\n";
    QTest::newRow("new section after text") << "[A]\na=1\n"
                                            << "C"
                                            << "[A]\na=1\n\n[C]\nx=2\n";
    QTest::newRow("new section after blank line") << "[A]\na=1\n\n"
                                                  << "C"
                                                  << "[A]\na=1\n\n[C]\nx=2\n";
    QTest::newRow("new section after header only") << "[A]\n"
                                                   << "C"
                                                   << "[A]\n\n[C]\nx=2\n";
    QTest::newRow("new section in empty file") << ""
                                               << "C"
                                               << "[C]\nx=2\n";
    QTest::newRow("missing final line break stays missing") << "[A]\na=1"
                                                            << "A"
                                                            << "[A]\na=1\nx=2";
}

void TestIniFile::writePlacement()
{
    QFETCH(QString, before);
    QFETCH(QString, section);
    QFETCH(QString, after);

    IniFile ini = iniWithText(before);
    ini.writeString(section, u"x"_s, u"2"_s);
    QCOMPARE(ini.text(), after);
}

// Only the written line changes: it keeps its indentation and " = " but loses its trailing spaces.
// Hand comments, a key above any header, free text, blank lines with whitespace, and a header
// followed by a comment are all kept byte for byte.
void TestIniFile::unknownContentKeptByteExact()
{
    const QByteArray before = "; written by hand\n"
                              "orphan=1\n"
                              "\n"
                              "[系统设置]\n"
                              "# hash comment\n"
                              "  小数点格式 = 2   \n"
                              "just some text\n"
                              "\t\n"
                              "[Other] ; note\n"
                              "x=1\n"
                              "  \n";
    QByteArray after = before;
    after.replace("  小数点格式 = 2   \n", "  小数点格式 = 3\n");

    const QString path = fileWith(before);
    IniFile ini(path);
    QCOMPARE(ini.readString(u"Other"_s, u"x"_s), u"1"_s);
    ini.writeInteger(u"系统设置"_s, u"小数点格式"_s, 3);
    QVERIFY(ini.save());
    QCOMPARE(contents(path), after);
}

// Any CRLF in the file makes the saved file all CRLF. A lone CR counts as a line break but is
// saved as LF. Section B is new, so it is appended after a blank line.
void TestIniFile::lineBreakStyleKept_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    const QByteArray lf = "[A]\na=9\n\n[B]\nb=1\n";
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    QTest::newRow("LF") << QByteArray("[A]\na=1\n") << lf;
    QTest::newRow("CRLF") << QByteArray("[A]\r\na=1\r\n") << crlf;
    QTest::newRow("CR alone becomes LF") << QByteArray("[A]\ra=1\r") << lf;
    QTest::newRow("any CRLF makes all CRLF") << QByteArray("[A]\na=1\r\n") << crlf;
}

void TestIniFile::lineBreakStyleKept()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    const QString path = fileWith(before);
    IniFile ini(path);
    ini.writeInteger(u"A"_s, u"a"_s, 9);
    ini.writeInteger(u"B"_s, u"b"_s, 1);
    QVERIFY(ini.save());
    QCOMPARE(contents(path), after);
}

// A GBK file is read correctly and loading does not mark it modified, yet save still rewrites it
// as UTF-8 and keeps its CRLF breaks.
void TestIniFile::gbkFileSavedAsUtf8()
{
    const QString text = u"; 设置\r\n[系统设置]\r\n小数点格式=2\r\n单位=公斤\r\n"_s;
    const QString path = fileWith(fm::ToGbk(text));
    IniFile ini(path);
    QCOMPARE(ini.readString(u"系统设置"_s, u"单位"_s), u"公斤"_s);
    QVERIFY(!ini.isModified());
    QVERIFY(ini.save());
    QCOMPARE(contents(path), text.toUtf8());
}

// With default matching, the first of keys differing only in case is the one read, listed and
// overwritten, keeping its spelling k. The repeated section [a] is left out of listings and
// lookups. deleteKey removes both k and K, and eraseSection removes both [A] and [a], leaving no
// text.
void TestIniFile::duplicateKeysAndSections()
{
    IniFile ini = iniWithText(u"[A]\nk=1\nK=2\nj=0\n[a]\nm=5\n"_s);
    QCOMPARE(ini.readString(u"A"_s, u"k"_s), u"1"_s);
    QCOMPARE(ini.sections(), QStringList({u"A"_s}));
    QVERIFY(!ini.valueExists(u"A"_s, u"m"_s));
    const QList<IniFile::KeyValue> values{{u"k"_s, u"1"_s}, {u"j"_s, u"0"_s}};
    QCOMPARE(ini.sectionValues(u"A"_s), values);

    ini.writeInteger(u"A"_s, u"K"_s, 3);
    QCOMPARE(ini.text(), u"[A]\nk=3\nK=2\nj=0\n[a]\nm=5\n"_s);
    ini.deleteKey(u"A"_s, u"k"_s);
    QCOMPARE(ini.text(), u"[A]\nj=0\n[a]\nm=5\n"_s);
    ini.eraseSection(u"a"_s);
    QCOMPARE(ini.text(), QString());
}

// Sections and keys are listed in file order. A key above any header, and comment lines, are not
// listed. A section with no keys still exists, and an empty section name never does.
void TestIniFile::listingsFollowFileOrder()
{
    const IniFile ini = iniWithText(u"p=1\n[Z]\nz=1\n; c\ny=2\n[中]\n[A]\n"_s);
    QCOMPARE(ini.sections(), QStringList({u"Z"_s, u"中"_s, u"A"_s}));
    QCOMPARE(ini.keys(u"Z"_s), QStringList({u"z"_s, u"y"_s}));
    QVERIFY(ini.keys(u"中"_s).isEmpty());
    QVERIFY(ini.sectionExists(u"中"_s));
    QVERIFY(!ini.sectionExists(QString()));
    QVERIFY(ini.keys(u"missing"_s).isEmpty());
}

// Writing the same value, deleting absent keys or sections, and setting text that differs only in
// line breaks leave the file unmodified. A real change sets the flag without touching the disk.
// save writes it, keeps CRLF and clears the flag.
void TestIniFile::modifiedOnlyByRealChanges()
{
    const QByteArray before = "[A]\r\na=1\r\n";
    const QString path = fileWith(before);
    IniFile ini(path);
    ini.writeString(u"A"_s, u"a"_s, u"1"_s);
    ini.deleteKey(u"A"_s, u"b"_s);
    ini.eraseSection(u"B"_s);
    ini.setText(u"[A]\na=1\n"_s);
    QVERIFY(!ini.isModified());

    ini.writeString(u"A"_s, u"a"_s, u"2"_s);
    QVERIFY(ini.isModified());
    QCOMPARE(contents(path), before);
    QVERIFY(ini.save());
    QVERIFY(!ini.isModified());
    QCOMPARE(contents(path), QByteArray("[A]\r\na=2\r\n"));
}

// Saving into a missing folder fails without creating the folder, and the file stays modified.
void TestIniFile::saveIntoMissingFolderFails()
{
    IniFile ini(m_dir.filePath(u"missing/setinfo.dll"_s));
    ini.writeString(u"A"_s, u"a"_s, u"1"_s);
    QVERIFY(!ini.save());
    QVERIFY(ini.isModified());
    QVERIFY(!QDir(m_dir.filePath(u"missing"_s)).exists());
}

QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
