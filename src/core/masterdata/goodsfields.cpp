/*
 * Converts goods editor values to and from what the goods table stores: price column names to
 * display names and back, shelf life between a number with a unit and stored days, and typed
 * numbers with a fallback value.
 */
#include "goodsfields.h"

#include "core/common/numberformat.h"

namespace fm {

QString PriceDisplayName(const QString &column)
{
    if (column == QStringLiteral("特价"))
        return QStringLiteral("会员价");
    if (column == QStringLiteral("批发价"))
        return QStringLiteral("批发价");
    return QStringLiteral("零售价");
}

QString PriceColumnOf(const QString &displayName)
{
    if (displayName == QStringLiteral("会员价"))
        return QStringLiteral("特价");
    if (displayName == QStringLiteral("批发价"))
        return QStringLiteral("批发价");
    return QStringLiteral("销售价");
}

QString ShelfLifeDays(const QString &number, const QString &unit)
{
    if (number.trimmed().isEmpty())
        return {};
    const int n = number.trimmed().toInt();
    int factor = 1;
    if (unit == QStringLiteral("年"))
        factor = 365;
    else if (unit == QStringLiteral("月"))
        factor = 30;
    // The product is taken in 64 bits, so a large number of years still fits; "2" with 年 gives
    // 730.
    return QString::number(qint64(n) * factor);
}

ShelfLife ShelfLifeShown(const QString &storedDays)
{
    const int n = storedDays.trimmed().toInt();
    ShelfLife shown{storedDays, QStringLiteral("天")};
    if (n < 30)
        shown = {QString::number(n), QStringLiteral("天")};
    if (n % 365 == 0)
        shown = {QString::number(n / 365), QStringLiteral("年")};
    if (n % 30 == 0)
        shown = {QString::number(n / 30), QStringLiteral("月")};
    // Zero passes every test and reaches this line as "0" with 月, so this check turns it into an
    // empty number with 年.
    if (shown.number == QStringLiteral("0"))
        shown = {QString(), QStringLiteral("年")};
    return shown;
}

double NumberOrZero(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

double FactorOrOne(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 1;
}

} // namespace fm
