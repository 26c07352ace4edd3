/*
 * Edits one gift: a goods picked through TForm_SPinfo, one of its units, and two digits-only
 * fields for points and the open value. fill() loads an existing gift, including its id. confirm()
 * hands the id and the raw field texts to till::SaveGift and closes only when that succeeds;
 * otherwise the dialog stays open. The units offered are the goods' unit names plus the gift's own
 * unit.
 */
#include "tform_lpinfo.h"

#include "core/common/numberformat.h"
#include "core/masterdata/goodslist.h"
#include "core/startup/session.h"
#include "core/till/members.h"
#include "memberwindowtexts.h"
#include "ui/documents/dialogbutton.h"
#include "ui/documents/tform_spinfo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace text = membertext;

QLineEdit *DigitsField(const char *name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    return field;
}

db::RowSet Goods(Session &session, const QString &text)
{
    // A failed search gives an empty row set instead of an error.
    return masterdata::SearchGoods(session.connections.MainConnection(), text)
        .value_or(db::RowSet{});
}

} // namespace

TForm_lpinfo::TForm_lpinfo(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(text::kGiftCaption);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("giftName"));
    // The name can only change through the goods chooser or fill(), never by typing.
    m_name->setReadOnly(true);
    m_name->setFocusPolicy(Qt::NoFocus);
    m_name->setMinimumWidth(200);
    auto *choose = new QPushButton(text::kChooseGoods, this);
    choose->setObjectName(QStringLiteral("chooseGoods"));
    // Without auto-default, Enter in a field goes to the default confirm button rather than the
    // chooser.
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &TForm_lpinfo::chooseGoods);
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("unit"));
    m_points = DigitsField("points", this);
    m_open = DigitsField("open", this);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(text::kGiftNameLabel, this), 0, 0);
    fields->addWidget(m_name, 0, 1);
    fields->addWidget(choose, 0, 2);
    fields->addWidget(new QLabel(text::kUnitLabel, this), 1, 0);
    fields->addWidget(m_unit, 1, 1);
    fields->addWidget(new QLabel(text::kPointsLabel, this), 2, 0);
    fields->addWidget(m_points, 2, 1);
    fields->addWidget(new QLabel(text::kOpenLabel, this), 3, 0);
    fields->addWidget(m_open, 3, 1);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    QPushButton *ok = AddDialogButton(bar, this, text::kConfirm, "confirm");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TForm_lpinfo::confirm);
    QPushButton *cancel = AddDialogButton(bar, this, text::kCancel, "cancel");
    connect(cancel, &QPushButton::clicked, this, &TForm_lpinfo::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(bar);
    setTabOrder(choose, m_unit);
    setTabOrder(m_unit, m_points);
    setTabOrder(m_points, m_open);
    setTabOrder(m_open, ok);
    setTabOrder(ok, cancel);
    choose->setFocus();
}

void TForm_lpinfo::fill(const till::Gift &gift)
{
    // Keeping the id lets confirm() save over the same gift.
    m_id = gift.id;
    m_name->setText(gift.name);
    showUnits(gift.name, gift.unit);
    m_points->setText(FormatNumber(gift.points, u""));
    m_open->setText(FormatNumber(gift.open, u""));
}

QString TForm_lpinfo::giftName() const
{
    return m_name->text();
}

// The gift's own unit stays offered even when the goods no longer lists it.
void TForm_lpinfo::showUnits(const QString &goods, const QString &unit)
{
    m_unit->clear();
    m_unit->addItems(till::GoodsUnitNames(m_session, goods));
    // Example: a gift with unit "箱" whose goods no longer lists it gets "箱" inserted at the top
    // and selected.
    if (!unit.isEmpty() && m_unit->findText(unit) < 0)
        m_unit->insertItem(0, unit);
    // With no unit the first item is chosen. If the goods has no units either, the box is empty
    // and currentText() is empty.
    m_unit->setCurrentIndex(unit.isEmpty() ? 0 : m_unit->findText(unit));
}

void TForm_lpinfo::chooseGoods()
{
    // The chooser starts from the rows of an empty-text search and searches again through the
    // callback with each text it passes.
    TForm_SPinfo chooser(
        m_session, Goods(m_session, QString()),
        [this](const QString &text) { return Goods(m_session, text); }, this);
    // Accepted without a chosen row counts as a cancel.
    if (chooser.exec() != QDialog::Accepted || chooser.chosenRow() < 0)
        return;
    const QString name =
        chooser.rows().value(chooser.chosenRow(), QStringLiteral("名称")).toString();
    m_name->setText(name);
    // A new goods resets the unit to that goods' first unit.
    showUnits(name, QString());
    m_unit->setFocus();
}

void TForm_lpinfo::confirm()
{
    // SaveGift gets the raw texts and checks them itself; on failure the dialog stays open with
    // the entries intact.
    if (till::SaveGift(m_session, m_id, m_name->text(), m_points->text(), m_open->text(),
                       m_unit->currentText()))
        accept();
}

} // namespace fm::ui
