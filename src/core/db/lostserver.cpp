/*
 * Ends the program after the shared server is lost. The handler made here reports only once,
 * starts a detached timer that ends the process after the grace period, and ends it again when the
 * operator dismisses the message. OwnProcesses finds this user's other copies through /proc, and
 * EndAllCopiesOfProgram sends them SIGTERM before exiting itself.
 */
#include "lostserver.h"

#include "core/common/prompter.h"
#include "messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>

#include <unistd.h>

namespace fm::db {

void TENDThread::Start(std::chrono::milliseconds delay, std::function<void()> endProgram)
{
    // The delay and the callback are copied into the thread, which is detached and never joined.
    std::thread([delay, endProgram = std::move(endProgram)] {
        std::this_thread::sleep_for(delay);
        endProgram();
    }).detach();
}

QList<qint64> OwnProcesses(const QString &executablePath)
{
    // Resolved so that a copy started through a symbolic link still matches the resolved /proc exe
    // link.
    const QString target = QFileInfo(executablePath).canonicalFilePath();
    const qint64 self = QCoreApplication::applicationPid();
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid == self)
            continue;
        const QFileInfo process(QStringLiteral("/proc/") + entry);
        if (process.ownerId() != ::getuid())
            continue;
        const QString exe = QFile::symLinkTarget(process.filePath() + QStringLiteral("/exe"));
        if (!exe.isEmpty() && exe == target)
            pids.append(pid);
    }
    return pids;
}

void KillOwnProcesses(const QString &executablePath)
{
    for (const qint64 pid : OwnProcesses(executablePath))
        ::kill(pid_t(pid), SIGTERM);
}

void EndAllCopiesOfProgram()
{
    KillOwnProcesses(QCoreApplication::applicationFilePath());
    // _Exit ends at once, without running destructors or atexit handlers.
    std::_Exit(EXIT_FAILURE);
}

LostServerHandler MakeLostServerHandler(Prompter &prompter, std::function<void()> endProgram,
                                        std::chrono::milliseconds grace)
{
    // Statements that fail after the first report must not stack further messages.
    auto reported = std::make_shared<std::atomic_bool>(false);
    return [&prompter, endProgram = std::move(endProgram), grace, reported] {
        // Only the first caller goes on; later failures, from any thread, return at once.
        if (reported->exchange(true))
            return;
        // Started before the message, which waits on the operator, so the grace period runs even
        // while it stays open.
        TENDThread::Start(grace, endProgram);
        prompter.info(messages::kServerLost, QString());
        endProgram();
    };
}

} // namespace fm::db
