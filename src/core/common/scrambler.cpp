/*
 * Reversibly masks settings text. Both directions build the same 16-byte working key from the
 * key's GBK bytes, filled up from the fixed filler, and XOR it over the GBK bytes of the text.
 * ScrambleText writes the result as hex and UnscrambleText reads it back; since XOR undoes itself,
 * the same key restores the text.
 */
#include "scrambler.h"

#include "fixedkeys.h"
#include "gbk.h"

namespace fm {

namespace {

constexpr qsizetype kKeyLength = 16;

QByteArray WorkingKey(const QString &key)
{
    QByteArray bytes = ToGbk(key);
    if (bytes.size() < kKeyLength)
        bytes += ToGbk(fixedkeys::kScrambleFiller).first(kKeyLength - bytes.size());
    // Keys longer than 16 bytes are cut, so keys that differ only after the sixteenth byte give
    // the same result.
    return bytes.first(kKeyLength);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

QString ScrambleText(const QString &text, const QString &key)
{
    const QByteArray workingKey = WorkingKey(key);
    QByteArray bytes = ToGbk(text);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ workingKey[i % kKeyLength]);
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString UnscrambleText(const QString &hexText, const QString &key)
{
    const QByteArray workingKey = WorkingKey(key);
    const QByteArray hex = hexText.toLatin1(); // anything beyond Latin-1 becomes '?'
    QByteArray bytes;
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int high = HexValue(hex[i]);
        const int low = HexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return {};
        // bytes.size() is the index of the byte being decoded, so key positions line up with those
        // ScrambleText used.
        bytes.append(char((high << 4 | low) ^ workingKey[bytes.size() % kKeyLength]));
    }
    return FromGbk(bytes);
}

} // namespace fm
