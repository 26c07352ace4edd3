/*
 * Builds one password dialog for two uses. In check mode the caption and prompt come from fixed
 * till texts; set mode starts with an empty prompt, which setTexts fills from the caller.
 * AskConsumptionPassword runs one check-mode dialog, while Asker returns a function that builds a
 * new set-mode dialog for each question. Both give back the typed text on OK and nothing on
 * cancel.
 */
#include "tform_setxfmm.h"

#include "memberwindowtexts.h"
#include "okcancel.h"
#include "tillwindowtexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace fm::ui {

TForm_setxfmm::TForm_setxfmm(Mode mode, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
{
    const bool check = mode == Mode::Check;
    setWindowTitle(check ? tilltext::kConsumptionCaption : membertext::kPasswordCaption);
    m_prompt = new QLabel(check ? tilltext::kConsumptionPrompt : QString(), this);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_label = new QLabel(tilltext::kPassword, this);
    m_label->setObjectName(QStringLiteral("label"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    // Typed characters are shown masked, and password() reads the field's real text.
    MaskWithStars(m_password);
    auto *fields = new QFormLayout;
    fields->addRow(m_label, m_password);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addLayout(fields);
    layout->addWidget(OkCancelButtons(this, tilltext::kOk));
    // The focus starts in the field, so the password can be typed at once.
    m_password->setFocus();
}

QString TForm_setxfmm::password() const
{
    return m_password->text();
}

void TForm_setxfmm::setTexts(const QString &caption, const QString &prompt, const QString &label)
{
    setWindowTitle(caption);
    m_prompt->setText(prompt);
    m_label->setText(label);
}

std::optional<QString> TForm_setxfmm::AskConsumptionPassword(QWidget *parent)
{
    TForm_setxfmm dialog(Mode::Check, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

// A window closed between two questions leaves the boxes without an owner rather than
// with a dangling one.
till::SecretAsker TForm_setxfmm::Asker(QWidget *parent)
{
    // The lambda holds a copy of the QPointer, so each call reads the parent as it is at that
    // moment.
    QPointer<QWidget> owner(parent);
    return [owner](const QString &caption, const QString &prompt,
                   const QString &label) -> std::optional<QString> {
        // Each question gets a new dialog on the stack, so nothing typed for one question carries
        // over to the next.
        TForm_setxfmm dialog(Mode::Set, owner.data());
        dialog.setTexts(caption, prompt, label);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.password();
    };
}

} // namespace fm::ui
