#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace fm {

// Formats a number by a display pattern of the decimal-format settings: "0.00", "0.0",
// "0", "0.0000000", "#,##0.00", "￥:0.00元". '0' is a required digit, '#' an optional
// one, ',' in the integer part asks for thousands groups, text before and after the
// digits (quotes removed) is kept as it stands. Rounding is half away from zero on the
// decimal value as written (1.005 -> "1.01"), a result that rounds to zero never carries
// a minus sign, the minus sign stands in front of the prefix, and the output never
// depends on the locale. An empty pattern gives the shortest exact text.
QString FormatNumber(double value, QStringView pattern);

// The number text without trailing zeros after its decimal point: "12.500" -> "12.5",
// "3.00" -> "3", "100" -> "100". Text whose part after the last "." is not all digits is
// returned unchanged.
QString TrimZeros(const QString &numberText);

// A quantity or amount as the lists show it: the decimal-format setting (小数点格式),
// then TrimZeros ("12.50" -> "12.5").
QString QuantityText(double value, const QString &quantityFormat);

// A number typed or stored as text (blanks around it allowed); nothing when the text is
// not one, or is infinite or not a number ("inf", "nan").
std::optional<double> NumberFromText(const QString &text);

// Whether a database or cell value holds a number (integers and floating point), so it is
// shown, sorted and exported as one.
bool IsNumericValue(const QVariant &value);

// The decimal digits of |value| rounded half away from zero to `places` decimals, as
// integer part and fraction part (fraction exactly `places` digits long).
struct RoundedDecimal
{
    bool negative = false;
    QString integerDigits;
    QString fractionDigits;
    bool isZero() const;
};
RoundedDecimal RoundDecimal(double value, int places);

} // namespace fm
