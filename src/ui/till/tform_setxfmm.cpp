#include "tform_setxfmm.h"

#include "okcancel.h"
#include "tillwindowtexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace fm::ui {

TForm_setxfmm::TForm_setxfmm(Mode mode, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
{
    setWindowTitle(tilltext::kConsumptionCaption);
    auto *prompt = new QLabel(tilltext::kConsumptionPrompt, this);
    prompt->setObjectName(QStringLiteral("prompt"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    MaskWithStars(m_password);
    auto *fields = new QFormLayout;
    fields->addRow(tilltext::kPassword, m_password);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(fields);
    layout->addWidget(OkCancelButtons(this, tilltext::kOk));
    m_password->setFocus();
}

QString TForm_setxfmm::password() const
{
    return m_password->text();
}

std::optional<QString> TForm_setxfmm::AskConsumptionPassword(QWidget *parent)
{
    TForm_setxfmm dialog(Mode::Check, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

} // namespace fm::ui
