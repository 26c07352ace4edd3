/*
 * Converts between the stored ratio of another unit and the wizard's reading "one larger unit
 * holds n smaller", formats ratios and unit descriptions, and checks unit names, wizard numbers
 * and whole unit lists. Ratios pass through fixed-decimal text, so the stored, shown and re-read
 * values all share one rounding.
 */
#include "units.h"

#include "core/common/numberformat.h"
#include "messages.h"

#include <QSet>

#include <cmath>

namespace fm {

namespace msg = masterdata::messages;

QString RatioText(double ratio)
{
    return TrimZeros(FormatNumber(ratio, u"0.0000000000"));
}

double WizardRatio(double n, bool mainIsLarger)
{
    // The result is rounded through the list's text form, so the stored value is exactly what
    // RatioText shows; n = 12 with the main unit smaller gives 0.0833333333.
    return RatioText(mainIsLarger ? n : 1 / n).toDouble();
}

WizardReading ReadWizardRatio(double ratio)
{
    // A ratio of exactly 1 takes the second branch and reads as main unit smaller with n = 1;
    // 0.0833333333 gives 12.0000000048, which rounds to 12.0000000 before trimming.
    if (ratio > 1)
        return {true, RatioText(ratio)};
    return {false, TrimZeros(FormatNumber(1 / ratio, u"0.0000000"))};
}

QString StoredUnitDescription(const QString &mainUnit, const QString &unit, double ratio)
{
    if (ratio > 1)
        return QStringLiteral("一“") + mainUnit + QStringLiteral("”里有“") + RatioText(ratio) + unit
               + QStringLiteral("”");
    const QString inverse =
        ratio == 0 ? QStringLiteral("0") : TrimZeros(FormatNumber(1 / ratio, u"0.0000000"));
    return QStringLiteral("一“") + unit + QStringLiteral("”里有“") + inverse + mainUnit
           + QStringLiteral("”");
}

QString WizardUnitDescription(const QString &mainUnit, const QString &unit, const QString &n,
                              bool mainIsLarger)
{
    if (mainIsLarger)
        return QStringLiteral("一“") + mainUnit + QStringLiteral("”里面有“") + n + unit
               + QStringLiteral("”");
    return QStringLiteral("一“") + unit + QStringLiteral("”里面有“") + n + mainUnit
           + QStringLiteral("”");
}

double StockRowRatio(double unitRatio)
{
    return TrimZeros(FormatNumber(1 / unitRatio, u"0.00000")).toDouble();
}

QString CheckOtherUnitName(const QString &unit, const QString &mainUnit)
{
    const QString trimmed = unit.trimmed();
    if (trimmed.isEmpty())
        return msg::kEnterUnit;
    if (trimmed == mainUnit.trimmed())
        return msg::UnitIsMainUnit(mainUnit.trimmed());
    return {};
}

bool ReadWizardNumber(const QString &text, double *n)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // !(value > 0) also refuses NaN, and isfinite refuses infinity; *n is left untouched on
    // refusal.
    if (!ok || !(value > 0) || !std::isfinite(value))
        return false;
    *n = value;
    return true;
}

QString CheckUnitList(const QList<GoodsUnit> &units, const QString &mainUnit)
{
    QSet<QString> seen;
    for (const GoodsUnit &unit : units) {
        QString refusal = CheckOtherUnitName(unit.name, mainUnit);
        if (!refusal.isEmpty())
            return refusal;
        // Names are compared after trimming, so "箱" and " 箱 " count as the same; the first refusal
        // in list order is returned.
        if (seen.contains(unit.name.trimmed()))
            return msg::UnitExists(unit.name.trimmed());
        seen.insert(unit.name.trimmed());
        // A zero ratio would make the stock-row ratio infinite.
        if (!(unit.ratio > 0) || !std::isfinite(unit.ratio))
            return msg::BadUnitRatio(unit.name.trimmed());
    }
    return {};
}

} // namespace fm
