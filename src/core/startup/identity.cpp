/*
 * Derives two workstation identities. TerminalIdentifier prefers the machine-id file, then Qt's
 * machine unique id, then the host name. WorkstationNumber walks the block devices under sysBlock
 * in name order and scrambles the first serial number that a physical disk reports.
 */
#include "identity.h"

#include "core/common/scrambler.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace fm {

namespace {

QString ReadTrimmed(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 256 bytes are read, which bounds the work on an unexpected file.
    return QString::fromLatin1(file.read(256)).trimmed();
}

// Virtual and removable block devices are not the workstation's own disk.
bool IsPhysicalDisk(const QString &name)
{
    static const QRegularExpression virtualDevice(QStringLiteral("^(loop|ram|dm-|sr|zram|md|nbd)"));
    return !virtualDevice.match(name).hasMatch();
}

} // namespace

QString TerminalIdentifier(const QString &machineIdFile)
{
    QString machineId = ReadTrimmed(machineIdFile);
    if (!machineId.isEmpty())
        return machineId;
    const QByteArray unique = QSysInfo::machineUniqueId();
    return unique.isEmpty() ? QSysInfo::machineHostName() : QString::fromLatin1(unique);
}

QString WorkstationNumber(const QString &sysBlock)
{
    QStringList disks = QDir(sysBlock).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorting keeps the chosen disk the same from one start to the next, whatever order the
    // directory lists them in.
    disks.sort();
    for (const QString &disk : std::as_const(disks)) {
        if (!IsPhysicalDisk(disk))
            continue;
        const QDir dir(QDir(sysBlock).filePath(disk));
        // Two places are tried because a disk may expose its serial in either one.
        for (const char *file : {"device/serial", "serial"}) {
            const QString serial = ReadTrimmed(dir.filePath(QString::fromLatin1(file))).left(20);
            if (!serial.isEmpty())
                return ScrambleText(serial, QString());
        }
    }
    return {};
}

} // namespace fm
