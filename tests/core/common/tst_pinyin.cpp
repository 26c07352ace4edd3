/*
 * Checks PinyinOf and PinyinInitials with data rows. Each PinyinOf row gives one input with its
 * short code (initials) and its full code (whole syllables), and both are checked from the same
 * row. The rows cover ASCII kept as is, dropped spaces, one set of one-byte signs removed and
 * another kept, full-width forms folded to ASCII, numbered signs turned into digits, Greek
 * letters, and characters outside GBK skipped. The PinyinInitials rows check upper-casing and the
 * edges of the GBK ranges that map to each initial.
 */
#include "core/common/pinyin.h"

#include <QTest>

class TestPinyin : public QObject
{
    Q_OBJECT

private slots:
    void pinyinOf_data();
    void pinyinOf();
    void pinyinInitials_data();
    void pinyinInitials();
};

void TestPinyin::pinyinOf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortCode");
    QTest::addColumn<QString>("fullCode");

    QTest::newRow("chinese") << u"食品"_qs << u"sp"_qs << u"shi pin"_qs;
    QTest::newRow("ascii then chinese") << u"ABC食品"_qs << u"ABCsp"_qs << u"ABC shi pin"_qs;
    // A syllable of a single letter gets no space in front of it. So "a yi" keeps the space before
    // "yi", while "yi" followed by "a" gives "yia".
    QTest::newRow("single-letter syllable first") << u"阿姨"_qs << u"ay"_qs << u"a yi"_qs;
    QTest::newRow("single-letter syllable glued") << u"姨阿"_qs << u"ya"_qs << u"yia"_qs;
    QTest::newRow("gbk extension character") << u"丂"_qs << u"k"_qs << u"kao"_qs;
    // Spaces are dropped from both codes, and ASCII after Chinese is joined to the last syllable
    // with no space.
    QTest::newRow("spaces removed") << u" 食 品 A B "_qs << u"spAB"_qs << u"shi pinAB"_qs;
    QTest::newRow("ignored one-byte") << u"a_b'c,d/e"_qs << u"abcde"_qs << u"abcde"_qs;
    QTest::newRow("kept punctuation") << u"(1+2)-3.5%"_qs << u"(1+2)-3.5%"_qs << u"(1+2)-3.5%"_qs;
    QTest::newRow("full-width") << u"Ａｂ９＃"_qs << u"Ab9#"_qs << u"Ab9#"_qs;
    // The full-width forms of removed ASCII signs are removed too, which leaves an empty result.
    QTest::newRow("full-width ignored") << u"＿，"_qs << QString() << QString();
    // A numbered sign gives its whole number in the full code but only its first digit in the
    // short code, so ten gives "10" and "1"; the next row shows this for each kind of numbered
    // sign.
    QTest::newRow("circled ten") << u"⑩"_qs << u"1"_qs << u"10"_qs;
    QTest::newRow("numbered signs") << u"ⅰ⒛⑴Ⅻ㈢"_qs << u"12113"_qs << u"1 201 123"_qs;
    QTest::newRow("greek") << u"ΑθΩ"_qs << u"ato"_qs << u"a tho"_qs;
    // The emoji leaves no trace, and the syllables on either side still get their separating
    // space.
    QTest::newRow("outside gbk") << u"食😀品"_qs << u"sp"_qs << u"shi pin"_qs;
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestPinyin::pinyinOf()
{
    QFETCH(QString, text);
    QFETCH(QString, shortCode);
    QFETCH(QString, fullCode);

    QCOMPARE(fm::PinyinOf(text, false), shortCode);
    QCOMPARE(fm::PinyinOf(text, true), fullCode);
}

void TestPinyin::pinyinInitials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ascii then chinese") << u"ABC食品"_qs << u"ABCSP"_qs;
    // Unlike PinyinOf, PinyinInitials keeps spaces, underscores and commas, and it upper-cases
    // ASCII letters.
    QTest::newRow("ascii upper-cased") << u"abc_1, x"_qs << u"ABC_1, X"_qs;
    QTest::newRow("trailing single byte") << u"食a"_qs << u"SA"_qs;
    QTest::newRow("spaces kept") << u"食 品"_qs << u"S P"_qs;
    QTest::newRow("can shen exception") << u"餐参残"_qs << u"CSC"_qs;
    QTest::newRow("first level start B0A1") << u"啊"_qs << u"A"_qs;
    QTest::newRow("A ends, B starts") << u"澳芭"_qs << u"AB"_qs;
    QTest::newRow("X ends, Y starts") << u"迅压"_qs << u"XY"_qs;
    QTest::newRow("Z start and last") << u"匝座"_qs << u"ZZ"_qs;
    QTest::newRow("second level") << u"亍丨齄"_qs << u"CSZ"_qs;
    QTest::newRow("extension trail, lead inside B") << u"盄"_qs << u"B"_qs;
    QTest::newRow("extension trail, lead straddles") << u"癅"_qs << QString();
    QTest::newRow("extension trail, second level") << u"谸"_qs << QString();
    QTest::newRow("extension lead not split") << u"丂a"_qs << u"A"_qs;
    // Full-width letters are not folded here, unlike in PinyinOf, so they give nothing.
    QTest::newRow("full-width gives nothing") << u"Ａ"_qs << QString();
    QTest::newRow("outside gbk") << u"食😀品"_qs << u"SP"_qs;
}

void TestPinyin::pinyinInitials()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(fm::PinyinInitials(text), expected);
}

QTEST_APPLESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
