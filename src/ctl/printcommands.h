#pragma once

#include "commandcontext.h"

namespace fm::ctl {

// The command that needs a QGuiApplication (fonts for rendering); main() creates one only
// for it.
inline constexpr char kPrintTemplateCommand[] = "print-template";

// print-template NAME: renders print/NAME.prt of the program folder (else its factory copy
// in print/bak/) with the --data JSON into the --pdf file. The JSON is
// {"variables": {name: text}, "d1": {"columns": [...], "rows": [[...], ...]},
//  "printTime": "yyyy-MM-ddTHH:mm:ss"}; without a print time the current one is shown.
int PrintTemplateCommand(const CommandContext &context);

} // namespace fm::ctl
