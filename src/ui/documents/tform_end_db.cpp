/*
 * Shows and edits the texts of a SettlementForm, in one of two layouts chosen by the form's mode,
 * and leaves every rule to the form. Widgets and form are kept in step by two copying steps:
 * takeTexts writes the widget texts into the form before a form rule runs, and showTexts writes
 * the form back afterwards. Method choice, F1, F5 and confirm each follow this take, act, show
 * order. The result is m_outcome, which starts as Open and is what Run returns; accept is called
 * only after a confirm that gives anything but Open, or a void that gives Voided.
 */
#include "tform_end_db.h"

#include "core/documents/messages.h"
#include "dialogbutton.h"
#include "ui/common/numberfield.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = documents::messages;

namespace {

// The front counter's own captions; the document mode keeps those of the entry windows.
const QString kCounterPaidLabel = QStringLiteral("支付金额：");
const QString kCounterRemarkLabel = QStringLiteral("备注：");
const QString kCounterChangeLabel = QStringLiteral("应找金额：");
const QString kCycleHint = QStringLiteral("按F1切换");
const QString kRoundOffHint = QStringLiteral("按F5取整");
// The remark column of the posted header holds at most this many characters.
constexpr int kRemarkLength = 255;

// The hint names the key; its tool tip names the command the key runs.
QHBoxLayout *FieldWithHint(QWidget *field, const QString &hint, const QString &command,
                           QWidget *parent)
{
    auto *label = new QLabel(hint, parent);
    label->setToolTip(command);
    auto *row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(label);
    return row;
}

} // namespace

TForm_END_db::TForm_END_db(SettlementForm &form, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
{
    const bool counter = form.mode() == SettlementForm::Mode::FrontCounter;
    setWindowTitle(counter ? msg::kCounterSettlementCaption : msg::kSettlementCaption);

    // The first amount is display-only: it is never focused or typed into, and takeTexts does not
    // read it back.
    m_first = amountEdit(QStringLiteral("first"));
    m_first->setReadOnly(true);
    m_first->setFocusPolicy(Qt::NoFocus);
    m_second = amountEdit(QStringLiteral("second"));
    m_paid = amountEdit(QStringLiteral("paid"));
    m_change = new QLabel(this);
    m_change->setObjectName(QStringLiteral("change"));
    m_method = new QComboBox(this);
    m_method->setObjectName(QStringLiteral("method"));
    // The combo box lists the form's methods, so setCurrentText in showTexts can match whatever
    // method the form holds.
    m_method->addItems(form.methods());
    m_invoice = new QComboBox(this);
    m_invoice->setObjectName(QStringLiteral("invoice"));
    m_invoice->addItems(SettlementForm::InvoiceKinds());
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("remark"));

    auto *layout = new QVBoxLayout(this);
    if (counter)
        buildCounterFields(layout);
    else
        buildDocumentFields(layout);
    buildButtons(layout, counter);

    // activated fires only on the operator's choice, not on the setCurrentText in showTexts, so
    // this handler does not run again while it shows the texts.
    connect(m_method, &QComboBox::activated, this, [this](int index) {
        takeTexts();
        m_form.selectMethod(m_method->itemText(index));
        showTexts();
    });
    // Fills every widget from the form before the paid amount gets the focus.
    showTexts();
    m_paid->setFocus();
}

void TForm_END_db::buildDocumentFields(QVBoxLayout *layout)
{
    auto *paidRow = new QHBoxLayout;
    paidRow->addWidget(m_paid);
    paidRow->addWidget(m_change);
    // Hidden in this mode; showChange does its work only while this label is visible to the
    // dialog.
    m_change->hide();

    auto *fields = new QFormLayout;
    fields->addRow(m_form.firstCaption(), m_first);
    fields->addRow(m_form.secondCaption(), m_second);
    fields->addRow(msg::kMethodLabel, m_method);
    fields->addRow(msg::kPaidLabel, paidRow);
    fields->addRow(msg::kInvoiceLabel, m_invoice);
    fields->addRow(msg::kRemarkLabel, m_remark);
    layout->addLayout(fields);
    connect(m_paid, &QLineEdit::textEdited, this, &TForm_END_db::showChange);
    connect(m_second, &QLineEdit::textEdited, this, &TForm_END_db::showChange);
}

// The amount due changes only through F5; the change follows every change of the paid
// amount, also one made by choosing the member card.
void TForm_END_db::buildCounterFields(QVBoxLayout *layout)
{
    m_first->setStyleSheet(QStringLiteral("color: black;"));
    m_second->setReadOnly(true);
    m_second->setFocusPolicy(Qt::NoFocus);
    m_second->setStyleSheet(QStringLiteral("color: red;"));
    // Longer remarks are cut off while they are typed, so the posted header column can take them.
    m_remark->setMaxLength(kRemarkLength);
    m_invoice->hide();
    // This caption stands until showChange first replaces it with the form's change text.
    m_change->setText(kCounterChangeLabel);
    // The member card, when offered first, pays exactly the amount due.
    if (m_form.paidReadOnly())
        m_form.selectMethod(m_form.paymentMethod);

    auto *fields = new QFormLayout;
    fields->addRow(m_form.firstCaption(), m_first);
    fields->addRow(m_form.secondCaption(),
                   FieldWithHint(m_second, kRoundOffHint, msg::kRoundOffF5, this));
    fields->addRow(kCounterPaidLabel, m_paid);
    fields->addRow(msg::kMethodLabel, FieldWithHint(m_method, kCycleHint, msg::kCycleMethod, this));
    fields->addRow(kCounterRemarkLabel, m_remark);
    fields->addRow(m_change);
    layout->addLayout(fields);
    // textChanged, unlike the textEdited used in document mode, also fires on setText from
    // showTexts, so the change is retold when a method switch or F5 rewrites the paid amount.
    connect(m_paid, &QLineEdit::textChanged, this, &TForm_END_db::showChange);
}

void TForm_END_db::buildButtons(QVBoxLayout *layout, bool counter)
{
    auto *bar = new QHBoxLayout;
    QPushButton *cycle = AddDialogButton(bar, this, msg::kCycleMethod, "cycleMethod");
    connect(cycle, &QPushButton::clicked, this, &TForm_END_db::cycleMethod);
    QPushButton *round = AddDialogButton(bar, this, msg::kRoundOffF5, "roundOff");
    connect(round, &QPushButton::clicked, this, &TForm_END_db::roundOff);
    // At the front counter the buttons are hidden, but F1 and F5 still reach keyPressEvent.
    if (counter) {
        cycle->hide();
        round->hide();
    }
    bar->addStretch();
    QPushButton *confirmButton = AddDialogButton(bar, this, msg::kConfirmPostingEnter, "confirm");
    // As the default button, confirm takes Enter, which QDialog::keyPressEvent passes on to it.
    confirmButton->setDefault(true);
    connect(confirmButton, &QPushButton::clicked, this, &TForm_END_db::confirm);
    connect(AddDialogButton(bar, this, msg::kBackToEditEsc, "back"), &QPushButton::clicked, this,
            &TForm_END_db::reject);
    connect(AddDialogButton(bar, this, msg::kVoidF12, "void"), &QPushButton::clicked, this,
            &TForm_END_db::voidDocument);
    layout->addLayout(bar);
}

SettlementForm::Outcome TForm_END_db::Run(SettlementForm &form, QWidget *parent)
{
    TForm_END_db dialog(form, parent);
    dialog.exec();
    return dialog.outcome();
}

QLineEdit *TForm_END_db::amountEdit(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    MakeNumberField(edit);
    return edit;
}

void TForm_END_db::takeTexts()
{
    // The first amount is not read back here; only the editable texts and the two current combo
    // texts go into the form.
    m_form.secondAmount = m_second->text();
    m_form.paidAmount = m_paid->text();
    m_form.paymentMethod = m_method->currentText();
    m_form.invoiceKind = m_invoice->currentText();
    m_form.remark = m_remark->text();
}

void TForm_END_db::showTexts()
{
    m_first->setText(m_form.firstAmount);
    m_second->setText(m_form.secondAmount);
    m_paid->setText(m_form.paidAmount);
    m_paid->setReadOnly(m_form.paidReadOnly());
    m_method->setCurrentText(m_form.paymentMethod);
    m_invoice->setCurrentText(m_form.invoiceKind);
    m_remark->setText(m_form.remark);
    // Only document mode recalculates here; the counter layout gets the change from the
    // textChanged signal of the paid field.
    if (m_form.mode() == SettlementForm::Mode::Document)
        showChange();
}

void TForm_END_db::showChange()
{
    // Without a visible change label there is nothing to update, and the form's amounts are left
    // untouched.
    if (!m_change->isVisibleTo(this))
        return;
    m_form.secondAmount = m_second->text();
    m_form.paidAmount = m_paid->text();
    m_change->setText(m_form.changeText());
}

void TForm_END_db::confirm()
{
    takeTexts();
    m_outcome = m_form.confirm();
    // Any result but Open closes the dialog; Open means the form refused, and its focusField names
    // the field to correct, with the text selected for typing again.
    if (m_outcome != SettlementForm::Outcome::Open) {
        accept();
        return;
    }
    QLineEdit *fault = nullptr;
    if (m_form.focusField() == SettlementForm::Field::Paid)
        fault = m_paid;
    else if (m_form.focusField() == SettlementForm::Field::Second)
        fault = m_second;
    if (fault) {
        fault->setFocus();
        fault->selectAll();
    }
}

void TForm_END_db::voidDocument()
{
    // Any other result leaves the dialog open and keeps that result in m_outcome.
    m_outcome = m_form.voidDocument();
    if (m_outcome == SettlementForm::Outcome::Voided)
        accept();
}

void TForm_END_db::cycleMethod()
{
    takeTexts();
    m_form.cycleMethod();
    showTexts();
    // The focus returns to the paid amount, since a new method can change what is to be paid.
    m_paid->setFocus();
}

void TForm_END_db::roundOff()
{
    takeTexts();
    // When the form reports no rounding, the widgets keep the texts as typed.
    if (m_form.roundOff()) {
        showTexts();
        showChange();
    }
}

void TForm_END_db::keyPressEvent(QKeyEvent *event)
{
    // F1, F5 and F12 work in both layouts. Enter and Esc go to QDialog, which presses the default
    // confirm button or rejects.
    switch (event->key()) {
    case Qt::Key_F1:
        cycleMethod();
        return;
    case Qt::Key_F5:
        roundOff();
        return;
    case Qt::Key_F12:
        voidDocument();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace fm::ui
