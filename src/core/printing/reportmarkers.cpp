/*
 * Expands the ` and @ markers of report text in one left-to-right pass. ReadName cuts the name
 * after each sign. Variable or Column then looks up its value in the MarkerContext's data, page
 * numbers or d1 row. All other text is copied unchanged.
 */
#include "reportmarkers.h"

namespace fm::printing {

namespace {

constexpr QChar kVariableSign = u'`';
constexpr QChar kColumnSign = u'@';
const QString kRowNumberColumn = QStringLiteral("序号");

bool IsNameChar(QChar c, bool asciiName)
{
    // In ASCII mode the first non-ASCII character, such as 页, ends the name.
    if (asciiName && c.unicode() > 0x7f)
        return false;
    return c.isLetterOrNumber() || c == u'_';
}

// The marker name starting at `from` (just after the sign); `end` receives the index after
// the marker. Empty when no name follows.
QString ReadName(const QString &text, qsizetype from, qsizetype *end)
{
    // "`{a b}" gives the name "a b". Empty braces or a missing "}" give no name, so the caller
    // keeps the sign and copies the brace as plain text.
    if (from < text.size() && text[from] == u'{') {
        const qsizetype close = text.indexOf(u'}', from + 1);
        if (close > from + 1) {
            *end = close + 1;
            return text.mid(from + 1, close - from - 1);
        }
        return {};
    }
    // A name begun in ASCII ends at the first other character, so "第`PAGENUM页" needs no
    // braces; a Chinese name runs on over letters and digits of any kind.
    const bool asciiName = from < text.size() && text[from].unicode() <= 0x7f;
    qsizetype stop = from;
    while (stop < text.size() && IsNameChar(text[stop], asciiName))
        ++stop;
    *end = stop;
    return text.mid(from, stop - from);
}

QString Variable(const QString &name, const MarkerContext &context)
{
    // The built-in words are tested before the caller's variables, so a variable named PAGENUM,
    // PAGECOUNT, Date or Time never shows.
    if (name == QLatin1String("PAGENUM"))
        return QString::number(context.page);
    if (name == QLatin1String("PAGECOUNT"))
        return QString::number(context.pageCount);
    if (name == QLatin1String("Date"))
        return context.data.printTime.toString(QStringLiteral("yyyy-MM-dd"));
    if (name == QLatin1String("Time"))
        return context.data.printTime.toString(QStringLiteral("HH:mm:ss"));
    return context.data.variables.value(name);
}

QString Column(const QString &name, const MarkerContext &context)
{
    const ReportDataSet &d1 = context.data.d1;
    // Outside the detail table (row -1), column markers read the first row.
    const int row = context.row < 0 ? 0 : context.row;
    const int column = d1.columnIndex(name);
    if (column < 0)
        return name == kRowNumberColumn && context.row >= 0 ? QString::number(row + 1) : QString();
    // A row past the end, or a row shorter than the column list, gives empty text.
    return row < d1.rows.size() ? d1.rows[row].value(column) : QString();
}

} // namespace

QString ExpandMarkers(const QString &text, const MarkerContext &context)
{
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != kVariableSign && c != kColumnSign) {
            result += c;
            ++i;
            continue;
        }
        // "``x" becomes "`x". A mixed pair such as "`@" is not doubled: the ` stays as text and
        // the @ starts its own marker.
        if (i + 1 < text.size() && text[i + 1] == c) {
            result += c;
            i += 2;
            continue;
        }
        qsizetype end = i + 1;
        const QString name = ReadName(text, i + 1, &end);
        if (name.isEmpty()) {
            result += c;
            ++i;
            continue;
        }
        result += c == kVariableSign ? Variable(name, context) : Column(name, context);
        i = end;
    }
    return result;
}

} // namespace fm::printing
