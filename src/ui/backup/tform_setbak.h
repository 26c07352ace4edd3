#pragma once

#include "core/backup/backup.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace fm {
class PasswordStore;
struct Session;
} // namespace fm

namespace fm::ui {

// What the restore needs from the window that owns the databases. The restore runs from a
// modal window; closeDatabases closes every other window and the working databases (false
// when a window was kept open, and nothing is restored then), quit ends the program after a
// restore, and reopenDatabases opens the databases again when the working files stayed as
// they were.
struct RestoreHooks
{
    std::function<bool()> closeDatabases;
    std::function<void()> reopenDatabases;
    std::function<void()> quit;
};

enum class BackupPage { Settings, Restore };

// "备份设置": the two backup folders, the restore password and the number of generations
// kept; and the restore of a backup chosen from a folder. In shared-database mode only the
// settings are offered, with a note that the server keeps the backups. Always opened
// modally.
class TForm_setbak : public QDialog
{
    Q_OBJECT

public:
    // Without hooks the restore page is not offered.
    TForm_setbak(Session &session, PasswordStore *store, const backup::BackupSettings &settings,
                 BackupPage page, RestoreHooks hooks, QWidget *parent = nullptr);

    // The folder whose backups are listed.
    void showBackupsOf(const QString &folder);

public slots:
    void saveSettings();
    void restore();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildSettingsPage(const backup::BackupSettings &settings);
    QWidget *buildRestorePage();
    QPushButton *folderButton(QLineEdit *edit, const char *name);

    Session &m_session;
    PasswordStore *m_store = nullptr;
    RestoreHooks m_hooks;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_firstFolder = nullptr;
    QLineEdit *m_secondFolder = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_generations = nullptr;
    QLabel *m_backupFolder = nullptr;
    QTreeWidget *m_backups = nullptr;
    QString m_listedFolder;
};

} // namespace fm::ui
