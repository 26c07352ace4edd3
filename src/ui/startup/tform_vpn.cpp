/*
 * Runs the relay exchange in a modal window. The dialog holds a RelayClient aimed at the session's
 * relay host and reacts to its signals: it shows each status line, accepts with the endpoint when
 * the client connects, rejects when the relay asks to exit, and offers a restart link after a
 * failure. The exchange starts on the first show, and run() returns whatever finish() stored.
 */
#include "tform_vpn.h"

#include "core/startup/messages.h"
#include "core/startup/relayclient.h"
#include "core/startup/session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fm::ui {

using namespace startup::messages;

TForm_vpn::TForm_vpn(Session &session, Prompter &prompter, ConnectFunction connect,
                     const QString &addressText, int port, QWidget *parent)
    : QDialog(parent)
    , m_client(new RelayClient(session, prompter, std::move(connect), session.settings.relayHost,
                               kRelayPort, this))
    , m_addressText(addressText)
    , m_port(port)
{
    setWindowTitle(kCaptionVpn);
    setModal(true);
    buildLayout();
    QObject::connect(m_client, &RelayClient::statusChanged, this, &TForm_vpn::showStatus);
    QObject::connect(m_client, &RelayClient::connected, this, &TForm_vpn::finish);
    QObject::connect(m_client, &RelayClient::exitRequested, this, &QDialog::reject);
    // The link is hidden in buildLayout and appears only after a failure; activating it calls
    // restart on the same client, whatever the href.
    QObject::connect(m_client, &RelayClient::failed, m_restartLink, &QWidget::show);
    QObject::connect(m_restartLink, &QLabel::linkActivated, m_client, &RelayClient::restart);
}

TForm_vpn::~TForm_vpn() = default;

void TForm_vpn::buildLayout()
{
    auto *address = new QLabel(kServerAddressLabel + m_addressText, this);
    address->setTextFormat(Qt::PlainText);
    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    m_restartLink = new QLabel(
        QStringLiteral("<a href=\"restart\">%1</a>").arg(kRestartVpnLink.toHtmlEscaped()), this);
    m_restartLink->setObjectName(QStringLiteral("restartLink"));
    m_restartLink->hide();
    auto *exit = new QPushButton(kExitButton, this);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_restartLink);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(address);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    setMinimumWidth(360);
}

std::optional<ServerEndpoint> TForm_vpn::run()
{
    // Clearing first means a rejected run returns none, never the endpoint of an earlier run of
    // the same dialog.
    m_result.reset();
    exec();
    return m_result;
}

void TForm_vpn::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent fires every time the window is shown; the flag lets the client start only once for
    // each dialog.
    if (m_started)
        return;
    m_started = true;
    m_client->start(m_addressText, m_port);
}

void TForm_vpn::showStatus(const QString &text)
{
    m_status->setText(text);
    // The connection attempt that follows blocks this thread; paint the text first.
    m_status->repaint();
}

void TForm_vpn::finish(const QString &host, int port)
{
    m_result = ServerEndpoint{host, port};
    accept();
}

} // namespace fm::ui
