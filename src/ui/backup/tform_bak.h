#pragma once

#include "core/backup/backup.h"
#include "tform_setbak.h"

#include <QDialog>

namespace fm {
class PasswordStore;
struct Session;
} // namespace fm

namespace fm::ui {

// "请选择", shown when a single-user program closes: back the data up and close, close at
// once, change the backup settings, or cancel (Esc) and keep working. Accepted for both
// closing commands.
class TForm_bak : public QDialog
{
    Q_OBJECT

public:
    TForm_bak(Session &session, PasswordStore *store, RestoreHooks hooks,
              QWidget *parent = nullptr);

    const backup::BackupSettings &settings() const { return m_settings; }

public slots:
    void backUpAndClose();
    void openSettings();

private:
    Session &m_session;
    PasswordStore *m_store = nullptr;
    RestoreHooks m_hooks;
    backup::BackupSettings m_settings;
};

} // namespace fm::ui
