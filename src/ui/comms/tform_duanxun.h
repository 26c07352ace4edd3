#pragma once

#include "core/comms/tmyc.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace fm {
struct Session;
}

namespace fm::ui {

// The SMS window: recipients are collected in a list and each gets the message through the
// gateway, one command-channel exchange per recipient. The send run advances one recipient
// per turn of the event loop, so the window stays usable between recipients; pressing
// "暂停" or closing the window stops the run before the next recipient, and no exchange is
// ever cut off half-way.
class TForm_duanxun : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_duanxun(Session &session, QWidget *parent = nullptr);

    // The gateway client; its endpoint comes from the settings file.
    comms::TmyC &client() { return m_client; }
    bool isSending() const { return m_sending; }

signals:
    // One recipient has been handed to the gateway; `accepted` as the gateway answered.
    void recipientSent(const QString &number, bool accepted);

protected:
    // However the window goes away (close, Esc), a running send stops.
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildRecipients();
    QWidget *buildMessage();
    void addNumber();
    void addCustomerNumbers();
    void clearNumbers();
    void showCount();
    void sendOrPause();
    void sendNext();
    void finishRun();

    Session &m_session;
    comms::TmyC m_client;
    QListWidget *m_recipients = nullptr;
    QLineEdit *m_number = nullptr;
    QLabel *m_count = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QPlainTextEdit *m_failures = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_send = nullptr;
    QLabel *m_statusLeft = nullptr;
    QLabel *m_statusRight = nullptr;

    bool m_sending = false;
    bool m_stop = false;
    QString m_text;     // the message of the running send
    int m_position = 0; // recipients handled in the running send
    int m_total = 0;
};

// Opens the SMS window without blocking the caller; it deletes itself when closed.
void OpenSmsWindow(Session &session, QWidget *parent);

} // namespace fm::ui
