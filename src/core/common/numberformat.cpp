/*
 * Turns doubles into display text by a decimal-format pattern. ParsePattern splits the pattern
 * into prefix, digit rules and suffix. RoundDecimal rounds the shortest exact decimal text of the
 * value as digit strings. FormatNumber then strips, pads and groups those digits and joins sign,
 * prefix, digits and suffix. Working on decimal text rather than on the double keeps rounding half
 * away from zero on the written value and keeps the locale out of it; TrimZeros, QuantityText,
 * NumberFromText and IsNumericValue are small text and value helpers around it.
 */
#include "numberformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace fm {

namespace {

// Shortest text that reads back as the same double, in fixed notation without sign.
QString ShortestFixedText(double magnitude)
{
    // Holds the fixed form of any finite double: at most 309 integer digits, or "0." plus up to
    // 324 fraction digits for the smallest subnormal.
    char buffer[400];
    // Without a precision argument to_chars writes the shortest digits that read back as the same
    // double, so 0.1 gives "0.1", not its full binary expansion.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Adds one to a string of decimal digits; returns whether a carry left the front.
bool IncrementDigits(QString &digits)
{
    // Walks from the last digit; each '9' becomes '0' and passes the carry on: "099" becomes "100"
    // and returns false, "99" becomes "00" and returns true so the caller can add a digit. An
    // empty string returns true at once.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
        digits[i] = QLatin1Char('0');
    }
    return true;
}

// What FormatNumber needs from a pattern: literal text around the digits, how many integer digits
// must show, how many fraction digits must and may show, and whether to group thousands.
struct NumberPattern
{
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minFractionDigits = 0;
    int maxFractionDigits = 0;
    bool grouping = false;
};

QString WithoutQuotes(QStringView text)
{
    QString plain = text.toString();
    plain.remove(QLatin1Char('"'));
    plain.remove(QLatin1Char('\''));
    return plain;
}

bool IsDigitPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// The digit section starts at the first placeholder, or at a '.' directly followed by one. For
// "#,##0.0#" the ',' sets grouping, minIntegerDigits is 1, minFractionDigits 1 and
// maxFractionDigits 2. For "￥:0.00元" the prefix is "￥:" and the suffix "元".
NumberPattern ParsePattern(QStringView pattern)
{
    NumberPattern parsed;
    qsizetype start = 0;
    while (start < pattern.size() && !IsDigitPlaceholder(pattern[start])
           && !(pattern[start] == QLatin1Char('.') && start + 1 < pattern.size()
                && IsDigitPlaceholder(pattern[start + 1])))
        ++start;
    qsizetype end = start;
    bool inFraction = false;
    // The section ends at the first other character, or at a second '.' or a ',' after the dot,
    // and that character begins the suffix.
    for (; end < pattern.size(); ++end) {
        const QChar c = pattern[end];
        if (c == QLatin1Char('.') && !inFraction) {
            inFraction = true;
        } else if (c == QLatin1Char(',') && !inFraction) {
            parsed.grouping = true;
        } else if (IsDigitPlaceholder(c)) {
            const bool required = c == QLatin1Char('0');
            if (inFraction) {
                // Every placeholder up to the last '0' of the fraction is shown.
                ++parsed.maxFractionDigits;
                if (required)
                    parsed.minFractionDigits = parsed.maxFractionDigits;
            } else {
                // A '#' in the integer part adds nothing, since leading zeros are stripped down to
                // the required count anyway.
                parsed.minIntegerDigits += required;
            }
        } else {
            break;
        }
    }
    parsed.prefix = WithoutQuotes(pattern.first(start));
    parsed.suffix = WithoutQuotes(pattern.sliced(end));
    return parsed;
}

// A comma goes before each digit from which the remaining digits number a multiple of three:
// "1234567" gives "1,234,567".
QString GroupThousands(const QString &digits)
{
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.append(QLatin1Char(','));
        grouped.append(digits[i]);
    }
    return grouped;
}

} // namespace

bool RoundedDecimal::isZero() const
{
    auto isZeroDigit = [](QChar c) { return c == QLatin1Char('0'); };
    return std::all_of(integerDigits.begin(), integerDigits.end(), isZeroDigit)
           && std::all_of(fractionDigits.begin(), fractionDigits.end(), isZeroDigit);
}

// The half test looks only at the first dropped digit of the shortest text. So 1.005 reads "1.005"
// and rounds to "1.01", although the double lies just below 1.005. 9.995 at 2 places carries
// through "99" and "9" and gets a new front digit: "10.00".
RoundedDecimal RoundDecimal(double value, int places)
{
    RoundedDecimal rounded;
    // NaN and infinities are treated as 0.
    if (!std::isfinite(value))
        value = 0;
    rounded.negative = std::signbit(value);
    const QString text = ShortestFixedText(std::fabs(value));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    rounded.integerDigits = dot < 0 ? text : text.first(dot);
    QString fraction = dot < 0 ? QString() : text.sliced(dot + 1);
    const bool roundUp = fraction.size() > places && fraction[places] >= QLatin1Char('5');
    // Pads a short fraction with zeros or cuts a long one to exactly `places` digits. With 0
    // places the fraction becomes empty, so a round-up carries straight into the integer: 2.5
    // gives "3".
    fraction = fraction.leftJustified(places, QLatin1Char('0'), true);
    if (roundUp && IncrementDigits(fraction) && IncrementDigits(rounded.integerDigits))
        rounded.integerDigits.prepend(QLatin1Char('1'));
    rounded.fractionDigits = fraction;
    // -0.004 at 2 places rounds to "0.00"; clearing the flag keeps "-0.00" from showing.
    if (rounded.isZero())
        rounded.negative = false;
    return rounded;
}

QString FormatNumber(double value, QStringView pattern)
{
    // No rounding here, and zero (also -0.0) gets no minus sign.
    if (pattern.isEmpty()) {
        const QString text = ShortestFixedText(std::fabs(value));
        return (std::signbit(value) && value != 0 ? QStringLiteral("-") : QString()) + text;
    }
    const NumberPattern parsed = ParsePattern(pattern);
    const RoundedDecimal rounded = RoundDecimal(value, parsed.maxFractionDigits);

    // Leading zeros go only down to minIntegerDigits: "#.00" shows 0.5 as ".50", "0.00" as "0.50".
    QString integer = rounded.integerDigits;
    while (integer.size() > parsed.minIntegerDigits && integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    integer = integer.rightJustified(parsed.minIntegerDigits, QLatin1Char('0'));
    if (parsed.grouping)
        integer = GroupThousands(integer);

    QString fraction = rounded.fractionDigits;
    // Trailing zeros of optional '#' places are dropped, required ones stay: "0.0#" shows 1.50 as
    // "1.5" and 1.25 as "1.25".
    while (fraction.size() > parsed.minFractionDigits && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    QString result = rounded.negative ? QStringLiteral("-") : QString();
    result += parsed.prefix + integer;
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + fraction;
    return result + parsed.suffix;
}

QString TrimZeros(const QString &numberText)
{
    const qsizetype dot = numberText.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return numberText;
    const QStringView fraction = QStringView(numberText).sliced(dot + 1);
    const bool allDigits =
        std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c.isDigit(); });
    if (!allDigits)
        return numberText;
    QString trimmed = numberText;
    while (trimmed.endsWith(QLatin1Char('0')))
        trimmed.chop(1);
    // The bare dot goes too, so ".000" becomes an empty string.
    if (trimmed.endsWith(QLatin1Char('.')))
        trimmed.chop(1);
    return trimmed;
}

QString QuantityText(double value, const QString &quantityFormat)
{
    // A suffix stops the trimming: "0.00元" gives "12.50元" unchanged, since the part after the dot
    // is not all digits.
    return TrimZeros(FormatNumber(value, quantityFormat));
}

std::optional<double> NumberFromText(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "inf" and "nan" read as numbers, but no amount or quantity is one.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

bool IsNumericValue(const QVariant &value)
{
    // Only these six type ids count; bool, short, char and numbers held as strings do not.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace fm
