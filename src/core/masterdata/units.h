#pragma once

#include <QList>
#include <QString>

// Other units of a goods. `比率` of another unit is how many of that unit make one main
// unit: a 箱 of 12 件 (main unit 件) has 1/12 = 0.0833333333; a unit of which 1000 make one
// KG (main unit KG) has 1000. The main unit itself has 1.
namespace fm {

struct GoodsUnit
{
    QString name;
    double ratio = 1;
    double purchasePrice = 0;  // 采购价
    double retailPrice = 0;    // 销售价
    double wholesalePrice = 0; // 批发价
    double memberPrice = 0;    // 特价
};

// The ratio the wizard stores for "one larger unit holds n smaller units": n when the main
// unit is the larger one, else 1/n, rounded to ten decimals as the list shows it.
double WizardRatio(double n, bool mainIsLarger);

// The wizard's reading of a stored ratio when a row is modified: above 1 the main unit is
// the larger and n is the ratio; otherwise the main unit is the smaller and n = 1/ratio
// (seven decimals, trailing zeros removed).
struct WizardReading
{
    bool mainIsLarger = true;
    QString n;
};
WizardReading ReadWizardRatio(double ratio);

// A ratio as the unit list shows it ("0.0000000000", trailing zeros removed).
QString RatioText(double ratio);

// The description of a unit row when the editor loads stored units, and when the wizard
// adds one (the wizard says "里面有", the loader "里有").
QString StoredUnitDescription(const QString &mainUnit, const QString &unit, double ratio);
QString WizardUnitDescription(const QString &mainUnit, const QString &unit, const QString &n,
                              bool mainIsLarger);

// 商品库.比率 of stock rows kept in another unit: 1/比率 rounded to five decimals, so a 箱 of
// 12 件 (0.0833333333) gives exactly 12.
double StockRowRatio(double unitRatio);

// The wizard's first page: the message refusing `unit` (trimmed) as another unit of a
// goods whose main unit is `mainUnit`, or empty when it may be used.
QString CheckOtherUnitName(const QString &unit, const QString &mainUnit);

// The wizard's ratio field: false when the text is not a number above zero (only digits
// and "." can be typed, so a negative number can only come from pasted text).
bool ReadWizardNumber(const QString &text, double *n);

// The refusal of a whole unit list as a script hands it in (the wizard cannot produce
// these): an empty or repeated name, the main unit's name, a ratio that is not positive.
// Empty when the list may be saved.
QString CheckUnitList(const QList<GoodsUnit> &units, const QString &mainUnit);

} // namespace fm
