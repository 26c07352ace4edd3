/*
 * Tests TForm_duanxun against a FakeServer listening on a loopback port. Each test writes a
 * settings file that points the gateway at that server. It then fills the recipient list and the
 * message through the window's own widgets and clicks "send". Sending tests wait for isSending()
 * to turn false and then join the server. The Gateway helper answers connection n with the nth
 * reply and records each request's text, so tests can compare the exact requests, the
 * recipientSent results, the recipients still listed and the prompter's messages. Tests that
 * expect no exchange pass port 1.
 */
#include "core/comms/messages.h"
#include "core/startup/session.h"
#include "fakeserver.h"
#include "recordingprompter.h"
#include "ui/comms/tform_duanxun.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;
using fm::test::FakeServer;
using fm::test::ServerSide;
using fm::ui::TForm_duanxun;
namespace msg = fm::comms::messages;

namespace {

// A program folder whose settings aim the gateway at a loopback port.
struct Fixture
{
    QTemporaryDir home;
    test::RecordingPrompter prompter;
    // Members are built in declaration order, so home exists before its path is handed to the
    // session here.
    Session session{ProgramFolder(home.path())};

    explicit Fixture(quint16 port)
    {
        QFile file(session.folder.settingsFile());
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("[系统设置]\n短信平台地址=127.0.0.1\n短信平台端口=%1\n")
                       .arg(port)
                       .toUtf8());
        file.close();
        // Refusals and hints go through this prompter, which the tests read back with messages()
        // and entries().
        session.prompter = &prompter;
    }
};

template<typename T> T *Child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

// Each number goes in through the "number" field and the "add" button, one click per entry, so the
// window's own checks decide what reaches the list.
void AddNumbers(TForm_duanxun &window, const QStringList &numbers)
{
    for (const QString &number : numbers) {
        Child<QLineEdit>(&window, "number")->setText(number);
        QTest::mouseClick(Child<QPushButton>(&window, "add"), Qt::LeftButton);
    }
}

// Reads the recipients top to bottom; sent and failed recipients leave the list, so this shows
// what a run left undone.
QStringList Listed(TForm_duanxun &window)
{
    QStringList numbers;
    auto *list = Child<QListWidget>(&window, "recipients");
    for (int i = 0; i < list->count(); ++i)
        numbers.append(list->item(i)->text());
    return numbers;
}

// A gateway answering each connection from `replies` in turn and recording the requests.
FakeServer Gateway(QStringList &requests, const QStringList &replies)
{
    // requests is captured by reference and must outlive the server; every test declares it before
    // the server. The server expects as many connections as there are replies.
    return FakeServer(
        [&requests, replies](ServerSide &side, int connection) {
            // QStringList::value gives an empty string for a connection past the end of replies.
            requests.append(test::ServeTextExchange(side, replies.value(connection)).text);
        },
        int(replies.size()));
}

} // namespace

class TstDuanxun : public QObject
{
    Q_OBJECT

private slots:
    void sendsEveryRecipientThroughGateway();
    void pauseStopsBeforeNextRecipient();
    void closingMidRunStops();
    void refusedMessages_data();
    void refusedMessages();
    void numbers_data();
    void numbers();
};

void TstDuanxun::sendsEveryRecipientThroughGateway()
{
    QStringList requests;
    // The first reply accepts and the second refuses, so results must come out {true, false}.
    FakeServer server = Gateway(requests, {"状态=提交成功%^&", "状态=余额不足%^&"});
    Fixture f(server.port());
    TForm_duanxun window(f.session);
    QCOMPARE(Child<QLabel>(&window, "gatewayStatus")->text(),
             QStringLiteral("127.0.0.1:%1").arg(server.port()));
    AddNumbers(window, {"13800000001", "13800000002"});
    Child<QPlainTextEdit>(&window, "message")->setPlainText(QStringLiteral("你好\n明天见"));
    QList<bool> results;
    connect(&window, &TForm_duanxun::recipientSent, this,
            [&](const QString &, bool accepted) { results.append(accepted); });
    auto *send = Child<QPushButton>(&window, "send");
    QTest::mouseClick(send, Qt::LeftButton);
    // While a run is going, the send button reads kPause.
    QCOMPARE(send->text(), msg::kPause);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isSending(), 10000);
    server.join();

    // Each recipient gets its own connection. The newline typed in the message travels as
    // "#13+#10", and each field ends in "%^&".
    QCOMPARE(requests, (QStringList{"号码=13800000001%^&内容=你好#13+#10明天见%^&",
                                    "号码=13800000002%^&内容=你好#13+#10明天见%^&"}));
    QCOMPARE(results, (QList<bool>{true, false}));
    // The refused number is removed as well; it is kept only in the failures log below.
    QVERIFY(Listed(window).isEmpty());
    QCOMPARE(Child<QLabel>(&window, "count")->text(), msg::kRecipientCount + "0");
    QCOMPARE(send->text(), msg::kSend);
    QVERIFY(Child<QLabel>(&window, "gatewayStatus")
                ->text()
                .startsWith(QStringLiteral("13800000002") + msg::kSubmitFailed));
    const QString log = Child<QPlainTextEdit>(&window, "failures")->toPlainText();
    QVERIFY(log.startsWith(u'['));
    QVERIFY(log.endsWith(QStringLiteral("] 13800000002") + msg::kFailedLogSuffix));
    // No newline means exactly one failure entry, the bracketed prefix followed by the number.
    QCOMPARE(log.count(u'\n'), 0);
}

void TstDuanxun::pauseStopsBeforeNextRecipient()
{
    QStringList requests;
    FakeServer server = Gateway(requests, {"状态=提交成功%^&"});
    Fixture f(server.port());
    TForm_duanxun window(f.session);
    AddNumbers(window, {"131", "132", "133"});
    Child<QPlainTextEdit>(&window, "message")->setPlainText(QStringLiteral("x"));
    auto *send = Child<QPushButton>(&window, "send");
    // Clicking send again while the run is going acts as pause, triggered right after the first
    // recipient is done.
    connect(&window, &TForm_duanxun::recipientSent, this,
            [send] { QTest::mouseClick(send, Qt::LeftButton); });
    QTest::mouseClick(send, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isSending(), 10000);
    server.join();
    // Pausing lets the first request finish, so 132 and 133 stay listed.
    QCOMPARE(server.accepted(), 1);
    QCOMPARE(Listed(window), (QStringList{"132", "133"}));
    QCOMPARE(send->text(), msg::kSend);
}

void TstDuanxun::closingMidRunStops()
{
    QStringList requests;
    FakeServer server = Gateway(requests, {"状态=提交成功%^&"});
    Fixture f(server.port());
    QPointer<TForm_duanxun> window = new TForm_duanxun(f.session);
    // With delete-on-close, the QPointer becomes null once the window is destroyed. That is what
    // the wait below watches for.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    AddNumbers(*window, {"131", "132"});
    Child<QPlainTextEdit>(window, "message")->setPlainText(QStringLiteral("x"));
    connect(window, &TForm_duanxun::recipientSent, window, &QWidget::close);
    QTest::mouseClick(Child<QPushButton>(window, "send"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 10000);
    // Gives any stray second request time to arrive before the count is checked.
    QTest::qWait(50);
    server.join();
    QCOMPARE(requests.size(), 1);
}

void TstDuanxun::refusedMessages_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("empty") << "" << msg::kEmptyMessage;
    // A message containing the field separator "%^&" is refused outright.
    QTest::newRow("separator") << "a%^&状态=提交成功" << msg::kMessageHasSeparator;
}

void TstDuanxun::refusedMessages()
{
    QFETCH(QString, message);
    QFETCH(QString, refusal);
    Fixture f(1);
    TForm_duanxun window(f.session);
    AddNumbers(window, {"131"});
    Child<QPlainTextEdit>(&window, "message")->setPlainText(message);
    QTest::mouseClick(Child<QPushButton>(&window, "send"), Qt::LeftButton);
    QVERIFY(!window.isSending());
    QCOMPARE(f.prompter.messages(), QStringList{refusal});
    QCOMPARE(f.prompter.entries().value(0).caption, msg::kSystemHint);
    // A refused send leaves the recipient listed.
    QCOMPARE(Listed(window), QStringList{"131"});
}

void TstDuanxun::numbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    // Only outer spaces are trimmed; inner spaces, hyphens and a leading plus are kept. Letters,
    // the separator and blank input add nothing.
    QTest::newRow("trimmed") << " 138 0000-1 " << QStringList{"138 0000-1"};
    QTest::newRow("plus") << "+8613800000000" << QStringList{"+8613800000000"};
    QTest::newRow("letters") << "138abc" << QStringList{};
    QTest::newRow("separator") << "1%^&内容=x" << QStringList{};
    QTest::newRow("blank") << "   " << QStringList{};
}

void TstDuanxun::numbers()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    Fixture f(1);
    TForm_duanxun window(f.session);
    AddNumbers(window, {typed});
    QCOMPARE(Listed(window), listed);
    // The count label follows the list, e.g. "trimmed" gives kRecipientCount + "1" and "letters"
    // gives + "0".
    QCOMPARE(Child<QLabel>(&window, "count")->text(),
             msg::kRecipientCount + QString::number(listed.size()));
}

QTEST_MAIN(TstDuanxun)
#include "tst_duanxun.moc"
