/*
 * Checks FormatNumber and TrimZeros against tables of exact expected text. Each formatNumber row
 * pairs a double and a pattern with one result. The rows cover rounding half away from zero on the
 * decimal value, carries, sign handling that never prints a minus zero, literal text around the
 * digits, grouping, and optional '#' places. ignoresLocale switches the default QLocale and
 * expects the same separators. The trimZeros rows cover removing trailing fractional zeros.
 */
#include "core/common/numberformat.h"

#include <QLocale>
#include <QTest>

using namespace fm;

class TstNumberFormat : public QObject
{
    Q_OBJECT

private slots:
    void formatNumber_data();
    void formatNumber();
    void ignoresLocale();
    void trimZeros_data();
    void trimZeros();
};

void TstNumberFormat::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::newRow("two places") << 12.5 << "0.00"
                                << "12.50";
    // 2.345 and 1.005 have no exact binary form, and as doubles they sit just below the half.
    // Expecting "2.35" and "1.01" means rounding follows the decimal digits as written, not the
    // stored binary value.
    QTest::newRow("half away from zero") << 2.345 << "0.00"
                                         << "2.35";
    QTest::newRow("decimal value, not binary") << 1.005 << "0.00"
                                               << "1.01";
    QTest::newRow("negative half") << -2.5 << "0"
                                   << "-3";
    // The rounding carry runs through every digit and adds an integer digit: 9.99 plus the
    // rounded-up 5 becomes 10.00.
    QTest::newRow("carry into integer") << 9.995 << "0.00"
                                        << "10.00";
    // -0.004 rounds to zero at two places, and the sign is then dropped rather than printed as
    // "-0.00"; -0.0 on the next row behaves the same way.
    QTest::newRow("no minus zero") << -0.004 << "0.00"
                                   << "0.00";
    QTest::newRow("negative zero") << -0.0 << "0"
                                   << "0";
    QTest::newRow("one place") << 3.14159 << "0.0"
                               << "3.1";
    QTest::newRow("seven places") << 1.0 / 3 << "0.0000000"
                                  << "0.3333333";
    QTest::newRow("integer") << 1234.5 << "0"
                             << "1235";
    // Text around the digit placeholders is copied unchanged; for a negative value (next row) the
    // minus goes in front of everything, ahead of the currency sign.
    QTest::newRow("money with text") << 5.0 << "￥:0.00元"
                                     << "￥:5.00元";
    QTest::newRow("money negative") << -5.0 << "￥0.00元"
                                    << "-￥5.00元";
    QTest::newRow("grouping") << 1234567.891 << "#,##0.00"
                              << "1,234,567.89";
    QTest::newRow("grouping small") << 12.0 << "#,##0.00"
                                    << "12.00";
    QTest::newRow("optional decimals") << 2.5 << "0.##"
                                       << "2.5";
    QTest::newRow("optional decimals whole") << 2.0 << "0.##"
                                             << "2";
    // An integer place written as '#' with nothing to show prints no leading zero, so 0.5 gives
    // ".50".
    QTest::newRow("optional integer") << 0.5 << "#.00"
                                      << ".50";
    QTest::newRow("large") << 12345678901.5 << "0.00"
                           << "12345678901.50";
    QTest::newRow("tiny") << 1e-9 << "0.00"
                          << "0.00";
    // NaN prints as zero under the pattern, while an empty pattern (next row) gives the value's
    // plain text.
    QTest::newRow("not a number") << qQNaN() << "0.00"
                                  << "0.00";
    QTest::newRow("empty pattern") << 0.1 << ""
                                   << "0.1";
}

void TstNumberFormat::formatNumber()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(FormatNumber(value, pattern), text);
}

void TstNumberFormat::ignoresLocale()
{
    // The current default locale is saved and put back afterwards, so later tests see it
    // unchanged. German swaps the grouping and decimal signs, so any use of the locale would
    // change the text.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(FormatNumber(1234.5, u"#,##0.00"), QStringLiteral("1,234.50"));
    QLocale::setDefault(saved);
}

void TstNumberFormat::trimZeros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("12.500") << "12.500"
                            << "12.5";
    QTest::newRow("3.00") << "3.00"
                          << "3";
    QTest::newRow("100") << "100"
                         << "100";
    QTest::newRow("0.000") << "0.000"
                           << "0";
    QTest::newRow("negative") << "-0.50"
                              << "-0.5";
    // Grouping commas stay; only zeros after the point go, and so does the point itself when
    // nothing is left after it.
    QTest::newRow("grouped") << "1,000.00"
                             << "1,000";
    // Text that does not end in digits comes back unchanged, even with zeros after its point.
    QTest::newRow("with unit text") << "5.00元"
                                    << "5.00元";
    QTest::newRow("empty") << ""
                           << "";
}

void TstNumberFormat::trimZeros()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(TrimZeros(text), trimmed);
}

QTEST_APPLESS_MAIN(TstNumberFormat)
#include "tst_numberformat.moc"
