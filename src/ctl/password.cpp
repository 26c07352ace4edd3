/*
 * Finds the operator password for a script by trying, in a fixed order, a password file, a
 * command-line value, an environment variable and finally a question on the controlling terminal.
 * The terminal question turns echo off for the read and restores the saved terminal settings
 * afterwards.
 */
#include "password.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace fm::ctl {

namespace {

// Asks on the controlling terminal, never on standard input (which may carry the JSON of
// the command) and never echoing the typed text.
QString AskOnTerminal()
{
    FILE *terminal = std::fopen("/dev/tty", "r+");
    if (!terminal)
        return {};
    const int fd = fileno(terminal);
    termios saved{};
    // If the terminal settings cannot be read, the question is still asked, but the typed text
    // stays visible.
    const bool canHide = tcgetattr(fd, &saved) == 0;
    if (canHide) {
        termios hidden = saved;
        hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards any input typed before the prompt appeared.
        tcsetattr(fd, TCSAFLUSH, &hidden);
    }
    std::fputs("操作员密码: ", terminal);
    std::fflush(terminal);
    // At most 511 bytes are read, up to and including the newline; a longer line is cut there.
    char buffer[512] = {};
    const bool read = std::fgets(buffer, sizeof buffer, terminal) != nullptr;
    if (canHide)
        tcsetattr(fd, TCSAFLUSH, &saved);
    // With echo off the user's Enter was not shown, so a newline is written after the settings are
    // restored.
    std::fputs("\n", terminal);
    std::fclose(terminal);
    QString password = read ? QString::fromLocal8Bit(buffer) : QString();
    while (password.endsWith(u'\n') || password.endsWith(u'\r'))
        password.chop(1);
    return password;
}

} // namespace

std::optional<QString> OperatorPassword(const PasswordSources &sources, QString *error)
{
    if (!sources.file.isEmpty()) {
        QFile file(sources.file);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("无法读取密码文件 %1").arg(sources.file);
            return std::nullopt;
        }
        // Only the first line counts; an empty file gives an empty password, not an error.
        QString line = QString::fromUtf8(file.readLine());
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        return line;
    }
    if (sources.commandLine)
        return *sources.commandLine;
    // A variable that is set but empty still wins and gives an empty password.
    if (qEnvironmentVariableIsSet("FOODMGR_PASSWORD"))
        return qEnvironmentVariable("FOODMGR_PASSWORD");
    return AskOnTerminal();
}

} // namespace fm::ctl
