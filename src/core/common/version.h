#pragma once

#include <QString>

namespace fm {

struct VersionNumber
{
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
};

// The version this program was built with.
VersionNumber ProgramVersion();

// Short form "1.2.3", or "1.2" when the release is 0; long form "Ver 1.2.3 Build 4", or
// "Ver 1.2 Build 4" when the release is 0.
QString FormatVersionText(const VersionNumber &version, bool longForm);

// The program's own version text in the short or long form.
QString FileVersionText(bool longForm = false);

} // namespace fm
