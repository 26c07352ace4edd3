/*
 * Builds a modal password prompt: the caption becomes the window title, the prompt sits in a label
 * above one masked line edit, and OK/Cancel buttons close the dialog. Ask makes one on the stack,
 * runs it modally over the parent and gives back the typed text only when the dialog was accepted;
 * any other close gives an empty optional.
 */
#include "tform_pass.h"

#include "okcancel.h"
#include "tillwindowtexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace fm::ui {

TForm_pass::TForm_pass(const QString &caption, const QString &prompt, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto *promptLabel = new QLabel(prompt, this);
    promptLabel->setObjectName(QStringLiteral("prompt"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("password"));
    MaskWithStars(m_field);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(promptLabel);
    layout->addWidget(m_field);
    layout->addWidget(OkCancelButtons(this, tilltext::kOk));
    m_field->setFocus();
}

QString TForm_pass::text() const
{
    return m_field->text();
}

std::optional<QString> TForm_pass::Ask(const QString &caption, const QString &prompt,
                                       QWidget *parent)
{
    TForm_pass dialog(caption, prompt, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

} // namespace fm::ui
