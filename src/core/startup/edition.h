#pragma once

#include "session.h"

namespace fm {

// The edition descriptor qrpe.dll: key=value lines, scrambled as a whole with a fixed key.
// A missing or unreadable file is the single-user edition.
TproInfo ReadEdition(const QString &path);

// Writes the descriptor with `database` ("网络版" or "单机版"), keeping the industry and
// banner texts of an existing file.
bool WriteEdition(const QString &path, const QString &database);

} // namespace fm
