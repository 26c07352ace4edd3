/*
 * Collects garment quantities for one goods as a colour-by-size grid. setGroups builds the grid:
 * the members of the colour group become rows and the members of the size group become columns,
 * under one fixed header row and one fixed header column. setGoods fills in the name, unit price
 * and unit choices. Every cell edit recomputes the total count and amount shown in the bar. Only
 * 确定 sets m_confirmed, and quantities() then returns the non-zero cells as colour, size and
 * quantity.
 */
#include "tform_pllr.h"

#include "core/common/numberformat.h"
#include "core/masterdata/colourgroups.h"
#include "core/masterdata/messages.h"
#include "core/startup/session.h"
#include "ui/documents/dialogbutton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = masterdata::messages;

// Pixel widths, one for the colour column that holds the corner text and one for each size column.
constexpr int kCornerWidth = 100;
constexpr int kSizeWidth = 70;

} // namespace

TForm_Pllr::TForm_Pllr(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kBatchEntryCaption);
    setModal(true);
    auto *heading = new QLabel(msg::kBatchEntryHeading);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);

    auto *facts = new QGridLayout;
    m_colourGroup = new QLabel;
    m_sizeGroup = new QLabel;
    m_goods = new QLabel;
    m_price = new QLabel;
    m_price->setAlignment(Qt::AlignCenter);
    m_units = new QComboBox;
    m_units->setObjectName(QStringLiteral("unit"));
    facts->addWidget(new QLabel(msg::kBatchColourLabel), 0, 0);
    facts->addWidget(m_colourGroup, 0, 1);
    facts->addWidget(new QLabel(msg::kBatchSizeLabel), 0, 2);
    facts->addWidget(m_sizeGroup, 0, 3);
    facts->addWidget(m_goods, 1, 0, 1, 2);
    facts->addWidget(new QLabel(msg::kBatchPriceLabel), 1, 2);
    facts->addWidget(m_price, 1, 3);
    facts->addWidget(new QLabel(msg::kBatchUnitLabel), 1, 4);
    facts->addWidget(m_units, 1, 5);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("quantities"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    connect(m_grid, &QTableWidget::cellChanged, this, &TForm_Pllr::showTotals);
    m_totals = new QLabel(msg::BatchTotals(0, QuantityText(0, session.settings.quantityFormat)));
    m_totals->setObjectName(QStringLiteral("totals"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_totals, 1);
    QPushButton *ok = AddDialogButton(buttons, this, msg::kOk, "confirm");
    QPushButton *cancel = AddDialogButton(buttons, this, msg::kCancel, "cancel");
    // Confirmation is recorded before accept, so callers can tell 确定 apart from closing the dialog
    // by other means.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_confirmed = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(facts);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    // Tab moves from the quantity grid to the unit box and then to the two buttons.
    setTabOrder(m_grid, m_units);
    setTabOrder(m_units, ok);
    setTabOrder(ok, cancel);
    resize(760, 480);
    m_grid->setFocus();
}

void TForm_Pllr::setGroups(const QString &colourGroup, const QString &sizeGroup)
{
    db::Connection &main = m_session.connections.MainConnection();
    const QStringList colours = GroupMembers(main, QStringLiteral("颜色"), colourGroup);
    const QStringList sizes = GroupMembers(main, QStringLiteral("尺码"), sizeGroup);
    m_colourGroup->setText(colourGroup);
    m_sizeGroup->setText(sizeGroup);
    // Signals are blocked while the grid is rebuilt, so cellChanged does not run showTotals once
    // for every header item. The blocker lasts to the end of the method, and showTotals is called
    // directly there instead.
    const QSignalBlocker quiet(m_grid);
    // One fixed row of sizes and one fixed column of colours, as a string grid has them.
    m_grid->clear();
    // One extra row and one extra column hold the headers. For example, 3 colours and 4 sizes give
    // a grid of 4 rows and 5 columns.
    m_grid->setRowCount(int(colours.size()) + 1);
    m_grid->setColumnCount(int(sizes.size()) + 1);
    const auto fixedCell = [this](int row, int column, const QString &text) {
        auto *item = new QTableWidgetItem(text);
        // Header cells are enabled only, so they can be neither edited nor selected.
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(palette().button());
        m_grid->setItem(row, column, item);
    };
    fixedCell(0, 0, msg::kBatchEntryCorner);
    for (int column = 0; column < sizes.size(); ++column)
        fixedCell(0, column + 1, sizes[column]);
    for (int row = 0; row < colours.size(); ++row)
        fixedCell(row + 1, 0, colours[row]);
    m_grid->setColumnWidth(0, kCornerWidth);
    for (int column = 1; column < m_grid->columnCount(); ++column)
        m_grid->setColumnWidth(column, kSizeWidth);
    // The first quantity cell is made current only when the groups give at least one colour and
    // one size.
    if (m_grid->rowCount() > 1 && m_grid->columnCount() > 1)
        m_grid->setCurrentCell(1, 1);
    showTotals();
}

// The unit list is replaced on every call. A unit not in the list leaves the first entry selected.
// The totals are refreshed because the amount depends on the unit price.
void TForm_Pllr::setGoods(const QString &name, double unitPrice, const QStringList &units,
                          const QString &unit)
{
    m_goods->setText(msg::kLabelNameLabel + name);
    m_unitPrice = unitPrice;
    m_price->setText(QuantityText(unitPrice, m_session.settings.quantityFormat));
    m_units->clear();
    m_units->addItems(units);
    m_units->setCurrentText(unit);
    showTotals();
}

QString TForm_Pllr::unit() const
{
    return m_units->currentText();
}

// Only whole numbers count, after surrounding spaces are trimmed. A missing item, an empty cell,
// text or a decimal such as 1.5 gives 0, while a negative entry such as -3 counts as written.
int TForm_Pllr::cellQuantity(int row, int column) const
{
    const QTableWidgetItem *item = m_grid->item(row, column);
    bool whole = false;
    const int quantity = item ? item->text().trimmed().toInt(&whole) : 0;
    return whole ? quantity : 0;
}

// Both loops start at 1 so that the header row and header column are skipped.
int TForm_Pllr::totalQuantity() const
{
    int total = 0;
    for (int row = 1; row < m_grid->rowCount(); ++row)
        for (int column = 1; column < m_grid->columnCount(); ++column)
            total += cellQuantity(row, column);
    return total;
}

// Cells are read row by row. Each tuple takes its colour from column 0 and its size from row 0,
// and zero or unreadable cells are left out.
QList<std::tuple<QString, QString, int>> TForm_Pllr::quantities() const
{
    QList<std::tuple<QString, QString, int>> cells;
    for (int row = 1; row < m_grid->rowCount(); ++row) {
        for (int column = 1; column < m_grid->columnCount(); ++column) {
            const int quantity = cellQuantity(row, column);
            if (quantity != 0)
                cells.append(
                    {m_grid->item(row, 0)->text(), m_grid->item(0, column)->text(), quantity});
        }
    }
    return cells;
}

// The amount is the unit price times the total count. For example, 12 pieces at 25 give an amount
// of 300.
void TForm_Pllr::showTotals()
{
    const int total = totalQuantity();
    m_totals->setText(msg::BatchTotals(
        total, QuantityText(m_unitPrice * total, m_session.settings.quantityFormat)));
}

} // namespace fm::ui
