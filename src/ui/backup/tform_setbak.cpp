/*
 * Edits the backup settings on one tab and restores a backup on the other. The settings tab saves
 * the two folders, the restore password and the number of generations through
 * backup::WriteBackupSettings, and closes only when that write succeeds. The restore tab is
 * enabled only outside the network edition and only when all three hooks are set. A restore goes
 * in a fixed order: pick a listed file, ask for the password, and check it with CheckBackup while
 * the databases are still open. Then closeDatabases, RestoreBackup, and finally quit on success or
 * reopenDatabases otherwise. m_listedFolder ties the list shown, the folder chooser's start and
 * the archive path together.
 */
#include "tform_setbak.h"

#include "core/backup/keys.h"
#include "core/backup/messages.h"
#include "core/common/prompter.h"
#include "core/startup/session.h"
#include "core/startup/startup.h"
#include "tform_dir.h"
#include "ui/common/formwidgets.h"
#include "ui/documents/dialogbutton.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = backup::messages;

constexpr int kSettingsTab = 0;
constexpr int kRestoreTab = 1;
constexpr int kColumnWidth = 150;

} // namespace

TForm_setbak::TForm_setbak(Session &session, PasswordStore *store,
                           const backup::BackupSettings &settings, BackupPage page,
                           RestoreHooks hooks, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_store(store)
    , m_hooks(std::move(hooks))
{
    setWindowTitle(msg::kBackupSettingsCaption);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pages"));
    m_tabs->addTab(buildSettingsPage(settings), msg::kBackupSettingsPage);
    m_tabs->addTab(buildRestorePage(), msg::kRestorePage);
    // The working files of a shared database live on the server, out of this program's
    // reach; a restore without the opener closing the databases would replace open files.
    const bool restoreOffered = !session.edition.isNetwork() && m_hooks.closeDatabases
                                && m_hooks.reopenDatabases && m_hooks.quit;
    m_tabs->setTabEnabled(kRestoreTab, restoreOffered);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    resize(560, 380);

    // The list is filled from the first backup folder only when restore is offered. Otherwise the
    // disabled page stays empty.
    if (restoreOffered)
        showBackupsOf(settings.firstFolder);
    // Asking for the restore page falls back to the settings page when restore is not offered.
    if (page == BackupPage::Restore && restoreOffered) {
        m_tabs->setCurrentIndex(kRestoreTab);
        m_backups->setFocus();
    } else {
        m_tabs->setCurrentIndex(kSettingsTab);
        m_firstFolder->setFocus();
    }
}

QWidget *TForm_setbak::buildSettingsPage(const backup::BackupSettings &settings)
{
    auto *page = new QWidget;
    auto lineEdit = [page](const QString &text, const char *name) {
        auto *edit = new QLineEdit(text, page);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    m_firstFolder = lineEdit(settings.firstFolder, "firstFolder");
    m_firstFolder->setMinimumWidth(300);
    QPushButton *firstPick = folderButton(m_firstFolder, "pickFirst");
    m_secondFolder = lineEdit(settings.secondFolder, "secondFolder");
    QPushButton *secondPick = folderButton(m_secondFolder, "pickSecond");
    m_password = lineEdit(settings.password, "password");
    m_password->setEchoMode(QLineEdit::Password);
    m_generations = lineEdit(QString::number(settings.generations), "generations");
    // The field accepts only 0 to 999. Text that does not parse, such as an empty field, becomes
    // the default in saveSettings.
    m_generations->setValidator(new QIntValidator(0, 999, m_generations));
    m_generations->setMaximumWidth(50);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(msg::kFirstFolderLabel, page), 0, 0, Qt::AlignRight);
    grid->addWidget(m_firstFolder, 0, 1);
    grid->addWidget(firstPick, 0, 2);
    grid->addWidget(new QLabel(msg::kSecondFolderLabel, page), 1, 0, Qt::AlignRight);
    grid->addWidget(m_secondFolder, 1, 1);
    grid->addWidget(secondPick, 1, 2);
    grid->addWidget(new QLabel(msg::kPasswordLabel, page), 2, 0, Qt::AlignRight);
    grid->addWidget(m_password, 2, 1);
    grid->addWidget(new QLabel(msg::kPasswordNote, page), 3, 1);
    auto *keep = new QHBoxLayout;
    keep->addWidget(new QLabel(msg::kKeepLastLabel, page));
    keep->addWidget(m_generations);
    keep->addWidget(new QLabel(msg::kKeepLastNote, page));
    keep->addStretch();
    grid->addLayout(keep, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    QPushButton *confirm = AddDialogButton(bar, page, msg::kConfirm, "confirm");
    connect(confirm, &QPushButton::clicked, this, &TForm_setbak::saveSettings);
    QPushButton *cancel = AddDialogButton(bar, page, msg::kCancel, "cancel");
    connect(cancel, &QPushButton::clicked, this, &TForm_setbak::reject);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    // The note that the server keeps the backups appears only in the network edition.
    if (m_session.edition.isNetwork()) {
        QLabel *note = NamedLabel(msg::kSharedDatabaseNote, QStringLiteral("sharedNote"), page);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    layout->addStretch();
    layout->addLayout(bar);

    // Tab order follows the grid row by row, then moves to confirm and cancel.
    QWidget *order[] = {m_firstFolder, firstPick,     m_secondFolder, secondPick,
                        m_password,    m_generations, confirm,        cancel};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    return page;
}

QPushButton *TForm_setbak::folderButton(QLineEdit *edit, const char *name)
{
    // Parenting to the edit's parent puts the button on the page, next to its field.
    auto *button = new QPushButton(msg::kPickFolder, edit->parentWidget());
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setMaximumWidth(40);
    connect(button, &QPushButton::clicked, this, [this, edit] {
        // A blank field starts the chooser at the default backup folder. Cancelling leaves the
        // field as it was, and focus returns to the field either way.
        const QString start =
            edit->text().trimmed().isEmpty() ? backup::DefaultBackupFolder() : edit->text();
        if (const std::optional<QString> folder = ChooseFolder(this, start))
            edit->setText(*folder);
        edit->setFocus();
    });
    return button;
}

QWidget *TForm_setbak::buildRestorePage()
{
    auto *page = new QWidget;
    auto *choose = new QPushButton(msg::kChooseBackupFolder, page);
    choose->setObjectName(QStringLiteral("chooseFolder"));
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, [this] {
        // The chooser starts at the folder now listed. A cancel keeps the current list.
        if (const std::optional<QString> folder = ChooseFolder(this, m_listedFolder))
            showBackupsOf(*folder);
        m_backups->setFocus();
    });
    m_backupFolder = NamedLabel(QString(), QStringLiteral("backupFolder"), page);
    m_backups = new QTreeWidget(page);
    m_backups->setObjectName(QStringLiteral("backups"));
    m_backups->setRootIsDecorated(false);
    m_backups->setHeaderLabels({msg::kFileNameHeader, msg::kBackupTimeHeader});
    m_backups->setColumnWidth(0, kColumnWidth);
    m_backups->setColumnWidth(1, kColumnWidth);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    QPushButton *restore = AddDialogButton(bar, page, msg::kConfirmRestore, "restore");
    connect(restore, &QPushButton::clicked, this, &TForm_setbak::restore);
    QPushButton *exit = AddDialogButton(bar, page, msg::kExit, "exit");
    connect(exit, &QPushButton::clicked, this, &TForm_setbak::reject);

    auto *layout = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    top->addWidget(choose);
    top->addWidget(m_backupFolder, 1);
    layout->addLayout(top);
    layout->addWidget(m_backups, 1);
    layout->addLayout(bar);
    setTabOrder(choose, m_backups);
    setTabOrder(m_backups, restore);
    setTabOrder(restore, exit);
    return page;
}

void TForm_setbak::showBackupsOf(const QString &folder)
{
    // The folder is stored before listing because restore builds the archive path from it.
    // Clearing first keeps repeated calls from adding rows twice.
    m_listedFolder = folder;
    m_backupFolder->setText(QDir::toNativeSeparators(folder));
    m_backups->clear();
    for (const backup::BackupEntry &entry : backup::ListBackups(folder)) {
        // An entry without a valid modification time shows "0" instead of an empty cell.
        const QString time = entry.modified.isValid()
                                 ? entry.modified.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                 : QStringLiteral("0");
        new QTreeWidgetItem(m_backups, {entry.fileName, time});
    }
}

void TForm_setbak::saveSettings()
{
    backup::BackupSettings settings;
    settings.firstFolder = m_firstFolder->text().trimmed();
    settings.secondFolder = m_secondFolder->text().trimmed();
    settings.password = m_password->text();
    bool number = false;
    // toInt fails on empty or non-numeric text, so "" becomes kDefaultGenerations, while "0" is
    // kept as 0.
    settings.generations = m_generations->text().toInt(&number);
    if (!number)
        settings.generations = backup::keys::kDefaultGenerations;
    // On a failed write the window stays open with the entries as typed, so the operator can
    // retry.
    if (!backup::WriteBackupSettings(m_session.folder, m_store, settings)) {
        m_session.prompter->info(msg::kSettingsNotSaved, msg::kSystemPrompt);
        return;
    }
    accept();
}

// The databases are closed only once the operator has chosen the file and given the
// password, and are open again (or the program ends) before this returns.
void TForm_setbak::restore()
{
    const QList<QTreeWidgetItem *> chosen = m_backups->selectedItems();
    if (chosen.isEmpty()) {
        m_session.prompter->info(msg::kChooseBackupFile, msg::kSystemPrompt);
        m_backups->setFocus();
        return;
    }
    // Only the first selected row is used, and the archive is its column-0 file name inside the
    // listed folder.
    const QString archive = QDir(m_listedFolder).filePath(chosen.first()->text(0));
    // A cancelled prompt yields an empty password, which goes through CheckBackup like any other.
    const QString password =
        m_session.prompter->inputSecret(msg::kRestorePasswordCaption, msg::kRestorePasswordPrompt)
            .value_or(QString());
    // Wrong passwords and foreign archives are turned away while everything is still open.
    const backup::RestoreResult check = backup::CheckBackup(archive, password, *m_session.prompter);
    // Any result other than Restored stops here with nothing closed. Only NoArchive gets a message
    // here and a refreshed list.
    if (check != backup::RestoreResult::Restored) {
        if (check == backup::RestoreResult::NoArchive) {
            m_session.prompter->info(msg::kBackupFileGone, msg::kSystemPrompt);
            showBackupsOf(m_listedFolder);
        }
        return;
    }
    const QString dataFile = DataFilePath(m_session);
    // A false result means a window stayed open and nothing was touched, so there is nothing to
    // reopen.
    if (!m_hooks.closeDatabases())
        return;
    const backup::RestoreResult result =
        backup::RestoreBackup(m_session.folder, archive, password, *m_session.prompter, dataFile);
    // After a successful restore the program quits rather than reopening; every other result
    // reopens the databases, whose files stayed as they were.
    if (result == backup::RestoreResult::Restored) {
        m_hooks.quit();
        return;
    }
    m_hooks.reopenDatabases();
    if (result == backup::RestoreResult::NoArchive) {
        m_session.prompter->info(msg::kBackupFileGone, msg::kSystemPrompt);
        showBackupsOf(m_listedFolder);
    }
}

// On the restore page Enter only moves on (from the list to 确认还原): no key restores by
// itself.
void TForm_setbak::keyPressEvent(QKeyEvent *event)
{
    // On the settings tab m_generations is the last field, where Enter saves. Passing null on the
    // restore tab gives EnterMovesOn no field that saves.
    QWidget *last = m_tabs->currentIndex() == kSettingsTab ? m_generations : nullptr;
    if (!EnterMovesOn(this, event, last, [this] { saveSettings(); }))
        QDialog::keyPressEvent(event);
}

} // namespace fm::ui
