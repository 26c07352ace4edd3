#pragma once

#include <QStringList>

namespace fm {

// Copies every print/bak/*.prt of the program folder `home` whose namesake is missing in
// print/ into print/. Existing templates are never overwritten and a failed copy is
// skipped. Returns the names copied.
QStringList RestorePrintTemplates(const QString &home);

} // namespace fm
