#pragma once

#include "textexchange.h"

#include <QString>

#include <functional>

namespace fm::comms {

// Result codes of the file operations that are the client's own; any other result is the
// code of the server's reply.
enum ChannelResult : int {
    kNoConnection = 0,
    kInvalidReply = -1, // a reply code that is not a number, or no reply at all
    kBlockDownloadDone = 100,
    kDownloadDone = 230,
    kBlockUploadDone = 250,
    kLocalFileUnreadable = 300, // also: unexpected step of a changed-block upload
    kLocalFileMissing = 310,    // upload: missing; download: cannot be created
    kReceiveFailed = 320,
    kRefused = 410,
    kUnexpectedReply = 420,
};

// Files longer than this are neither sent nor received: the protocol acknowledges byte
// counts as 4-byte signed integers.
inline constexpr qint64 kMaxFileBytes = 0x7fffffff;

// The command-channel client with text exchange and four kinds of file transfer. Every
// operation opens a fresh connection, blocks the calling thread until it ends (bounded by
// `hooks.timings` and `hooks.cancelled`) and closes the connection, whatever the outcome.
// One object handles one operation at a time.
class TmyC
{
public:
    // host, port, user name and password sent with every command
    ChannelEndpoint endpoint;
    // Status lines, progress and waiting limits; `hooks.status` is the status channel.
    ChannelHooks hooks;
    // Called with the text before a text exchange; a non-empty `reply` is taken as the
    // answer and no connection is made.
    std::function<void(const QString &text, QString &reply)> ONsend_cmd;

    // Sends a text, returns the reply text (see ExchangeText).
    QString Get_Info(const QString &text);
    // Whole-file download into `localPath`. The old local file stays as it was unless the
    // whole file arrived.
    int Down_file(const QString &remoteName, const QString &localPath);
    int Up_file(const QString &localPath, const QString &remoteName);
    // Sends only the 4096-byte blocks whose checksums differ from the server's copy.
    int up_duandian_file(const QString &localPath, const QString &remoteName);
    // Fetches only the blocks whose checksums differ from the local copy, changing the local
    // file in place.
    int Down_duandian_file(const QString &remoteName, const QString &localPath);
};

} // namespace fm::comms
