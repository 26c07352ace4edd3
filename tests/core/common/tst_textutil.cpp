/*
 * Checks text helpers with data rows. ValueOfKey reads "key=value" values ended by CR LF,
 * ValueBetween cuts text between two markers, and IsDecimalText accepts plain unsigned decimals.
 * AmountInWords spells an amount in Chinese capital numerals, and ScrambleText and UnscrambleText
 * turn GBK bytes into key-mixed hex and back. The scramble tests fix the output form: two hex
 * digits per GBK byte, 16 key bytes used, and short keys padded from a fixed filler.
 */
#include "core/common/amountinwords.h"
#include "core/common/fixedkeys.h"
#include "core/common/gbk.h"
#include "core/common/scrambler.h"
#include "core/common/textutil.h"

#include <QTest>

using namespace fm;

class TstTextUtil : public QObject
{
    Q_OBJECT

private slots:
    void valueOfKey_data();
    void valueOfKey();
    void valueBetween();
    void isDecimalText_data();
    void isDecimalText();
    void replaceAllTerminates();
    void amountInWords_data();
    void amountInWords();
    void scrambleRoundTrip_data();
    void scrambleRoundTrip();
    void scrambleForm();
    void unscrambleRejectsBadHex_data();
    void unscrambleRejectsBadHex();
};

void TstTextUtil::valueOfKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // The final "msg=" has no CR LF after it, so a value may also end at the end of the text.
    const QString reply = QStringLiteral("cmd=ok\r\nwip=10.0.0.1\r\nport=7788\r\nmsg=");
    QTest::newRow("first line") << reply << "cmd"
                                << "ok";
    QTest::newRow("middle line") << reply << "wip"
                                 << "10.0.0.1";
    QTest::newRow("last line without CR LF") << reply << "msg"
                                             << "";
    QTest::newRow("missing key") << reply << "nip"
                                 << "";
    QTest::newRow("empty value") << QStringLiteral("a=\r\n") << "a"
                                 << "";
    // The key is found by plain substring search, so "ID" first matches inside "UID=7" and the
    // value is 7, not 9.
    QTest::newRow("suffix of a longer key") << QStringLiteral("UID=7\r\nID=9\r\n") << "ID"
                                            << "7";
    QTest::newRow("case sensitive") << QStringLiteral("Cmd=x\r\n") << "cmd"
                                    << "";
    // Only CR LF ends a value, so a bare LF stays inside it.
    QTest::newRow("lone LF is not an end") << QStringLiteral("a=1\nb=2\r\n") << "a"
                                           << "1\nb=2";
    QTest::newRow("Chinese") << QStringLiteral("行业=食品\r\n数据库=网络版\r\n") << "数据库"
                             << "网络版";
}

void TstTextUtil::valueOfKey()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(ValueOfKey(text, key), value);
}

void TstTextUtil::valueBetween()
{
    const QString fragment = QStringLiteral("Password=x;Initial Catalog=会员;Data Source=srv");
    QCOMPARE(ValueBetween(fragment, "Catalog=", ";"), QStringLiteral("会员"));
    // If the end marker does not follow the start marker, nothing is returned, even though a value
    // runs to the end of the text.
    QCOMPARE(ValueBetween(fragment, "Data Source=", ";"), QString());
    QCOMPARE(ValueBetween(fragment, "User=", ";"), QString());
}

void TstTextUtil::isDecimalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decimal");
    QTest::newRow("integer") << "12" << true;
    QTest::newRow("decimal") << "12.50" << true;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("zero point") << "0.5" << true;
    // A single leading zero is accepted, but two are not, as the rows for "00" and "001.5" show.
    QTest::newRow("one leading zero") << "01" << true;
    QTest::newRow("round hundred") << "100" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("double zero") << "00" << false;
    QTest::newRow("leading zeros") << "001.5" << false;
    QTest::newRow("leading dot") << ".5" << false;
    QTest::newRow("trailing dot") << "5." << false;
    QTest::newRow("two dots") << "1.2.3" << false;
    QTest::newRow("minus") << "-1" << false;
    QTest::newRow("blank") << "1 " << false;
    QTest::newRow("comma") << "1,5" << false;
    // Only ASCII digits count, so a full-width digit fails.
    QTest::newRow("full-width digit") << "１" << false;
}

void TstTextUtil::isDecimalText()
{
    QFETCH(QString, text);
    QFETCH(bool, decimal);
    QCOMPARE(IsDecimalText(text), decimal);
}

void TstTextUtil::replaceAllTerminates()
{
    QCOMPARE(ReplaceAll("a#b#", "#", "'#'"), QStringLiteral("a'#'b'#'"));
    QCOMPARE(ReplaceAll("delete * from t", "delete *", "delete "),
             QStringLiteral("delete  from t"));
    QCOMPARE(ReplaceAll("abc", "", "x"), QStringLiteral("abc"));
}

void TstTextUtil::amountInWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    QTest::newRow("0") << 0.0 << "零元整";
    // A run of zero digits between non-zero places becomes 零, and 整 closes the text whenever the
    // fen place is zero.
    QTest::newRow("1.05") << 1.05 << "壹元零伍分";
    QTest::newRow("100.5") << 100.5 << "壹佰元伍角整";
    QTest::newRow("1001") << 1001.0 << "壹仟零壹元整";
    QTest::newRow("10000") << 10000.0 << "壹万元整";
    QTest::newRow("123456.78") << 123456.78 << "壹拾贰万叁仟肆佰伍拾陆元柒角捌分";
    QTest::newRow("-12.3") << -12.3 << "负壹拾贰元叁角整";
    // Negative zero, and negative amounts that round to zero fen, print no minus sign (负).
    QTest::newRow("-0.0") << -0.0 << "零元整";
    QTest::newRow("negative below a fen") << -0.001 << "零元整";
    // With no yuan and non-zero fen, only the fen is spelt, without a leading 零元.
    QTest::newRow("fen only") << 0.05 << "伍分";
    // 1.005 rounds on its decimal value up to 1.01, as in number formatting.
    QTest::newRow("decimal half rounds up") << 1.005 << "壹元零壹分";
    QTest::newRow("10") << 10.0 << "壹拾元整";
    QTest::newRow("100.05") << 100.05 << "壹佰元零伍分";
    QTest::newRow("1000000") << 1000000.0 << "壹佰万元整";
    // A zero run that crosses the 万 group boundary still gives one 零 (壹仟零壹万).
    QTest::newRow("10010000.2") << 10010000.2 << "壹仟零壹万元贰角整";
    QTest::newRow("largest below yi") << 99999999.99 << "玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
    QTest::newRow("1 yi") << 100000000.0 << "壹亿元整";
    QTest::newRow("1 yi 5 yuan") << 100000005.0 << "壹亿零伍元整";
    QTest::newRow("1 yi 5 jiao") << 100000000.5 << "壹亿元伍角整";
    QTest::newRow("1 yi 5 fen") << 100000000.05 << "壹亿元零伍分";
    QTest::newRow("1 yi 20 million") << 120000000.0 << "壹亿贰仟万元整";
    // A 零 is written between 亿 and a lower group that starts with zeros.
    QTest::newRow("1 yi 1 million") << 101000000.0 << "壹亿零壹佰万元整";
    QTest::newRow("12 yi 3456 wan 7890")
        << 1234567890.12 << "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元壹角贰分";
    // 1e12 is ten thousand 亿, so 万 appears above 亿.
    QTest::newRow("1 wan yi") << 1e12 << "壹万亿元整";
    QTest::newRow("-3 yi") << -300000000.0 << "负叁亿元整";
}

void TstTextUtil::amountInWords()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(AmountInWords(amount), words);
}

void TstTextUtil::scrambleRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    // The key lengths 0, 5, 16 and 20 cover the filler case, padding, an exact fit and cutting
    // off. The texts include empty, ASCII, Chinese, mixed symbols, and 40 characters, longer than
    // two key lengths.
    const QStringList keys = {"", "abcde", "0123456789ABCDEF", "0123456789ABCDEFGHIJ"};
    const QStringList texts = {"", "admin 123!~", "会员地址=服务器;库=会员", "混合Mixed ½ 😀",
                               QString(40, QLatin1Char('x'))};
    for (const QString &key : keys) {
        for (const QString &text : texts)
            QTest::addRow("key %d, %s", int(key.size()), qPrintable(text.left(8))) << text << key;
    }
}

void TstTextUtil::scrambleRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    const QString scrambled = ScrambleText(text, key);
    // Each GBK byte becomes exactly two hex digits.
    QCOMPARE(scrambled.size(), 2 * ToGbk(text).size());
    QCOMPARE(UnscrambleText(scrambled, key), text);
    // Unscrambling also accepts lower-case hex.
    QCOMPARE(UnscrambleText(scrambled.toLower(), key), text);
}

void TstTextUtil::scrambleForm()
{
    // Only the first 16 key bytes count; byte 16 of the text reuses key byte 0.
    const QString key16 = QStringLiteral("0123456789ABCDEF");
    QCOMPARE(ScrambleText("A", key16), QStringLiteral("71")); // 'A' ^ '0'
    QCOMPARE(ScrambleText(QString(17, 'A'), key16 + "XYZ"), ScrambleText(QString(17, 'A'), key16));
    const QString scrambled = ScrambleText(QString(17, 'A'), key16);
    QCOMPARE(scrambled.left(2), scrambled.mid(32, 2));
    // The scrambled hex is upper case only.
    QCOMPARE(scrambled, scrambled.toUpper());
    // A short key is filled up from the start of the filler; the empty key is the filler.
    const QString filler = fixedkeys::kScrambleFiller;
    QCOMPARE(ScrambleText("AAA", "K"), ScrambleText("AAA", "K" + filler.left(15)));
    QCOMPARE(ScrambleText("AAA", ""), ScrambleText("AAA", filler.left(16)));
    QVERIFY(ScrambleText("AAA", "K") != ScrambleText("AAA", ""));
    // A trailing odd hex digit is ignored when unscrambling.
    QCOMPARE(UnscrambleText(ScrambleText("ab", "k") + "7", "k"), QStringLiteral("ab"));
}

void TstTextUtil::unscrambleRejectsBadHex_data()
{
    QTest::addColumn<QString>("hex");
    QTest::newRow("not hex") << "41G1";
    QTest::newRow("blank inside") << "41 1";
    QTest::newRow("non-Latin") << "41中1";
}

void TstTextUtil::unscrambleRejectsBadHex()
{
    QFETCH(QString, hex);
    // Any character that is not a hex digit makes the whole result empty, even after a valid pair.
    QCOMPARE(UnscrambleText(hex, ""), QString());
}

QTEST_APPLESS_MAIN(TstTextUtil)
#include "tst_textutil.moc"
