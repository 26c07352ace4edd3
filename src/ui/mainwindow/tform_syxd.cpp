/*
 * Edits the company name, telephone and address. The three line edits start from the session's
 * company record; finish copies that record, puts the typed text into it and hands it to
 * SaveCompanyInfo. A successful save accepts the dialog, a failed one shows a message and leaves
 * the dialog open.
 */
#include "tform_syxd.h"

#include "core/access/ownaccount.h"
#include "core/common/prompter.h"
#include "core/mainwindow/messages.h"
#include "core/startup/session.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = mainwindow::messages;

TForm_syxd::TForm_syxd(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kWizardCaption);
    setModal(true);
    auto *heading = new QLabel(msg::kWizardHeading);
    QFont bold = heading->font();
    bold.setBold(true);
    // The heading is bold at 1.2 times the default size, for example 10.8 points from 9.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);

    auto *page = new QGroupBox(msg::kWizardPage);
    auto *form = new QFormLayout(page);
    auto *intro = new QLabel(msg::kWizardIntro);
    intro->setWordWrap(true);
    form->addRow(intro);
    // The fields open with the session's current values, so an empty name shows as an empty field
    // with its hint as placeholder.
    const TGongSiInfo &company = session.company;
    m_name = addField(form, msg::kCompanyNameLabel, msg::kCompanyNameHint, company.companyName,
                      "companyName");
    m_phone = addField(form, msg::kCompanyPhoneLabel, msg::kCompanyPhoneHint, company.phone,
                       "companyPhone");
    m_address = addField(form, msg::kCompanyAddressLabel, msg::kCompanyAddressHint, company.address,
                         "companyAddress");

    auto *done = new QPushButton(msg::kWizardFinish);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &TForm_syxd::finish);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(page);
    layout->addWidget(done, 0, Qt::AlignRight);
    resize(520, 300);
}

QLineEdit *TForm_syxd::addField(QFormLayout *form, const QString &label, const QString &hint,
                                const QString &value, const char *name)
{
    auto *edit = new QLineEdit(value);
    // The object name lets the field be found by name, for example through findChild.
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(hint);
    edit->setPlaceholderText(hint);
    form->addRow(label, edit);
    return edit;
}

void TForm_syxd::finish()
{
    // Starting from a copy of the whole record keeps every field this dialog does not edit
    // unchanged in what is stored.
    TGongSiInfo company = m_session.company;
    company.companyName = m_name->text();
    company.phone = m_phone->text();
    company.address = m_address->text();
    if (!SaveCompanyInfo(m_session, company)) {
        m_session.prompter->info(msg::kCompanyNotSaved, msg::kHint);
        // Returning without accept() keeps the dialog and the typed text in place.
        return;
    }
    accept();
}

} // namespace fm::ui
