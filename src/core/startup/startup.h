#pragma once

#include "session.h"

#include <functional>

namespace fm {

struct StartupHooks
{
    // The folder the shipped files are copied from into a new program folder.
    QString installationFolder;
    // Shared-database mode: runs the connection procedure and sets
    // session.connections.main; false when the operator gave up (the program then ends).
    std::function<bool(Session &)> connectNetwork;
};

enum class StartupOutcome { Ready, Quit };

// Everything between the program's start and the login window, in this order: program
// folder files and print defaults, settings and the settings database, plug-in
// registrations, edition, data files, clock, connections (the connection procedure in
// shared mode), schema upgrade, the member-database marker and the default role. Missing
// business data ends the run with a message; a missing print database only disables
// printing. Reports progress through the session's prompter.
StartupOutcome RunStartup(Session &session, const StartupHooks &hooks);

// The business database file in use: the 数据库路径 setting, else the program folder's.
QString DataFilePath(const Session &session);

// Opens the single-user business, print and settings databases again after they were
// closed (for a restore), as start-up opens them. False with `message` when one does not
// open; the others may then be open.
bool ReopenLocalDatabases(Session &session, QString *message);

// What the login window is filled with.
struct LoginFields
{
    QString lastName;
    QStringList operatorNames; // every operator but "系统管理员", in database order
};
LoginFields ReadLoginFields(Session &session);

// The plug-in menu entries every start writes back (sections and keys as the plug-in
// menus read them).
void WritePluginRegistrations(IniFile &settings);

} // namespace fm
