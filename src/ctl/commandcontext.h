#pragma once

#include "core/startup/programfolder.h"

#include <QHash>
#include <QStringList>

namespace fm::ctl {

// The operator a command acts as (--user, --password), checked like a login.
struct Credentials
{
    QString user;
    QString password;
};

// The files print-template reads and writes (--data, --pdf).
struct PrintFiles
{
    QString data;
    QString pdf;
};

// The options of single commands (pay, daily, documents), kept by name in the context.
inline constexpr const char *kCommandOptions[] = {
    "number",      "remark", "counterpart-kind", "type",      "from",     "to",
    "counterpart", "folder", "zip-password",     "warehouse", "customer", "member-password",
    "kind",        "goods",  "expiring"};
// Switches of single commands (stock), kept in the options with an empty value when given.
inline constexpr const char *kCommandFlags[] = {"low", "expired"};

// Everything one run of a command is given on the command line.
struct CommandContext
{
    ProgramFolder folder;
    QStringList arguments; // after the command's name
    Credentials credentials;
    PrintFiles printFiles;
    QHash<QString, QString> options; // the commands' own options given, by name
};

} // namespace fm::ctl
