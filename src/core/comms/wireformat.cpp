/*
 * Builds and reads the text form of command lines: key=value fields with a separator, the numeric
 * cmd code of a reply, CRC-32 checksums of 4096-byte blocks and of the whole file, line-break
 * tokens, and GBK bytes that can be cut at character boundaries. Both forms of ChecksumsOf, in
 * memory and streaming from a device, feed each block through AddBlock, so they give the same text
 * for the same bytes.
 */
#include "wireformat.h"

#include "core/common/checksums.h"

#include <QIODevice>
#include <QStringEncoder>

#include <algorithm>

#include <zlib.h>

namespace fm::comms {

QString Field(const QString &key, const QString &value, const QString &separator)
{
    return key + QLatin1Char('=') + value + separator;
}

QString FieldValue(const QString &line, const QString &key, const QString &separator)
{
    const QString marker = key + QLatin1Char('=');
    // Example: in "file_size=9|<-size=5|<-" the key "size" is first found at index 5, but "file_"
    // before it does not end with the separator, so it is skipped; the next hit at 14 follows
    // "|<-" and yields "5".
    for (qsizetype at = line.indexOf(marker); at >= 0; at = line.indexOf(marker, at + 1)) {
        if (at != 0 && !QStringView(line).first(at).endsWith(separator))
            continue;
        const qsizetype start = at + marker.size();
        const qsizetype end = line.indexOf(separator, start);
        // The first match at a field start decides: an unclosed value gives an empty result, not
        // the rest of the line.
        return end < 0 ? QString() : line.mid(start, end - start);
    }
    return {};
}

int ReplyCode(const QString &line)
{
    bool ok = false;
    const int code = FieldValue(line, QStringLiteral("cmd")).toInt(&ok);
    return ok ? code : -1;
}

bool IsPlainFieldValue(const QString &value)
{
    return !value.contains(kFieldSeparator) && !value.contains(QLatin1Char('\r'))
           && !value.contains(QLatin1Char('\n'));
}

QString CrcText(quint32 crc)
{
    // Example: 0x1a2b is padded to width 8 and upper-cased as "00001A2B".
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

qsizetype Checksums::blockCount() const
{
    // Example: "x,y,z" holds 3 blocks; an empty file has no block text and so 0 blocks.
    return blocks.isEmpty() ? 0 : blocks.count(QLatin1Char(',')) + 1;
}

namespace {

// Adds one block to the running checksums. The whole-file value runs through zlib's
// incremental form of the same CRC-32, so a file never has to be held in memory at once.
void AddBlock(Checksums &sums, uLong &whole, QByteArrayView block)
{
    whole = crc32(whole, reinterpret_cast<const Bytef *>(block.data()), uInt(block.size()));
    // The size is still 0 only before the first block, because every block added is non-empty.
    if (sums.size > 0)
        sums.blocks += QLatin1Char(',');
    sums.blocks += CrcText(Crc32(block));
    sums.size += block.size();
}

} // namespace

Checksums ChecksumsOf(QByteArrayView bytes)
{
    Checksums sums;
    uLong whole = crc32(0L, Z_NULL, 0);
    // A 10000-byte input gives blocks of 4096, 4096 and 1808 bytes; an empty input adds no block
    // and keeps the initial CRC, written as "00000000".
    for (qsizetype at = 0; at < bytes.size(); at += kBlockBytes)
        AddBlock(sums, whole,
                 bytes.sliced(at, std::min<qsizetype>(kBlockBytes, bytes.size() - at)));
    sums.whole = CrcText(quint32(whole));
    return sums;
}

std::optional<Checksums> ChecksumsOf(QIODevice &device)
{
    Checksums sums;
    uLong whole = crc32(0L, Z_NULL, 0);
    QByteArray block(kBlockBytes, Qt::Uninitialized);
    for (;;) {
        // A block is full unless the end of the device is reached.
        qint64 filled = 0;
        // A read may return fewer bytes than asked before the end is reached, so the loop keeps
        // filling, and only the last block can come out short.
        while (filled < kBlockBytes) {
            const qint64 got = device.read(block.data() + filled, kBlockBytes - filled);
            if (got < 0)
                return std::nullopt;
            if (got == 0)
                break;
            filled += got;
        }
        if (filled == 0)
            break;
        AddBlock(sums, whole, QByteArrayView(block).first(filled));
        // A short block means the end was reached, so no further read is tried.
        if (filled < kBlockBytes)
            break;
    }
    sums.whole = CrcText(quint32(whole));
    return sums;
}

QString EncodeLineBreaks(const QString &text)
{
    QString result = text;
    // CR LF is replaced before the single characters so that it becomes one token, not two:
    // "a\r\nb\nc" becomes "a#13+#10b#13+#10c".
    result.replace(QStringLiteral("\r\n"), kLineBreakToken);
    result.replace(QLatin1Char('\r'), kLineBreakToken);
    result.replace(QLatin1Char('\n'), kLineBreakToken);
    return result;
}

QString DecodeLineBreaks(const QString &text)
{
    QString result = text;
    return result.replace(kLineBreakToken, QStringLiteral("\r\n"));
}

GbkText::GbkText(const QString &text)
{
    QStringEncoder encoder("GB18030");
    qsizetype at = 0;
    while (at < text.size()) {
        // A surrogate pair is encoded as one character, so chunkEnd never cuts between its bytes.
        const qsizetype length = (text.at(at).isHighSurrogate() && at + 1 < text.size()) ? 2 : 1;
        m_bytes += encoder.encode(QStringView(text).sliced(at, length));
        m_ends.append(m_bytes.size());
        at += length;
    }
}

qsizetype GbkText::chunkEnd(qsizetype start, qsizetype maxBytes) const
{
    const auto after = std::upper_bound(m_ends.cbegin(), m_ends.cend(), start);
    if (after == m_ends.cend())
        return m_bytes.size();
    const auto within = std::upper_bound(after, m_ends.cend(), start + maxBytes);
    // Example: with ends [1,3,5,6], start 1 and maxBytes 3, `after` points at 3 and `within` at 5
    // (first end above 4), so the result is 3; with maxBytes 1 `within` equals `after`, and the
    // single longer character ending at 3 is returned.
    return within == after ? *after : *(within - 1);
}

} // namespace fm::comms
