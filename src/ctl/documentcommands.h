#pragma once

#include "core/startup/programfolder.h"

#include <QStringList>

// foodctl's document commands; each logs in with --user/--password and prints
// {"ok":bool,"number":...,"messages":[...]}, exiting non-zero when not ok.
namespace fm::ctl {

// post FILE|-: one document as JSON.
int PostCommand(const ProgramFolder &folder, const QStringList &arguments);
// void NUMBER, reopen NUMBER: the record query's two commands, confirmed by the call.
int VoidCommand(const ProgramFolder &folder, const QStringList &arguments);
int ReopenCommand(const ProgramFolder &folder, const QStringList &arguments);
// demo: a sample food shop in the program folder's business database.
int DemoCommand(const ProgramFolder &folder, const QStringList &arguments);

} // namespace fm::ctl
