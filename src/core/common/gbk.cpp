/*
 * Converts between text and GB18030 bytes, and decodes text files as UTF-8 first and GB18030
 * otherwise.
 */
#include "gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace fm {

namespace {
constexpr const char *kLegacyEncoding = "GB18030";
}

QByteArray ToGbk(QStringView text)
{
    QStringEncoder encoder(kLegacyEncoding);
    Q_ASSERT(encoder.isValid());
    return encoder.encode(text);
}

QString FromGbk(QByteArrayView bytes)
{
    QStringDecoder decoder(kLegacyEncoding);
    Q_ASSERT(decoder.isValid());
    return decoder.decode(bytes);
}

bool IsValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoded text is discarded; only whether the decoder hit an error matters.
    const QString ignored = decoder.decode(bytes);
    return !decoder.hasError();
}

QString DecodeTextFile(QByteArrayView bytes)
{
    static constexpr char kBom[] = "\xEF\xBB\xBF";
    // The mark is removed before either decode is tried, so it never reaches the returned text.
    if (bytes.startsWith(kBom))
        bytes = bytes.sliced(3);
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return FromGbk(bytes);
}

} // namespace fm
