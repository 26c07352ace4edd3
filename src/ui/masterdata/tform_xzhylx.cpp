/*
 * A modal chooser that shows the member type names read from the session in a combo box and, once
 * accepted, reports the name shown at that moment.
 */
#include "tform_xzhylx.h"

#include "core/masterdata/counterparties.h"
#include "core/masterdata/messages.h"
#include "core/startup/session.h"
#include "ui/documents/dialogbutton.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = masterdata::messages;

TForm_xzhylx::TForm_xzhylx(Session &session, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(msg::kChooseMemberTypeCaption);
    m_types = new QComboBox(this);
    m_types->setObjectName(QStringLiteral("memberType"));
    // The list is filled once here. The combo then shows the first name, and an empty list leaves
    // chosenType empty.
    m_types->addItems(masterdata::MemberTypeNames(session));

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    QPushButton *ok = AddDialogButton(bar, this, msg::kOk, "ok");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TForm_xzhylx::accept);
    connect(AddDialogButton(bar, this, msg::kCancel, "cancel"), &QPushButton::clicked, this,
            &TForm_xzhylx::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(msg::kChooseImportMemberType, this));
    layout->addWidget(m_types);
    layout->addLayout(bar);
    // Focus starts on the combo, so the arrow keys change the type and Enter reaches the default
    // OK button.
    m_types->setFocus();
}

QString TForm_xzhylx::chosenType() const
{
    return m_types->currentText();
}

} // namespace fm::ui
