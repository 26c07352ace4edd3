/*
 * Builds the account entry dialog: a title, a header naming the counterpart and, when a document
 * number is given, that document's unpaid amount, then kind, method, amount and remark fields.
 * kindChanged reshapes the method list and the amount validator for the chosen kind; the
 * constructor calls it once before placing the focus. confirm packs the fields into an
 * AccountEntry for BookAccountEntry, which checks and books it. On success the returned balance is
 * kept in m_balance and the dialog accepts; otherwise the focus moves to the field the core
 * reports. Enter steps through the fields and confirms from the remark field.
 */
#include "tform_crzhang.h"

#include "core/common/numberformat.h"
#include "core/finance/accounts.h"
#include "core/finance/cashbook.h"
#include "core/finance/messages.h"
#include "core/startup/session.h"
#include "ui/common/formwidgets.h"
#include "ui/common/numberfield.h"
#include "ui/documents/dialogbutton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = finance::messages;

bool IsAdjustment(const QString &kind)
{
    // A kind the payment rules do not know counts as no adjustment.
    const std::optional<finance::PaymentKindRule> rule = finance::PaymentKind(kind);
    return rule && rule->isAdjustment();
}

} // namespace

TForm_CRzhang::TForm_CRzhang(Session &session, const AccountEntryRequest &request, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_request(request)
    , m_methods(finance::PaymentMethods(session))
{
    // An empty caption falls back to the standard one.
    setWindowTitle(request.caption.isEmpty() ? msg::kAccountEntryCaption : request.caption);

    auto *title = NamedLabel(request.title, QStringLiteral("Label6"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    title->setFont(big);

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("kind"));
    m_kind->addItems(request.kinds);
    // indexOf gives -1 for a preselected kind not in the list, which leaves the box with no
    // current kind.
    m_kind->setCurrentIndex(int(request.kinds.indexOf(request.preselectedKind)));
    // A locked kind cannot be changed, and focusFirstField then skips it.
    m_kind->setEnabled(!request.kindLocked);
    m_method = new QComboBox(this);
    m_method->setObjectName(QStringLiteral("method"));
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("amount"));
    MakeNumberField(m_amount);
    // Only an adjustment of the balance may go below 0; the core refuses a negative amount
    // of every other kind.
    m_plainAmount =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_amount);
    // Both validators are children of m_amount and last as long as it does; kindChanged switches
    // which one the field uses. The patterns allow only digits and dots, with one leading minus in
    // the signed one; the core reads the number itself.
    m_signedAmount =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]*")), m_amount);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("remark"));

    auto *fields = new QFormLayout;
    fields->addRow(msg::kKindLabel, m_kind);
    fields->addRow(msg::kMethodLabel, m_method);
    fields->addRow(msg::kAmountLabel, m_amount);
    fields->addRow(msg::kRemarkLabel, m_remark);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    connect(AddDialogButton(bar, this, msg::kConfirm, "confirm"), &QPushButton::clicked, this,
            &TForm_CRzhang::confirm);
    connect(AddDialogButton(bar, this, msg::kCancel, "cancel"), &QPushButton::clicked, this,
            &TForm_CRzhang::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(buildHeader());
    layout->addLayout(fields);
    layout->addLayout(bar);

    // Connected after the box is filled and preselected, so building it fires no kindChanged; the
    // direct call below sets the method list and validator for the first kind.
    connect(m_kind, &QComboBox::currentIndexChanged, this, &TForm_CRzhang::kindChanged);
    kindChanged();
    resize(460, sizeHint().height());
    // Runs after kindChanged, since the method field's enabled state depends on the kind.
    focusFirstField();
}

QWidget *TForm_CRzhang::buildHeader()
{
    auto *header = new QWidget(this);
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(NamedLabel(m_request.counterpartKind, QStringLiteral("Label11"), header), 0, 0);
    auto *name = NamedLabel(m_request.counterpart, QStringLiteral("Label7"), header);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    grid->addWidget(name, 0, 1);
    grid->setColumnStretch(1, 1);
    // Without a document number the header has only the counterpart row.
    if (m_request.documentNumber.isEmpty())
        return header;
    grid->addWidget(NamedLabel(msg::kDocumentNumberLabel, QStringLiteral("Label13"), header), 1, 0);
    grid->addWidget(NamedLabel(m_request.documentNumber, QStringLiteral("documentNumber"), header),
                    1, 1);
    // An unknown number shows no debt here; 确定 then tells that the document is missing.
    const std::optional<finance::OpenDocument> document =
        finance::ReadOpenDocument(m_session, m_request.documentNumber);
    const QString unpaid =
        document
            ? msg::DocumentUnpaid(QuantityText(document->unpaid, m_session.settings.moneyFormat))
            : QString();
    // Spans both columns; the text is empty when the document was not found.
    grid->addWidget(NamedLabel(unpaid, QStringLiteral("Label14"), header), 2, 0, 1, 2);
    return header;
}

// An adjustment has no payment method (the core stores a single blank) and may lower the
// balance; every other kind needs a method chosen anew and an amount above 0.
void TForm_CRzhang::kindChanged()
{
    const bool adjustment = IsAdjustment(m_kind->currentText());
    // Clearing the list drops any earlier choice, so each change of kind asks for the method
    // again.
    m_method->clear();
    if (adjustment) {
        // The single blank item becomes the adjustment's method.
        m_method->addItem(QStringLiteral(" "));
        m_method->setCurrentIndex(0);
    } else {
        m_method->addItems(m_methods);
        // -1 leaves no method chosen, so the operator must pick one.
        m_method->setCurrentIndex(-1);
        // A minus typed under an adjustment is removed when switching to another kind, so -50
        // becomes 50 and the text matches the unsigned pattern.
        m_amount->setText(m_amount->text().remove(u'-'));
    }
    m_method->setEnabled(!adjustment);
    m_amount->setValidator(adjustment ? m_signedAmount : m_plainAmount);
}

void TForm_CRzhang::focusFirstField()
{
    // Kind, then method, then amount; the first enabled one takes the focus. The amount field is
    // never disabled here, so it is the last resort.
    for (QWidget *field : {static_cast<QWidget *>(m_kind), static_cast<QWidget *>(m_method),
                           static_cast<QWidget *>(m_amount)}) {
        if (field->isEnabled()) {
            field->setFocus();
            return;
        }
    }
}

void TForm_CRzhang::confirm()
{
    finance::AccountEntry entry;
    entry.counterpartKind = m_request.counterpartKind;
    entry.counterpart = m_request.counterpart;
    entry.kind = m_kind->currentText();
    entry.method = m_method->currentText();
    // The raw text is passed on; parsing and range checks are left to BookAccountEntry.
    entry.amountText = m_amount->text();
    entry.remark = m_remark->text();
    entry.documentNumber = m_request.documentNumber;
    const finance::BookingResult result = finance::BookAccountEntry(m_session, entry);
    if (result.ok) {
        // Kept so OpenAccountEntry can return it after exec.
        m_balance = result.balance;
        accept();
        return;
    }
    QWidget *field = nullptr;
    // The core names the field that failed; None leaves the focus where it is.
    switch (result.field) {
    case finance::EntryField::Kind:
        field = m_kind;
        break;
    case finance::EntryField::Method:
        field = m_method;
        break;
    case finance::EntryField::Amount:
        field = m_amount;
        // Selecting the whole amount lets the operator type over it.
        m_amount->selectAll();
        break;
    case finance::EntryField::None:
        break;
    }
    // A disabled field, such as a locked kind or an adjustment's method, is not focused.
    if (field && field->isEnabled())
        field->setFocus();
}

void TForm_CRzhang::keyPressEvent(QKeyEvent *event)
{
    // The remark is the last field, so Enter there books the entry.
    if (!EnterMovesOn(this, event, m_remark, [this] { confirm(); }))
        QDialog::keyPressEvent(event);
}

std::optional<double> OpenAccountEntry(Session &session, QWidget *parent,
                                       const AccountEntryRequest &request)
{
    TForm_CRzhang dialog(session, request, parent);
    dialog.exec();
    // m_balance is set only by a successful booking, so after cancel or Esc the result holds none.
    return dialog.bookedBalance();
}

} // namespace fm::ui
