/*
 * Builds the sales entry window on top of DocumentEntryWindow: its own grid columns, a two-line
 * header, a status label fed by the entry row, and its commands. showHeader lets the base class
 * fill the shared fields first, then shows the number and the vehicle. The vehicle box writes back
 * to the document only when its text differs from the header's. Choosing a vehicle turns the
 * document's vehicle list into a one-column row set for chooseRow, and deleteLine asks for
 * confirmation before handing over to the base class.
 */
#include "tform_db_input.h"

#include "core/common/prompter.h"
#include "core/documents/messages.h"
#include "core/startup/session.h"
#include "linegrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = documents::messages;

namespace {

// The grid of the sales entry window: its own columns, widths and hidden columns.
QList<LineGridColumn> SalesEntryColumns()
{
    // Columns are shown by default; the third argument hides one, as with 类型 and 批号, which stay in
    // the layout but are hidden.
    const auto column = [](const char *name, int width, bool shown = true) {
        return LineGridColumn{QString::fromUtf8(name), width, shown};
    };
    return {column("序号", 30),
            column("编码", 95),
            column("名称", 170),
            column("类型", 50, false),
            column("规格", 50),
            column("批号", 100, false),
            column("数量", 40),
            column("单位", 40),
            column("单价", 60),
            column("原价", 50, false),
            column("金额", 70),
            column("尺码", 50, false),
            column("颜色", 40, false),
            column("生产日期", 75),
            column("保质期", 60),
            column("仓库", 60),
            column("参与积分", 60, false),
            column("参与折扣", 60, false)};
}

} // namespace

TForm_DB_InPut::TForm_DB_InPut(Session &session, const DocumentType &type, QWidget *parent)
    : DocumentEntryWindow(session, type, DocumentSession::Flavor::SalesEntry,
                          GoodsEntryRow::Style::Chooser, parent)
{
    setWindowTitle(msg::kSalesEntryCaption);
    // The grid layout is stored under the type name, so each type keeps its own widths.
    lineGrid()->loadLayout(type.name, SalesEntryColumns());
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    connect(entryRow(), &GoodsEntryRow::statusText, m_status, &QLabel::setText);
    // The commands are added before the status label, so the label sits after them and takes the
    // bar's stretch.
    addCommands();
    commandBar()->addWidget(m_status, 1);
    arrange(buildHeader());
}

QWidget *TForm_DB_InPut::buildHeader()
{
    const DocumentType &type = document().type();
    auto *header = new QWidget(this);
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    m_number = new QLineEdit(header);
    m_number->setObjectName(QStringLiteral("number"));
    // Only displays the number: it is read-only and out of the focus chain, so Tab skips it.
    m_number->setReadOnly(true);
    m_number->setFocusPolicy(Qt::NoFocus);
    m_vehicle = new QLineEdit(header);
    m_vehicle->setObjectName(QStringLiteral("vehicle"));
    // Writes back only on a real change, so leaving the box untouched does not alter the document.
    connect(m_vehicle, &QLineEdit::editingFinished, this, [this] {
        if (m_vehicle->text() != document().header().vehicle)
            document().setVehicle(m_vehicle->text());
    });

    auto *first = new QHBoxLayout;
    first->addWidget(new QLabel(msg::kNumberLabel, header));
    first->addWidget(m_number);
    first->addWidget(new QLabel(document().captions().date, header));
    first->addWidget(m_date);
    // The warehouse label follows the direction of the type: outbound types ship from the
    // warehouse, all others store into it.
    first->addWidget(
        new QLabel(type.isOutbound() ? msg::kShipFromWarehouse : msg::kStoreInWarehouse, header));
    first->addWidget(m_warehouse);
    first->addStretch();
    auto *second = new QHBoxLayout;
    second->addWidget(new QLabel(type.counterpartKind, header));
    second->addWidget(m_counterpart, 2);
    second->addWidget(new QLabel(msg::kTelephoneLabel, header));
    second->addWidget(m_telephone, 1);
    second->addWidget(new QLabel(msg::kSalesmanKind, header));
    second->addWidget(m_handler, 1);
    second->addWidget(new QLabel(msg::kVehicleLabel, header));
    second->addWidget(m_vehicle, 1);
    layout->addLayout(first);
    layout->addLayout(second);
    return header;
}

void TForm_DB_InPut::addCommands()
{
    addEntryCommands(msg::kPrintF5, [this] { chooseVehicle(); });
    addCommand(msg::kPostF12, Qt::Key_F12, "finish", [this] { settleAndPost(); });
    addCommand(msg::kExitEsc, Qt::Key_Escape, "exit", [this] { close(); });
}

void TForm_DB_InPut::showHeader()
{
    DocumentEntryWindow::showHeader();
    const DocumentHeader &header = document().header();
    m_number->setText(header.number);
    ShowText(m_vehicle, header.vehicle);
}

void TForm_DB_InPut::chooseVehicle()
{
    db::RowSet rows;
    // A single column named 名称, which is also the column read back from the chosen row.
    rows.columns = {QStringLiteral("名称")};
    for (const QString &vehicle : document().vehicles())
        rows.rows.append({vehicle});
    const std::optional<QVariantMap> row = chooseRow(
        msg::kChooseCaption + document().type().counterpartKind + msg::kVehicleKindSuffix, rows);
    if (row)
        document().setVehicle(row->value(QStringLiteral("名称")).toString());
    // Focus returns to the goods entry whether or not a vehicle was chosen.
    focusGoods();
}

void TForm_DB_InPut::deleteLine()
{
    // With no current line there is nothing to confirm, so no question is asked.
    if (lineGrid()->currentLine() < 0)
        return;
    if (document().session().prompter->ask(msg::kConfirmDeleteRecord, msg::kHint))
        DocumentEntryWindow::deleteLine();
}

} // namespace fm::ui
