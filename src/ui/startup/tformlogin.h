#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace fm {
struct Session;
class PasswordStore;
} // namespace fm

namespace fm::ui {

// The login window: the program's main form for the whole run. It stays hidden while the
// main window is open and ends the program when it closes.
class TFormlogin : public QWidget
{
    Q_OBJECT

public:
    TFormlogin(Session &session, PasswordStore *passwordStore, QWidget *parent = nullptr);

signals:
    void loggedIn();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void fillFields();
    void logIn();
    bool checkServiceCode(const QString &refusal);
    void openSettingsEditor();
    void runMaintenance(bool importStock);

    Session &m_session;
    PasswordStore *m_passwordStore;
    QComboBox *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_remember = nullptr;
    QLabel *m_keyringNote = nullptr; // shown when the box is ticked but no keyring answers
    QLabel *m_capsLock = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_tools = nullptr;
};

} // namespace fm::ui
