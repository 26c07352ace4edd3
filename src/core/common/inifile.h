#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace fm {

// A settings file in the classic INI layout, edited in place: a save changes only the lines
// that writes touched, everything else (comments, blank lines, unknown lines, duplicate keys,
// text before the first section) goes back as it was read. Files are read as UTF-8 or GBK and
// always saved as UTF-8, with the line-break style the file had.
//
// When a section name appears more than once, only its first occurrence is read and written;
// eraseSection removes all of them. Among duplicate keys the first one counts.
class IniFile
{
public:
    using KeyValue = std::pair<QString, QString>;

    // A missing or unreadable file gives an empty INI; nothing reports the problem until a
    // save fails.
    explicit IniFile(const QString &path, Qt::CaseSensitivity keyCase = Qt::CaseInsensitive);

    QString path() const;

    // Values come back trimmed of surrounding blanks. A key that is present with an empty
    // value reads as empty, not as the default.
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = {}) const;
    // Decimal, or hexadecimal after "0x" or "$"; the default for anything else.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // An integer as readInteger reads it: non-zero is true.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    // "." as decimal separator whatever the locale; infinities and NaN give the default.
    double readFloat(const QString &section, const QString &key, double defaultValue) const;

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // Names and keys as spelled in the file, in file order, each once.
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    QList<KeyValue> sectionValues(const QString &section) const;

    // A value must be a single line: a line break in it would split the entry on the next
    // read. Writing the value a key already has changes nothing.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    // The shortest text that reads back as the same double ("100", "0.5").
    void writeFloat(const QString &section, const QString &key, double value);
    // Removes every line of the key in the section, so no duplicate shows through afterwards.
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

    // Replaces the file atomically. Fails (false) when the folder is missing or not writable;
    // the old file is then untouched and the changes stay unsaved.
    bool save();
    bool isModified() const;

    // The whole file as save() would write it; setText replaces everything, keeping the
    // line-break style of the file.
    QString text() const;
    void setText(const QString &text);

private:
    struct Line
    {
        QString raw;
        bool isKey = false;
        QString key;
        QString value;
    };
    struct Section
    {
        QString header; // the raw header line; empty only for the text before the first one
        QString name;
        QList<Line> lines;
    };

    static Line parseLine(const QString &raw);
    static qsizetype keyInsertPosition(const QList<Line> &lines);

    void parse(const QString &text);
    bool isSection(const Section &section, const QString &name) const;
    bool isKey(const Line &line, const QString &key) const;
    qsizetype sectionIndex(const QString &name) const;
    qsizetype keyIndex(const Section &section, const QString &key) const;
    const Line *findLine(const QString &section, const QString &key) const;
    qsizetype appendSection(const QString &name);
    bool endsWithText() const;

    QString m_path;
    Qt::CaseSensitivity m_keyCase;
    QString m_lineBreak;
    bool m_finalLineBreak = true;
    bool m_modified = false;
    // The first entry holds the lines before the first header and is never a named section.
    QList<Section> m_sections;
};

} // namespace fm
