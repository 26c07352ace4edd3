/*
 * Checks the goods field conversions that involve no database: shelf life between stored days and
 * a shown number plus unit, unit ratios between the wizard's reading and the stored and stock-row
 * values, the unit description texts, unit name and unit list checks, and price column display
 * names. Each conversion is tested against its inverse where one exists, so stored and shown
 * values are shown to agree.
 */
#include "core/masterdata/goodsfields.h"
#include "core/masterdata/messages.h"
#include "core/masterdata/units.h"

#include <QTest>

using namespace fm;
namespace msg = fm::masterdata::messages;

class TestGoodsFields : public QObject
{
    Q_OBJECT

private slots:
    void shelfLifeShown_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("unit");
        // Stored days are shown in years when they divide by 365 and in months when they divide by
        // 30; otherwise they stay in days. 360 is not a multiple of 365 but is 12 × 30, so it
        // shows as 12 月.
        QTest::newRow("360 -> 12 months") << "360"
                                          << "12"
                                          << "月";
        QTest::newRow("730 -> 2 years") << "730"
                                        << "2"
                                        << "年";
        QTest::newRow("45 -> raw days") << "45"
                                        << "45"
                                        << "天";
        QTest::newRow("20 -> days") << "20"
                                    << "20"
                                    << "天";
        // Zero and empty both show an empty number with the default unit 年.
        QTest::newRow("0 -> empty years") << "0"
                                          << ""
                                          << "年";
        QTest::newRow("empty -> empty years") << ""
                                              << ""
                                              << "年";
        // 10950 is both 30 × 365 and 365 × 30. The expected 365 月 shows the month check decides.
        QTest::newRow("10950: last test wins") << "10950"
                                               << "365"
                                               << "月";
    }
    void shelfLifeShown()
    {
        QFETCH(QString, stored);
        const ShelfLife shown = ShelfLifeShown(stored);
        QTEST(shown.number, "number");
        QTEST(shown.unit, "unit");
    }

    void shelfLifeDays_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("days");
        // A year counts 365 days and a month 30 days: 2 年 gives 730 and 12 月 gives 360.
        QTest::newRow("years") << "2"
                               << "年"
                               << "730";
        QTest::newRow("months") << "12"
                                << "月"
                                << "360";
        QTest::newRow("days") << "45"
                              << "天"
                              << "45";
        // A blank number gives empty text, while a non-numeric one gives "0".
        QTest::newRow("empty") << " "
                               << "年"
                               << "";
        QTest::newRow("not a number") << "x"
                                      << "月"
                                      << "0";
    }
    void shelfLifeDays()
    {
        QFETCH(QString, number);
        QFETCH(QString, unit);
        // QTEST fetches the days column itself. The QFETCH below only reads it again for the round
        // trip.
        QTEST(ShelfLifeDays(number, unit), "days");
        QFETCH(QString, days);
        // For example, 730 shows as 2 年, and 2 年 converts back to 730.
        if (!days.isEmpty() && days != QStringLiteral("0")) // stored and shown agree
            QCOMPARE(ShelfLifeDays(ShelfLifeShown(days).number, ShelfLifeShown(days).unit), days);
    }

    void unitRatios_data()
    {
        QTest::addColumn<double>("n");
        QTest::addColumn<bool>("mainIsLarger");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<double>("stockRatio");
        // With mainIsLarger false, the ratio is 1 / n at ten decimals and the stock-row ratio is n
        // again. With 1000 per KG the order flips: ratio 1000 and stock-row ratio 0.001.
        QTest::newRow("箱 of 12 件") << 12.0 << false << 0.0833333333 << 12.0;
        QTest::newRow("1000 per KG") << 1000.0 << true << 1000.0 << 0.001;
        QTest::newRow("3 per box") << 3.0 << false << 0.3333333333 << 3.0;
    }
    void unitRatios()
    {
        QFETCH(double, n);
        QFETCH(bool, mainIsLarger);
        QFETCH(double, ratio);
        // QCOMPARE on doubles is fuzzy, so 1 / 0.0833333333 ≈ 12.0000000048 passes as 12.
        QCOMPARE(WizardRatio(n, mainIsLarger), ratio);
        QTEST(StockRowRatio(ratio), "stockRatio");
        const WizardReading reading = ReadWizardRatio(ratio);
        QCOMPARE(reading.mainIsLarger, mainIsLarger);
        QCOMPARE(reading.n.toDouble(), n);
    }

    void descriptions()
    {
        // The count of 12 in the text is derived from the stored ratio 0.0833333333, not passed
        // in.
        QCOMPARE(StoredUnitDescription("件", "箱", 0.0833333333), "一“箱”里有“12件”");
        QCOMPARE(StoredUnitDescription("KG", "G", 1000), "一“KG”里有“1000G”");
        QCOMPARE(WizardUnitDescription("件", "箱", "12", false), "一“箱”里面有“12件”");
        // RatioText writes ten decimals, so one twelfth gives 0.0833333333.
        QCOMPARE(RatioText(1.0 / 12), "0.0833333333");
    }

    void unitChecks_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "  " << msg::kEnterUnit;
        // The unit is trimmed before it is compared with the main unit.
        QTest::newRow("main unit") << " 件 " << msg::UnitIsMainUnit("件");
        // An empty QString means the name is accepted.
        QTest::newRow("other") << "箱" << QString();
    }
    void unitChecks()
    {
        QFETCH(QString, unit);
        QTEST(CheckOtherUnitName(unit, "件"), "message");
    }

    void unitList()
    {
        // A valid list yields an empty QString. Each case below is expected to report its own
        // message.
        QCOMPARE(CheckUnitList({{"箱", 0.5}, {"包", 2}}, "件"), QString());
        QCOMPARE(CheckUnitList({{"箱", 0.5}, {"箱", 2}}, "件"), msg::UnitExists("箱"));
        QCOMPARE(CheckUnitList({{"件", 0.5}}, "件"), msg::UnitIsMainUnit("件"));
        QCOMPARE(CheckUnitList({{"箱", 0}}, "件"), msg::BadUnitRatio("箱"));
        double n = 0;
        // The wizard number must be a positive number: zero and non-numeric text are both refused.
        QVERIFY(!ReadWizardNumber("0", &n));
        QVERIFY(!ReadWizardNumber("abc", &n));
        QVERIFY(ReadWizardNumber("12", &n) && n == 12);
    }

    void priceNames()
    {
        for (const char *column : {"销售价", "特价", "批发价"})
            QCOMPARE(PriceColumnOf(PriceDisplayName(column)), column);
        // An empty column shows as the retail price name 零售价.
        QCOMPARE(PriceDisplayName(""), "零售价");
        QCOMPARE(PriceDisplayName("特价"), "会员价");
    }
};

QTEST_GUILESS_MAIN(TestGoodsFields)
#include "tst_goodsfields.moc"
