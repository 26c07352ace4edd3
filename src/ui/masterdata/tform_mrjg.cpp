/*
 * Lets the user choose which price column and which unit mode the sales document window starts
 * with, both preselected from the session settings. 确定 saves the two choices through
 * SaveDefaultSalePrice and closes the dialog only when that call succeeds; 取消 simply rejects.
 */
#include "tform_mrjg.h"

#include "core/masterdata/goodsfields.h"
#include "core/masterdata/pricestrategy.h"
#include "core/startup/session.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace fm::ui {

TForm_mrjg::TForm_mrjg(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(QStringLiteral("默认售价设置"));
    setModal(true);
    m_price = new QComboBox(this);
    m_price->setObjectName(QStringLiteral("price"));
    m_price->addItems(
        {QStringLiteral("零售价"), QStringLiteral("会员价"), QStringLiteral("批发价")});
    // The stored column is turned into its shown name. If that name is not among the three items,
    // the non-editable box keeps 零售价 selected.
    m_price->setCurrentText(PriceDisplayName(session.settings.salesPriceColumn));
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("unit"));
    m_unit->addItem(QStringLiteral("主计量单位"));
    // 其他计量单位 is offered only in the network edition. Elsewhere a stored other-unit mode finds no
    // match and leaves 主计量单位 selected.
    if (session.edition.isNetwork())
        m_unit->addItem(QStringLiteral("其他计量单位"));
    m_unit->setCurrentText(session.settings.backOfficeUnitMode);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // 确定 is wired to store rather than to accept, so a failed save keeps the dialog open with the
    // user's choices.
    connect(ok, &QPushButton::clicked, this, &TForm_mrjg::store);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("默认售价调用："), m_price);
    form->addRow(QStringLiteral("默认单位调用："), m_unit);
    form->addRow(buttons);
}

void TForm_mrjg::store()
{
    if (SaveDefaultSalePrice(m_session, PriceColumnOf(m_price->currentText()),
                             m_unit->currentText()))
        accept();
}

} // namespace fm::ui
