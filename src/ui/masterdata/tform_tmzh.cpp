/*
 * Lets the operator choose whether the size code or the colour code comes first after the goods
 * code in a combination barcode. The stored rule is read when the dialog opens and written only
 * when OK is pressed.
 */
#include "tform_tmzh.h"

#include "core/masterdata/colourgroups.h"
#include "core/startup/session.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fm::ui {

TForm_TMZH::TForm_TMZH(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(QStringLiteral("条码组合规则"));
    setModal(true);
    m_colourFirst = new QRadioButton(QStringLiteral("商品编码+2位颜色编码+2位尺码编码"));
    m_sizeFirst = new QRadioButton(QStringLiteral("商品编码+2位尺码编码+2位颜色编码"));
    // A stored 1 selects size first; any other value selects colour first.
    const bool sizeFirst = ReadBarcodeRule(session.connections.MainConnection()) == 1;
    (sizeFirst ? m_sizeFirst : m_colourFirst)->setChecked(true);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // OK is wired to store, not to the button box's accepted signal, so the dialog closes only
    // after the write.
    connect(ok, &QPushButton::clicked, this, &TForm_TMZH::store);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_colourFirst);
    layout->addWidget(m_sizeFirst);
    layout->addWidget(buttons);
}

void TForm_TMZH::store()
{
    // Writes 1 for size first and 0 for colour first; when the write fails the dialog stays open.
    if (WriteBarcodeRule(m_session.connections.MainConnection(), m_sizeFirst->isChecked() ? 1 : 0))
        accept();
}

void OpenBarcodeRule(Session &session, QWidget *parent)
{
    TForm_TMZH rule(session, parent);
    rule.exec();
}

} // namespace fm::ui
