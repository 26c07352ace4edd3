/*
 * Implements the TmyC file and text commands over the command channel. Each file command opens its
 * own Channel and sends one control line naming the command, its fields and the account; it then
 * reads replies in which 220 means accepted. Whole-file transfers move the file in blocks of
 * kBlockBytes, each followed by a 4-byte length. Block transfers compare per-block checksum lists
 * from ChecksumsOf with the server's list and move only the blocks that differ. Results are reply
 * codes or the header's result constants, and status lines go out through the hooks.
 */
#include "tmyc.h"

#include "core/common/gbk.h"
#include "messages.h"
#include "wireformat.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace fm::comms {

namespace msg = messages;

namespace {

const QString kCmd = QStringLiteral("cmd");
const QString kBegin = QStringLiteral("cmd=begin|<-");
const QString kExit = QStringLiteral("cmd=exit|<-");

QString Command(const QString &name)
{
    return Field(kCmd, name);
}

QString ReplyCommand(const QString &line)
{
    return FieldValue(line, kCmd);
}

QStringList BlockList(const QString &joined)
{
    // An empty list text gives no blocks, rather than the single empty entry split would produce.
    return joined.isEmpty() ? QStringList() : joined.split(QLatin1Char(','));
}

// Indexes of the local blocks the other side lacks or holds differently.
QList<qsizetype> DifferingBlocks(const QStringList &local, const QStringList &remote)
{
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < local.size(); ++i) {
        // Local blocks past the end of the remote list count as differing, while remote blocks
        // past the local end are ignored. With local a,b,c and remote a,X, indexes 1 and 2 are
        // marked; case is ignored.
        if (i >= remote.size() || local.at(i).compare(remote.at(i), Qt::CaseInsensitive) != 0)
            indexes.append(i);
    }
    return indexes;
}

bool SameChecksum(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Opens the connection; on failure the status line says so.
bool Connect(Channel &channel, const ChannelEndpoint &endpoint, const ChannelHooks &hooks)
{
    if (channel.open(endpoint.host, endpoint.port))
        return true;
    hooks.tell(msg::kConnectFailed);
    return false;
}

// The account and the remote name are checked before anything is sent, because they go into the
// field text of the command line.
bool PlainFields(const ChannelEndpoint &endpoint, const QString &remoteName)
{
    return IsPlainFieldValue(endpoint.userName) && IsPlainFieldValue(endpoint.password)
           && IsPlainFieldValue(remoteName);
}

// Opens an upload's file for reading; the status names the failure.
int OpenForUpload(QFile &file, const ChannelHooks &hooks)
{
    // A path that is not a regular file, a directory included, is reported as missing before any
    // open is tried.
    if (!QFileInfo(file.fileName()).isFile()) {
        hooks.tell(msg::kLocalFileMissing);
        return kLocalFileMissing;
    }
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) {
        hooks.tell(msg::kLocalFileUnreadable);
        return kLocalFileUnreadable;
    }
    return 0;
}

// Reads `count` file bytes of a whole-file download, each block followed by a length the
// sender adds and the receiver discards.
bool ReceiveBlocks(Channel &channel, QIODevice &file, qint64 count, const ChannelHooks &hooks)
{
    qint64 received = 0;
    while (received < count) {
        // Blocks are full-size except the last: were the block size 4, a count of 10 reads blocks
        // of 4, 4 and 2.
        const qint64 length = std::min(kBlockBytes, count - received);
        const std::optional<QByteArray> block = channel.readBytes(qsizetype(length));
        // A failed read or a short write ends the download and leaves the file uncommitted.
        if (!block || !channel.readInt() || file.write(*block) != length)
            return false;
        received += length;
        hooks.report(kReceivingFile, count, received);
    }
    return true;
}

// The closing reply of a whole-file download. A sender that, like the upload, ends a size
// that is a multiple of the block size with an empty block and its zero length leaves four
// zero bytes before the line; a reply line never starts with them, so they are dropped.
int ClosingReply(Channel &channel, qint64 size)
{
    std::optional<QByteArray> line = channel.readLineBytes();
    if (!line)
        return kInvalidReply;
    // Only a size that is a multiple of the block size, zero included, can be followed by the
    // empty block, so only then are four leading zero bytes removed.
    if (size % kBlockBytes == 0 && line->startsWith(QByteArray(4, '\0')))
        line->remove(0, 4);
    return ReplyCode(FromGbk(*line));
}

// The opening of both downloads: connection, command, acceptance and the server's offer
// line. Empty with `*ended` set to the result code when the exchange ended before an offer.
std::optional<QString> RequestDownload(Channel &channel, const ChannelEndpoint &endpoint,
                                       const ChannelHooks &hooks, const QString &command,
                                       const QString &remoteName, int *ended)
{
    *ended = kInvalidReply;
    // *ended is set before each stage, so an early return reports the stage that stopped: a
    // rejected field, no connection, or the command's reply code.
    if (!PlainFields(endpoint, remoteName))
        return std::nullopt;
    *ended = kNoConnection;
    if (!Connect(channel, endpoint, hooks))
        return std::nullopt;
    channel.sendLine(Command(command) + Field(QStringLiteral("file"), remoteName)
                     + AccountFields(endpoint));
    *ended = ReplyCode(channel.readLine());
    // Any reply but 220 ends here, with that code left in *ended.
    if (*ended != 220)
        return std::nullopt;
    const QString offer = channel.readLine();
    // A 410 offer is a refusal: its text goes to the status and the result becomes kRefused.
    if (ReplyCommand(offer) == QStringLiteral("410")) {
        hooks.tell(offer);
        *ended = kRefused;
        return std::nullopt;
    }
    return offer;
}

} // namespace

QString TmyC::Get_Info(const QString &text)
{
    // A set ONsend_cmd gets the first chance to fill the reply; only an empty reply falls through
    // to the network exchange.
    if (ONsend_cmd) {
        QString reply;
        ONsend_cmd(text, reply);
        if (!reply.isEmpty())
            return reply;
    }
    return ExchangeText(endpoint, hooks, text);
}

int TmyC::Down_file(const QString &remoteName, const QString &localPath)
{
    Channel channel(hooks.timings, hooks.cancelled);
    int ended = 0;
    const std::optional<QString> offer =
        RequestDownload(channel, endpoint, hooks, QStringLiteral("down_file"), remoteName, &ended);
    if (!offer)
        return ended;
    // The offer's size bounds how many bytes are read; a missing or oversized size ends the
    // download before any local file is opened.
    const std::optional<qint64> size =
        CheckedLength(FieldValue(*offer, QStringLiteral("size")), kMaxFileBytes);
    if (!size)
        return kReceiveFailed;
    // Written beside the old copy and put in its place only once complete.
    QSaveFile file(localPath);
    // Any return before commit leaves the partial data uncommitted, and QSaveFile discards it when
    // file goes out of scope.
    if (!file.open(QIODevice::WriteOnly)) {
        hooks.tell(msg::kLocalFileNotCreated);
        return kLocalFileMissing;
    }
    if (!ReceiveBlocks(channel, file, *size, hooks))
        return kReceiveFailed;
    if (!file.commit()) {
        hooks.tell(msg::kLocalFileNotCreated);
        return kLocalFileMissing;
    }
    return ClosingReply(channel, *size);
}

int TmyC::Up_file(const QString &localPath, const QString &remoteName)
{
    if (!PlainFields(endpoint, remoteName))
        return kInvalidReply;
    // The file is checked before connecting, so a missing file never reaches the server;
    // OpenForUpload checks it again after the connection opens.
    if (!QFileInfo(localPath).isFile()) {
        hooks.tell(msg::kLocalFileMissing);
        return kLocalFileMissing;
    }
    Channel channel(hooks.timings, hooks.cancelled);
    if (!Connect(channel, endpoint, hooks))
        return kNoConnection;
    QFile file(localPath);
    if (const int failure = OpenForUpload(file, hooks))
        return failure;
    const qint64 size = file.size();
    channel.sendLine(Command(QStringLiteral("up_file"))
                     + Field(QStringLiteral("size"), QString::number(size))
                     + Field(QStringLiteral("file"), remoteName) + AccountFields(endpoint));
    // The server answers twice: 220 accepts the command and 210 says it is ready for the data; any
    // other code is returned as it stands.
    const int accepted = ReplyCode(channel.readLine());
    if (accepted != 220)
        return accepted;
    const int ready = ReplyCode(channel.readLine());
    if (ready != 210)
        return ready;
    // Only the announced size goes out, even when the file grows meanwhile; the loop ends
    // with the first short block, so an exact multiple ends with an empty one.
    for (qint64 sent = 0;;) {
        // Were the block size 4, a 10-byte file goes out as 4, 4 and 2, each followed by its
        // length, while an 8-byte file goes out as 4, 4 and an empty block with length 0.
        const qint64 length = std::min(kBlockBytes, size - sent);
        const QByteArray block = file.read(length);
        if (block.size() != length) {
            hooks.tell(msg::kLocalFileUnreadable);
            return kLocalFileUnreadable;
        }
        if (!channel.sendBytes(block) || !channel.sendInt(qint32(length)))
            return kInvalidReply;
        sent += length;
        hooks.report(kSendingFile, size, sent);
        if (length < kBlockBytes)
            break;
    }
    return ReplyCode(channel.readLine());
}

int TmyC::up_duandian_file(const QString &localPath, const QString &remoteName)
{
    if (!PlainFields(endpoint, remoteName))
        return kInvalidReply;
    QFile file(localPath);
    if (const int failure = OpenForUpload(file, hooks))
        return failure;
    // Checksums are computed before connecting, so a read failure never opens a connection.
    const std::optional<Checksums> sums = ChecksumsOf(file);
    if (!sums) {
        hooks.tell(msg::kLocalFileUnreadable);
        return kLocalFileUnreadable;
    }
    Channel channel(hooks.timings, hooks.cancelled);
    if (!Connect(channel, endpoint, hooks))
        return kNoConnection;
    channel.sendLine(Command(QStringLiteral("up_duandian_file"))
                     + Field(QStringLiteral("size"), QString::number(sums->size))
                     + Field(QStringLiteral("file"), remoteName) + AccountFields(endpoint));
    const int accepted = ReplyCode(channel.readLine());
    if (accepted != 220)
        return accepted;
    const QString remote = channel.readLine();
    // Matching whole-file checksums, compared without regard to case, end the upload with exit and
    // count as done without sending any block.
    if (SameChecksum(FieldValue(remote, QStringLiteral("crc32")), sums->whole)) {
        hooks.tell(msg::kFilesIdenticalUpload);
        channel.sendLine(kExit);
        return kBlockUploadDone;
    }
    // The first begin asks for the server's block list, whose offer must be send_server_crc32; the
    // second begin starts that list's counted transfer.
    channel.sendLine(kBegin);
    const QString listOffer = channel.readLine();
    if (ReplyCommand(listOffer) != QStringLiteral("send_server_crc32"))
        return kLocalFileUnreadable;
    channel.sendLine(kBegin);
    const std::optional<qint64> listLength =
        CheckedLength(FieldValue(listOffer, QStringLiteral("size")), kMaxTextBytes);
    const std::optional<QByteArray> list =
        listLength ? ReceiveCountedText(channel, hooks, *listLength, false) : std::nullopt;
    if (!list)
        return kLocalFileUnreadable;
    // The server's list arrives as comma-separated Latin-1 text; local blocks with no entry in it
    // are marked as well.
    const QList<qsizetype> marked =
        DifferingBlocks(BlockList(sums->blocks), BlockList(QString::fromLatin1(*list)));

    if (ReplyCommand(channel.readLine()) != QStringLiteral("begin_read_crc32"))
        return kLocalFileUnreadable;
    // The bytes that follow exactly: a short last block counts with its own length.
    qint64 total = 0;
    // Each marked block counts its true length: were the block size 4 and the file 10 bytes,
    // marking blocks 1 and 2 gives 4 + 2 = 6.
    for (const qsizetype index : marked)
        total += std::min(kBlockBytes, sums->size - index * kBlockBytes);
    channel.sendLine(Field(QStringLiteral("size"), QString::number(total)));
    for (const qsizetype index : marked) {
        const qint64 offset = index * kBlockBytes;
        const qint64 length = std::min(kBlockBytes, sums->size - offset);
        const QByteArray block = file.seek(offset) ? file.read(length) : QByteArray();
        if (block.size() != length) {
            hooks.tell(msg::kLocalFileUnreadable);
            return kLocalFileUnreadable;
        }
        // Each block is announced on a control line with its offset and length and is followed by
        // its raw bytes, with no acknowledgement between blocks.
        channel.sendLine(Field(QStringLiteral("seek"), QString::number(offset))
                         + Field(QStringLiteral("size"), QString::number(length)));
        channel.sendBytes(block);
    }
    // The closing end_read_crc32 line carries the server's checksum, which is shown beside the
    // local one; the result does not depend on the two matching.
    const QString done = channel.readLine();
    if (ReplyCommand(done) != QStringLiteral("end_read_crc32"))
        return kLocalFileUnreadable;
    hooks.tell(msg::kBlocksUploaded + sums->whole + msg::kRemoteChecksum
               + FieldValue(done, QStringLiteral("crc32")));
    return kBlockUploadDone;
}

int TmyC::Down_duandian_file(const QString &remoteName, const QString &localPath)
{
    Channel channel(hooks.timings, hooks.cancelled);
    int ended = 0;
    const std::optional<QString> offer = RequestDownload(
        channel, endpoint, hooks, QStringLiteral("down_duandian_file"), remoteName, &ended);
    if (!offer)
        return ended;
    // The block download's offer must be send_crc32 and carry the size under file_size.
    if (ReplyCommand(*offer) != QStringLiteral("send_crc32"))
        return kUnexpectedReply;
    const QString sizeText = FieldValue(*offer, QStringLiteral("file_size"));
    hooks.tell(msg::kFileSize + sizeText);
    const std::optional<qint64> size = CheckedLength(sizeText, kMaxFileBytes);
    if (!size)
        return kUnexpectedReply;

    // Resizing keeps the bytes the file has; a missing file starts zero-filled.
    QFile file(localPath);
    std::optional<Checksums> sums;
    // The local file takes the server's size before its checksums are taken, so the two block
    // lists line up; a longer local file is cut short.
    if (file.open(QIODevice::ReadWrite) && file.resize(*size) && file.seek(0))
        sums = ChecksumsOf(file);
    if (!sums) {
        hooks.tell(msg::kLocalFileNotCreated);
        channel.sendLine(kExit);
        return kLocalFileMissing;
    }
    // With equal whole-file checksums the server is told to exit and nothing is transferred.
    if (SameChecksum(FieldValue(*offer, QStringLiteral("crc32")), sums->whole)) {
        channel.sendLine(kExit);
        hooks.tell(msg::kFilesIdenticalDownload);
        return kDownloadDone;
    }

    channel.sendLine(kBegin);
    const QString listOffer = channel.readLine();
    hooks.tell(msg::kReceivingBlockList);
    // The length may come with the line after "begin" or already with the offer.
    QString lengthText = FieldValue(listOffer, QStringLiteral("crc32_size"));
    if (lengthText.isEmpty())
        lengthText = FieldValue(*offer, QStringLiteral("crc32_size"));
    const std::optional<qint64> listLength = CheckedLength(lengthText, kMaxTextBytes);
    const std::optional<QByteArray> list =
        listLength ? ReceiveCountedText(channel, hooks, *listLength, false) : std::nullopt;
    if (!list)
        return kReceiveFailed;
    hooks.tell(msg::kBlockListReceived);

    const QStringList local = BlockList(sums->blocks);
    // The wanted blocks are local blocks whose checksum differs from the server's, or that the
    // server's list lacks.
    const QList<qsizetype> wanted = DifferingBlocks(local, BlockList(QString::fromLatin1(*list)));
    hooks.tell(msg::kDifferingBlocks + QString::number(wanted.size()) + QLatin1Char('/')
               + QString::number(local.size()));
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const qint64 offset = wanted.at(i) * kBlockBytes;
        // Each block is requested by offset; the server answers with a 4-byte length and then that
        // many bytes.
        channel.sendLine(Field(QStringLiteral("seek"), QString::number(offset)));
        // A block may not reach past the size the server announced.
        const std::optional<qint32> length = channel.readInt();
        // Were the block size 4 and the size 10, the block at offset 8 may hold at most 2 bytes;
        // negative lengths are refused as well.
        if (!length || *length < 0 || *length > std::min(kBlockBytes, *size - offset))
            return kReceiveFailed;
        const std::optional<QByteArray> block = channel.readBytes(*length);
        // Each block is written in place at its offset, so the other bytes of the resized file
        // stay as they were.
        if (!block || !file.seek(offset) || file.write(*block) != *length)
            return kReceiveFailed;
        hooks.report(kReceivingBlocks, wanted.size(), i + 1);
    }
    channel.sendLine(kExit);
    hooks.tell(msg::kBlocksReceived);
    return kBlockDownloadDone;
}

} // namespace fm::comms
