/*
 * Builds the program's version from build-time constants and turns any version into short or long
 * display text; FileVersionText joins the two.
 */
#include "version.h"

#include "buildversion.h"

namespace fm {

VersionNumber ProgramVersion()
{
    return {FOODMGR_VERSION_MAJOR, FOODMGR_VERSION_MINOR, FOODMGR_VERSION_RELEASE,
            FOODMGR_VERSION_BUILD};
}

QString FormatVersionText(const VersionNumber &version, bool longForm)
{
    QString text = QStringLiteral("%1.%2").arg(version.major).arg(version.minor);
    if (version.release != 0)
        text += QStringLiteral(".%1").arg(version.release);
    // The long form wraps the short text already built, so leaving out a zero release holds for
    // both forms.
    if (longForm)
        text = QStringLiteral("Ver %1 Build %2").arg(text).arg(version.build);
    return text;
}

QString FileVersionText(bool longForm)
{
    return FormatVersionText(ProgramVersion(), longForm);
}

} // namespace fm
