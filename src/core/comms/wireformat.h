#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace fm::comms {

// Field separator of command lines, and of SMS gateway replies.
inline const QString kFieldSeparator = QStringLiteral("|<-");
inline const QString kGatewaySeparator = QStringLiteral("%^&");
// What a CR LF inside an exchanged text travels as, so the text stays one line on the wire.
inline const QString kLineBreakToken = QStringLiteral("#13+#10");

// File data moves in blocks of this many bytes; block checksums cover the same blocks.
inline constexpr qint64 kBlockBytes = 4096;
// Longest text line of a text exchange, in GBK bytes.
inline constexpr qsizetype kTextLineBytes = 1024;

// key "=" value separator.
QString Field(const QString &key, const QString &value, const QString &separator = kFieldSeparator);

// The value of `key` in a reply line: the text after the first "key=" up to the next
// separator. The key only matches where a field starts (line start or right after a
// separator), so "size" is never read out of "file_size=". Empty when missing or when no
// separator closes the value.
QString FieldValue(const QString &line, const QString &key,
                   const QString &separator = kFieldSeparator);

// The reply's `cmd` field as a number; -1 when it is not one (also for an empty or missing
// reply).
int ReplyCode(const QString &line);

// A value may be put into a command line only when it cannot end the field or the line.
bool IsPlainFieldValue(const QString &value);

// 8 upper-case hex digits.
QString CrcText(quint32 crc);

// Whole-file checksum and per-block checksums ("," joined, file order) of a file's bytes.
struct Checksums
{
    QString whole;
    QString blocks;
    qint64 size = 0;
    qsizetype blockCount() const;
};
Checksums ChecksumsOf(QByteArrayView bytes);
// Reads the device from its current position to the end; empty optional on a read error.
std::optional<Checksums> ChecksumsOf(QIODevice &device);

// CR LF, and a lone CR or LF as well (any of them would end the line early), become
// kLineBreakToken; the receiving side turns every token back into CR LF.
QString EncodeLineBreaks(const QString &text);
QString DecodeLineBreaks(const QString &text);

// A text in GBK with the byte offsets at which a character ends, so lines can be cut
// without splitting one.
class GbkText
{
public:
    explicit GbkText(const QString &text);

    const QByteArray &bytes() const { return m_bytes; }
    // The largest character end in (start, start + maxBytes], or the first one after
    // `start` when a single character is longer; bytes().size() at the end.
    qsizetype chunkEnd(qsizetype start, qsizetype maxBytes) const;

private:
    QByteArray m_bytes;
    QList<qsizetype> m_ends; // ascending
};

} // namespace fm::comms
