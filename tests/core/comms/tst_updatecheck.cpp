/*
 * Tests the program-update check and its helpers. BuildManifest walks a program folder and returns
 * one "relative=CRC" line per file, copying each file into an "updata" folder with a ".up!" suffix
 * and leaving out data-like folders and links. TMyUPdate sends that manifest to a FakeServer from
 * its own thread and, through its replaceable launch hook, starts the updater only on the reply
 * the server gives. Further tests check the defaults read from an empty ini file, the SMS request
 * and acceptance texts, and the filtering of batch numbers.
 */
#include "core/common/checksums.h"
#include "core/common/inifile.h"
#include "core/comms/commssettings.h"
#include "core/comms/messages.h"
#include "core/comms/sms.h"
#include "core/comms/tmyupdate.h"
#include "core/comms/wireformat.h"
#include "fakeserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using namespace fm::comms;
using fm::test::FakeServer;
using fm::test::ServerSide;

namespace {

// Parent folders are made first so nested paths such as "print/DATA/x.bin" can be written. QVERIFY
// returns only from this helper, so a failed open does not stop the calling test.
void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString Line(const QString &relative, const QByteArray &bytes)
{
    // Paths are passed in with the separator the manifest uses, which is a backslash for
    // sub-folders (see the expected value in manifestSkipsDataAndCopiesFiles).
    return relative + QLatin1Char('=') + CrcText(Crc32(bytes)) + QStringLiteral("\r\n");
}

// A program folder with files at the top, in a sub-folder, in "data"/"Data"-like folders
// that are left out, a stale copy folder and a symbolic link.
struct ProgramFolder
{
    // The temporary folder is removed when the fixture goes away, so each test and each data row
    // starts from a fresh tree.
    QTemporaryDir dir;
    QString home() const { return dir.path(); }
    QString path(const QString &relative) const { return dir.filePath(relative); }

    ProgramFolder()
    {
        Write(path("setinfo.dll"), "[系统设置]\n");
        Write(path("print/销售单.prt"), "template");
        // "data/data.sdb" and "print/DATA/x.bin" show that data folders are left out at any depth
        // and in either case.
        Write(path("data/data.sdb"), "secret");
        Write(path("print/DATA/x.bin"), "deep");
        Write(path("UpData/old.up!"), "old");
        // The link points at a real file, so the test can show that links are neither listed nor
        // copied even when their target is.
        QFile::link(path("setinfo.dll"), path("link.dll"));
    }
};

} // namespace

class TstUpdateCheck : public QObject
{
    Q_OBJECT

private slots:
    void manifestSkipsDataAndCopiesFiles();
    void updaterStartsOnlyWhenServerSaysSo_data();
    void updaterStartsOnlyWhenServerSaysSo();
    void updaterPath_data();
    void updaterPath();
    void unreachableServerEndsQuietly();
    void settingsDefaults();
    void smsTexts_data();
    void smsTexts();
    void batchTakesNumbersStartingWithOne();
};

void TstUpdateCheck::manifestSkipsDataAndCopiesFiles()
{
    ProgramFolder folder;
    // Besides returning the text, BuildManifest copies the listed files as a side effect, and the
    // checks below depend on that.
    const QString manifest = BuildManifest(folder.home());
    // Files of a folder come before its sub-folders.
    QCOMPARE(manifest, Line("setinfo.dll", "[系统设置]\n") + Line("print\\销售单.prt", "template"));
    // The size is 8 because the copy holds the 8 bytes of "template", so the content was copied
    // and not just created.
    QCOMPARE(QFile(folder.path("updata/print/销售单.prt.up!")).size(), 8);
    QVERIFY(QFile::exists(folder.path("updata/setinfo.dll.up!")));
    QVERIFY(!QFile::exists(folder.path("updata/data")));
    QVERIFY(!QFile::exists(folder.path("updata/print/DATA")));
    QVERIFY(!QFile::exists(folder.path("updata/link.dll.up!")));
    // The request is the header, a CRLF, and then the manifest unchanged.
    QCOMPARE(UpdateRequest(manifest),
             comms::messages::kUpdateRequestHeader + QStringLiteral("\r\n") + manifest);
}

void TstUpdateCheck::updaterStartsOnlyWhenServerSaysSo_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("started");
    // Together the rows show that a status line starts the updater even as the last line without
    // CRLF, and that any other status or an empty reply does not.
    QTest::newRow("update") << "版本=2\r\n状态=升级\r\n" << true;
    QTest::newRow("last line unterminated") << "状态=升级" << true;
    QTest::newRow("current") << "状态=最新\r\n" << false;
    QTest::newRow("empty") << "" << false;
}

void TstUpdateCheck::updaterStartsOnlyWhenServerSaysSo()
{
    QFETCH(QString, reply);
    QFETCH(bool, started);
    ProgramFolder folder;
    // A shell script with owner execute permission is enough for UpdaterPath to accept it as the
    // updater.
    Write(folder.path("Updata.exe"), "#!/bin/sh\n");
    QFile::setPermissions(folder.path("Updata.exe"), QFile::ReadOwner | QFile::ExeOwner);
    test::TextExchangeSeen seen;
    FakeServer server([&](ServerSide &side, int) {
        // The reply passes through EncodeLineBreaks, the same "#13+#10" form in which the client's
        // text arrives (see below).
        seen = test::ServeTextExchange(side, EncodeLineBreaks(reply));
    });
    UpdateSettings settings;
    // Only the port is changed. The default user name "a" is what the expected command below
    // relies on.
    settings.server.port = server.port();
    QStringList launched;
    {
        TMyUPdate check(folder.home(), settings);
        // Replacing launch keeps any process from starting and records the arguments the check
        // would pass.
        check.launch = [&](const QString &program, const QString &folderPath) {
            launched << program << folderPath;
            return true;
        };
        check.start();
        QVERIFY(check.wait(10000));
    }
    // join waits for the server thread, so seen is complete before it is read.
    server.join();
    // The size field is copied from the command itself, because it depends on the manifest length.
    // Only the fixed fields are compared.
    QCOMPARE(seen.command, QStringLiteral("cmd=get_info|<-user=a|<-pass=q|<-size=%1|<-")
                               .arg(FieldValue(seen.command, "size")));
    // Updata.exe now sits in the folder, so it is the first manifest line after the header.
    QVERIFY(seen.text.startsWith(comms::messages::kUpdateRequestHeader + "#13+#10Updata.exe="));
    // The file in the sub-folder comes last, after the top-level files.
    QVERIFY(seen.text.endsWith("#13+#10print\\销售单.prt=97601F83#13+#10"));
    const QStringList expected{QFileInfo(folder.path("Updata.exe")).absoluteFilePath(),
                               folder.home()};
    // The updater is given its absolute path and the program folder, and only when the reply asked
    // for it.
    QCOMPARE(launched, started ? expected : QStringList());
}

void TstUpdateCheck::updaterPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("present") << "Updata.exe" << true;
    QTest::newRow("missing") << "Other.exe" << false;
    // Only a plain file name in the program folder is accepted. A name with ".." or a backslash is
    // refused even though it could reach Updata.exe.
    QTest::newRow("path") << "../Updata.exe" << false;
    QTest::newRow("backslash") << "x\\Updata.exe" << false;
    // setinfo.dll exists but was never given execute permission.
    QTest::newRow("not executable") << "setinfo.dll" << false;
}

void TstUpdateCheck::updaterPath()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    ProgramFolder folder;
    Write(folder.path("Updata.exe"), "#!/bin/sh\n");
    QFile::setPermissions(folder.path("Updata.exe"), QFile::ReadOwner | QFile::ExeOwner);
    QCOMPARE(!UpdaterPath(folder.home(), name).isEmpty(), found);
}

// A stopped check on a silent server ends at once instead of waiting out its time-outs.
void TstUpdateCheck::unreachableServerEndsQuietly()
{
    ProgramFolder folder;
    // The server never answers. It only waits for the client to close.
    FakeServer server([](ServerSide &side, int) { side.clientClosed(); });
    UpdateSettings settings;
    settings.server.port = server.port();
    QElapsedTimer clock;
    clock.start();
    {
        TMyUPdate check(folder.home(), settings);
        check.start();
        // The wait gives the thread time to connect. Leaving the scope then destroys a check that
        // is still running.
        QTest::qWait(300);
    }
    // Two seconds is the bound that shows the destructor did not wait out the network time-outs.
    QVERIFY(clock.elapsed() < 2000);
}

void TstUpdateCheck::settingsDefaults()
{
    QTemporaryDir dir;
    // The file does not exist, so every setting falls back to its default.
    const IniFile empty(dir.filePath("none.dll"));
    const UpdateSettings update = ReadUpdateSettings(empty);
    QCOMPARE(update.server.port, quint16(82));
    QCOMPARE(update.server.userName, QStringLiteral("a"));
    QCOMPARE(update.updater, QStringLiteral("Updata.exe"));
    const ChannelEndpoint sms = ReadSmsGateway(empty);
    QCOMPARE(sms.host, QStringLiteral("127.0.0.1"));
    QCOMPARE(sms.port, quint16(55));
    QCOMPARE(sms.userName + sms.password, QStringLiteral("adminzelqo"));
}

void TstUpdateCheck::smsTexts_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("accepted");
    // A reply is accepted only if its "状态" field equals "提交成功" and is closed by the "%^&"
    // separator. The field may come after other fields.
    QTest::newRow("accepted") << "状态=提交成功%^&" << true;
    QTest::newRow("after other fields") << "号码=1%^&状态=提交成功%^&" << true;
    QTest::newRow("failed") << "状态=提交失败%^&" << false;
    QTest::newRow("unclosed") << "状态=提交成功" << false;
    QTest::newRow("empty") << "" << false;
}

void TstUpdateCheck::smsTexts()
{
    QFETCH(QString, reply);
    QFETCH(bool, accepted);
    QCOMPARE(SmsAccepted(reply), accepted);
    // Every field of the request, the last one included, ends with "%^&".
    QCOMPARE(SmsRequest("138", "你好"), QStringLiteral("号码=138%^&内容=你好%^&"));
}

void TstUpdateCheck::batchTakesNumbersStartingWithOne()
{
    // Only numbers whose first character is '1' are kept, in their input order. The entry with a
    // leading space and the empty entry are dropped.
    QCOMPARE(BatchNumbers({"13800000000", "02112345678", "", "15900000000", " 13"}),
             (QStringList{"13800000000", "15900000000"}));
}

QTEST_GUILESS_MAIN(TstUpdateCheck)
#include "tst_updatecheck.moc"
