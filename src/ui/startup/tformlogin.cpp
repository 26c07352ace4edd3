/*
 * Builds and drives the login window. The constructor lays out the fields, fills in the operator
 * names and any remembered password, and, in the network edition, starts a relay keep-alive once a
 * minute. Logging in hands the typed name, password and remember choice to Login. On success it
 * hides the window and emits loggedIn; on failure it reports the reason and selects the password
 * for retyping. Two service entries, a double-click on the default-password hint and a context
 * menu on the "…" label, first compare the password field with the service code, then open the
 * settings editor or run a maintenance job on the main connection.
 */
#include "tformlogin.h"

#include "core/access/login.h"
#include "core/common/prompter.h"
#include "core/startup/maintenance.h"
#include "core/startup/messages.h"
#include "core/startup/passwordstore.h"
#include "core/startup/relayclient.h"
#include "core/startup/startup.h"
#include "tform_setfino.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

// Qt cannot read the Caps Lock light; the letters typed tell it: a capital without Shift
// (or a small letter with it) means Caps Lock is on.
class CapsLockWatcher : public QObject
{
public:
    CapsLockWatcher(QObject *parent, QLabel *note)
        : QObject(parent)
        , m_note(note)
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Only a single letter whose upper and lower case differ tells anything. Digits, symbols,
        // multi-character input and caseless scripts leave the note as it was.
        if (text.size() != 1 || !text.front().isLetter()
            || text.front().toUpper() == text.front().toLower())
            return false;
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        // Example: "A" without Shift gives true != false, so the note shows; "A" with Shift gives
        // true != true, so it hides; "a" with Shift shows it again.
        m_note->setVisible(text.front().isUpper() != shift);
        // Returning false lets every key still reach the password field.
        return false;
    }

private:
    QLabel *m_note;
};

using namespace startup::messages;

// Double-clicks on a label, which has no signal of its own for them.
class DoubleClickFilter : public QObject
{
public:
    DoubleClickFilter(QObject *parent, std::function<void()> action)
        : QObject(parent)
        , m_action(std::move(action))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_action();
            // The double-click is consumed here and goes no further; all other events pass to the
            // default handling.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

TFormlogin::TFormlogin(Session &session, PasswordStore *passwordStore, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_passwordStore(passwordStore)
{
    setWindowTitle(session.settings.title);
    buildLayout();
    fillFields();
    // Keeps a connection through the relay open for the whole run.
    auto *keepAlive = new QTimer(this);
    // The timer exists in every edition but is started only for the network edition, so elsewhere
    // it never fires.
    connect(keepAlive, &QTimer::timeout, this, [this] {
        SendRelayKeepAlive(m_session, m_session.serverAddressText, m_session.settings.relayHost);
    });
    if (session.edition.isNetwork())
        keepAlive->start(std::chrono::minutes(1));
}

void TFormlogin::buildLayout()
{
    m_name = new QComboBox(this);
    m_name->setEditable(true);
    m_name->setObjectName(QStringLiteral("name"));
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setObjectName(QStringLiteral("password"));
    m_remember = new QCheckBox(QStringLiteral("    记住用户名和密码"), this);
    m_remember->setObjectName(QStringLiteral("remember"));
    m_keyringNote = new QLabel(kNoKeyring, this);
    m_keyringNote->setObjectName(QStringLiteral("keyringNote"));
    m_keyringNote->setStyleSheet(QStringLiteral("color: rgb(160, 60, 0);"));
    m_keyringNote->hide();
    m_capsLock = new QLabel(kCapsLockOn, this);
    m_capsLock->setObjectName(QStringLiteral("capsLock"));
    m_capsLock->setStyleSheet(QStringLiteral("color: red;"));
    m_capsLock->hide();
    // The watcher is parented to the password field, so it lives exactly as long as the field it
    // watches.
    m_password->installEventFilter(new CapsLockWatcher(m_password, m_capsLock));
    m_hint = new QLabel(QStringLiteral("默认操作员：管理员  默认密码：%1")
                            .arg(m_session.settings.administratorPassword),
                        this);
    m_hint->installEventFilter(new DoubleClickFilter(this, [this] { openSettingsEditor(); }));
    m_tools = new QLabel(QStringLiteral("…"), this);
    m_tools->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tools, &QLabel::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        menu.addAction(QStringLiteral("导入旧库存"), this, [this] { runMaintenance(true); });
        menu.addAction(QStringLiteral("修改现有单据里成本单价为当前采购价"), this,
                       [this] { runMaintenance(false); });
        // exec blocks until an action is chosen or the menu is dismissed, so a menu on the stack
        // outlives its actions.
        menu.exec(m_tools->mapToGlobal(at));
    });

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), m_name);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password);
    passwordRow->addWidget(m_capsLock);
    form->addRow(QStringLiteral("密  码："), passwordRow);
    form->addRow(QString(), m_remember);
    form->addRow(QString(), m_keyringNote);

    auto *logIn = new QPushButton(QStringLiteral("登 陆"), this);
    logIn->setDefault(true);
    auto *quit = new QPushButton(QStringLiteral("退 出"), this);
    connect(logIn, &QPushButton::clicked, this, &TFormlogin::logIn);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    connect(m_password, &QLineEdit::returnPressed, this, &TFormlogin::logIn);
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, this, &TFormlogin::logIn);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_tools);
    buttons->addStretch();
    buttons->addWidget(logIn);
    buttons->addWidget(quit);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(m_session.settings.title, this);
    title->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold;"));
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addLayout(form);
    layout->addWidget(m_hint);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("版本 ") + m_session.versionText, this), 0,
                      Qt::AlignRight);
    setFixedWidth(420);
}

void TFormlogin::showEvent(QShowEvent *event)
{
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // Centres the window on the primary screen's available area each time it is shown.
    move(screen.center() - rect().center());
    QWidget::showEvent(event);
}

void TFormlogin::fillFields()
{
    const LoginFields fields = ReadLoginFields(m_session);
    m_name->addItems(fields.operatorNames);
    m_name->setCurrentText(fields.lastName);
    // With no store, or one that is not available, the password field stays empty and the box
    // unticked.
    if (m_passwordStore && m_passwordStore->available()) {
        if (const auto password = m_passwordStore->read(fields.lastName)) {
            m_password->setText(*password);
            m_remember->setChecked(true);
        }
    } else {
        // The choice stays as ticked; what it can keep is said beside it.
        m_remember->setToolTip(kNoKeyring);
        // The note's visibility follows the box, so ticking the box shows it and unticking hides
        // it.
        connect(m_remember, &QCheckBox::toggled, m_keyringNote, &QWidget::setVisible);
    }
    m_password->setFocus();
}

void TFormlogin::logIn()
{
    const LoginOutcome outcome =
        Login(m_session, m_name->currentText().trimmed(), m_password->text(),
              m_remember->isChecked(), m_passwordStore);
    if (!outcome.ok) {
        m_session.prompter->info(outcome.message, outcome.caption);
        m_password->setFocus();
        m_password->selectAll();
        return;
    }
    // The window is hidden, not closed, so it stays alive for the rest of the run.
    hide();
    emit loggedIn();
}

bool TFormlogin::checkServiceCode(const QString &refusal)
{
    // The password field doubles as the entry for the service code: its text must equal the
    // configured code exactly.
    if (m_password->text() == m_session.settings.serviceCode)
        return true;
    m_session.prompter->info(refusal, kCaptionSystem);
    return false;
}

void TFormlogin::openSettingsEditor()
{
    if (!checkServiceCode(kInvalidServiceCode))
        return;
    TForm_setfino editor(m_session.folder.settingsFile(), this);
    editor.exec();
}

void TFormlogin::runMaintenance(bool importStock)
{
    if (!checkServiceCode(kNoMaintenanceRight)
        || !m_session.prompter->ask(kConfirmMaintenance, kCaptionChoose))
        return;
    db::Connection &main = m_session.connections.MainConnection();
    // The flag picks the job: true imports stock from batches, false resets line costs to goods
    // cost. Only a true result is announced; a false one says nothing here.
    if (importStock ? ImportStockFromBatches(main) : ResetLineCostsToGoodsCost(main))
        m_session.prompter->info(kMaintenanceDone, kCaptionSystem);
}

} // namespace fm::ui
