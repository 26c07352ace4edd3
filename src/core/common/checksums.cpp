/*
 * Computes digests and checksums. Md5Hex hashes the GBK bytes of a text with Qt's MD5, Crc32 runs
 * zlib's crc32 over any byte count, and TerminalNumber formats the CRC-32 of an identifier as
 * fixed-width hex.
 */
#include "checksums.h"

#include "gbk.h"

#include <QCryptographicHash>

#include <algorithm>

#include <zlib.h>

namespace fm {

QString Md5Hex(const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(ToGbk(text), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex());
}

quint32 Crc32(QByteArrayView bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most uInt bytes per call.
    constexpr qsizetype kChunk = 1 << 30;
    for (qsizetype offset = 0; offset < bytes.size(); offset += kChunk) {
        const auto length = uInt(std::min(kChunk, bytes.size() - offset));
        crc = crc32(crc, reinterpret_cast<const Bytef *>(bytes.data() + offset), length);
    }
    return quint32(crc);
}

QString TerminalNumber(const QString &terminalIdentifier)
{
    // Padding to width 8 with '0' keeps leading zeros, so 0x1A2B gives "00001A2B".
    return QStringLiteral("%1")
        .arg(Crc32(ToGbk(terminalIdentifier)), 8, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace fm
