#pragma once

#include <QByteArray>
#include <QString>

namespace fm {

// The byte form older installations used for digests, scrambled settings and quick codes.
// Encoding goes through GB18030, which equals GBK for every character GBK has and keeps
// the rest (as four-byte sequences) instead of losing them, so a round trip never drops
// text.
QByteArray ToGbk(QStringView text);
QString FromGbk(QByteArrayView bytes);

// True when the bytes are well-formed UTF-8 (an empty array counts as UTF-8).
bool IsValidUtf8(QByteArrayView bytes);

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark is dropped), else GBK.
QString DecodeTextFile(QByteArrayView bytes);

} // namespace fm
