/*
 * Restores missing print templates from the print/bak folder beside print/. It walks the *.prt
 * backups in name order and copies each one that has no namesake in print/. Each copy stands
 * alone, so a failed copy only leaves its name out of the returned list.
 */
#include "printtemplates.h"

#include <QDir>
#include <QFile>

namespace fm {

QStringList RestorePrintTemplates(const QString &home)
{
    const QDir print(QDir(home).filePath(QStringLiteral("print")));
    const QDir backup(print.filePath(QStringLiteral("bak")));
    QStringList copied;
    const QStringList names = backup.entryList({QStringLiteral("*.prt")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        if (print.exists(name))
            continue;
        if (QFile::copy(backup.filePath(name), print.filePath(name)))
            copied.append(name);
    }
    return copied;
}

} // namespace fm
