#pragma once

#include "connection.h"

#include <QString>

#include <chrono>
#include <functional>

namespace fm {
class Prompter;
}

namespace fm::db {

// Ends the program a fixed time after the shared server was lost, even when the operator
// leaves the message open. The thread is detached: it outlives the guard object.
class TENDThread
{
public:
    static void Start(std::chrono::milliseconds delay, std::function<void()> endProgram);
};

// The other running copies of the program file `executablePath` that belong to this user
// (process ids from /proc; other users' processes are never listed).
QList<qint64> OwnProcesses(const QString &executablePath);

// Asks every other copy of the program of this user to end (SIGTERM). The caller ends
// itself afterwards.
void KillOwnProcesses(const QString &executablePath);

// What a lost server does: start the exit guard, tell the operator, and end this and
// every other copy of the program once the message is dismissed. `endProgram` ends this
// process (injectable for tests; it may be called twice, by the guard and after the
// message, and must tolerate that).
LostServerHandler MakeLostServerHandler(Prompter &prompter, std::function<void()> endProgram,
                                        std::chrono::milliseconds grace = std::chrono::seconds(20));

// The production end: the other copies, then this process, at once.
void EndAllCopiesOfProgram();

} // namespace fm::db
