#pragma once

#include <QString>

namespace fm {

// A reversible obfuscation of settings values, not a cipher: each GBK byte of the text is
// XORed with the key byte at (position mod 16) and written as two upper-case hex digits.
// Keys shorter than 16 bytes are filled up from a fixed filler; an empty key means the
// filler alone.
QString ScrambleText(const QString &text, const QString &key);

// The inverse. An odd last hex digit is ignored; any pair that is not hex makes the whole
// result empty.
QString UnscrambleText(const QString &hexText, const QString &key);

} // namespace fm
