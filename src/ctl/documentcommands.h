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
// demo: a sample food shop in the program folder's business database.
int DemoCommand(const CommandContext &context);

} // namespace fm::ctl
