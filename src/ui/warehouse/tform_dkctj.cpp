/*
 * Lists goods below their stock lower limit together with the quantity still to buy. The list is
 * computed once in the constructor by compute, which fills the grid from LowStockGoods. Export and
 * print both refuse an empty grid with a hint. The print data is built from the grid's current row
 * set, so the printout follows what is shown. The grid's layout is loaded under the window
 * caption, with LowStockColumns as its columns.
 */
#include "tform_dkctj.h"

#include "core/common/messages.h"
#include "core/common/prompter.h"
#include "core/masterdata/goodslist.h"
#include "core/masterdata/messages.h"
#include "core/startup/session.h"
#include "core/warehouse/stockalerts.h"
#include "stockquerymessages.h"
#include "ui/common/datagrid.h"
#include "ui/common/gridexport.h"
#include "ui/documents/dialogbutton.h"
#include "ui/printing/reportoutput.h"
#include "ui/statistics/statswidgets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = stockquery;

// Adds a row-number column, then six columns whose field key and title are the same text.
QList<GridColumn> LowStockColumns()
{
    QList<GridColumn> columns{{QStringLiteral("序号"), QStringLiteral("序号"), true, 35, true}};
    const std::pair<const char *, int> shown[] = {{"名称", 250},     {"规格", 100},
                                                  {"单位", 75},      {"库存下限", 100},
                                                  {"当前库存", 100}, {"最低采购数", 100}};
    for (const auto &[field, width] : shown)
        columns.append({QString::fromUtf8(field), QString::fromUtf8(field), true, width, false});
    return columns;
}

// The column names are listed in the order of the values appended below. The sixth value comes
// from row.toBuy(), not from a stored field.
db::RowSet LowStockRowSet(const QList<warehouse::LowStockRow> &goods)
{
    db::RowSet rows;
    rows.columns = QStringList{QStringLiteral("名称"),     QStringLiteral("规格"),
                               QStringLiteral("单位"),     QStringLiteral("库存下限"),
                               QStringLiteral("当前库存"), QStringLiteral("最低采购数")};
    for (const warehouse::LowStockRow &row : goods)
        rows.rows.append(
            {row.name, row.specification, row.unit, row.lowerLimit, row.stock, row.toBuy()});
    return rows;
}

} // namespace

TForm_dkctj::TForm_dkctj(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kLowStockCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    auto *row = new QHBoxLayout;
    auto *exportButton = AddDialogButton(row, this, msg::kExportExcel, "export");
    connect(exportButton, &QPushButton::clicked, this, &TForm_dkctj::exportRows);
    connect(AddDialogButton(row, this, msg::kPrintPurchaseList, "printPurchaseList"),
            &QPushButton::clicked, this, &TForm_dkctj::printPurchaseList);
    row->addStretch();
    connect(AddDialogButton(row, this, msg::kClose, "close"), &QPushButton::clicked, this,
            &TForm_dkctj::reject);

    m_grid = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    // The layout is kept under the caption, and LowStockColumns gives the columns to use.
    m_grid->loadLayout(msg::kLowStockCaption, LowStockColumns());
    m_grid->setNumberPattern(session.settings.quantityFormat);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_grid, 1);
    resize(1000, 600);
    // compute runs before focus is set, so the window opens already filled.
    compute();
    exportButton->setFocus();
}

void TForm_dkctj::compute()
{
    const auto goods = warehouse::LowStockGoods(m_session);
    // A failed read is treated as no goods, leaving the grid empty.
    m_grid->setRowSet(LowStockRowSet(goods.value_or(QList<warehouse::LowStockRow>())));
}

void TForm_dkctj::exportRows()
{
    // An empty grid only gets the hint and is never exported.
    if (m_grid->recordCount() == 0) {
        m_session.prompter->info(msg::kNoDataToExport, messages::kHintCaption);
        return;
    }
    // The caption is passed as the export's name.
    ExportGrid(m_session, *m_grid, this, {}, msg::kLowStockCaption);
}

// The goods reports' data: the rows in the quantity format, the dates of today and the
// company's and operator's variables.
printing::ReportData TForm_dkctj::purchaseListData() const
{
    // Uses the grid's stored rows, so the report matches the shown list and not a fresh read.
    return masterdata::GoodsReportData(m_session, m_grid->rowSet(), msg::kPurchaseListReport);
}

void TForm_dkctj::printPurchaseList()
{
    if (m_grid->recordCount() == 0) {
        m_session.prompter->info(masterdata::messages::kNothingToPrint, messages::kHintCaption);
        return;
    }
    // The data is built only after the empty check, and the named report is previewed.
    PreviewReport(m_session, this, msg::kPurchaseListReport, purchaseListData());
}

void OpenLowStock(Session &session, QWidget *parent)
{
    // Passes true, as the expired-goods window does.
    ShowAlone(new TForm_dkctj(session, parent), true);
}

} // namespace fm::ui
