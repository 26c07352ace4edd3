#pragma once

#include "core/startup/networkconnect.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

// The connection dialog of shared-database mode: the operator picks an account set (its
// remembered address, port and relay choice fill the fields) or edits them, and confirms.
// Connecting is the procedure's work; the dialog only collects the choice.
class Tdenglu1 : public QDialog
{
    Q_OBJECT

public:
    explicit Tdenglu1(const ConnectionProcedure &procedure, QWidget *parent = nullptr);

    // Shows the dialog modally: the choice on "连接", none on "取消" or closing.
    std::optional<ConnectionProcedure::Choice> ask();

private:
    void buildLayout();
    void loadAccountSet(const QString &name);
    void showTarget(const ConnectionTarget &target);

    const ConnectionProcedure &m_procedure;
    QComboBox *m_accountSets = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_port = nullptr;
    QCheckBox *m_useVpn = nullptr;
};

// Shared-database mode start-up: runs the connection procedure with this dialog, the
// relay window, the address look-up and `MainConnection` on PostgreSQL, using the
// session's prompter. False when the operator cancelled. `connectedAddressText` receives
// the address text connected with, which the relay keep-alive (SendRelayKeepAlive) needs.
bool ConnectWorkstation(Session &session, QWidget *parent = nullptr,
                        QString *connectedAddressText = nullptr);

} // namespace fm::ui
