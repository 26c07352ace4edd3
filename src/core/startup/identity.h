#pragma once

#include <QString>

namespace fm {

// A text that names this workstation: the same at every start, different between
// workstations. Read from the system's machine id; `machineIdFile` is injectable for tests.
QString TerminalIdentifier(const QString &machineIdFile = QStringLiteral("/etc/machine-id"));

// The serial number of the first physical disk (at most 20 characters), scrambled with the
// empty key; empty when no disk reports one. `sysBlock` is injectable for tests.
QString WorkstationNumber(const QString &sysBlock = QStringLiteral("/sys/block"));

} // namespace fm
