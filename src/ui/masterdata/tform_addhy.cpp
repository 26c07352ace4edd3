/*
 * Builds the new-member-type dialog: a name field, a rate field with a hint under it, and OK and
 * Cancel buttons. OK runs confirm, which passes the raw texts to masterdata::AddMemberType and,
 * only on success, records the trimmed name and accepts. Cancel rejects without storing anything.
 */
#include "tform_addhy.h"

#include "core/masterdata/counterparties.h"
#include "core/masterdata/messages.h"
#include "core/startup/session.h"
#include "focushighlighter.h"
#include "ui/common/numberfield.h"
#include "ui/documents/dialogbutton.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = masterdata::messages;

TForm_ADDhy::TForm_ADDhy(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kNewMemberTypeCaption);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("memberType"));
    m_name->setValidator(NameFilter(m_name));
    m_rate = new QLineEdit(this);
    m_rate->setObjectName(QStringLiteral("rate"));
    MakeNumberField(m_rate);
    auto *hint = new QLabel(msg::kRateHint, this);
    hint->setObjectName(QStringLiteral("rateHint"));

    auto *form = new QFormLayout;
    form->addRow(msg::kMemberTypeLabel, m_name);
    form->addRow(msg::kRateLabel, m_rate);
    // The empty label puts the hint in the field column, directly under the rate box.
    form->addRow(QString(), hint);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    QPushButton *ok = AddDialogButton(bar, this, msg::kOk, "ok");
    // As the default button, it makes Enter in either field run confirm.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TForm_ADDhy::confirm);
    connect(AddDialogButton(bar, this, msg::kCancel, "cancel"), &QPushButton::clicked, this,
            &TForm_ADDhy::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(bar);
    auto *highlighter = new FocusHighlighter(this);
    highlighter->watch(m_name);
    highlighter->watch(m_rate);
    m_name->setFocus();
}

void TForm_ADDhy::confirm()
{
    // On refusal the dialog stays open with the typed text intact, so it can be corrected.
    if (!masterdata::AddMemberType(m_session, m_name->text(), m_rate->text()))
        return;
    // Trimmed so the returned name matches the stored one, which TForm_DX_edit then selects. The
    // name stays empty after a cancel.
    m_added = m_name->text().trimmed();
    accept();
}

} // namespace fm::ui
