#include "amountinwords.h"

#include "numberformat.h"

#include <QList>

#include <utility>

namespace fm {

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QString kUnits = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万");

// Fen below one yi (10^8 yuan) read by the classic digit-and-unit rewrite rules.
QString BelowYiInWords(const QString &fenDigits)
{
    const qsizetype n = fenDigits.size();
    QString text;
    for (qsizetype i = 0; i < n; ++i) {
        text += kDigits[fenDigits[i].digitValue()];
        text += kUnits[n - i - 1];
    }
    const QList<std::pair<QString, QString>> rewrites = {
        {"零仟", "零"}, {"零佰", "零"}, {"零拾", "零"}, {"零角", "零"}, {"零分", "整"},
        {"零零", "零"}, {"零零", "零"}, {"零亿", "亿"}, {"零万", "万"}, {"零元", "元"},
    };
    for (const auto &[from, to] : rewrites)
        text.replace(from, to);
    if (text == QStringLiteral("整"))
        return QStringLiteral("零元整");
    text.replace(QStringLiteral("亿万"), QStringLiteral("亿零"));
    text.replace(QStringLiteral("零整"), QStringLiteral("整"));
    return text;
}

QString StripLeadingZeros(const QString &digits)
{
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    return digits.sliced(first);
}

// Whole fen of any size. Amounts of one yi and more are read as the count of yi (itself
// read by these rules, without "元整") + "亿" + the rest, because the rewrite rules alone
// turn 100000000 into "壹亿零元整".
QString FenInWords(const QString &fenDigits)
{
    constexpr qsizetype kFenDigitsBelowYi = 10; // 99999999.99 yuan
    if (fenDigits.size() <= kFenDigitsBelowYi)
        return BelowYiInWords(fenDigits);
    const qsizetype split = fenDigits.size() - kFenDigitsBelowYi;
    QString yi = FenInWords(fenDigits.first(split) + QStringLiteral("00"));
    yi.chop(2); // "元整"
    const QString rest = StripLeadingZeros(fenDigits.sliced(split));
    if (rest == QStringLiteral("0"))
        return yi + QStringLiteral("亿元整");
    const QString restText = BelowYiInWords(rest);
    if (rest.size() <= 2) // jiao and fen only: "壹亿元伍角整", "壹亿元零伍分"
        return yi + QStringLiteral("亿元") + (rest.size() == 1 ? QStringLiteral("零") : QString())
               + restText;
    // A gap below the thousands of wan ("壹亿零伍元整") is read with a 零.
    const bool gap = rest.size() < kFenDigitsBelowYi;
    return yi + QStringLiteral("亿") + (gap ? QStringLiteral("零") : QString()) + restText;
}

} // namespace

QString AmountInWords(double amount)
{
    const RoundedDecimal fen = RoundDecimal(amount, 2);
    const QString digits = StripLeadingZeros(fen.integerDigits + fen.fractionDigits);
    const QString words = FenInWords(digits);
    return fen.negative ? QStringLiteral("负") + words : words;
}

} // namespace fm
