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

TForm_END_db::TForm_END_db(SettlementForm &form, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
{
    const bool counter = form.mode() == SettlementForm::Mode::FrontCounter;
    setWindowTitle(counter ? msg::kCounterSettlementCaption : msg::kSettlementCaption);

    m_first = amountEdit(QStringLiteral("first"));
    m_first->setReadOnly(true);
    m_first->setFocusPolicy(Qt::NoFocus);
    m_second = amountEdit(QStringLiteral("second"));
    m_paid = amountEdit(QStringLiteral("paid"));
    m_change = new QLabel(this);
    m_change->setObjectName(QStringLiteral("change"));
    m_method = new QComboBox(this);
    m_method->setObjectName(QStringLiteral("method"));
    m_method->addItems(form.methods());
    m_invoice = new QComboBox(this);
    m_invoice->setObjectName(QStringLiteral("invoice"));
    m_invoice->addItems(SettlementForm::InvoiceKinds());
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("remark"));

    auto *paidRow = new QHBoxLayout;
    paidRow->addWidget(m_paid);
    paidRow->addWidget(m_change);
    m_change->setVisible(counter);

    auto *fields = new QFormLayout;
    fields->addRow(form.firstCaption(), m_first);
    fields->addRow(form.secondCaption(), m_second);
    fields->addRow(msg::kMethodLabel, m_method);
    fields->addRow(msg::kPaidLabel, paidRow);
    fields->addRow(msg::kInvoiceLabel, m_invoice);
    fields->addRow(msg::kRemarkLabel, m_remark);
    fields->setRowVisible(m_invoice, !counter);

    auto *bar = new QHBoxLayout;
    connect(AddDialogButton(bar, this, msg::kCycleMethod, "cycleMethod"), &QPushButton::clicked,
            this, &TForm_END_db::cycleMethod);
    connect(AddDialogButton(bar, this, msg::kRoundOffF5, "roundOff"), &QPushButton::clicked, this,
            &TForm_END_db::roundOff);
    bar->addStretch();
    QPushButton *confirmButton = AddDialogButton(bar, this, msg::kConfirmPostingEnter, "confirm");
    confirmButton->setDefault(true);
    connect(confirmButton, &QPushButton::clicked, this, &TForm_END_db::confirm);
    connect(AddDialogButton(bar, this, msg::kBackToEditEsc, "back"), &QPushButton::clicked, this,
            &TForm_END_db::reject);
    connect(AddDialogButton(bar, this, msg::kVoidF12, "void"), &QPushButton::clicked, this,
            &TForm_END_db::voidDocument);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(bar);

    connect(m_method, &QComboBox::activated, this, [this](int index) {
        takeTexts();
        m_form.selectMethod(m_method->itemText(index));
        showTexts();
    });
    connect(m_paid, &QLineEdit::textEdited, this, &TForm_END_db::showChange);
    connect(m_second, &QLineEdit::textEdited, this, &TForm_END_db::showChange);
    showTexts();
    m_paid->setFocus();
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
    showChange();
}

void TForm_END_db::showChange()
{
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
    m_outcome = m_form.voidDocument();
    if (m_outcome == SettlementForm::Outcome::Voided)
        accept();
}

void TForm_END_db::cycleMethod()
{
    takeTexts();
    m_form.cycleMethod();
    showTexts();
    m_paid->setFocus();
}

void TForm_END_db::roundOff()
{
    takeTexts();
    if (m_form.roundOff())
        showTexts();
}

void TForm_END_db::keyPressEvent(QKeyEvent *event)
{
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
