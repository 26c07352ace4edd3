/*
 * Builds the stock detail window: a name box, a warehouse box whose every-warehouse entry comes
 * last, and query and close buttons sit above a splitter of the category tree and a DataGrid, with
 * a totals label below. A query reads the detail rows for the chosen warehouse and trimmed name. A
 * category click reads the warehouse's stock with an empty name and arranges it per goods of the
 * category and its descendants. After each read, showTotals sums the grid's rows. The grid's
 * context menu exports the rows to a spreadsheet, with captions taken from stored field aliases.
 */
#include "tform_kucunmx.h"

#include "core/access/operators.h"
#include "core/access/permissions.h"
#include "core/common/messages.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/layout/columnsettings.h"
#include "core/masterdata/goodslist.h"
#include "core/masterdata/messages.h"
#include "core/printing/spreadsheetwriter.h"
#include "core/startup/session.h"
#include "core/warehouse/stockalerts.h"
#include "stockquerymessages.h"
#include "ui/common/datagrid.h"
#include "ui/common/gridexport.h"
#include "ui/documents/dialogbutton.h"
#include "ui/masterdata/categorytree.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = stockquery;

// The title is the field name unless one is given; for example, field 库存 is shown as 当前库存.
GridColumn Column(const char *field, int width, const char *title = nullptr)
{
    const QString name = QString::fromUtf8(field);
    return {name, title ? QString::fromUtf8(title) : name, true, width, false};
}

QList<GridColumn> DetailColumns()
{
    // The 序号 column differs from what Column() builds only in its last flag.
    return {{QStringLiteral("序号"), QStringLiteral("序号"), true, 35, true},
            Column("仓库", 65),
            Column("类型", 60),
            Column("编码", 120),
            Column("名称", 180),
            Column("规格", 65),
            Column("批号", 80),
            Column("颜色", 60),
            Column("尺码", 60),
            Column("生产日期", 85),
            Column("有效日期", 80),
            Column("库存", 85, "当前库存"),
            Column("单位", 50),
            Column("采购价", 60),
            Column("销售价", 60, "售价"),
            Column("条形码", 70, "其他编码")};
}

// For each goods of `goods`, in their order, its rows of `stock`; when `withEmpty`, a goods
// without stock rows gets one row with empty stock columns.
db::RowSet StockOfGoods(const db::RowSet &stock, const db::RowSet &goods, bool withEmpty)
{
    // Indexes the stock rows by goods name, keeping each name's rows in stock order. Goods are
    // matched by name, not by code.
    QHash<QString, QList<int>> byName;
    for (int r = 0; r < stock.rows.size(); ++r)
        byName[stock.value(r, QStringLiteral("名称")).toString()].append(r);
    // Copied into an empty row only where the stock columns hold a column of the same name.
    const QStringList fromGoods{
        QStringLiteral("编码"),   QStringLiteral("名称"),    QStringLiteral("类型"),
        QStringLiteral("采购价"), QStringLiteral("销售价"),  QStringLiteral("条形码"),
        QStringLiteral("成本"),   QStringLiteral("特价"),    QStringLiteral("批发价"),
        QStringLiteral("保质期"), QStringLiteral("生产单位")};
    db::RowSet rows;
    // The result keeps the stock's columns. Stock rows whose name matches no goods are left out.
    rows.columns = stock.columns;
    for (int g = 0; g < goods.rows.size(); ++g) {
        const QList<int> own = byName.value(goods.value(g, QStringLiteral("名称")).toString());
        for (int r : own)
            rows.rows.append(stock.rows[r]);
        // For example, goods A has two stock rows and goods B has none. With withEmpty, the result
        // is A's two rows, then one filled row for B; without it, only A's two rows.
        if (!own.isEmpty() || !withEmpty)
            continue;
        // Built from null values, so every column not copied below stays empty.
        QVariantList row(rows.columns.size());
        for (const QString &field : fromGoods)
            if (const int c = rows.columnIndex(field); c >= 0)
                row[c] = goods.value(g, field);
        rows.rows.append(row);
    }
    return rows;
}

// How a value is written into the export's sheet.
enum class SheetCell {
    Text,   // as text, so a code or batch of digits keeps its zeros and shows no exponent
    Number, // a number; empty stays empty
    Day,    // the date without its time
};

struct SheetColumn
{
    const char *aliasKey; // the column name the display alias is stored under
    const char *caption;  // shown when no alias is stored
    const char *field;
    SheetCell cell;
};

// Gives the export's column order. The 平均成本 column writes the goods' 成本 field, and the defaults
// 零售价 and 会员价 caption 销售价 and 特价.
const SheetColumn kSheetColumns[] = {
    {"编码", "编码", "编码", SheetCell::Text},
    {"名称", "名称", "名称", SheetCell::Text},
    {"类型", "类型", "类型", SheetCell::Text},
    {"规格", "规格", "规格", SheetCell::Text},
    {"批号", "批号", "批号", SheetCell::Text},
    {"单位", "单位", "单位", SheetCell::Text},
    {"仓库", "仓库", "仓库", SheetCell::Text},
    {"颜色", "颜色", "颜色", SheetCell::Text},
    {"尺码", "尺码", "尺码", SheetCell::Text},
    {"库存", "库存", "库存", SheetCell::Number},
    {"采购价", "采购价", "采购价", SheetCell::Number},
    {"销售价", "零售价", "销售价", SheetCell::Number},
    {"特价", "会员价", "特价", SheetCell::Number},
    {"批发价", "批发价", "批发价", SheetCell::Number},
    {"平均成本", "平均成本", "成本", SheetCell::Number},
    {"生产日期", "生产日期", "生产日期", SheetCell::Day},
    {"保质期", "保质期", "保质期", SheetCell::Text},
    {"生产单位", "生产单位", "生产单位", SheetCell::Text},
};

QVariant SheetValue(const QVariant &value, SheetCell cell)
{
    // A null value becomes an empty string for text, and stays null, so the cell stays empty, for
    // numbers and days.
    if (value.isNull())
        return cell == SheetCell::Text ? QVariant(QString()) : QVariant();
    switch (cell) {
    case SheetCell::Text:
        return value.toString();
    case SheetCell::Number:
        return value.toDouble();
    case SheetCell::Day:
        // For example, a production date that carries a time is written as its day only.
        return value.toDateTime().date();
    }
    // Reached only for a value outside the enum.
    return value;
}

} // namespace

TForm_kucunMX::TForm_kucunMX(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kDetailCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    auto *row = new QHBoxLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setMinimumWidth(200);
    auto *nameLabel = new QLabel(msg::kNameLabel, this);
    nameLabel->setBuddy(m_name);
    row->addWidget(nameLabel);
    row->addWidget(m_name);
    m_warehouse = new QComboBox(this);
    m_warehouse->setObjectName(QStringLiteral("warehouse"));
    // WarehouseNames puts the operator editor's every-warehouse choice first.
    m_warehouse->addItems(WarehouseNames(session.connections.MainConnection()).mid(1));
    // Added last and selected, so the window starts over every warehouse; chosenWarehouse turns
    // this entry into an empty name.
    m_warehouse->addItem(msg::kAllWarehouses);
    m_warehouse->setCurrentText(msg::kAllWarehouses);
    auto *warehouseLabel = new QLabel(msg::kWarehouseLabel, this);
    warehouseLabel->setBuddy(m_warehouse);
    row->addWidget(warehouseLabel);
    row->addWidget(m_warehouse);
    auto *queryButton = AddDialogButton(row, this, msg::kQuery, "query");
    connect(queryButton, &QPushButton::clicked, this, &TForm_kucunMX::query);
    // Return in the name box queries, like the button.
    connect(m_name, &QLineEdit::returnPressed, this, &TForm_kucunMX::query);
    row->addStretch();
    connect(AddDialogButton(row, this, msg::kClose, "close"), &QPushButton::clicked, this,
            &TForm_kucunMX::reject);

    m_grid = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    // The export passes the same layout name to AskSpreadsheetPath.
    m_grid->loadLayout(msg::kDetailLayout, DetailColumns());
    m_grid->setNumberPattern(session.settings.quantityFormat);
    // Rows with zero, negative or empty stock are red, including the filled rows StockOfGoods adds
    // for goods without stock.
    m_grid->setRowForeground([](const db::RowSet &rows, int r) {
        return rows.value(r, QStringLiteral("库存")).toDouble() > 0 ? QColor(Qt::black)
                                                                    : QColor(Qt::red);
    });
    m_grid->contextMenu()->addAction(msg::kExportExcelFile, this, &TForm_kucunMX::exportRows);

    // Shows zero totals before the first read.
    m_totals = new QLabel(msg::DetailTotals(QStringLiteral("0"), QStringLiteral("0")), this);
    m_totals->setObjectName(QStringLiteral("totals"));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("categories"));
    m_tree->setHeaderHidden(true);
    db::Connection &main = session.connections.MainConnection();
    // m_categories is kept, because categoryChosen looks up descendants in it.
    m_categories = CategoryInit(main).value_or(ReadCategories(main));
    LoadCategoryTree(fm::LoadCategoryTree(m_categories, QStringLiteral("0")), m_tree, nullptr);
    connect(m_tree, &QTreeWidget::itemClicked, this, &TForm_kucunMX::categoryChosen);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_tree);
    split->addWidget(m_grid);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 1000});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(split, 1);
    layout->addWidget(m_totals);
    resize(1200, 640);
    m_name->setFocus();
}

// A failed read shows an empty grid, as a query without rows does.
void TForm_kucunMX::query()
{
    // The status text shows during the blocking read and is cleared afterwards.
    m_session.prompter->status(msg::kReceiving);
    const auto rows =
        warehouse::StockDetailRows(m_session, chosenWarehouse(), m_name->text().trimmed());
    m_grid->setRowSet(rows.value_or(db::RowSet{}));
    showTotals();
    m_session.prompter->status(QString());
}

void TForm_kucunMX::categoryChosen(QTreeWidgetItem *item)
{
    if (!item)
        return;
    m_session.prompter->status(msg::kReceiving);
    // The item's UserRole value is its category value. The descendants' values are included, so
    // choosing a parent lists the goods of all its subcategories.
    const QList<int> values =
        CategoryDescendantValues(m_categories, item->data(0, Qt::UserRole).toInt());
    const auto goods =
        masterdata::GoodsOfCategories(m_session.connections.MainConnection(), values);
    const QString warehouse = chosenWarehouse();
    const auto stock = warehouse::StockDetailRows(m_session, warehouse, QString());
    // Both reads must succeed, or the grid is emptied. Goods without stock get rows only over
    // every warehouse, where the warehouse name is empty.
    m_grid->setRowSet(goods && stock ? StockOfGoods(*stock, *goods, warehouse.isEmpty())
                                     : db::RowSet{});
    showTotals();
    m_session.prompter->status(QString());
}

// Empty for every warehouse.
QString TForm_kucunMX::chosenWarehouse() const
{
    const QString box = m_warehouse->currentText();
    return box == msg::kAllWarehouses ? QString() : box;
}

// The cost of a row is its quantity at the goods' average cost (成本 of the goods).
void TForm_kucunMX::showTotals()
{
    // Sums all rows of the row set. For example, stock 2 at 成本 3.5 and stock -1 at 成本 4 give a
    // quantity of 1 and a cost of 3.
    const db::RowSet &rows = m_grid->rowSet();
    double quantity = 0;
    double cost = 0;
    for (int r = 0; r < rows.rows.size(); ++r) {
        const double stock = rows.value(r, QStringLiteral("库存")).toDouble();
        quantity += stock;
        cost += stock * rows.value(r, QStringLiteral("成本")).toDouble();
    }
    const QString &format = m_session.settings.quantityFormat;
    m_totals->setText(
        msg::DetailTotals(QuantityText(quantity, format), QuantityText(cost, format)));
}

void TForm_kucunMX::exportRows()
{
    // Permission is checked first, then emptiness, then the path; cancelling the path dialog gives
    // an empty path and returns silently.
    if (!HasPermission(m_session.user, msg::kExportPermission)) {
        m_session.prompter->info(
            masterdata::messages::GoodsWindowNoPermission(msg::kExportPermission),
            messages::kNoPermissionCaption);
        return;
    }
    if (m_grid->recordCount() == 0) {
        m_session.prompter->info(messages::kNothingToExport, messages::kHintCaption);
        return;
    }
    const QString path = AskSpreadsheetPath(this, msg::kDetailLayout);
    if (path.isEmpty())
        return;
    // The file is shown only when everything was written.
    if (!writeSpreadsheet(path)) {
        m_session.prompter->info(masterdata::messages::kExportFillFailed,
                                 messages::kHintInfoCaption);
        return;
    }
    ShowExportedFile(m_session, path);
}

bool TForm_kucunMX::writeSpreadsheet(const QString &path) const
{
    // When there is no settings connection, the default captions are used.
    db::Connection *settings = m_session.connections.settings.get();
    QStringList captions;
    for (const SheetColumn &column : kSheetColumns) {
        const QString caption = QString::fromUtf8(column.caption);
        captions.append(settings
                            ? FieldAlias(*settings, QString::fromUtf8(column.aliasKey), caption)
                            : caption);
    }
    printing::SpreadsheetWriter writer;
    // The first failed step stops writing, and the loop stops at the first row that fails. close
    // still runs, and the result needs both close and every write to succeed.
    bool written = writer.open(path) && writer.writeHeader(captions);
    const db::RowSet &rows = m_grid->rowSet();
    for (int row = 0; written && row < rows.rows.size(); ++row) {
        QVariantList cells;
        for (const SheetColumn &column : kSheetColumns)
            cells.append(SheetValue(rows.value(row, QString::fromUtf8(column.field)), column.cell));
        written = writer.writeRow(cells);
    }
    return writer.close() && written;
}

void OpenStockDetail(Session &session, QWidget *parent)
{
    // exec makes the window modal; it is destroyed when this function returns.
    TForm_kucunMX window(session, parent);
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
}

} // namespace fm::ui
