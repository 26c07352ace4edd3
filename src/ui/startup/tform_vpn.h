#pragma once

#include "core/startup/networkconnect.h"

#include <QDialog>

#include <optional>

class QLabel;

namespace fm {
class RelayClient;
struct Session;
} // namespace fm

namespace fm::ui {

// The relay window: announces the workstation to the relay service when shown and
// reports the endpoint that connected. Messages from the relay are shown as plain text.
class TForm_vpn : public QDialog
{
    Q_OBJECT

public:
    TForm_vpn(Session &session, Prompter &prompter, ConnectFunction connect,
              const QString &addressText, int port, QWidget *parent = nullptr);
    ~TForm_vpn() override;

    // Runs the window modally: the endpoint connected to, or none when the operator left
    // or the relay ended the exchange.
    std::optional<ServerEndpoint> run();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void showStatus(const QString &text);
    void finish(const QString &host, int port);

    RelayClient *m_client;
    QString m_addressText;
    int m_port;
    bool m_started = false;
    std::optional<ServerEndpoint> m_result;
    QLabel *m_status = nullptr;
    QLabel *m_restartLink = nullptr;
};

} // namespace fm::ui
