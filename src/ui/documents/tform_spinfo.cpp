/*
 * Shows the goods a search found in a read-only table with single-row selection and records which
 * row the operator chooses. showRows rebuilds the whole table from m_rows, keeping only the
 * offered columns the rows contain and drawing a row red when its stock is zero or less. query
 * asks for a new text, runs the opener's Search function and redraws. choose stores the current
 * row index and accepts, so the index refers to m_rows as last shown.
 */
#include "tform_spinfo.h"

#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/documents/messages.h"
#include "core/startup/session.h"
#include "dialogbutton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = documents::messages;

namespace {

// Also decides the red marking in showRows.
const QString kStock = QStringLiteral("库存");

// The columns offered, in order; a column the search did not return is left out.
const QStringList &ShownColumns()
{
    // Built on the first call and kept for the program's life; this order is the column order on
    // screen.
    static const QStringList columns{QStringLiteral("编码"),   QStringLiteral("名称"),
                                     QStringLiteral("规格"),   QStringLiteral("单位"),
                                     QStringLiteral("销售价"), QStringLiteral("批发价"),
                                     QStringLiteral("特价"),   QStringLiteral("仓库"),
                                     QStringLiteral("批号"),   kStock};
    return columns;
}

QString CellText(const QVariant &value, const QString &pattern)
{
    // Only double values get the quantity pattern; integers, text and other types use QVariant's
    // own text.
    if (value.typeId() == QMetaType::Double)
        return QuantityText(value.toDouble(), pattern);
    return value.toString();
}

} // namespace

TForm_SPinfo::TForm_SPinfo(Session &session, db::RowSet rows, Search search, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_rows(std::move(rows))
    , m_search(std::move(search))
{
    setWindowTitle(msg::kGoodsChooserCaption);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("goods"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setStyleSheet(QStringLiteral("alternate-background-color: #ffffc0;"));
    // The row and column of the double click are not passed on; choose reads the table's current
    // row.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &TForm_SPinfo::choose);

    auto *bar = new QHBoxLayout;
    connect(AddDialogButton(bar, this, msg::kQueryF3, "query"), &QPushButton::clicked, this,
            &TForm_SPinfo::query);
    bar->addStretch();
    connect(AddDialogButton(bar, this, msg::kChoose, "choose"), &QPushButton::clicked, this,
            &TForm_SPinfo::choose);
    connect(AddDialogButton(bar, this, msg::kBackEsc, "back"), &QPushButton::clicked, this,
            &TForm_SPinfo::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(bar);
    resize(760, 420);
    showRows();
}

void TForm_SPinfo::showRows()
{
    QStringList columns;
    // For example, rows with only 编码, 名称 and 库存 give three columns in that order.
    for (const QString &column : ShownColumns())
        if (m_rows.columnIndex(column) >= 0)
            columns << column;
    // clear drops the headers and items of the previous rows, so a new search never shows stale
    // cells.
    m_table->clear();
    m_table->setColumnCount(int(columns.size()));
    m_table->setHorizontalHeaderLabels(columns);
    m_table->setRowCount(int(m_rows.rows.size()));
    const bool hasStock = m_rows.columnIndex(kStock) >= 0;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const bool empty = hasStock && m_rows.value(row, kStock).toDouble() <= 0;
        for (int column = 0; column < columns.size(); ++column) {
            auto *item = new QTableWidgetItem(
                CellText(m_rows.value(row, columns[column]), m_session.settings.quantityFormat));
            if (empty)
                item->setForeground(Qt::red);
            m_table->setItem(row, column, item);
        }
    }
    m_table->resizeColumnsToContents();
    // The first row is selected so the list opens on it.
    if (m_table->rowCount() > 0)
        m_table->selectRow(0);
    m_table->setFocus();
}

void TForm_SPinfo::choose()
{
    const int row = m_table->currentRow();
    // -1 means there is no current row; the dialog stays open and m_chosen keeps its value.
    if (row < 0)
        return;
    m_chosen = row;
    accept();
}

void TForm_SPinfo::query()
{
    const std::optional<QString> text =
        m_session.prompter->input(msg::kQuery, msg::kFindGoodsPrompt, QString());
    // Cancel, a blank text or a missing Search function leaves the shown rows as they are.
    if (!text || text->trimmed().isEmpty() || !m_search)
        return;
    // The result replaces the rows wholesale, even when it is empty.
    m_rows = m_search(text->trimmed());
    showRows();
}

void TForm_SPinfo::keyPressEvent(QKeyEvent *event)
{
    // F3 and Enter that reach the dialog are taken here; every other key, Esc among them, goes on
    // to QDialog.
    switch (event->key()) {
    case Qt::Key_F3:
        query();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace fm::ui
