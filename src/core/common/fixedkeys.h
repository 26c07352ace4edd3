#pragma once

#include <QString>

namespace fm::fixedkeys {

// Fixed texts the system needs before any setting can be read. They are obfuscation
// keys, not secrets: values scrambled with them are readable by anyone with the program.
// Keep every such constant here so a later change touches one place.

// Appended to scrambler keys shorter than 16 characters; 26 characters.
inline const QString kScrambleFiller = QStringLiteral("kXq7Rm2VwT9pLc4HsN8bJf3YdG");

// Key of the edition descriptor file (13 characters).
inline const QString kEditionKey = QStringLiteral("EdKey7Qn3Wx5Z");

// Key of the remembered login password in the settings file (4 letters).
inline const QString kRememberedPasswordKey = QStringLiteral("Qmzt");

} // namespace fm::fixedkeys
