/*
 * Builds a search row, a category tree and a vertical splitter with the goods grid above the stock
 * grid of the current goods. Every query, by search text or by tree item, goes through runQuery,
 * which keeps the unfiltered result in m_loaded so the hide-zero box can filter it again without
 * asking the database. A change of the goods grid's current record drives showStock. Each change
 * of the goods grid's row set or layout is followed by applyCostColumns, so the cost columns
 * follow both the operator's permission and the caption double-click toggle.
 */
#include "tform_spcxzd.h"

#include "core/access/keys.h"
#include "core/access/permissions.h"
#include "core/common/prompter.h"
#include "core/masterdata/goodslist.h"
#include "core/masterdata/keys.h"
#include "core/masterdata/messages.h"
#include "core/masterdata/stockrows.h"
#include "core/startup/session.h"
#include "goodsgrids.h"
#include "ui/common/datagrid.h"
#include "ui/common/gridtablemodel.h"
#include "ui/documents/dialogbutton.h"
#include "ui/documents/documententry.h"
#include "ui/documents/documententrywindow.h"
#include "ui/documents/goodsentryrow.h"
#include "ui/documents/tform_db_cx.h"
#include "ui/finance/tform_huankuan.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = masterdata::messages;
namespace keys = masterdata::keys;

// Passed on unchanged to the record query and the account ledger openers.
const QString kSalesType = QStringLiteral("销售单");
const QString kCustomerKind = QStringLiteral("顾客");
// Field names of the goods grid columns that applyCostColumns may hide.
const QStringList kCostColumns{QStringLiteral("采购价"), QStringLiteral("成本")};

// Returns the same label so a caption can be created, named and added in one expression.
QLabel *Named(QLabel *label, const char *name)
{
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// The cost permission is read once here, so a change of the user's rights is not seen while the
// window is open.
TForm_spcxzd::TForm_spcxzd(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_ratios(masterdata::DisplayRatios::Open(session.folder.home))
    , m_canSeeCosts(HasPermission(session.user, kShowCostPermission))
{
    setWindowTitle(msg::kGoodsQueryCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    // Runs before any widget or query exists, so the first stock rows shown come after this call.
    RemoveZeroStockRows(session);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(msg::kGoodsNameLabel));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchText"));
    m_search->setMinimumWidth(180);
    connect(m_search, &QLineEdit::returnPressed, this, &TForm_spcxzd::search);
    top->addWidget(m_search);
    QPushButton *find = AddDialogButton(top, this, msg::kSearchCommand, "search");
    connect(find, &QPushButton::clicked, this, &TForm_spcxzd::search);
    QList<QWidget *> order{m_search, find};
    // The two commands placed after "销售开单"; their order here is also their place in the tab chain.
    const struct
    {
        const QString &text;
        const char *name;
        void (TForm_spcxzd::*slot)();
    } commands[] = {{msg::kSalesQueryCommand, "salesQuery", &TForm_spcxzd::openSalesQuery},
                    {msg::kReceivablesCommand, "receivables", &TForm_spcxzd::openReceivables}};
    top->addStretch();
    QPushButton *sale = AddDialogButton(top, this, msg::kSalesEntryCommand, "salesEntry");
    connect(sale, &QPushButton::clicked, this, &TForm_spcxzd::openSalesEntry);
    order << sale;
    for (const auto &command : commands) {
        QPushButton *button = AddDialogButton(top, this, command.text, command.name);
        connect(button, &QPushButton::clicked, this, command.slot);
        order << button;
    }

    auto *body = new QHBoxLayout;
    body->addWidget(buildTreePanel());
    body->addWidget(buildListPanel(), 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    // Tab chain: search box, search button, sales entry, sales query, receivables, tree, hide-zero
    // box, goods grid, stock grid; each pair is linked from the previous widget to the next.
    order << m_tree << m_hideZero << m_goods << m_stock;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    fillTree();
    // Applied before any query so cost columns from the saved layout start hidden.
    applyCostColumns();
    resize(1280, 680);
    m_search->setFocus();
}

TForm_spcxzd::~TForm_spcxzd() = default;

QWidget *TForm_spcxzd::buildTreePanel()
{
    auto *panel = new QWidget;
    panel->setFixedWidth(180);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Named(ListCaption(msg::kTreeCaption), "treeCaption"));
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("types"));
    m_tree->header()->hide();
    // Watched so Return or Enter on the tree runs the same query as a click.
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemClicked, this, &TForm_spcxzd::typeChosen);
    column->addWidget(m_tree, 1);
    return panel;
}

QWidget *TForm_spcxzd::buildListPanel()
{
    auto *splitter = new QSplitter(Qt::Vertical);
    auto *goods = new QWidget;
    auto *goodsColumn = new QVBoxLayout(goods);
    goodsColumn->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    m_goodsCaption = Named(ListCaption(msg::kGoodsListCaption), "goodsCaption");
    // Watched for the double-click that toggles the cost columns.
    m_goodsCaption->installEventFilter(this);
    head->addWidget(m_goodsCaption);
    m_hideZero = new QCheckBox(msg::kHideZeroStock);
    m_hideZero->setObjectName(QStringLiteral("hideZeroStock"));
    connect(m_hideZero, &QCheckBox::toggled, this, &TForm_spcxzd::applyZeroFilter);
    head->addWidget(m_hideZero);
    head->addStretch();
    goodsColumn->addLayout(head);
    const GridEnvironment environment = SessionGridEnvironment(m_session);
    m_goods = new DataGrid(environment, *m_session.prompter);
    m_goods->setObjectName(QStringLiteral("goods"));
    m_goods->loadLayout(keys::kQueryGoodsGrid, GoodsGridDesign());
    // Whole numbers, left aligned, as the lookup shows every figure.
    m_goods->setNumberPattern(QStringLiteral("0"));
    for (const GridColumn &column : GoodsGridDesign())
        m_goods->setColumnAlignment(column.field, Qt::AlignLeft);
    connect(m_goods, &DataGrid::currentRecordChanged, this, &TForm_spcxzd::showStock);
    // A reloaded layout can make columns visible again, so the cost hiding is redone after it.
    connect(m_goods, &DataGrid::layoutReloaded, this, &TForm_spcxzd::applyCostColumns);
    goodsColumn->addWidget(m_goods, 1);
    splitter->addWidget(goods);

    auto *stock = new QWidget;
    auto *stockColumn = new QVBoxLayout(stock);
    stockColumn->setContentsMargins(0, 0, 0, 0);
    auto *stockHead = new QHBoxLayout;
    stockHead->addWidget(Named(ListCaption(msg::kStockListCaption), "stockListCaption"));
    m_stockCaption = Named(ListCaption(QString()), "stockCaption");
    stockHead->addWidget(m_stockCaption);
    stockHead->addStretch();
    stockColumn->addLayout(stockHead);
    m_warning = new QLabel(msg::kStockWarning);
    m_warning->setObjectName(QStringLiteral("unitWarning"));
    m_warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_warning->hide();
    stockColumn->addWidget(m_warning);
    m_stock = new DataGrid(environment, *m_session.prompter);
    m_stock->setObjectName(QStringLiteral("stockRows"));
    m_stock->loadLayout(keys::kQueryStockGrid, StockGridDesign());
    // The stock grid uses the session's quantity format, unlike the goods grid's whole numbers.
    m_stock->setNumberPattern(m_session.settings.quantityFormat);
    stockColumn->addWidget(m_stock, 1);
    splitter->addWidget(stock);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    return splitter;
}

// The root "所有分类" holds "未分类" and every category text the goods carry.
void TForm_spcxzd::fillTree()
{
    m_tree->clear();
    auto *root = new QTreeWidgetItem(m_tree, {msg::kAllCategories});
    new QTreeWidgetItem(root, {msg::kUncategorised});
    for (const QString &type : masterdata::GoodsTypes(m_session.connections.MainConnection()))
        new QTreeWidgetItem(root, {type});
    m_tree->expandAll();
}

// While the query runs the status line shows the receiving text and is cleared afterwards. A
// failed query (nullopt) only shows the hint and leaves the grid, m_loaded and the hide-zero box
// as they were.
void TForm_spcxzd::runQuery(const std::function<std::optional<db::RowSet>()> &query)
{
    m_session.prompter->status(msg::kReceivingData);
    const std::optional<db::RowSet> rows = query();
    m_session.prompter->status(QString());
    if (!rows) {
        m_session.prompter->info(msg::kDataEmptyOrClosed, msg::kHint);
        return;
    }
    // Prices in the stored rows are scaled by the display ratios here, once per query, not per
    // filter.
    m_loaded = ShownGoods(*rows, m_ratios.get());
    {
        // Blocked so unchecking does not run applyZeroFilter, which would set the row set a second
        // time.
        const QSignalBlocker quiet(m_hideZero);
        m_hideZero->setChecked(false);
    }
    m_goods->setRowSet(m_loaded);
    // With no rows there is no current record, so showStock is called directly to clear the stock
    // grid, caption and warning.
    if (m_goods->recordCount() == 0)
        showStock();
    applyCostColumns();
}

void TForm_spcxzd::search()
{
    const QString text = m_search->text().trimmed();
    db::Connection &main = m_session.connections.MainConnection();
    // The lambda runs inside runQuery before search returns, so capturing the connection by
    // reference stays within its lifetime.
    runQuery([&main, text] { return masterdata::QueryWindowGoods(main, text); });
}

void TForm_spcxzd::typeChosen(QTreeWidgetItem *item)
{
    // Only children of the root react; the root "所有分类" itself has no parent and runs no query.
    if (!item || !item->parent())
        return;
    // "未分类" is queried as the empty type text.
    const QString type = item->text(0) == msg::kUncategorised ? QString() : item->text(0);
    db::Connection &main = m_session.connections.MainConnection();
    runQuery([&main, type] { return masterdata::GoodsOfType(main, type); });
}

void TForm_spcxzd::applyZeroFilter()
{
    // Filtering starts from m_loaded each time, so unchecking brings back every loaded row without
    // a new query.
    m_goods->setRowSet(m_hideZero->isChecked() ? GoodsInStock(m_loaded) : m_loaded);
    if (m_goods->recordCount() == 0)
        showStock();
    applyCostColumns();
}

void TForm_spcxzd::applyCostColumns()
{
    // Without a GridTableModel there are no column definitions to check, and nothing is hidden or
    // shown.
    const auto *model = qobject_cast<const GridTableModel *>(m_goods->model());
    if (!model)
        return;
    const QList<GridColumn> &columns = model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (kCostColumns.contains(columns[i].field))
            m_goods->setColumnHidden(i, !m_canSeeCosts || !m_costsShown || !columns[i].visible);
    }
}

void TForm_spcxzd::toggleCosts()
{
    // Without permission the toggle is ignored, so m_costsShown stays false.
    if (!m_canSeeCosts)
        return;
    m_costsShown = !m_costsShown;
    applyCostColumns();
}

void TForm_spcxzd::showStock()
{
    // No current goods: the stock side is emptied and the warning hidden.
    const int row = m_goods->currentRecord();
    if (row < 0) {
        m_stock->setRowSet({});
        m_stockCaption->clear();
        m_warning->hide();
        return;
    }
    const QString name = m_goods->value(row, QStringLiteral("名称")).toString();
    const std::optional<db::RowSet> rows =
        masterdata::NonZeroStockRowsOf(m_session.connections.MainConnection(), name);
    // A failed stock query still clears the grid and sets the caption to this goods; the warning
    // stays hidden because rows is empty.
    if (!rows)
        m_session.prompter->info(msg::kDataEmptyOrClosed, msg::kHint);
    m_stock->setRowSet(ShownStockRows(rows.value_or(db::RowSet{})));
    m_stockCaption->setText(msg::StockCaption(name));
    // The red warning appears only when a stock row's unit has no ratio.
    m_warning->setVisible(rows && masterdata::HasUnratedUnit(*rows));
}

DocumentEntryWindow *TForm_spcxzd::openSalesEntry()
{
    DocumentEntryWindow *window = OpenSalesEntry(m_session, this);
    // When no sales entry window opens, nothing is typed and nullptr goes back to the caller.
    if (!window)
        return nullptr;
    const int row = m_goods->currentRecord();
    // With no current goods the window opens with an empty goods field.
    if (row >= 0) {
        window->entryRow()->goodsField()->setText(
            m_goods->value(row, QStringLiteral("名称")).toString());
        window->focusGoods();
    }
    return window;
}

void TForm_spcxzd::openSalesQuery()
{
    OpenRecordQuery(m_session, this, kSalesType, true);
}

void TForm_spcxzd::openReceivables()
{
    OpenAccountLedger(m_session, this, kCustomerKind);
}

bool TForm_spcxzd::eventFilter(QObject *watched, QEvent *event)
{
    // The double-click is consumed so the caption does nothing else with it.
    if (watched == m_goodsCaption && event->type() == QEvent::MouseButtonDblClick) {
        toggleCosts();
        return true;
    }
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on the tree is consumed after running the query for the current item, which may be
        // null or the root and then does nothing.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            typeChosen(m_tree->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The window lives on the stack and exec blocks until the operator closes it.
void ShowGoodsQuery(Session &session, QWidget *parent)
{
    TForm_spcxzd window(session, parent);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

} // namespace fm::ui
