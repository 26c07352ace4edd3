/*
 * Checks small session helpers: MD5 hex digests of text, CRC-32 and the eight-digit terminal
 * number built from it, and version text in short and long forms. It also checks a SessionClock,
 * which adds the whole seconds elapsed on an injected millisecond tick source to a server time
 * base.
 */
#include "core/common/checksums.h"
#include "core/common/sessionclock.h"
#include "core/common/version.h"

#include <QTest>

using namespace fm;

class TstSessionHelpers : public QObject
{
    Q_OBJECT

private slots:
    void md5Hex_data();
    void md5Hex();
    void crc32();
    void terminalNumber();
    void versionText_data();
    void versionText();
    void programVersion();
    void serverNowCountsWholeSeconds();
};

void TstSessionHelpers::md5Hex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty password") << ""
                                    << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("abc") << "abc"
                         << "900150983cd24fb0d6963f7d28e17f72";
    // The GBK bytes B9DC C0ED D4B1, as older installations hashed them, not UTF-8.
    QTest::newRow("GBK text") << "管理员"
                              << "8178134ede762c42e41a7b1695082e28";
}

void TstSessionHelpers::md5Hex()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(Md5Hex(text), digest);
}

void TstSessionHelpers::crc32()
{
    // "123456789" is the standard CRC-32 check input and 0xCBF43926 its well-known result; no
    // bytes at all give 0.
    QCOMPARE(Crc32("123456789"), 0xCBF43926u);
    QCOMPARE(Crc32(""), 0u);
}

void TstSessionHelpers::terminalNumber()
{
    QCOMPARE(TerminalNumber("123456789"), QStringLiteral("CBF43926"));
    QCOMPARE(TerminalNumber("a"), QStringLiteral("E8B7BE43"));
    // Leading zeros are kept: always eight digits.
    QCOMPARE(TerminalNumber(""), QStringLiteral("00000000"));
}

void TstSessionHelpers::versionText_data()
{
    QTest::addColumn<int>("release");
    QTest::addColumn<bool>("longForm");
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << 3 << false << "2.1.3";
    // A release of 0 is left out of both forms rather than printed as ".0".
    QTest::newRow("short, release 0") << 0 << false << "2.1";
    QTest::newRow("long") << 3 << true << "Ver 2.1.3 Build 45";
    QTest::newRow("long, release 0") << 0 << true << "Ver 2.1 Build 45";
}

void TstSessionHelpers::versionText()
{
    QFETCH(int, release);
    QFETCH(bool, longForm);
    QFETCH(QString, text);
    QCOMPARE(FormatVersionText({2, 1, release, 45}, longForm), text);
}

void TstSessionHelpers::programVersion()
{
    // FileVersionText must give the same text as formatting ProgramVersion directly.
    QCOMPARE(FileVersionText(false), FormatVersionText(ProgramVersion(), false));
    QVERIFY(FileVersionText(true).startsWith(QStringLiteral("Ver ")));
}

void TstSessionHelpers::serverNowCountsWholeSeconds()
{
    qint64 ticks = 5000;
    // The clock reads the captured ticks variable, so the test moves time forward by changing it.
    SessionClock clock([&ticks] { return ticks; });
    const QDateTime base(QDate(2026, 12, 13), QTime(8, 0, 0));
    // setBase ties the given time to the current tick count of 5000, so ServerNow at first returns
    // the base exactly.
    clock.setBase(base);
    QCOMPARE(clock.ServerNow(), base);
    // 1999 ms counts as one second: fractions of a second are dropped, not rounded.
    ticks += 1999;
    QCOMPARE(clock.ServerNow(), base.addSecs(1));
    ticks += 86400 * 1000;
    QCOMPARE(clock.ServerNow(), base.addDays(1).addSecs(1));
    // A new base restarts the count from the current tick, so the day already elapsed is
    // discarded.
    clock.setBase(base.addYears(1));
    QCOMPARE(clock.ServerNow(), base.addYears(1));
}

QTEST_APPLESS_MAIN(TstSessionHelpers)
#include "tst_sessionhelpers.moc"
