#pragma once

#include "commandcontext.h"

// foodctl's document commands; each logs in with --user/--password and prints
// {"ok":bool,"number":...,"messages":[...]}, exiting non-zero when not ok.
namespace fm::ctl {

// post FILE|-: one document as JSON.
int PostCommand(const CommandContext &context);
// void NUMBER, reopen NUMBER: the record query's two commands, confirmed by the call.
int VoidCommand(const CommandContext &context);
int ReopenCommand(const CommandContext &context);
// documents [--type T] [--from D] [--to D] [--counterpart C] [--number N]: the headers the
// record query of the type lists (default 销售单, the last seven days), one JSON object a
// line, after the query's right.
int DocumentsCommand(const CommandContext &context);
// print NUMBER --pdf FILE: a posted document through its type's report template.
inline constexpr char kPrintDocumentCommand[] = "print";
int PrintDocumentCommand(const CommandContext &context);
// demo: a sample food shop in the program folder's business database.
int DemoCommand(const CommandContext &context);

} // namespace fm::ctl
