#pragma once

#include "commandcontext.h"

// foodctl's backup commands; each logs in with --user/--password and prints
// {"ok":bool,"messages":[...]}, exiting non-zero when not ok.
namespace fm::ctl {

// backup [--folder DIR] [--zip-password P]: single-user mode, the five working files into
// the archive and its generations in the backup folders (or DIR); shared-database mode, a
// pg_dump of the shared database into DIR or the first backup folder. Prints the files made.
int BackupCommand(const CommandContext &context);

// restore FILE [--zip-password P]: the five files of a single-user backup put back.
int RestoreCommand(const CommandContext &context);

// init-data GROUP...: empties the named groups (company, documents, stock, finance,
// suppliers, customers, goods) after the right "清空数据".
int InitDataCommand(const CommandContext &context);

} // namespace fm::ctl
