#pragma once

#include "core/common/numberformat.h"

#include <QString>

// Conversions between what the goods editor shows and what 商品基本信息 stores.
namespace fm {

// The three price names the user sees and the columns they stand for:
// "零售价" <-> 销售价, "会员价" <-> 特价, "批发价" <-> 批发价.
QString PriceDisplayName(const QString &column);
// Unknown display names give 销售价, the column every goods has a value in.
QString PriceColumnOf(const QString &displayName);

// Shelf life as stored: days as text. `unit` is "年" (x365), "月" (x30) or "天"; the number
// is read as an integer (0 when it is not one). Empty when the number field is empty.
QString ShelfLifeDays(const QString &number, const QString &unit);

// Shelf life as shown: the stored days split into a number and a unit. The tests run in
// the order under 30 -> 天, multiple of 365 -> 年, multiple of 30 -> 月 and the last one
// that holds wins (360 -> 12 月, 730 -> 2 年); no test holding keeps the raw text with 天;
// zero (also empty or unreadable text) shows an empty number with 年.
struct ShelfLife
{
    QString number;
    QString unit;
};
ShelfLife ShelfLifeShown(const QString &storedDays);

// A number typed into a price or limit field: 0 when the text is not a number.
double NumberOrZero(const QString &text);
// A strategy factor: 1 when the text is not a number.
double FactorOrOne(const QString &text);

} // namespace fm
