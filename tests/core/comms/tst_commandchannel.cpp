/*
 * Tests the TmyC command channel against a FakeServer that plays the server on a loopback socket.
 * Commands are lines of "key=value|<-" fields. Each test scripts the server's lines, numbers and
 * raw bytes, then checks the client's return code, what the server read, and the recorded status
 * and progress. Covered are Get_Info text exchanges sent in acknowledged lines of at most 1024
 * bytes, whole-file upload and download in 4096-byte blocks each paired with its length, and block
 * transfers that compare per-block CRC-32 lists so that only differing blocks move.
 */
#include "core/common/checksums.h"
#include "core/common/gbk.h"
#include "core/comms/messages.h"
#include "core/comms/tmyc.h"
#include "core/comms/wireformat.h"
#include "fakeserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using namespace fm::comms;
using fm::test::FakeServer;
using fm::test::ServerSide;
namespace msg = fm::comms::messages;

namespace {

QByteArray Pattern(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7 % 251);
    return bytes;
}

// A client aimed at the server, with short waits and its status lines recorded.
struct Client
{
    TmyC client;
    QStringList status;
    // Each progress report is stored as a triple of kind, maximum and position, in the order it
    // arrived.
    QList<QList<qint64>> progress;

    explicit Client(quint16 port)
    {
        client.endpoint.port = port;
        // Short timings make broken exchanges give up quickly; textFailures relies on this for its
        // 3000 ms bound.
        client.hooks.timings = {2000, 1000};
        // The hooks capture this, so a Client must stay where it was built for as long as its TmyC
        // is used.
        client.hooks.status = [this](const QString &text) { status.append(text); };
        client.hooks.progress = [this](qint64 kind, qint64 max, qint64 pos) {
            progress.append({kind, max, pos});
        };
    }
};

// A loopback port nothing listens on.
quint16 ClosedPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe stops listening when it goes out of
    // scope, so the returned port has no listener.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // Open and write failures are not reported; the path is returned either way.
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TstCommandChannel : public QObject
{
    Q_OBJECT

private slots:
    void fieldValue_data();
    void fieldValue();
    void checksumsAndBlocks();
    void linesNeverSplitACharacter();

    void textRoundTripRestoresLineBreaks();
    void longTextGoesInAcknowledgedLines();
    void textRefusalIsReturnedWhole();
    void emptyReplySizeEndsWithoutReading();
    void textFailures_data();
    void textFailures();
    void sendHookAnswersWithoutConnection();

    void uploadExactMultipleEndsWithEmptyBlock();
    void uploadResults_data();
    void uploadResults();
    void downloadWholeFile();
    void downloadBreakOffKeepsOldFile();
    void downloadRefused();
    void blockUploadSendsGrownBlocks();
    void blockUploadIdenticalSendsExit();
    void blockDownloadIdenticalSendsExit();
    void blockDownloadFetchesDifferingBlocks();
    void blockDownloadUnexpectedReply();
};

void TstCommandChannel::fieldValue_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // A value runs from just after "key=" to the next "|<-", and without that end marker the field
    // counts as missing.
    QTest::newRow("first") << "cmd=220|<-size=5|<-"
                           << "cmd"
                           << "220";
    QTest::newRow("later") << "cmd=220|<-size=5|<-"
                           << "size"
                           << "5";
    QTest::newRow("missing") << "cmd=220|<-"
                             << "size"
                             << "";
    QTest::newRow("unclosed") << "cmd=220|<-size=5"
                              << "size"
                              << "";
    // The key must start a field: "size" inside "file_size" or "crc32_size" does not match.
    // ValueOfKey, by contrast, matches inside a longer key.
    QTest::newRow("not inside another key") << "file_size=9|<-size=4|<-"
                                            << "size"
                                            << "4";
    QTest::newRow("only inside another key") << "crc32_size=9|<-"
                                             << "size"
                                             << "";
    QTest::newRow("empty value") << "cmd=|<-"
                                 << "cmd"
                                 << "";
}

void TstCommandChannel::fieldValue()
{
    QFETCH(QString, line);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(FieldValue(line, key), value);
}

void TstCommandChannel::checksumsAndBlocks()
{
    // The whole-file checksum is CRC-32 as upper-case hex, here the standard check value.
    QCOMPARE(ChecksumsOf(QByteArray("123456789")).whole, QStringLiteral("CBF43926"));
    const QByteArray data = Pattern(4096 * 2 + 10, 'a');
    const Checksums sums = ChecksumsOf(data);
    // 8202 bytes make two full 4096-byte blocks and a 10-byte last block. blocks holds one CRC per
    // block, separated by commas, and empty data gives an empty list.
    QCOMPARE(sums.blockCount(), 3);
    QCOMPARE(sums.blocks.split(u',').at(2), CrcText(Crc32(data.last(10))));
    QCOMPARE(sums.whole, CrcText(Crc32(data)));
    QCOMPARE(ChecksumsOf(QByteArray()).blocks, QString());
}

void TstCommandChannel::linesNeverSplitACharacter()
{
    // "a" then two-byte characters: a line of 1024 bytes would end inside one.
    const GbkText text(QStringLiteral("a") + QString(600, QChar(0x4E2D)));
    // After "a", each character takes two bytes, so byte 1023 would fall inside one. The first
    // chunk therefore ends at 1023, and the chunk starting at 1023 takes the remaining 178 of the
    // 1201 bytes.
    QCOMPARE(text.chunkEnd(0, 1024), 1023);
    QCOMPARE(text.chunkEnd(1023, 1024), text.bytes().size());
}

void TstCommandChannel::textRoundTripRestoresLineBreaks()
{
    test::TextExchangeSeen seen;
    FakeServer server([&](ServerSide &side, int) {
        // ServeTextExchange plays the server side of one Get_Info and returns what it saw. The
        // "#13+#10" in the reply comes back to the caller as CR LF.
        seen = test::ServeTextExchange(side, QStringLiteral("回复#13+#10第二行"));
    });
    Client c(server.port());
    // Both "\r\n" and a bare "\n" are sent as "#13+#10", and "%^&" is passed unchanged.
    const QString reply = c.client.Get_Info(QStringLiteral("号码=1%^&\r\n内容\n"));
    server.join();
    QCOMPARE(reply, QStringLiteral("回复\r\n第二行"));
    QCOMPARE(seen.text, QStringLiteral("号码=1%^&#13+#10内容#13+#10"));
    // The size field carries the GBK byte count of the encoded text, not its character count.
    QCOMPARE(seen.command, QStringLiteral("cmd=get_info|<-user=admin|<-pass=zelqo|<-size=%1|<-")
                               .arg(ToGbk(seen.text).size()));
    // The password value must never appear in status lines.
    QVERIFY(!c.status.join(u'\n').contains(QStringLiteral("zelqo")));
}

void TstCommandChannel::longTextGoesInAcknowledgedLines()
{
    // "x" plus 1500 two-byte characters is 3001 GBK bytes. Split at character boundaries, these
    // form lines of 1023, 1024 and 954 bytes.
    const QString text = QStringLiteral("x") + QString(1500, QChar(0x6587));
    test::TextExchangeSeen seen;
    // The reply comes in lines of 7 bytes, so lines end inside characters as well.
    FakeServer server([&](ServerSide &side, int) {
        // The 40-byte reply arrives in pieces of 7 bytes, so pieces end inside characters, yet the
        // decoded reply must come out whole.
        seen = test::ServeTextExchange(side, QString(20, QChar(0x56DE)), 7);
    });
    Client c(server.port());
    QCOMPARE(c.client.Get_Info(text), QString(20, QChar(0x56DE)));
    server.join();
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.lines.size(), 3);
    for (const QByteArray &line : seen.lines)
        QVERIFY(line.size() <= 1024);
    // Receiving progress counts reply bytes: 40 of 40.
    QCOMPARE(c.progress.last(), (QList<qint64>{kReceivingText, 40, 40}));
}

void TstCommandChannel::textRefusalIsReturnedWhole()
{
    // When the first reply is not the 220 accept, the client returns that raw line as the result.
    FakeServer server([](ServerSide &side, int) {
        side.line();
        side.sendLine(QStringLiteral("cmd=410|<-msg=拒绝|<-"));
    });
    Client c(server.port());
    QCOMPARE(c.client.Get_Info(QStringLiteral("x")), QStringLiteral("cmd=410|<-msg=拒绝|<-"));
}

void TstCommandChannel::emptyReplySizeEndsWithoutReading()
{
    bool closedAfterBegin = false;
    FakeServer server([&](ServerSide &side, int) {
        side.line();
        side.sendLine(QStringLiteral("cmd=220|<-"));
        side.line();
        side.lineBytes();
        // The acknowledgement is the number of text bytes received, here the one byte of "x".
        side.sendInt(1);
        // An empty size announces no reply text. The client answers "cmd=begin|<-", closes without
        // reading more, and returns an empty string.
        side.sendLine(QStringLiteral("cmd=send_txt|<-size=|<-"));
        closedAfterBegin = side.line() == QStringLiteral("cmd=begin|<-") && side.clientClosed();
    });
    Client c(server.port());
    QCOMPARE(c.client.Get_Info(QStringLiteral("x")), QString());
    server.join();
    QVERIFY(closedAfterBegin);
}

void TstCommandChannel::textFailures_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::newRow("silent after accept") << 0;
    QTest::newRow("acknowledgement stands still") << 1;
    QTest::newRow("acknowledgement beyond the line") << 2;
    QTest::newRow("reply longer than announced") << 3;
    QTest::newRow("reply size out of range") << 4;
}

// Every broken exchange ends with an empty result, well inside the waits.
void TstCommandChannel::textFailures()
{
    QFETCH(int, behaviour);
    FakeServer server([behaviour](ServerSide &side, int) {
        side.line();
        side.sendLine(QStringLiteral("cmd=220|<-"));
        side.line();
        side.lineBytes();
        // The behaviours work as follows: 0 sends no acknowledgement; 1 acknowledges 0 bytes; 2
        // acknowledges 99, more than was sent. 3 and 4 acknowledge the 3 bytes of "abc", then
        // announce either a 2-byte reply that is followed by six bytes, or a negative size.
        if (behaviour == 0) {
            side.clientClosed();
            return;
        }
        side.sendInt(behaviour == 1 ? 0 : behaviour == 2 ? 99 : 3);
        if (behaviour <= 2) {
            side.clientClosed();
            return;
        }
        side.sendLine(behaviour == 3 ? QStringLiteral("cmd=send_txt|<-size=2|<-")
                                     : QStringLiteral("cmd=send_txt|<-size=-5|<-"));
        side.line();
        side.sendLine(QStringLiteral("abcdef"));
        side.clientClosed();
    });
    Client c(server.port());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(c.client.Get_Info(QStringLiteral("abc")), QString());
    // With the short timings, each broken exchange must give up in under 3000 ms.
    QVERIFY(clock.elapsed() < 3000);
}

void TstCommandChannel::sendHookAnswersWithoutConnection()
{
    Client c(ClosedPort());
    QString seen;
    // When the hook fills in a reply, Get_Info returns it without connecting and writes no status
    // line.
    c.client.ONsend_cmd = [&](const QString &text, QString &reply) {
        seen = text;
        reply = QStringLiteral("local");
    };
    QCOMPARE(c.client.Get_Info(QStringLiteral("q")), QStringLiteral("local"));
    QCOMPARE(seen, QStringLiteral("q"));
    QVERIFY(c.status.isEmpty());

    // A hook that leaves the reply empty sends Get_Info to the network. On the closed port this
    // fails with a single connect-failed status.
    c.client.ONsend_cmd = [](const QString &, QString &) {};
    QCOMPARE(c.client.Get_Info(QStringLiteral("q")), QString());
    QCOMPARE(c.status, QStringList{msg::kConnectFailed});
}

void TstCommandChannel::uploadExactMultipleEndsWithEmptyBlock()
{
    QTemporaryDir dir;
    const QByteArray data = Pattern(8192, 'u');
    const QString path = WriteFile(dir, QStringLiteral("a.bin"), data);
    QString command;
    QList<qint32> lengths;
    QByteArray received;
    FakeServer server([&](ServerSide &side, int) {
        command = side.line();
        side.sendLine(QStringLiteral("cmd=220|<-"));
        // 220 accepts the command and 210 signals readiness for data. The file then arrives in
        // 4096-byte blocks, each followed by its 32-bit length.
        side.sendLine(QStringLiteral("cmd=210|<-"));
        for (int block = 0; block < 3; ++block) {
            // A size that is an exact multiple of 4096 still ends with an empty block of length 0,
            // which marks the end.
            const QByteArray bytes = side.bytes(block < 2 ? 4096 : 0);
            received += bytes;
            lengths.append(side.readInt());
        }
        side.sendLine(QStringLiteral("cmd=230|<-"));
    });
    Client c(server.port());
    QCOMPARE(c.client.Up_file(path, QStringLiteral("远程.bin")), 230);
    server.join();
    QCOMPARE(command, QStringLiteral("cmd=up_file|<-size=8192|<-file=远程.bin|<-user=admin|<-"
                                     "pass=zelqo|<-"));
    QCOMPARE(lengths, (QList<qint32>{4096, 4096, 0}));
    QCOMPARE(received, data);
    QCOMPARE(c.progress.last(), (QList<qint64>{kSendingFile, 8192, 8192}));
}

void TstCommandChannel::uploadResults_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("result");
    // Up_file returns the code of a refusing reply. A non-numeric code, or a missing second reply,
    // gives -1.
    QTest::newRow("refused") << "cmd=410|<-"
                             << "" << 410;
    QTest::newRow("not a number") << "cmd=abc|<-"
                                  << "" << -1;
    QTest::newRow("second not ready") << "cmd=220|<-"
                                      << "cmd=350|<-" << 350;
    QTest::newRow("silent second") << "cmd=220|<-"
                                   << "" << -1;
}

void TstCommandChannel::uploadResults()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, result);
    QTemporaryDir dir;
    const QString path = WriteFile(dir, QStringLiteral("a.bin"), "abc");
    FakeServer server([&](ServerSide &side, int) {
        side.line();
        side.sendLine(first);
        if (!second.isEmpty())
            side.sendLine(second);
        side.clientClosed();
    });
    Client c(server.port());
    QCOMPARE(c.client.Up_file(path, QStringLiteral("r")), result);

    // A missing local file gives 310 and its own status line, before any connection is made.
    Client missing(ClosedPort());
    QCOMPARE(missing.client.Up_file(dir.filePath(QStringLiteral("none")), QStringLiteral("r")),
             310);
    QCOMPARE(missing.status, QStringList{msg::kLocalFileMissing});
}

void TstCommandChannel::downloadWholeFile()
{
    QTemporaryDir dir;
    const QByteArray data = Pattern(5000, 'd');
    QString command;
    FakeServer server([&](ServerSide &side, int) {
        command = side.line();
        side.sendLine(QStringLiteral("cmd=220|<-"));
        // The 210 reply announces the size. Data then comes as bytes followed by their length,
        // here 4096 and then 904, and 230 closes the transfer.
        side.sendLine(QStringLiteral("cmd=210|<-size=5000|<-"));
        side.send(data.first(4096));
        side.sendInt(4096);
        side.send(data.sliced(4096));
        side.sendInt(904);
        side.sendLine(QStringLiteral("cmd=230|<-"));
    });
    Client c(server.port());
    const QString path = dir.filePath(QStringLiteral("d.bin"));
    QCOMPARE(c.client.Down_file(QStringLiteral("远程"), path), 230);
    server.join();
    QCOMPARE(command, QStringLiteral("cmd=down_file|<-file=远程|<-user=admin|<-pass=zelqo|<-"));
    QCOMPARE(ReadFile(path), data);
    QCOMPARE(c.progress.last(), (QList<qint64>{kReceivingFile, 5000, 5000}));
}

void TstCommandChannel::downloadBreakOffKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = WriteFile(dir, QStringLiteral("d.bin"), "old");
    FakeServer server([&](ServerSide &side, int) {
        side.line();
        side.sendLine(QStringLiteral("cmd=220|<-"));
        side.sendLine(QStringLiteral("cmd=210|<-size=9000|<-"));
        side.send(Pattern(4096, 'x'));
    });
    Client c(server.port());
    // The server stops after 4096 of 9000 bytes. Down_file returns 320, and the existing file
    // keeps its old content.
    QCOMPARE(c.client.Down_file(QStringLiteral("r"), path), 320);
    QCOMPARE(ReadFile(path), QByteArray("old"));
}

void TstCommandChannel::downloadRefused()
{
    FakeServer server([&](ServerSide &side, int) {
        side.line();
        side.sendLine(QStringLiteral("cmd=220|<-"));
        side.sendLine(QStringLiteral("cmd=410|<-msg=没有文件|<-"));
    });
    QTemporaryDir dir;
    Client c(server.port());
    // A refusal returns its code, logs the raw line as status, and creates no local file.
    QCOMPARE(c.client.Down_file(QStringLiteral("r"), dir.filePath(QStringLiteral("x"))), 410);
    QCOMPARE(c.status, QStringList{QStringLiteral("cmd=410|<-msg=没有文件|<-")});
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x"))));
}

void TstCommandChannel::blockUploadSendsGrownBlocks()
{
    QTemporaryDir dir;
    const QByteArray serverCopy = Pattern(8192, 's');
    // The server holds two blocks. The local file adds 4196 bytes to them, for 12388 in all, so
    // only a full block and a 100-byte tail are new.
    const QByteArray local = serverCopy + Pattern(4096 + 100, 'g');
    const QString path = WriteFile(dir, QStringLiteral("u.bin"), local);
    const Checksums remote = ChecksumsOf(serverCopy);
    QStringList lines;
    QList<QByteArray> blocks;
    FakeServer server([&](ServerSide &side, int) {
        lines << side.line();
        side.sendLine(QStringLiteral("cmd=220|<-"));
        // The second 220 carries the server's whole-file CRC. Because it differs from the local
        // one, the client goes on to ask for the block list.
        side.sendLine(QStringLiteral("cmd=220|<-crc32=%1|<-").arg(remote.whole));
        lines << side.line();
        const QByteArray list = remote.blocks.toLatin1();
        // The list length is announced first, and the list then arrives ended by CR LF. The client
        // replies with a number, which the server reads and ignores.
        side.sendLine(QStringLiteral("cmd=send_server_crc32|<-size=%1|<-").arg(list.size()));
        lines << side.line();
        side.send(list + "\r\n");
        side.readInt();
        side.sendLine(QStringLiteral("cmd=begin_read_crc32|<-"));
        // The client states how many bytes it will send, then sends each block as a seek/size line
        // followed by exactly that many bytes.
        lines << side.line();
        for (int i = 0; i < 2; ++i) {
            const QString blockLine = side.line();
            lines << blockLine;
            blocks << side.bytes(FieldValue(blockLine, QStringLiteral("size")).toInt());
        }
        side.sendLine(QStringLiteral("cmd=end_read_crc32|<-crc32=ABCDEF01|<-"));
    });
    Client c(server.port());
    QCOMPARE(c.client.up_duandian_file(path, QStringLiteral("u")), 250);
    server.join();
    QCOMPARE(lines, (QStringList{"cmd=up_duandian_file|<-size=12388|<-file=u|<-user=admin|<-"
                                 "pass=zelqo|<-",
                                 "cmd=begin|<-", "cmd=begin|<-", "size=4196|<-",
                                 "seek=8192|<-size=4096|<-", "seek=12288|<-size=100|<-"}));
    QCOMPARE(blocks, (QList<QByteArray>{local.sliced(8192, 4096), local.sliced(12288)}));
    // The final status holds the local whole-file CRC and the CRC the server reports after
    // receiving.
    QCOMPARE(c.status.last(), msg::kBlocksUploaded + ChecksumsOf(local).whole + msg::kRemoteChecksum
                                  + QStringLiteral("ABCDEF01"));
}

void TstCommandChannel::blockUploadIdenticalSendsExit()
{
    QTemporaryDir dir;
    const QByteArray data = Pattern(100, 'i');
    const QString path = WriteFile(dir, QStringLiteral("u.bin"), data);
    QString last;
    FakeServer server([&](ServerSide &side, int) {
        side.line();
        side.sendLine(QStringLiteral("cmd=220|<-"));
        // A matching whole-file CRC makes the client send "cmd=exit|<-", return 250, and report
        // identical files.
        side.sendLine(QStringLiteral("cmd=220|<-crc32=%1|<-").arg(ChecksumsOf(data).whole));
        last = side.line();
    });
    Client c(server.port());
    QCOMPARE(c.client.up_duandian_file(path, QStringLiteral("u")), 250);
    server.join();
    QCOMPARE(last, QStringLiteral("cmd=exit|<-"));
    QCOMPARE(c.status, QStringList{msg::kFilesIdenticalUpload});
}

void TstCommandChannel::blockDownloadIdenticalSendsExit()
{
    QTemporaryDir dir;
    const QByteArray data = Pattern(5000, 'i');
    const QString path = WriteFile(dir, QStringLiteral("d.bin"), data);
    QString last;
    bool closed = false;
    FakeServer server([&](ServerSide &side, int) {
        side.line();
        side.sendLine(QStringLiteral("cmd=220|<-"));
        side.sendLine(QStringLiteral("cmd=send_crc32|<-file_size=5000|<-crc32=%1|<-")
                          .arg(ChecksumsOf(data).whole.toLower()));
        last = side.line();
        closed = side.clientClosed();
    });
    Client c(server.port());
    QCOMPARE(c.client.Down_duandian_file(QStringLiteral("d"), path), 230);
    server.join();
    QCOMPARE(last, QStringLiteral("cmd=exit|<-"));
    QVERIFY(closed);
    // The file size is logged before the identical result, and the local file is left untouched.
    QCOMPARE(c.status, (QStringList{msg::kFileSize + "5000", msg::kFilesIdenticalDownload}));
    QCOMPARE(ReadFile(path), data);
}

void TstCommandChannel::blockDownloadFetchesDifferingBlocks()
{
    QTemporaryDir dir;
    // The remote data has three full blocks and 50 bytes. Locally, block 1 differs and blocks 2
    // and 3 are missing, so three of the four blocks are fetched ("3/4") and block 0 is kept.
    QByteArray remote = Pattern(4096 * 3 + 50, 'r');
    QByteArray local = remote.first(4096 * 2);
    local[5000] = '!'; // block 1 differs; block 3 and the tail are missing locally
    const QString path = WriteFile(dir, QStringLiteral("d.bin"), local);
    QStringList lines;
    FakeServer server([&](ServerSide &side, int) {
        lines << side.line();
        side.sendLine(QStringLiteral("cmd=220|<-"));
        const Checksums sums = ChecksumsOf(remote);
        side.sendLine(QStringLiteral("cmd=send_crc32|<-file_size=%1|<-crc32=%2|<-")
                          .arg(remote.size())
                          .arg(sums.whole));
        lines << side.line();
        // Here the list length comes inside the "begin" reply as crc32_size, unlike in the upload,
        // where it had its own line.
        side.sendLine(QStringLiteral("cmd=begin|<-crc32_size=%1|<-").arg(sums.blocks.size()));
        side.send(sums.blocks.toLatin1() + "\r\n");
        side.readInt();
        // Each "seek=" line is answered with the block at that offset, length first and then the
        // bytes, until some other line arrives.
        for (;;) {
            const QString line = side.line();
            lines << line;
            if (!line.startsWith(QStringLiteral("seek=")))
                break;
            const int offset = FieldValue(line, QStringLiteral("seek")).toInt();
            const QByteArray block = remote.mid(offset, 4096);
            side.sendInt(qint32(block.size()));
            side.send(block);
        }
    });
    Client c(server.port());
    // A finished block download returns 100, and the file grows to equal the remote data.
    QCOMPARE(c.client.Down_duandian_file(QStringLiteral("d"), path), 100);
    server.join();
    QCOMPARE(ReadFile(path), remote);
    QCOMPARE(lines, (QStringList{"cmd=down_duandian_file|<-file=d|<-user=admin|<-pass=zelqo|<-",
                                 "cmd=begin|<-", "seek=4096|<-", "seek=8192|<-", "seek=12288|<-",
                                 "cmd=exit|<-"}));
    // The first status line is skipped; the rest follow the list retrieval, the count of differing
    // blocks, and completion.
    QCOMPARE(c.status.mid(1), (QStringList{msg::kReceivingBlockList, msg::kBlockListReceived,
                                           msg::kDifferingBlocks + "3/4", msg::kBlocksReceived}));
    QCOMPARE(c.progress.last(), (QList<qint64>{kReceivingBlocks, 3, 3}));
}

void TstCommandChannel::blockDownloadUnexpectedReply()
{
    const QStringList seconds = {"cmd=410|<-msg=no|<-", "cmd=send_txt|<-"};
    // An error code in the second reply is returned as it is. An unexpected command gives 420, and
    // a failed connection gives 0 with a connect-failed status.
    const QList<int> results = {410, 420};
    for (int i = 0; i < seconds.size(); ++i) {
        FakeServer server([&](ServerSide &side, int) {
            side.line();
            side.sendLine(QStringLiteral("cmd=220|<-"));
            side.sendLine(seconds.at(i));
        });
        QTemporaryDir dir;
        Client c(server.port());
        QCOMPARE(c.client.Down_duandian_file(QStringLiteral("d"), dir.filePath("x")),
                 results.at(i));
    }
    Client none(ClosedPort());
    QCOMPARE(none.client.Down_duandian_file(QStringLiteral("d"), QStringLiteral("x")), 0);
    QCOMPARE(none.status, QStringList{msg::kConnectFailed});
}

QTEST_GUILESS_MAIN(TstCommandChannel)
#include "tst_commandchannel.moc"
