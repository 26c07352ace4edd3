/*
 * Builds the window that records one daily income or expense of the cash book. Captions depend on
 * whether the kind equals keys::kDailyIncome; the summary field completes from the kind's earlier
 * items, and the payment method starts unselected. confirm packs the inputs into a
 * finance::DailyEntry for SaveDailyEntry; on success it sets m_saved and accepts, otherwise it
 * puts the focus on the field named by the result. OpenDailyEntry raises a visible non-modal
 * window of the same kind or opens a new one, and EnterDailyEntry runs one modally and returns
 * saved().
 */
#include "tform_in_sz.h"

#include "core/finance/cashbook.h"
#include "core/finance/keys.h"
#include "core/finance/messages.h"
#include "core/startup/session.h"
#include "ui/common/formwidgets.h"
#include "ui/common/numberfield.h"
#include "ui/documents/dialogbutton.h"
#include "ui/masterdata/focushighlighter.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = finance::messages;
namespace keys = finance::keys;

// 11524711 in the platform's BGR notation: red 0x67, green 0xDA, blue 0xBB.
const QColor kFocusColour(0x67, 0xDA, 0xBB);

} // namespace

TForm_IN_SZ::TForm_IN_SZ(Session &session, const QString &kind, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_kind(kind)
{
    // Any kind other than kDailyIncome gets the expense captions and titles.
    const bool income = kind == keys::kDailyIncome;
    setWindowTitle(income ? msg::kIncomeCaption : msg::kExpenseCaption);

    auto *title = new QLabel(income ? msg::kIncomeTitle : msg::kExpenseTitle, this);
    title->setObjectName(QStringLiteral("Label5"));
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    title->setFont(big);
    auto *kindLabel = new QLabel(kind, this);
    kindLabel->setObjectName(QStringLiteral("Label8"));

    m_summary = new QLineEdit(this);
    m_summary->setObjectName(QStringLiteral("Edit1"));
    // The completion list is read once at construction, so items saved later appear only in a
    // newly opened window. MatchContains with case-insensitivity lets a fragment anywhere in an
    // item match it.
    auto *completer = new QCompleter(finance::DailyItems(session, kind), m_summary);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    m_summary->setCompleter(completer);
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("amount"));
    MakeNumberField(m_amount);
    m_method = new QComboBox(this);
    m_method->setObjectName(QStringLiteral("method"));
    m_method->addItems(finance::PaymentMethods(session));
    // With index -1, currentText() is empty until the user picks a method, and that empty text is
    // what confirm sends.
    m_method->setCurrentIndex(-1);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("remark"));

    // The same highlighter watches all four inputs; each gets a white background as its base
    // style.
    auto *highlighter = new FocusHighlighter(this, kFocusColour);
    for (QWidget *field : {static_cast<QWidget *>(m_summary), static_cast<QWidget *>(m_amount),
                           static_cast<QWidget *>(m_method), static_cast<QWidget *>(m_remark)}) {
        field->setStyleSheet(QStringLiteral("background-color: white;"));
        highlighter->watch(field);
    }

    auto *fields = new QFormLayout;
    fields->addRow(msg::kSummaryLabel, m_summary);
    fields->addRow(msg::kAmountLabel, m_amount);
    fields->addRow(msg::kPaidWithLabel, m_method);
    fields->addRow(msg::kRemarkLabel, m_remark);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    connect(AddDialogButton(bar, this, msg::kConfirm, "confirm"), &QPushButton::clicked, this,
            &TForm_IN_SZ::confirm);
    connect(AddDialogButton(bar, this, msg::kCancel, "cancel"), &QPushButton::clicked, this,
            &TForm_IN_SZ::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(kindLabel);
    layout->addLayout(fields);
    layout->addLayout(bar);
    // The width is fixed at 460 while the height follows what the layout asks for.
    resize(460, sizeHint().height());
    m_summary->setFocus();
}

void TForm_IN_SZ::confirm()
{
    finance::DailyEntry entry;
    entry.kind = m_kind;
    entry.summary = m_summary->text();
    // The amount goes over as raw text; parsing and checking it is left to SaveDailyEntry.
    entry.amountText = m_amount->text();
    entry.method = m_method->currentText();
    entry.remark = m_remark->text();
    const finance::DailyResult result = finance::SaveDailyEntry(m_session, entry);
    if (result.ok) {
        m_saved = true;
        accept();
        return;
    }
    // The result's field decides where the user lands to correct the input; with None only the
    // core's own message is given and the focus stays put.
    switch (result.field) {
    case finance::DailyField::Summary:
        m_summary->setFocus();
        break;
    case finance::DailyField::Amount:
        m_amount->setFocus();
        // Selecting the refused amount lets retyping replace it at once.
        m_amount->selectAll();
        break;
    case finance::DailyField::Method:
        m_method->setFocus();
        break;
    case finance::DailyField::None:
        break;
    }
}

void TForm_IN_SZ::keyPressEvent(QKeyEvent *event)
{
    // Only a key that EnterMovesOn does not handle reaches QDialog, which keeps Escape closing the
    // window.
    if (!EnterMovesOn(this, event, m_remark, [this] { confirm(); }))
        QDialog::keyPressEvent(event);
}

void OpenDailyEntry(Session &session, QWidget *parent, const QString &kind)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *open = qobject_cast<TForm_IN_SZ *>(widget);
        // Only a visible, non-modal window of the same kind is reused, so income and expense
        // windows can be open side by side and the modal ones from EnterDailyEntry are never taken
        // over.
        if (open && open->isVisible() && !open->isModal() && open->kind() == kind) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    auto *window = new TForm_IN_SZ(session, kind, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    window->activateWindow();
}

bool EnterDailyEntry(Session &session, QWidget *parent, const QString &kind)
{
    // The window lives on the stack; saved() is read after exec returns and before it is
    // destroyed.
    TForm_IN_SZ window(session, kind, parent);
    window.exec();
    return window.saved();
}

} // namespace fm::ui
