#pragma once

#include <QString>

namespace fm {

// Quick-search code from the GBK bytes of the text, spaces removed: the pinyin of each
// character (whole syllables when full, else first letters), ASCII kept, numbered signs
// as digits.
QString PinyinOf(const QString &text, bool full);

// Upper-case quick-search initials from the GBK bytes of the text, by GB2312 code ranges;
// bytes outside the two-byte forms are kept as they are.
QString PinyinInitials(const QString &text);

} // namespace fm
