#include "tform_pandian.h"

#include "core/common/messages.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/common/textutil.h"
#include "core/startup/session.h"
#include "stockquerymessages.h"
#include "stocktakemessages.h"
#include "ui/documents/dialogbutton.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace fm::ui {

namespace {

namespace msg = stocktake;

// Rows the window is made tall enough for; more rows scroll.
constexpr int kFewestRowsShown = 3;
constexpr int kMostRowsShown = 12;

// The counted quantity is typed into a centred box over its cell. The trimmed text is kept;
// text that is no number leaves the row uncounted.
class CountedCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("countedEditor"));
        edit->setAlignment(Qt::AlignCenter);
        return edit;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QLineEdit *>(editor)->text().trimmed(), Qt::EditRole);
    }
};

QTableWidgetItem *FixedCell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

Tform_PanDian::Tform_PanDian(Session &session, const QString &goods, const QString &warehouse,
                             QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_warehouse(warehouse)
    , m_stocktake(session, goods)
{
    setWindowTitle(msg::kCaption);

    m_goods = new QLineEdit(goods, this);
    m_goods->setObjectName(QStringLiteral("Edit2"));
    m_goods->setReadOnly(true);

    m_grid = new QTableWidget(0, int(std::size(msg::kColumns)), this);
    m_grid->setObjectName(QStringLiteral("grid"));
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        auto *header = new QTableWidgetItem(msg::kColumns[c].header);
        header->setData(Qt::UserRole, msg::kColumns[c].key);
        m_grid->setHorizontalHeaderItem(c, header);
        m_grid->setColumnWidth(c, msg::kColumns[c].width);
    }
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the buttons; the arrows move between the cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->setItemDelegateForColumn(column(msg::kCountedKey), new CountedCellDelegate(m_grid));

    auto *buttons = new QHBoxLayout;
    QPushButton *ok = AddDialogButton(buttons, this, msg::kConfirm, "confirm");
    QPushButton *exportButton =
        AddDialogButton(buttons, this, stockquery::kExportExcelFile, "export");
    buttons->addStretch();
    QPushButton *close = AddDialogButton(buttons, this, stockquery::kClose, "close");
    connect(ok, &QPushButton::clicked, this, &Tform_PanDian::confirm);
    connect(exportButton, &QPushButton::clicked, this, &Tform_PanDian::exportSheet);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_goods);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setTabOrder(m_goods, m_grid);
    setTabOrder(m_grid, ok);
    setTabOrder(ok, exportButton);
    setTabOrder(exportButton, close);

    load();
    fitToRows();
    // Set after the first row is made current, so the window does not open in an editor:
    // typing starts one, and moving onto a counted cell opens it as the old box did.
    m_grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed
                            | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_grid->setFocus();
}

int Tform_PanDian::column(const QString &key) const
{
    for (int c = 0; c < m_grid->columnCount(); ++c)
        if (m_grid->horizontalHeaderItem(c)->data(Qt::UserRole).toString() == key)
            return c;
    return -1;
}

// A failed read leaves the grid empty.
void Tform_PanDian::load()
{
    m_rows = warehouse::BatchCountRows(m_session, m_goods->text(), m_warehouse)
                 .value_or(QList<warehouse::BatchCountRow>());
    m_grid->setRowCount(int(m_rows.size()));
    const int counted = column(msg::kCountedKey);
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const warehouse::BatchCountRow &row = m_rows[r];
        m_grid->setItem(r, column(msg::kWarehouseKey), FixedCell(row.warehouse));
        m_grid->setItem(r, column(msg::kBatchKey), FixedCell(row.batch));
        m_grid->setItem(r, column(msg::kDateKey), FixedCell(DateText(row.productionDate)));
        m_grid->setItem(r, column(msg::kQuantityKey),
                        FixedCell(QuantityText(row.quantity, m_session.settings.quantityFormat)));
        m_grid->setItem(r, column(msg::kUnitKey), FixedCell(row.unit));
        auto *count = new QTableWidgetItem;
        count->setForeground(QColor(Qt::red));
        m_grid->setItem(r, counted, count);
    }
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, counted);
}

// Wide enough for every column, tall enough for the rows up to a dozen, on a 1366 x 768
// screen.
void Tform_PanDian::fitToRows()
{
    const int frame = 2 * m_grid->frameWidth();
    int width = frame + m_grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_grid->columnCount(); ++c)
        width += m_grid->columnWidth(c);
    const int rows = std::clamp(m_grid->rowCount(), kFewestRowsShown, kMostRowsShown);
    const int rowHeight = m_grid->verticalHeader()->defaultSectionSize();
    const int header = m_grid->horizontalHeader()->sizeHint().height();
    m_grid->setMinimumSize(width, frame + header + rows * rowHeight);
    adjustSize();
    m_grid->setMinimumHeight(frame + header + kFewestRowsShown * rowHeight);
}

QString Tform_PanDian::cellText(int row, const QString &key) const
{
    const QTableWidgetItem *item = m_grid->item(row, column(key));
    return item ? item->text() : QString();
}

QList<warehouse::CountedBatch> Tform_PanDian::countedRows() const
{
    QList<warehouse::CountedBatch> rows;
    // The count is compared with the batches' unrounded figure, not the rounded one shown,
    // so after the count the batches hold exactly what was counted.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        rows.append({m_rows[r], cellText(r, msg::kCountedKey)});
    return rows;
}

void Tform_PanDian::confirm()
{
    // A count still in its box is written into the cell first.
    m_grid->setFocus();
    if (m_stocktake.confirm(countedRows()))
        accept();
}

void Tform_PanDian::exportSheet()
{
    const QString path = QFileDialog::getSaveFileName(this, messages::kExportCaption,
                                                      m_goods->text(), msg::kExportFilter);
    if (!path.isEmpty())
        exportTo(path);
}

bool Tform_PanDian::exportTo(const QString &path)
{
    // The file always gets ".xls" added; a name chosen with it keeps a single one.
    QString base = path;
    if (QFileInfo(base).suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
        base.chop(4);
    QString error;
    if (!warehouse::ExportBatchCount(m_session, m_goods->text(),
                                     warehouse::BatchCountSheetRows(m_session, m_rows),
                                     m_grid->rowCount(), base, &error)) {
        m_session.prompter->info(messages::ExportFailed(error), messages::kHintCaption);
        return false;
    }
    m_session.prompter->info(msg::kExported, messages::kHintCaption);
    return true;
}

void OpenBatchStocktake(Session &session, QWidget *parent, const QString &goods,
                        const QString &warehouse)
{
    Tform_PanDian window(session, goods, warehouse, parent);
    window.exec();
}

} // namespace fm::ui
