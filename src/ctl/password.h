#pragma once

#include <QString>

#include <optional>

namespace fm::ctl {

// Where a script's operator password comes from, first found first: the file named by
// --password-file (its first line), --password (readable by every local user in the
// process list, so discouraged), the environment variable FOODMGR_PASSWORD, and else a
// question on the terminal without echo. What the command line names wins over the
// environment. Nothing when a named file cannot be read; an empty password when there is
// no terminal to ask on.
struct PasswordSources
{
    QString file;
    std::optional<QString> commandLine;
};
std::optional<QString> OperatorPassword(const PasswordSources &sources, QString *error);

} // namespace fm::ctl
