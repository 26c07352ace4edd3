/*
 * Asks for the day before which historic documents are deleted, and hands back only a day that
 * parsed and that the operator confirmed twice. The constructor fills the date field with the
 * server's today under an input mask. confirm parses the text, asks once more, then stores the day
 * and accepts. AskHistoryDate returns that day only when the dialog was accepted.
 */
#include "tform_fdate.h"

#include "core/common/prompter.h"
#include "core/documents/messages.h"
#include "core/startup/session.h"
#include "dialogbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = documents::messages;

// The same format fills the field and parses it, so the untouched starting text always parses.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

TForm_fDATE::TForm_fDATE(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kDeleteHistory);
    auto *warning = new QLabel(msg::kHistoryWarning, this);
    warning->setObjectName(QStringLiteral("warning"));
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    auto *kept = new QLabel(msg::kHistoryKept, this);
    kept->setObjectName(QStringLiteral("kept"));

    // Today as the starting text, so the operator only changes the digits that differ.
    m_dateText = new QLineEdit(session.ServerNow().date().toString(kDateFormat), this);
    m_dateText->setObjectName(QStringLiteral("date"));
    // The mask fixes the dashes and takes digits only; a month of 13 or a day of 00 still gets
    // through it and is refused by fromString in confirm.
    m_dateText->setInputMask(QStringLiteral("0000-00-00"));
    // Wide enough for the masked text with one character and 16 pixels to spare.
    m_dateText->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000-00-000"))
                                + 16);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(msg::kHistoryDateLabel, this));
    dateRow->addWidget(m_dateText);
    dateRow->addWidget(new QLabel(msg::kHistoryBefore, this));
    dateRow->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = AddDialogButton(buttons, this, msg::kConfirm, "confirm");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TForm_fDATE::confirm);
    connect(AddDialogButton(buttons, this, msg::kCancel, "cancel"), &QPushButton::clicked, this,
            &TForm_fDATE::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(kept);
    layout->addSpacing(10);
    layout->addLayout(dateRow);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    m_dateText->setFocus();
    m_dateText->selectAll();
}

// A refused text keeps the dialog open with the text selected for typing it again.
void TForm_fDATE::confirm()
{
    // A field left partly empty under the mask does not parse and is refused like any other
    // invalid text.
    const QString text = m_dateText->text().trimmed();
    const QDate date = QDate::fromString(text, kDateFormat);
    if (!date.isValid()) {
        m_session.prompter->info(msg::kEnterValidDate, msg::kHint);
        m_dateText->setFocus();
        m_dateText->selectAll();
        return;
    }
    // Declining keeps the dialog open and leaves m_date empty.
    if (!m_session.prompter->ask(msg::ConfirmDeleteHistory(text), msg::kHint))
        return;
    m_date = date;
    accept();
}

std::optional<QDate> AskHistoryDate(Session &session, QWidget *parent)
{
    TForm_fDATE dialog(session, parent);
    // Cancelling or closing the window gives nothing, even though the dialog object existed with
    // its text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.date();
}

} // namespace fm::ui
