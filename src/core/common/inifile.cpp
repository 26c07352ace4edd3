/*
 * Reads an INI file into an ordered list of sections, where each line is kept raw and also split
 * into key and value. Writing back joins the raw lines, so only lines that a write replaced or
 * inserted differ from the input. The constructor decodes the file, picks the line-break style and
 * calls parse. Every read goes through findLine, which takes the first matching section and then
 * its first matching key under the case rule given at construction. Writes edit m_sections and set
 * m_modified, and save serialises with text() and replaces the file through QSaveFile.
 */
#include "inifile.h"

#include "gbk.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace fm {

namespace {

// Splits on LF, CRLF and a lone CR. An empty text counts as ending with a line break, so the
// first line written into a new file gets one too.
QStringList splitLines(const QString &text, bool *finalLineBreak)
{
    // Static, so the pattern is compiled once. "\r\n" is tried before "\r", so a CRLF counts as
    // one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    *finalLineBreak = lines.last().isEmpty();
    if (*finalLineBreak)
        lines.removeLast();
    return lines;
}

// Anything after the closing bracket (usually a comment) is not part of the name.
std::optional<QString> headerName(const QString &raw)
{
    // A header needs '[' first after trimming and a ']' somewhere after it; for example, " [Main]
    // ;x" gives "Main".
    const QString trimmed = raw.trimmed();
    const qsizetype close = trimmed.indexOf(u']');
    if (!trimmed.startsWith(u'[') || close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

// Just past the first '=' and the blanks after it, so a rewrite keeps the file's spacing.
qsizetype valueStart(const QString &raw)
{
    // With no '=', indexOf gives -1 and the scan starts at 0. For "key = v" the result is 6, the
    // index of v.
    qsizetype i = raw.indexOf(u'=') + 1;
    while (i < raw.size() && raw[i].isSpace())
        ++i;
    return i;
}

bool isHexDigit(QChar c)
{
    // The < 0x80 test limits std::isxdigit to ASCII values, so full-width digits are refused.
    return c.unicode() < 0x80 && std::isxdigit(c.unicode());
}

// The digits after a "0x" or "$" prefix; nothing when the text has neither.
std::optional<QStringView> hexDigits(QStringView text)
{
    if (text.startsWith(u'$'))
        return text.sliced(1);
    if (text.startsWith(u"0x", Qt::CaseInsensitive))
        return text.sliced(2);
    return std::nullopt;
}

// Hexadecimal is read as 32 unsigned bits and wraps, so "$FFFFFFFF" is -1. A sign is accepted
// only on decimal text, and a leading zero does not mean octal.
std::optional<int> parseInteger(QStringView text)
{
    // "$FFFFFFFF" takes the hex branch, reads 4294967295 and casts to -1. "-$1" has no prefix at
    // its start, so it goes to decimal and fails.
    text = text.trimmed();
    bool ok = false;
    const std::optional<QStringView> hex = hexDigits(text);
    if (!hex) {
        const int value = text.toInt(&ok);
        return ok ? std::optional(value) : std::nullopt;
    }
    // An empty digit part, as in "0x", or any character that is not ASCII hex gives nothing before
    // toUInt is tried.
    if (hex->isEmpty() || !std::all_of(hex->begin(), hex->end(), isHexDigit))
        return std::nullopt;
    const uint value = hex->toUInt(&ok, 16);
    return ok ? std::optional(static_cast<int>(value)) : std::nullopt;
}

} // namespace

IniFile::IniFile(const QString &path, Qt::CaseSensitivity keyCase)
    : m_path(path)
    , m_keyCase(keyCase)
{
    QFile file(path);
    const QString text =
        file.open(QIODevice::ReadOnly) ? DecodeTextFile(file.readAll()) : QString();
    // CRLF if the text holds any CRLF, else LF. A missing file, or one using lone CRs, is written
    // back with LF.
    m_lineBreak = text.contains(u"\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    parse(text);
}

QString IniFile::path() const
{
    return m_path;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const Line *line = findLine(section, key);
    return line ? line->value : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const Line *line = findLine(section, key);
    // A value that does not parse gives the default, just as a missing key does.
    return line ? parseInteger(line->value).value_or(defaultValue) : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const Line *line = findLine(section, key);
    const std::optional<int> value = line ? parseInteger(line->value) : std::nullopt;
    // "yes" and "true" do not parse as integers and give the default; "0x0" reads as false.
    return value ? *value != 0 : defaultValue;
}

double IniFile::readFloat(const QString &section, const QString &key, double defaultValue) const
{
    const Line *line = findLine(section, key);
    bool ok = false;
    const double value = line ? line->value.toDouble(&ok) : 0.0;
    return ok && std::isfinite(value) ? value : defaultValue;
}

bool IniFile::sectionExists(const QString &section) const
{
    return sectionIndex(section) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &section : m_sections) {
        // The unnamed leading block has an empty header and is skipped. A repeated section name is
        // listed once, with its first spelling.
        if (!section.header.isEmpty() && !names.contains(section.name, m_keyCase))
            names.append(section.name);
    }
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    for (const KeyValue &pair : sectionValues(section))
        names.append(pair.first);
    return names;
}

QList<IniFile::KeyValue> IniFile::sectionValues(const QString &section) const
{
    QList<KeyValue> values;
    const qsizetype index = sectionIndex(section);
    if (index < 0)
        return values;
    // Keys already seen are skipped, so a duplicate key shows only its first value, in agreement
    // with findLine.
    QStringList seen;
    for (const Line &line : m_sections[index].lines) {
        if (!line.isKey || seen.contains(line.key, m_keyCase))
            continue;
        seen.append(line.key);
        values.append({line.key, line.value});
    }
    return values;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    qsizetype index = sectionIndex(section);
    if (index < 0)
        index = appendSection(section);
    QList<Line> &lines = m_sections[index].lines;
    const qsizetype at = keyIndex(m_sections[index], key);
    // A new key line goes after the section's last key line, as keyInsertPosition places it.
    if (at < 0)
        lines.insert(keyInsertPosition(lines), parseLine(key + u'=' + value));
    else if (lines[at].value != value)
        lines[at] = parseLine(lines[at].raw.left(valueStart(lines[at].raw)) + value);
    else
        return;
    m_modified = true;
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    writeString(section, key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    const qsizetype index = sectionIndex(section);
    if (index < 0)
        return;
    const auto matches = [&](const Line &line) { return isKey(line, key); };
    // removeIf returns the number of lines removed; only an actual removal marks the file changed.
    if (m_sections[index].lines.removeIf(matches) > 0)
        m_modified = true;
}

void IniFile::eraseSection(const QString &section)
{
    const auto matches = [&](const Section &candidate) { return isSection(candidate, section); };
    if (m_sections.removeIf(matches) > 0)
        m_modified = true;
}

bool IniFile::save()
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Encoded as UTF-8 whatever the file was read as, so a GBK file becomes UTF-8 on its first
    // save.
    file.write(text().toUtf8());
    // commit puts the new file in place only if every step succeeded. On failure m_modified stays
    // true.
    if (!file.commit())
        return false;
    m_modified = false;
    return true;
}

bool IniFile::isModified() const
{
    return m_modified;
}

QString IniFile::text() const
{
    QStringList lines;
    for (const Section &section : m_sections) {
        if (!section.header.isEmpty())
            lines.append(section.header);
        for (const Line &line : section.lines)
            lines.append(line.raw);
    }
    // Headers and raw lines are joined in stored order; the leading block contributes no header
    // line.
    QString result = lines.join(m_lineBreak);
    // The trailing break is added only when the file read had one or was empty.
    if (m_finalLineBreak && !lines.isEmpty())
        result += m_lineBreak;
    return result;
}

void IniFile::setText(const QString &text)
{
    // The modified flag is set by comparing the serialised text before and after, so setting
    // identical text leaves it alone.
    const QString before = this->text();
    parse(text);
    m_modified = m_modified || this->text() != before;
}

IniFile::Line IniFile::parseLine(const QString &raw)
{
    const QString trimmed = raw.trimmed();
    // The split is at the first '=', so "a=b=c" has key "a" and value "b=c". A line starting with
    // ';' or '#' is never a key, even if it holds '='.
    const qsizetype equals = raw.indexOf(u'=');
    if (equals < 0 || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
        return Line{raw, false, {}, {}};
    return Line{raw, true, raw.left(equals).trimmed(), raw.mid(equals + 1).trimmed()};
}

// After the last key line, so comments and blank lines that end the section stay in front of
// the next header; a section without keys takes it after its last non-blank line.
qsizetype IniFile::keyInsertPosition(const QList<Line> &lines)
{
    const auto isKeyLine = [](const Line &line) { return line.isKey; };
    const auto isText = [](const Line &line) { return !line.raw.trimmed().isEmpty(); };
    // Searching from the end, distance(found, crend) is the index just past the found line. For
    // lines [key, key, blank, comment] it gives 2. With no match found equals crend and the result
    // is 0, the start of the section.
    auto found = std::find_if(lines.crbegin(), lines.crend(), isKeyLine);
    if (found == lines.crend())
        found = std::find_if(lines.crbegin(), lines.crend(), isText);
    return std::distance(found, lines.crend());
}

void IniFile::parse(const QString &text)
{
    // Starts with the unnamed block, so lines before any header have a home and m_sections.last()
    // always exists.
    m_sections = {Section()};
    for (const QString &raw : splitLines(text, &m_finalLineBreak)) {
        if (const std::optional<QString> name = headerName(raw))
            m_sections.append(Section{raw, *name, {}});
        else
            m_sections.last().lines.append(parseLine(raw));
    }
}

// An empty header marks the leading block, so that block never matches any name, not even an empty
// one.
bool IniFile::isSection(const Section &section, const QString &name) const
{
    return !section.header.isEmpty() && section.name.compare(name, m_keyCase) == 0;
}

bool IniFile::isKey(const Line &line, const QString &key) const
{
    return line.isKey && line.key.compare(key, m_keyCase) == 0;
}

qsizetype IniFile::sectionIndex(const QString &name) const
{
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (isSection(m_sections[i], name))
            return i;
    }
    return -1;
}

qsizetype IniFile::keyIndex(const Section &section, const QString &key) const
{
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        if (isKey(section.lines[i], key))
            return i;
    }
    return -1;
}

const IniFile::Line *IniFile::findLine(const QString &section, const QString &key) const
{
    const qsizetype index = sectionIndex(section);
    const qsizetype at = index < 0 ? -1 : keyIndex(m_sections[index], key);
    // The pointer points into m_sections and stops being valid after any change to that list.
    return at < 0 ? nullptr : &m_sections[index].lines[at];
}

// A new section is separated by one blank line from whatever text precedes it.
qsizetype IniFile::appendSection(const QString &name)
{
    // A blank separator line is added only when text precedes; an empty file gets no leading blank
    // line.
    if (endsWithText())
        m_sections.last().lines.append(Line());
    m_sections.append(Section{QLatin1Char('[') + name + QLatin1Char(']'), name, {}});
    return m_sections.size() - 1;
}

bool IniFile::endsWithText() const
{
    const Section &last = m_sections.last();
    // A section with no lines ends with its header, which is text. The unnamed block with no lines
    // holds nothing, so it gives false.
    if (last.lines.isEmpty())
        return !last.header.isEmpty();
    return !last.lines.last().raw.trimmed().isEmpty();
}

} // namespace fm
