#pragma once

#include <QByteArray>
#include <QString>

namespace fm {

// 32 lower-case hex digits of the MD5 digest of the text's GBK bytes. Operator passwords
// are stored in this form, so it must stay byte-compatible with existing databases.
QString Md5Hex(const QString &text);

// Standard CRC-32 (reflected IEEE polynomial, initial value all ones, final complement).
quint32 Crc32(QByteArrayView bytes);

// The terminal number written with cash-book rows: the CRC-32 of the terminal
// identifier's bytes as 8 upper-case hex digits.
QString TerminalNumber(const QString &terminalIdentifier);

} // namespace fm
