/*
 * Runs an SMS dialog: a recipient list filled by typing or from a customer chooser, a message box,
 * and a send button that turns into a pause button. sendOrPause checks the text and starts a run.
 * Each sendNext call then takes the first recipient off the list, sends one request through
 * m_client, logs a failure if there is one, and schedules the next call with a zero-delay timer.
 * m_sending and m_stop are shared by sendOrPause, sendNext, finishRun and hideEvent. A pause or
 * hiding the window sets m_stop, the next sendNext ends the run, and any unsent numbers stay in
 * the list.
 */
#include "tform_duanxun.h"

#include "core/common/inifile.h"
#include "core/common/prompter.h"
#include "core/comms/commssettings.h"
#include "core/comms/messages.h"
#include "core/comms/sms.h"
#include "core/startup/session.h"
#include "ui/masterdata/tform_pldr.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = comms::messages;

namespace {

// Buttons start without a parent; the layouts they join reparent them. With autoDefault off, Enter
// in the number field does not also press a button as the dialog default.
QPushButton *Button(const QString &text, const char *name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

TForm_duanxun::TForm_duanxun(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kSmsCaption);
    // The gateway is read once, when the window opens. The status bar shows its host and port.
    m_client.endpoint = comms::ReadSmsGateway(IniFile(session.folder.settingsFile()));
    auto *layout = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    columns->addWidget(buildRecipients());
    columns->addWidget(buildMessage(), 1);
    layout->addLayout(columns, 1);
    m_progress = new QProgressBar;
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    auto *status = new QStatusBar;
    status->setSizeGripEnabled(false);
    m_statusLeft = new QLabel;
    m_statusRight = new QLabel(m_client.endpoint.host + QLatin1Char(':')
                               + QString::number(m_client.endpoint.port));
    m_statusRight->setObjectName(QStringLiteral("gatewayStatus"));
    status->addWidget(m_statusLeft);
    status->addWidget(m_statusRight, 1);
    layout->addWidget(status);
    showCount();
    resize(640, 420);
}

QWidget *TForm_duanxun::buildRecipients()
{
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("number"));
    m_recipients = new QListWidget;
    m_recipients->setObjectName(QStringLiteral("recipients"));
    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("count"));
    auto *add = Button(msg::kAdd, "add");
    auto *batch = Button(msg::kBatchAdd, "batchAdd");
    auto *clear = Button(msg::kClear, "clear");
    connect(add, &QPushButton::clicked, this, &TForm_duanxun::addNumber);
    connect(m_number, &QLineEdit::returnPressed, this, &TForm_duanxun::addNumber);
    connect(batch, &QPushButton::clicked, this, &TForm_duanxun::addCustomerNumbers);
    connect(clear, &QPushButton::clicked, this, &TForm_duanxun::clearNumbers);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {add, batch, clear})
        buttons->addWidget(button);
    column->addWidget(m_number);
    column->addLayout(buttons);
    column->addWidget(m_recipients, 1);
    column->addWidget(m_count);
    return panel;
}

QWidget *TForm_duanxun::buildMessage()
{
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    m_message = new QPlainTextEdit;
    m_message->setObjectName(QStringLiteral("message"));
    m_failures = new QPlainTextEdit;
    m_failures->setObjectName(QStringLiteral("failures"));
    m_failures->setReadOnly(true);
    m_send = Button(msg::kSend, "send");
    connect(m_send, &QPushButton::clicked, this, &TForm_duanxun::sendOrPause);
    column->addWidget(m_message, 2);
    column->addWidget(m_send, 0, Qt::AlignRight);
    column->addWidget(m_failures, 1);
    return panel;
}

// Only digits, "+", "-" and blanks make a number; anything else stays in the field.
void TForm_duanxun::addNumber()
{
    const QString number = m_number->text().trimmed();
    // Nothing checks for duplicates, so a number added twice is sent the message twice.
    if (number.isEmpty() || !comms::IsPhoneNumber(number))
        return;
    m_recipients->addItem(number);
    m_number->clear();
    showCount();
}

// The telephones of the customers listed when the chooser was confirmed; numbers that are
// no mobile numbers are left out.
void TForm_duanxun::addCustomerNumbers()
{
    // The chooser runs modally. Dismissing it without accepting adds nothing.
    TForm_pldr chooser(m_session, this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const db::RowSet &rows = chooser.rows();
    QStringList phones;
    // The "电话" field of every row goes to BatchNumbers. The numbers it returns are appended after
    // the existing ones without comparing against them.
    for (int row = 0; row < rows.rows.size(); ++row)
        phones.append(rows.value(row, QStringLiteral("电话")).toString().trimmed());
    for (const QString &number : comms::BatchNumbers(phones))
        m_recipients->addItem(number);
    showCount();
}

void TForm_duanxun::clearNumbers()
{
    m_recipients->clear();
    showCount();
}

void TForm_duanxun::showCount()
{
    m_count->setText(msg::kRecipientCount + QString::number(m_recipients->count()));
}

void TForm_duanxun::sendOrPause()
{
    // During a run the button means pause: it only sets m_stop. The run ends at the next sendNext,
    // after the request already made.
    if (m_sending) {
        m_stop = true;
        return;
    }
    const QString text = m_message->toPlainText();
    // Whitespace-only text is not empty, so it goes on to IsSendableMessage.
    if (text.isEmpty()) {
        m_session.prompter->info(msg::kEmptyMessage, msg::kSystemHint);
        return;
    }
    if (!comms::IsSendableMessage(text)) {
        m_session.prompter->info(msg::kMessageHasSeparator, msg::kSystemHint);
        return;
    }
    m_text = text;
    // The total is fixed at start, so numbers added during a run wait for the next one. For 5
    // recipients the range is 0 to 4, matching positions 0 to 4. std::max keeps the range valid
    // for an empty list.
    m_total = m_recipients->count();
    m_position = 0;
    m_stop = false;
    m_sending = true;
    m_progress->setRange(0, std::max(0, m_total - 1));
    m_send->setText(msg::kPause);
    // Deferring the first send lets this click return before any request is made.
    QTimer::singleShot(0, this, &TForm_duanxun::sendNext);
}

// One recipient per call; the next call comes from the event loop, which is where a click
// on "暂停" or a close request gets its turn.
void TForm_duanxun::sendNext()
{
    if (m_stop) {
        // A paused run resets the bar to 0; a normal finish leaves the last position shown.
        m_progress->setValue(0);
        finishRun();
        return;
    }
    // The run also ends when the list empties early, for example after "清空" during a run.
    if (m_position >= m_total || m_recipients->count() == 0) {
        finishRun();
        return;
    }
    m_progress->setValue(m_position);
    // Item 0 is always taken, so the list works as a queue. A paused run resumes on the next send
    // with only the remaining numbers, counting from position 0 again.
    const QString number = m_recipients->item(0)->text().trimmed();
    delete m_recipients->takeItem(0);
    showCount();
    const bool accepted = comms::SmsAccepted(m_client.Get_Info(comms::SmsRequest(number, m_text)));
    // The logged time comes from the session's server clock, not the local clock.
    const QString time = m_session.ServerNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_statusRight->setText(number + (accepted ? msg::kSubmitted : msg::kSubmitFailed) + time);
    // Only failures are logged, so the failure box lists exactly the numbers to retry.
    if (!accepted)
        m_failures->appendPlainText(QLatin1Char('[') + time + QStringLiteral("] ") + number
                                    + msg::kFailedLogSuffix);
    ++m_position;
    emit recipientSent(number, accepted);
    QTimer::singleShot(0, this, &TForm_duanxun::sendNext);
}

void TForm_duanxun::finishRun()
{
    m_sending = false;
    m_stop = false;
    m_send->setText(msg::kSend);
}

void TForm_duanxun::hideEvent(QHideEvent *event)
{
    // Hiding or closing the window stops the run at its next step, instead of sending while the
    // window is not shown.
    if (m_sending)
        m_stop = true;
    QDialog::hideEvent(event);
}

void OpenSmsWindow(Session &session, QWidget *parent)
{
    // The window is non-modal and deletes itself when closed.
    auto *window = new TForm_duanxun(session, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

} // namespace fm::ui
