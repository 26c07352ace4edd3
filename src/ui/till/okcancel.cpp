/*
 * Builds the till dialogs' OK and Cancel button box with fixed labels and object names, and forces
 * "*" as the password mask of a line edit through a style sheet.
 */
#include "okcancel.h"

#include "tillwindowtexts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

namespace fm::ui {

QDialogButtonBox *OkCancelButtons(QDialog *dialog, const QString &okText)
{
    // The box is parented to the dialog, which owns and deletes it.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(okText);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(tilltext::kCancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

void MaskWithStars(QLineEdit *field)
{
    field->setEchoMode(QLineEdit::Password);
    // The style sheet property takes the character's code, so u'*' is passed as 42.
    field->setStyleSheet(
        QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(int(u'*')));
}

} // namespace fm::ui
