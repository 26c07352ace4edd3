/*
 * Tests the Tdenglu1 connection dialog, built on a ConnectionProcedure that reads its account sets
 * from an ini file in a fresh temporary folder. init and cleanup run around every test: they
 * create the folder, session and file anew, then release them in reverse order. Some tests only
 * read fields after construction, while another switches the account-set combo and watches the
 * fields reload. The modal ask() is run with WhenModal pressing a button once the dialog is up.
 * The last test checks that DialogPrompter shows outside text as plain text.
 */
#include "core/common/inifile.h"
#include "core/startup/messages.h"
#include "core/startup/networkconnect.h"
#include "core/startup/session.h"
#include "recordingprompter.h"
#include "ui/common/dialogprompter.h"
#include "ui/startup/tdenglu1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace fm;
using namespace fm::startup::messages;

namespace {

// Runs `step` on the modal window once it is up (exec() does not return before).
void WhenModal(std::function<void(QWidget *)> step)
{
    // The timer is heap-allocated and unparented, and polls every 10 ms because exec() blocks the
    // caller. Once a modal widget appears it stops and schedules its own deletion; the step is
    // captured by value so it outlives the caller's frame.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, step] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            poll->stop();
            // deleteLater is used because this runs inside the timer's own timeout handler.
            poll->deleteLater();
            step(modal);
        }
    });
    poll->start(10);
}

} // namespace

class TstConnectDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void freshFileListsDefaultEntry();
    void switchingEntryReloadsFields();
    void connectReturnsChoiceCancelReturnsNone();
    void outsideMessageShownAsPlainText();

private:
    // Supplies callbacks that refuse, return an empty string or return no endpoint, so only the
    // ini file feeds the dialog.
    std::unique_ptr<ConnectionProcedure> makeProcedure();

    // These are recreated for each test by init and held in unique_ptr so cleanup can release them
    // in order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<IniFile> m_file;
    // This prompter should stay empty in the last test, where a separate DialogPrompter shows the
    // message.
    test::RecordingPrompter m_prompter;
};

void TstConnectDialog::init()
{
    // The session and the file both live inside this folder, which is why cleanup releases them
    // before the folder.
    m_dir = std::make_unique<QTemporaryDir>();
    m_session = std::make_unique<Session>(ProgramFolder(m_dir->path()));
    m_file = std::make_unique<IniFile>(m_dir->filePath(QStringLiteral("setinfo.dll")));
}

void TstConnectDialog::cleanup()
{
    m_file.reset();
    m_session.reset();
    m_dir.reset();
}

std::unique_ptr<ConnectionProcedure> TstConnectDialog::makeProcedure()
{
    const auto unused = [](const QString &, int) { return false; };
    return std::make_unique<ConnectionProcedure>(
        *m_session, *m_file, m_prompter, unused, [](const QString &) { return QString(); },
        [](const QString &, int) { return std::optional<ServerEndpoint>(); });
}

void TstConnectDialog::freshFileListsDefaultEntry()
{
    auto procedure = makeProcedure();
    // With an empty file, the dialog lists a single default entry with the default address and
    // port, and VPN off.
    procedure->prepareAccountSets();
    ui::Tdenglu1 dialog(*procedure);
    QCOMPARE(dialog.windowTitle(), kCaptionConnectDialog);
    auto *sets = dialog.findChild<QComboBox *>(QStringLiteral("accountSets"));
    QCOMPARE(sets->count(), 1);
    QCOMPARE(sets->currentText(), kDefaultAccountSetName);
    QVERIFY(!sets->isEditable());
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("address"))->text(),
             QStringLiteral("127.0.0.1"));
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("port"))->text(), QStringLiteral("7788"));
    QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("useVpn"))->isChecked());
}

void TstConnectDialog::switchingEntryReloadsFields()
{
    // The account-set section lists entries by number, and each entry has its own section. The
    // first entry sets only its address, so its port shows the default.
    m_file->setText(QStringLiteral("[账套]\n1=总店\n2=分店\n[总店]\n地址=10.0.0.5\n"
                                   "[分店]\n地址=10.0.0.6\n端口=15432\nVPN=1\n"));
    auto procedure = makeProcedure();
    ui::Tdenglu1 dialog(*procedure);
    auto *sets = dialog.findChild<QComboBox *>(QStringLiteral("accountSets"));
    auto *address = dialog.findChild<QLineEdit *>(QStringLiteral("address"));
    auto *port = dialog.findChild<QLineEdit *>(QStringLiteral("port"));
    auto *vpn = dialog.findChild<QCheckBox *>(QStringLiteral("useVpn"));
    QCOMPARE(address->text(), QStringLiteral("10.0.0.5"));

    // Selecting the second entry loads its section's address, port and VPN flag.
    sets->setCurrentIndex(1);
    QCOMPARE(address->text(), QStringLiteral("10.0.0.6"));
    QCOMPARE(port->text(), QStringLiteral("15432"));
    QVERIFY(vpn->isChecked());

    // Edits are dropped when another entry is picked: its own values come back.
    address->setText(QStringLiteral("typed"));
    sets->setCurrentIndex(0);
    QCOMPARE(address->text(), QStringLiteral("10.0.0.5"));
    QCOMPARE(port->text(), QStringLiteral("7788"));
    QVERIFY(!vpn->isChecked());
}

void TstConnectDialog::connectReturnsChoiceCancelReturnsNone()
{
    m_file->setText(QStringLiteral("[账套]\n1=总店\n"));
    auto procedure = makeProcedure();
    ui::Tdenglu1 dialog(*procedure);
    WhenModal([](QWidget *window) {
        window->findChild<QLineEdit *>(QStringLiteral("address"))
            ->setText(QStringLiteral(" 10.0.0.8 "));
        window->findChild<QCheckBox *>(QStringLiteral("useVpn"))->setChecked(true);
        for (auto *button : window->findChildren<QPushButton *>()) {
            if (button->text() == kConnectButton)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    // ask() runs the dialog modally, and the WhenModal step runs inside its event loop. The
    // address typed with spaces comes back trimmed, while the port keeps its default.
    const std::optional<ConnectionProcedure::Choice> choice = dialog.ask();
    QVERIFY(choice);
    QCOMPARE(choice->accountSet, QStringLiteral("总店"));
    QCOMPARE(choice->target.address, QStringLiteral("10.0.0.8"));
    QCOMPARE(choice->target.port, QStringLiteral("7788"));
    QVERIFY(choice->target.useVpn);

    WhenModal([](QWidget *window) {
        for (auto *button : window->findChildren<QPushButton *>()) {
            if (button->text() == kCancelButton)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    // The same dialog asked again and cancelled yields no choice.
    QVERIFY(!dialog.ask());
}

void TstConnectDialog::outsideMessageShownAsPlainText()
{
    ui::DialogPrompter prompter;
    const QString text = QStringLiteral("<b>服务到期</b> <img src=x>");
    // Starting from AutoText lets the comparison show that the format was changed.
    Qt::TextFormat format = Qt::AutoText;
    QString shownText;
    QString shownCaption;
    WhenModal([&](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        // Any other modal window is closed so the test cannot hang on it.
        if (!box) {
            window->close();
            return;
        }
        format = box->textFormat();
        shownText = box->text();
        shownCaption = box->windowTitle();
        box->accept();
    });
    // The markup in the text must be shown as literal characters, unchanged, under the given
    // caption.
    prompter.info(text, kCaptionSystem);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shownText, text);
    QCOMPARE(shownCaption, kCaptionSystem);
    QVERIFY(m_prompter.entries().isEmpty());
}

QTEST_MAIN(TstConnectDialog)
#include "tst_connectdialog.moc"
