/*
 * Builds and runs the modal stock-row dialog for one goods, in the mode the opener's StockRowSetup
 * names. The constructor picks the heading and quantity label by mode. It then lays out warehouse
 * and unit lists, a quantity box and attribute boxes, and in a count or a move it disables all of
 * them except the quantity and a move's target. confirm() copies the fields into a StockRowEntry
 * for ConfirmStockRow. A refusal focuses the field it names and keeps the dialog open; success
 * sets the flag that RunStockRowDialog returns after exec().
 */
#include "tform_pd.h"

#include "core/common/numberformat.h"
#include "core/layout/columnsettings.h"
#include "core/startup/session.h"
#include "core/warehouse/messages.h"
#include "ui/documents/dialogbutton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = warehouse::messages;
using warehouse::StockRowField;
using warehouse::StockRowMode;

struct ModeTexts
{
    const QString &heading;
    const QString &quantityLabel;
};

ModeTexts TextsOf(StockRowMode mode)
{
    switch (mode) {
    case StockRowMode::Stocktake:
        return {msg::kStocktakeHeading, msg::kCountedLabel};
    case StockRowMode::AddStock:
        return {msg::kAddStockHeading, msg::kAddedLabel};
    case StockRowMode::InitialStock:
        return {msg::kInitialStockHeading, msg::kInitialLabel};
    case StockRowMode::Transfer:
        return {msg::kTransferHeading, msg::kTransferLabel};
    }
    // Reached only with a value outside the four named modes, which falls back on the add-stock
    // texts.
    return {msg::kAddStockHeading, msg::kAddedLabel};
}

// A list the operator can only choose from.
QComboBox *ChoiceBox(const QStringList &items, const QString &current, const char *name)
{
    auto *box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    // An empty preset picks the last item: items {A, B} with an empty preset give index 1. A
    // preset not in the list gives -1 and is then appended and selected, so {A, B} with C ends on
    // the third item. An empty list with no preset leaves nothing selected.
    const int index = current.isEmpty() ? int(items.size()) - 1 : int(items.indexOf(current));
    if (index < 0 && !current.isEmpty()) {
        box->addItem(current);
        box->setCurrentIndex(box->count() - 1);
    } else {
        box->setCurrentIndex(index);
    }
    return box;
}

QLineEdit *TextBox(const QString &text, const char *name)
{
    auto *edit = new QLineEdit(text);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

TForm_PD::TForm_PD(Session &session, const StockRowSetup &setup, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_setup(setup)
{
    const bool move = setup.mode == StockRowMode::Transfer;
    // A count and a move both freeze the row's warehouse, unit and attributes and show its current
    // stock; only a move gets the target list.
    const bool fixed = move || setup.mode == StockRowMode::Stocktake;
    const ModeTexts texts = TextsOf(setup.mode);
    setWindowTitle(warehouse::StockRowCaption(setup.mode));
    setModal(true);

    auto *heading = new QLabel(texts.heading);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);

    auto *form = new QFormLayout;
    form->addRow(new QLabel(setup.goods));
    m_warehouse = ChoiceBox(setup.warehouses, setup.warehouse, "warehouse");
    m_warehouse->setEnabled(!fixed);
    auto *places = new QHBoxLayout;
    places->addWidget(m_warehouse, 1);
    if (move) {
        m_target = ChoiceBox(setup.warehouses, QString(), "target");
        // ChoiceBox selected the last warehouse for the empty preset. Clearing the index makes a
        // move start without a target, so the operator must choose one, or confirm() sends an
        // empty target.
        m_target->setCurrentIndex(-1);
        places->addWidget(new QLabel(msg::kArrowLabel));
        places->addWidget(m_target, 1);
    }
    form->addRow(move ? msg::kSourceLabel : msg::kWarehouseLabel, places);
    if (fixed) {
        const QString shown =
            QuantityText(setup.rowQuantity, session.settings.quantityFormat) + setup.unit;
        form->addRow(msg::kCurrentStockLabel, new QLabel(shown));
    }
    m_unit = ChoiceBox(setup.units, setup.unit, "unit");
    m_unit->setEnabled(!fixed);
    form->addRow(msg::kUnitLabel, m_unit);
    m_quantity = TextBox(QString(), "quantity");
    // Digits and one point only, so no negative quantity can be typed.
    m_quantity->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), m_quantity));
    m_quantityLabel = new QLabel(texts.quantityLabel);
    form->addRow(m_quantityLabel, m_quantity);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok =
        AddDialogButton(buttons, this, move ? msg::kTransferCommand : msg::kConfirm, "confirm");
    ok->setDefault(true);
    QPushButton *cancel = AddDialogButton(buttons, this, msg::kCancel, "cancel");
    connect(ok, &QPushButton::clicked, this, &TForm_PD::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(buildAttributes(fixed));
    layout->addLayout(buttons);

    // The chain includes disabled fields, which Qt's tab focus passes over, so in a count Tab goes
    // from the quantity straight to the buttons; the target joins only in a move. Focus then
    // starts on the first field meant for typing: the target in a move, the quantity in a count,
    // the warehouse otherwise.
    QList<QWidget *> order{m_warehouse};
    if (m_target)
        order << m_target;
    order << m_unit << m_quantity << m_specification << m_batch << m_size << m_colour
          << m_production << m_expiry << ok << cancel;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    (move    ? static_cast<QWidget *>(m_target)
     : fixed ? static_cast<QWidget *>(m_quantity)
             : static_cast<QWidget *>(m_warehouse))
        ->setFocus();
}

QString TForm_PD::alias(const QString &field) const
{
    db::Connection *settings = m_session.connections.settings.get();
    // Without a settings connection the field name itself is the label; a colon is appended in
    // both cases.
    return (settings ? FieldAlias(*settings, field, field) : field) + QStringLiteral(":");
}

QWidget *TForm_PD::buildAttributes(bool fixed)
{
    auto *group = new QGroupBox(fixed ? msg::kAttributes : msg::kOptionalAttributes);
    auto *form = new QFormLayout(group);
    m_specification = TextBox(m_setup.specification, "specification");
    m_batch = TextBox(m_setup.batch, "batch");
    m_size = TextBox(m_setup.size, "size");
    m_colour = TextBox(m_setup.colour, "colour");
    m_production = TextBox(m_setup.productionDate, "productionDate");
    m_expiry = TextBox(m_setup.expiryDate, "expiryDate");
    // These database field names go through alias(), so each label shows the settings' display
    // name; the boxes hold the setup's values and are disabled when the row is fixed.
    const std::pair<const char *, QLineEdit *> rows[] = {
        {"规格", m_specification}, {"批号", m_batch},          {"尺码", m_size},
        {"颜色", m_colour},        {"生产日期", m_production}, {"有效日期", m_expiry}};
    for (const auto &[field, edit] : rows) {
        edit->setEnabled(!fixed);
        form->addRow(alias(QString::fromUtf8(field)), edit);
    }
    // Built only when the opener supplied attribute pairs: one row per pair, name then value, not
    // editable and never focused, so it stays out of the tab chain.
    if (!m_setup.attributeGrid.isEmpty()) {
        auto *grid = new QTableWidget(int(m_setup.attributeGrid.size()), 2);
        grid->setObjectName(QStringLiteral("attributeGrid"));
        grid->setHorizontalHeaderLabels({msg::kAttributeHeader, msg::kValueHeader});
        grid->verticalHeader()->hide();
        grid->setColumnWidth(0, 100);
        grid->setColumnWidth(1, 250);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setFocusPolicy(Qt::NoFocus);
        for (int row = 0; row < m_setup.attributeGrid.size(); ++row) {
            grid->setItem(row, 0, new QTableWidgetItem(m_setup.attributeGrid[row].first));
            grid->setItem(row, 1, new QTableWidgetItem(m_setup.attributeGrid[row].second));
        }
        form->addRow(grid);
    }
    return group;
}

void TForm_PD::confirm()
{
    warehouse::StockRowEntry entry;
    entry.mode = m_setup.mode;
    entry.goods = m_setup.goods;
    entry.goodsId = m_setup.goodsId;
    // A box with nothing selected gives an empty warehouse, not leftover text; the target is empty
    // both without a target box and with none chosen.
    entry.warehouse = m_warehouse->currentIndex() < 0 ? QString() : m_warehouse->currentText();
    entry.targetWarehouse =
        m_target && m_target->currentIndex() >= 0 ? m_target->currentText() : QString();
    entry.unit = m_unit->currentText();
    entry.specification = m_specification->text();
    entry.batch = m_batch->text();
    entry.size = m_size->text();
    entry.colour = m_colour->text();
    entry.productionDate = m_production->text();
    entry.expiryDate = m_expiry->text();
    // The unrounded row quantity is sent beside the typed text, which is passed on unparsed.
    entry.rowQuantity = m_setup.rowQuantity;
    entry.quantityText = m_quantity->text();
    entry.quantityLabel = m_quantityLabel->text();
    const warehouse::StockRowOutcome outcome = warehouse::ConfirmStockRow(m_session, entry);
    // On refusal m_committed stays false and the dialog stays open; only a completed change sets
    // it before accept().
    if (!outcome.done) {
        focusField(outcome.refusedField);
        return;
    }
    m_committed = true;
    accept();
}

void TForm_PD::focusField(warehouse::StockRowField field)
{
    // Date fields also get their text selected, so typing replaces the refused value. Target
    // without a target box, and None, leave the focus where it is.
    switch (field) {
    case StockRowField::Warehouse:
        m_warehouse->setFocus();
        break;
    case StockRowField::Target:
        if (m_target)
            m_target->setFocus();
        break;
    case StockRowField::ProductionDate:
        m_production->setFocus();
        m_production->selectAll();
        break;
    case StockRowField::ExpiryDate:
        m_expiry->setFocus();
        m_expiry->selectAll();
        break;
    case StockRowField::Quantity:
        m_quantity->setFocus();
        break;
    case StockRowField::None:
        break;
    }
}

bool RunStockRowDialog(Session &session, QWidget *parent, const StockRowSetup &setup)
{
    TForm_PD dialog(session, setup, parent);
    // Cancel or closing the window leaves committed() false, so false means no change was
    // confirmed here.
    dialog.exec();
    return dialog.committed();
}

} // namespace fm::ui
