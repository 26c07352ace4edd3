// The login window driven with keys, as an operator uses it.

#include "core/startup/messages.h"
#include "core/startup/startup.h"
#include "recordingprompter.h"
#include "ui/startup/tformlogin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace fm;

class TstLoginWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void enterLogsIn();
    void wrongPasswordStaysOpen();
    void rememberWithoutKeyringSaysSo();
    void capsLockIsShown();

private:
    // The temporary directory serves as the program folder for each test and is removed when the
    // test object is destroyed.
    QTemporaryDir m_home;
    test::RecordingPrompter m_prompter;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<ui::TFormlogin> m_window;
};

void TstLoginWindow::init()
{
    // QtTest runs init before every test function, so each test gets a new session on which
    // startup must reach Ready before the login window is built.
    m_session = std::make_unique<Session>(ProgramFolder(m_home.path()));
    m_session->prompter = &m_prompter;
    QCOMPARE(RunStartup(*m_session, {QCoreApplication::applicationDirPath(), {}}),
             StartupOutcome::Ready);
    m_window = std::make_unique<ui::TFormlogin>(*m_session, nullptr);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TstLoginWindow::cleanup()
{
    // The window is destroyed before the session it was built on. The prompter is then cleared so
    // that each test sees only its own messages.
    m_window.reset();
    m_session.reset();
    m_prompter.clear();
}

void TstLoginWindow::enterLogsIn()
{
    auto *name = m_window->findChild<QComboBox *>("name");
    auto *password = m_window->findChild<QLineEdit *>("password");
    // After startup the only operator offered is 管理员, who logs in with 888888.
    QCOMPARE(name->currentText(), QStringLiteral("管理员"));
    QCOMPARE(name->count(), 1);
    QSignalSpy loggedIn(m_window.get(), &ui::TFormlogin::loggedIn);
    password->setFocus();
    QTest::keyClicks(password, "888888");
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(loggedIn.count(), 1);
    QVERIFY(m_window->isHidden());
    QCOMPARE(m_session->user.fullName, QStringLiteral("管理员"));
}

void TstLoginWindow::wrongPasswordStaysOpen()
{
    auto *password = m_window->findChild<QLineEdit *>("password");
    QSignalSpy loggedIn(m_window.get(), &ui::TFormlogin::loggedIn);
    QTest::keyClicks(password, "123");
    // The keypad Enter submits as well as Return. A wrong password keeps the window open and shows
    // the failure message with the default-password hint.
    QTest::keyClick(password, Qt::Key_Enter);
    QCOMPARE(loggedIn.count(), 0);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_prompter.messages().last(), startup::messages::kLoginFailed + "\n\n"
                                               + startup::messages::kDefaultPasswordHint
                                               + "888888");
}

void TstLoginWindow::rememberWithoutKeyringSaysSo()
{
    auto *remember = m_window->findChild<QCheckBox *>("remember");
    auto *note = m_window->findChild<QLabel *>("keyringNote");
    QCOMPARE(remember->toolTip(), startup::messages::kNoKeyring);
    QVERIFY(!note->isVisible());
    remember->click();
    // The box stays ticked without a keyring, and the note below it says so. Unticking it hides
    // the note again.
    QVERIFY(remember->isChecked()); // kept as ticked
    QVERIFY(note->isVisible());
    remember->click();
    QVERIFY(!note->isVisible());
}

void TstLoginWindow::capsLockIsShown()
{
    auto *password = m_window->findChild<QLineEdit *>("password");
    auto *capsLock = m_window->findChild<QLabel *>("capsLock");
    QVERIFY(!capsLock->isVisible());
    // A capital without Shift.
    QTest::sendKeyEvent(QTest::Click, password, Qt::Key_A, QStringLiteral("A"), Qt::NoModifier);
    QVERIFY(capsLock->isVisible());
    QTest::sendKeyEvent(QTest::Click, password, Qt::Key_B, QStringLiteral("b"), Qt::NoModifier);
    QVERIFY(!capsLock->isVisible());
    QTest::sendKeyEvent(QTest::Click, password, Qt::Key_C, QStringLiteral("C"), Qt::ShiftModifier);
    QVERIFY(!capsLock->isVisible());
}

QTEST_MAIN(TstLoginWindow)
#include "tst_loginwindow.moc"
