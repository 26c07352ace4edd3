/*
 * Builds the dialog that sets one price strategy for a whole category and writes that strategy
 * when 确定 is pressed. The constructor lays out a checkbox, which enables a group holding two
 * base-price lists and two discount factors. store() reads those widgets into one PriceStrategy
 * and passes it, with the category value, to SetCategoryPriceStrategy on the main connection. Only
 * when that call succeeds does it show the saved notice and accept; otherwise the dialog stays
 * open with the entries kept.
 */
#include "tform_plsetjiagecl.h"

#include "core/common/prompter.h"
#include "core/masterdata/goodsfields.h"
#include "core/masterdata/messages.h"
#include "core/masterdata/pricestrategy.h"
#include "core/startup/session.h"
#include "focushighlighter.h"
#include "ui/common/numberfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = masterdata::messages;

TForm_plsetJIAGECL::TForm_plsetJIAGECL(Session &session, const QString &categoryName,
                                       int categoryValue, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_categoryValue(categoryValue)
{
    setWindowTitle(QStringLiteral("批量设置价格策略"));
    setModal(true);
    const QStringList prices = {QStringLiteral("零售价"), QStringLiteral("会员价"),
                                QStringLiteral("批发价")};
    m_enabled = new QCheckBox(QStringLiteral("启用价格策略"));
    m_enabled->setObjectName(QStringLiteral("enabled"));
    m_group = new QGroupBox;
    // The group starts disabled and then follows the checkbox through the toggled connection, so
    // the bases and factors can be edited only while the strategy is on; store() still reads them
    // when it is off.
    m_group->setEnabled(false);
    connect(m_enabled, &QCheckBox::toggled, m_group, &QWidget::setEnabled);
    m_walkInBase = new QComboBox;
    // Both lists hold the same three price names, and store() passes the chosen text to
    // PriceColumnOf.
    m_walkInBase->addItems(prices);
    m_memberBase = new QComboBox;
    m_memberBase->addItems(prices);
    // Both factors start at 1, and store() reads them through FactorOrOne.
    m_walkInFactor = new QLineEdit(QStringLiteral("1"));
    m_memberFactor = new QLineEdit(QStringLiteral("1"));
    for (QLineEdit *factor : {m_walkInFactor, m_memberFactor})
        MakeNumberField(factor);
    auto *form = new QFormLayout(m_group);
    form->addRow(QStringLiteral("普客售价："), m_walkInBase);
    form->addRow(QStringLiteral("普客折扣："), m_walkInFactor);
    form->addRow(QStringLiteral("会员售价："), m_memberBase);
    form->addRow(QStringLiteral("会员折扣："), m_memberFactor);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // Only the OK button is connected to store(), not the box's accepted signal, so the dialog
    // closes only when store() calls accept() after a successful write.
    connect(ok, &QPushButton::clicked, this, &TForm_plsetJIAGECL::store);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(categoryName));
    layout->addWidget(m_enabled);
    layout->addWidget(m_group);
    layout->addWidget(new QLabel(msg::kStrategyNote));
    layout->addWidget(new QLabel(msg::kStrategyResultNote));
    layout->addWidget(buttons);
}

void TForm_plsetJIAGECL::store()
{
    const PriceStrategy strategy{m_enabled->isChecked(), PriceColumnOf(m_walkInBase->currentText()),
                                 PriceColumnOf(m_memberBase->currentText()),
                                 FactorOrOne(m_walkInFactor->text()),
                                 FactorOrOne(m_memberFactor->text())};
    // A false result returns here without a message of its own, leaving the dialog open so the
    // user can try again or cancel.
    if (!SetCategoryPriceStrategy(m_session.connections.MainConnection(), m_categoryValue,
                                  strategy))
        return;
    m_session.prompter->info(msg::kStrategySaved, msg::kSystemHint);
    accept();
}

} // namespace fm::ui
