/*
 * Turns a local path into a file URL and returns whether the desktop could open it.
 */
#include "desktopfiles.h"

#include <QDesktopServices>
#include <QUrl>

namespace fm::ui {

bool OpenWithDesktop(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace fm::ui
