/*
 * Asks which account set and server address to connect to, and drives the workstation connection
 * through ConnectionProcedure. The dialog fills the address, port and VPN box from the chosen
 * account set, or from the procedure's fallback target when there is none, and hands back the
 * edited values as a Choice. ConnectWorkstation wires the procedure to the main connection opener,
 * to a VPN window step and to this dialog.
 */
#include "tdenglu1.h"

#include "core/common/inifile.h"
#include "core/startup/messages.h"
#include "core/startup/session.h"
#include "core/startup/sharedserver.h"
#include "tform_vpn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace fm::ui {

using namespace startup::messages;

Tdenglu1::Tdenglu1(const ConnectionProcedure &procedure, QWidget *parent)
    : QDialog(parent)
    , m_procedure(procedure)
{
    setWindowTitle(kCaptionConnectDialog);
    buildLayout();
    const QStringList names = m_procedure.accountSetNames();
    m_accountSets->addItems(names);
    // With no account sets the fields show the fallback target. Otherwise the first set, which
    // addItems made current, is loaded explicitly.
    if (names.isEmpty())
        showTarget(m_procedure.fallbackTarget());
    else
        loadAccountSet(names.constFirst());
    // This is connected only after the combo is filled, so filling it does not load a set a second
    // time; later picks overwrite the fields with that set's target.
    connect(m_accountSets, &QComboBox::currentTextChanged, this, &Tdenglu1::loadAccountSet);
}

void Tdenglu1::buildLayout()
{
    m_accountSets = new QComboBox(this);
    m_accountSets->setObjectName(QStringLiteral("accountSets"));
    m_accountSets->setEditable(false);
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("address"));
    // The constructor's first showTarget call overwrites this 7788, even with an empty port.
    m_port = new QLineEdit(QStringLiteral("7788"), this);
    m_port->setObjectName(QStringLiteral("port"));
    m_useVpn = new QCheckBox(kUseVpnLabel, this);
    m_useVpn->setObjectName(QStringLiteral("useVpn"));
    auto *connectButton = new QPushButton(kConnectButton, this);
    connectButton->setDefault(true);
    auto *cancelButton = new QPushButton(kCancelButton, this);
    connect(connectButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *fields = new QFormLayout;
    fields->addRow(kAccountSetLabel, m_accountSets);
    fields->addRow(kAddressLabel, m_address);
    fields->addRow(kPortLabel, m_port);
    fields->addRow(QString(), m_useVpn);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(connectButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setMinimumWidth(340);
}

void Tdenglu1::loadAccountSet(const QString &name)
{
    showTarget(m_procedure.accountSet(name).target);
}

void Tdenglu1::showTarget(const ConnectionTarget &target)
{
    m_address->setText(target.address);
    m_port->setText(target.port);
    m_useVpn->setChecked(target.useVpn);
}

std::optional<ConnectionProcedure::Choice> Tdenglu1::ask()
{
    // Cancel gives nullopt. Address and port come back trimmed, and the account set is the combo's
    // current text.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return ConnectionProcedure::Choice{
        m_accountSets->currentText(),
        {m_address->text().trimmed(), m_port->text().trimmed(), m_useVpn->isChecked()}};
}

bool ConnectWorkstation(Session &session, QWidget *parent, QString *connectedAddressText)
{
    Prompter &prompter = *session.prompter;
    IniFile settingsFile(session.folder.settingsFile());
    const ConnectFunction connect =
        MainConnectionOpener(session, SharedDatabaseAccount(settingsFile));
    // The VPN step opens a TForm_vpn window with the same connection opener and returns what its
    // run() gives.
    const VpnStep vpn = [&](const QString &addressText, int port) {
        TForm_vpn window(session, prompter, connect, addressText, port, parent);
        return window.run();
    };
    ConnectionProcedure procedure(session, settingsFile, prompter, connect,
                                  SettingsAddressResolver(session), vpn);
    // Built on first use: the procedure writes the default account set before it asks.
    std::unique_ptr<Tdenglu1> dialog;
    // The procedure calls this each time it needs a choice. The dialog is created on the first
    // call and then reused, so a repeated ask shows the user's last entries.
    const bool connected = procedure.run([&] {
        if (!dialog)
            dialog = std::make_unique<Tdenglu1>(procedure, parent);
        return dialog->ask();
    });
    // The connected address is written only after a successful connection and only when the caller
    // passed somewhere to put it.
    if (connected && connectedAddressText)
        *connectedAddressText = procedure.connectedAddressText();
    return connected;
}

} // namespace fm::ui
