/*
 * Asks what to do as the program closes: back the data up and close, close directly, change the
 * backup settings, or cancel. The settings read in the constructor are kept in m_settings, and
 * backUpAndClose backs up with whatever they hold at that moment. openSettings reads them again
 * from storage after the settings window is accepted, so the next backup uses what was saved. Both
 * closing commands end in accept, so the caller sees Rejected only for cancel or Esc.
 */
#include "tform_bak.h"

#include "core/backup/messages.h"
#include "core/startup/session.h"
#include "core/startup/startup.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = backup::messages;

// Turning autoDefault off keeps Enter on the one default button (back up and close) rather than on
// whichever command button has focus.
QPushButton *CommandButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setMinimumSize(180, 34);
    return button;
}

} // namespace

// The settings are read once: reading the restore password may wait for the keyring.
TForm_bak::TForm_bak(Session &session, PasswordStore *store, RestoreHooks hooks, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_store(store)
    , m_hooks(std::move(hooks))
    , m_settings(backup::ReadBackupSettings(session.folder, store))
{
    setWindowTitle(msg::kCloseChoiceCaption);
    QPushButton *backUp = CommandButton(msg::kBackupAndClose, "backUpAndClose", this);
    backUp->setDefault(true);
    connect(backUp, &QPushButton::clicked, this, &TForm_bak::backUpAndClose);
    QPushButton *close = CommandButton(msg::kCloseDirectly, "closeDirectly", this);
    connect(close, &QPushButton::clicked, this, &TForm_bak::accept);
    auto *settings = new QPushButton(msg::kBackupSettingsLink, this);
    settings->setObjectName(QStringLiteral("backupSettings"));
    settings->setAutoDefault(false);
    settings->setFlat(true);
    settings->setCursor(Qt::PointingHandCursor);
    // The flat button is styled as an underlined link; since the border is removed, the focus rule
    // adds a dotted outline so keyboard focus stays visible.
    settings->setStyleSheet(QStringLiteral("QPushButton { color: blue; text-decoration: underline;"
                                           " border: none; }"
                                           "QPushButton:focus { border: 1px dotted blue; }"));
    connect(settings, &QPushButton::clicked, this, &TForm_bak::openSettings);
    QPushButton *cancel = CommandButton(msg::kCancel, "cancel", this);
    connect(cancel, &QPushButton::clicked, this, &TForm_bak::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(backUp);
    layout->addWidget(close);
    layout->addWidget(settings, 0, Qt::AlignRight);
    layout->addWidget(cancel);
    backUp->setFocus();
}

// A failed backup is told by the core; the program closes all the same, as chosen.
void TForm_bak::backUpAndClose()
{
    backup::BackupData(m_session.folder, m_settings, *m_session.prompter, DataFilePath(m_session));
    accept();
}

void TForm_bak::openSettings()
{
    // The settings are read back from the session folder and store rather than copied from the
    // window, so m_settings matches what was written.
    TForm_setbak window(m_session, m_store, m_settings, BackupPage::Settings, m_hooks, this);
    if (window.exec() == QDialog::Accepted)
        m_settings = backup::ReadBackupSettings(m_session.folder, m_store);
}

} // namespace fm::ui
