/*
 * Small text helpers: cutting a value out between markers or after "key=" up to a CRLF, checking
 * plain decimal text, replacing substrings, and writing date-times in fixed numeric forms.
 */
#include "textutil.h"

#include <algorithm>

namespace fm {

QString ValueBetween(const QString &text, const QString &startMarker, const QString &endMarker)
{
    // Only the first start marker counts and the end is sought after it:
    // ValueOfKey("a=1\r\nb=2\r\n", "b") gives "2". Either marker missing gives an empty string.
    const qsizetype start = text.indexOf(startMarker);
    if (start < 0)
        return {};
    const qsizetype valueStart = start + startMarker.size();
    const qsizetype end = text.indexOf(endMarker, valueStart);
    if (end < 0)
        return {};
    return text.mid(valueStart, end - valueStart);
}

QString ValueOfKey(const QString &text, const QString &key)
{
    return ValueBetween(text, key + QLatin1Char('='), QStringLiteral("\r\n"));
}

bool IsDecimalText(const QString &text)
{
    // Allows digits with at most one inner dot. An integer part starting with '0' passes only if
    // it holds a single zero in all, so "0.5" and "05" pass while "00.5" and "0100" fail.
    if (text.isEmpty() || text.startsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('.')))
        return false;
    const bool digitsAndDots = std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
    });
    if (!digitsAndDots || text.count(QLatin1Char('.')) > 1)
        return false;
    const QString integerPart = text.section(QLatin1Char('.'), 0, 0);
    return !(integerPart.startsWith(QLatin1Char('0')) && integerPart.count(QLatin1Char('0')) > 1);
}

QString ReplaceAll(const QString &text, const QString &from, const QString &to)
{
    if (from.isEmpty())
        return text;
    QString result = text;
    return result.replace(from, to);
}

QString DateText(const QDateTime &date)
{
    // An invalid date-time gives empty text; the formats hold only zero-padded numeric fields.
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString DateTimeText(const QDateTime &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

} // namespace fm
