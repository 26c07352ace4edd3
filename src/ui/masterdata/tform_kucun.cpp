/*
 * The goods-management window: a category tree on the left, the goods grid above, and below it
 * either the stock rows with their commands or, in the garment edition, a grid of stock by size. A
 * goods list comes from a query function kept in m_query (a search or a category) that runQuery
 * runs and showGoods displays; the loaded rows are kept in m_loaded so that the hide-zero box can
 * filter them without reading again. Each change of the current goods record refills the lower
 * panel through showStockOfCurrentGoods. The edition flag is read once at construction and decides
 * which lower grid and which buttons are visible.
 */
#include "tform_kucun.h"

#include "categorytree.h"
#include "core/access/keys.h"
#include "core/access/permissions.h"
#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/masterdata/goodslist.h"
#include "core/masterdata/keys.h"
#include "core/masterdata/messages.h"
#include "core/masterdata/stockrows.h"
#include "core/startup/session.h"
#include "goodsgrids.h"
#include "ui/common/datagrid.h"
#include "ui/documents/dialogbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = masterdata::messages;
namespace keys = masterdata::keys;

// The hint over the category tree goes away by itself after this long.
constexpr int kTreeHintMs = 10000;
// Background of the unit cell in stock rows that IsUnratedRow flags.
const QColor kUnratedUnit(Qt::red);
// Background of the size grid's columns that are not part of its fixed design, i.e. the extra size
// columns.
const QColor kSizeColumn(235, 235, 235);

} // namespace

// The display ratios and the edition flag are read here once; a changed setting takes effect only
// in a newly opened window.
TForm_kucun::TForm_kucun(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_ratios(masterdata::DisplayRatios::Open(session.folder.home))
    , m_garment(session.settings.garmentEdition)
{
    setWindowTitle(msg::kGoodsManagementCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    // The status line reads as loading while the window is built and is cleared at the end of
    // construction.
    session.prompter->status(msg::kLoadingData);
    // Zero-stock rows are removed before any grid loads stock.
    RemoveZeroStockRows(session);

    auto *splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(buildGoodsPanel());
    splitter->addWidget(buildStockPanel());
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto *body = new QHBoxLayout;
    body->addWidget(buildTreePanel());
    body->addWidget(splitter, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildTop());
    layout->addLayout(body, 1);
    // The menus are built after the panels because they extend the grids' own context menus.
    buildGoodsMenu();
    buildStockMenu();
    buildTreeMenu();

    // If the categories cannot be read, a message is shown, m_categories keeps its initial value
    // and the tree is still loaded from the root.
    if (const std::optional<QList<CategoryEntry>> categories =
            CategoryInit(session.connections.MainConnection()))
        m_categories = *categories;
    else
        session.prompter->info(msg::kDataEmptyOrClosed, msg::kHint);
    m_treeEditor->reload(kRootCategory);
    // The totals line is shown only to users with the cost permission.
    m_totals->setVisible(HasPermission(session.user, kShowCostPermission));

    // Top to bottom: the search row, the tree, the goods, the stock commands and rows.
    QList<QWidget *> order = m_topOrder;
    order << m_tree << m_goods;
    for (QPushButton *button : std::as_const(m_stockButtons))
        order << button;
    order << m_stock << m_sizes;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Fits a 1366x768 screen when not maximised.
    resize(1280, 680);
    m_search->setFocus();
    session.prompter->status(QString());
}

TForm_kucun::~TForm_kucun() = default;

// m_topOrder collects the search box, the buttons and the check box in the order the constructor
// chains them for Tab.
QWidget *TForm_kucun::buildTop()
{
    auto *top = new QWidget;
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(msg::kGoodsNameLabel));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchText"));
    m_search->setMinimumWidth(180);
    connect(m_search, &QLineEdit::returnPressed, this, &TForm_kucun::search);
    row->addWidget(m_search);
    const struct
    {
        const QString &text;
        const char *name;
        void (TForm_kucun::*slot)();
    } commands[] = {
        {msg::kSearchCommand, "search", &TForm_kucun::search},
        {msg::kCreateGoodsCommand, "create", &TForm_kucun::createGoods},
        {msg::kModifyGoodsCaption, "modify", &TForm_kucun::modifyGoods},
        {msg::kDeleteGoodsCommand, "delete", &TForm_kucun::deleteGoods},
        {msg::kExportExcelCommand, "export", &TForm_kucun::exportGoods},
        {msg::kPrintGoodsCommand, "print", &TForm_kucun::printGoods},
    };
    m_topOrder = {m_search};
    for (const auto &command : commands) {
        QPushButton *button = AddDialogButton(row, top, command.text, command.name);
        connect(button, &QPushButton::clicked, this, command.slot);
        m_topOrder << button;
        // The hide-zero check box goes right after the search button, both in the row and in the
        // tab order.
        if (command.slot == &TForm_kucun::search) {
            m_hideZero = new QCheckBox(msg::kHideZeroStock);
            m_hideZero->setObjectName(QStringLiteral("hideZeroStock"));
            connect(m_hideZero, &QCheckBox::toggled, this, &TForm_kucun::applyZeroFilter);
            row->addWidget(m_hideZero);
            m_topOrder << m_hideZero;
        }
    }
    row->addStretch();
    return top;
}

QWidget *TForm_kucun::buildTreePanel()
{
    auto *panel = new QWidget;
    panel->setFixedWidth(190);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(ListCaption(msg::kTreeCaption));
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("categories"));
    m_tree->header()->hide();
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setMouseTracking(true);
    // The viewport filter sees the mouse moves that hide the hint; the tree's own filter sees
    // Return and Enter.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    m_treeEditor = new CategoryTreeEditor(m_session, m_tree, this);
    connect(m_tree, &QTreeWidget::itemClicked, this, &TForm_kucun::categoryChosen);
    // After the editor changes the tree, the categories are read again so that the descendant
    // lookup in categoryChosen sees the new nodes.
    connect(m_treeEditor, &CategoryTreeEditor::changed, this,
            [this] { m_categories = ReadCategories(m_session.connections.MainConnection()); });
    column->addWidget(m_tree, 1);

    // The hint is a child of the tree lying over it at a fixed place. It hides itself when its
    // timer ends, when it is clicked, or when the mouse moves over the tree; the timer is tied to
    // the label, so it is dropped with it.
    m_treeHint =
        new QLabel(msg::kTreeHintFirst + QStringLiteral("\n") + msg::kTreeHintSecond, m_tree);
    m_treeHint->setObjectName(QStringLiteral("treeHint"));
    m_treeHint->setStyleSheet(QStringLiteral("background: yellow; border: 1px solid gray;"));
    m_treeHint->setAlignment(Qt::AlignCenter);
    m_treeHint->setGeometry(20, 60, 150, 44);
    m_treeHint->installEventFilter(this);
    QTimer::singleShot(kTreeHintMs, m_treeHint, &QWidget::hide);
    return panel;
}

QWidget *TForm_kucun::buildGoodsPanel()
{
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    m_goodsCaption = ListCaption(msg::kGoodsListCaption);
    m_goodsCaption->setObjectName(QStringLiteral("goodsCaption"));
    // A click on the goods caption shows the basic import control, when there is one.
    m_goodsCaption->installEventFilter(this);
    column->addWidget(m_goodsCaption);
    m_goods = new DataGrid(SessionGridEnvironment(m_session), *m_session.prompter);
    m_goods->setObjectName(QStringLiteral("goods"));
    m_goods->loadLayout(keys::kGoodsGrid, GoodsGridDesign());
    m_goods->setNumberPattern(m_session.settings.quantityFormat);
    // Each move of the current goods record refills the stock panel.
    connect(m_goods, &DataGrid::currentRecordChanged, this, &TForm_kucun::showStockOfCurrentGoods);
    connect(m_goods, &DataGrid::rowActivated, this, &TForm_kucun::modifyGoods);
    column->addWidget(m_goods, 1);
    m_totals = new QLabel;
    m_totals->setObjectName(QStringLiteral("totals"));
    column->addWidget(m_totals);
    return panel;
}

QWidget *TForm_kucun::buildStockPanel()
{
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    m_stockCaption = ListCaption(QString());
    m_stockCaption->setObjectName(QStringLiteral("stockCaption"));
    head->addWidget(m_stockCaption);
    m_stockHint = new QLabel(msg::kStockRowsHint);
    head->addWidget(m_stockHint);
    head->addStretch();
    const struct
    {
        const QString &text;
        const char *name;
        void (TForm_kucun::*slot)();
    } commands[] = {{msg::kStocktakeCommand, "stocktake", &TForm_kucun::stocktake},
                    {msg::kTransferCommand, "transfer", &TForm_kucun::transferStock},
                    {msg::kAddStockCommand, "addStock", &TForm_kucun::addStock}};
    for (const auto &command : commands) {
        QPushButton *button = AddDialogButton(head, panel, command.text, command.name);
        connect(button, &QPushButton::clicked, this, command.slot);
        m_stockButtons.append(button);
    }
    column->addLayout(head);
    m_warning = new QLabel(msg::kStockWarning);
    m_warning->setObjectName(QStringLiteral("unitWarning"));
    m_warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_warning->hide();
    column->addWidget(m_warning);

    const GridEnvironment environment = SessionGridEnvironment(m_session);
    m_stock = new DataGrid(environment, *m_session.prompter);
    m_stock->setObjectName(QStringLiteral("stockRows"));
    m_stock->loadLayout(keys::kStockRowsGrid, StockGridDesign());
    m_stock->setNumberPattern(m_session.settings.quantityFormat);
    // Only the unit cell is coloured, and only in rows that IsUnratedRow flags.
    m_stock->setCellBackground([](const db::RowSet &rows, int row, const QString &field) {
        return field == QStringLiteral("单位") && masterdata::IsUnratedRow(rows, row) ? kUnratedUnit
                                                                                      : QColor();
    });
    connect(m_stock, &DataGrid::rowActivated, this, &TForm_kucun::stocktake);
    column->addWidget(m_stock, 1);

    m_sizes = new DataGrid(environment, *m_session.prompter);
    m_sizes->setObjectName(QStringLiteral("sizeGrid"));
    m_sizes->loadLayout(keys::kSizeGrid, SizeGridDesign());
    m_sizes->setNumberPattern(QStringLiteral("0"));
    // The size grid shows whole numbers except in its three money columns, which follow the
    // quantity format.
    for (const char *money : {"单价", "原价", "金额"})
        m_sizes->setColumnNumberPattern(QString::fromUtf8(money),
                                        m_session.settings.quantityFormat);
    m_sizes->setAlternatingRowColors(true);
    m_sizes->setStyleSheet(QStringLiteral("QTableView { alternate-background-color: #dcebfa; "
                                          "selection-background-color: yellow; "
                                          "selection-color: black; }"));
    m_sizes->setCellBackground([](const db::RowSet &, int, const QString &field) {
        // The fixed design is built again for every cell: any field not in it is a size column and
        // gets the grey background.
        const QList<GridColumn> fixed = SizeGridDesign();
        const bool size = std::none_of(fixed.begin(), fixed.end(),
                                       [&](const GridColumn &c) { return c.field == field; });
        return size ? kSizeColumn : QColor();
    });
    column->addWidget(m_sizes, 1);

    // The garment edition shows the size grid; every other edition shows the stock grid, its hint
    // and its three buttons.
    m_stock->setVisible(!m_garment);
    m_sizes->setVisible(m_garment);
    m_stockHint->setVisible(!m_garment);
    for (QPushButton *button : std::as_const(m_stockButtons))
        button->setVisible(!m_garment);
    return panel;
}

QMenu *TForm_kucun::goodsMenu() const
{
    return m_goods->contextMenu();
}

QMenu *TForm_kucun::stockMenu() const
{
    return m_stock->contextMenu();
}

// Unlike RequirePermission in other windows, a refusal here is shown with a message naming the
// missing permission.
bool TForm_kucun::allowed(const QString &permission)
{
    if (HasPermission(m_session.user, permission))
        return true;
    m_session.prompter->info(msg::GoodsWindowNoPermission(permission), msg::kNoPermissionCaption);
    return false;
}

void TForm_kucun::runQuery(std::function<std::optional<db::RowSet>()> query, int row)
{
    // The query is kept so that rereadKeepingPositions can run it again. A failed query leaves the
    // grid showing its old rows and only tells the user.
    m_query = std::move(query);
    m_session.prompter->status(msg::kReceivingData);
    const std::optional<db::RowSet> rows = m_query();
    m_session.prompter->status(QString());
    if (!rows) {
        m_session.prompter->info(msg::kDataEmptyOrClosed, msg::kHint);
        return;
    }
    showGoods(*rows, row);
}

void TForm_kucun::showGoods(const db::RowSet &rows, int row)
{
    // The check box is unticked with its signals blocked, so the new rows are shown unfiltered
    // without applyZeroFilter setting the rows twice.
    m_loaded = ShownGoods(rows);
    {
        const QSignalBlocker quiet(m_hideZero);
        m_hideZero->setChecked(false);
    }
    m_goods->setRowSet(m_loaded);
    const int count = m_goods->recordCount();
    if (count > 0)
        m_goods->setCurrentRecord(row < 0 ? count - 1 : std::clamp(row, 0, count - 1));
    else
        showStockOfCurrentGoods();
    // Totals are summed over every loaded row, not only those the filter leaves.
    showTotals(m_loaded);
}

void TForm_kucun::applyZeroFilter()
{
    // Filtering reuses m_loaded without a new query, and the totals stay as they were.
    m_goods->setRowSet(m_hideZero->isChecked() ? GoodsInStock(m_loaded) : m_loaded);
    if (m_goods->recordCount() == 0)
        showStockOfCurrentGoods();
}

void TForm_kucun::showTotals(const db::RowSet &rows)
{
    m_totals->setText(
        masterdata::GoodsTotalsText(masterdata::SumGoods(rows), m_session.settings.quantityFormat));
}

void TForm_kucun::rereadKeepingPositions()
{
    // Both positions are taken before the query runs, because showing new goods also refills the
    // stock grid. With no query run yet there is nothing to reread.
    const int goodsRow = currentGoods();
    const int stockRow = currentStockRow();
    if (!m_query)
        return;
    runQuery(m_query, goodsRow);
    // The stock row is restored clamped: row 4 with three stock rows left becomes row 2.
    if (stockRow >= 0 && m_stock->recordCount() > 0)
        m_stock->setCurrentRecord(std::min(stockRow, m_stock->recordCount() - 1));
}

void TForm_kucun::rebuildTree()
{
    m_categories = ReadCategories(m_session.connections.MainConnection());
    // The tree is reloaded at its current node, or at the root when none is current.
    m_treeEditor->reload(m_treeEditor->currentValue() < 0 ? kRootCategory
                                                          : m_treeEditor->currentValue());
}

int TForm_kucun::currentGoods() const
{
    return m_goods->currentRecord();
}

QString TForm_kucun::currentGoodsText(const QString &field) const
{
    return m_goods->currentValue(field).toString();
}

int TForm_kucun::currentStockRow() const
{
    // In the garment edition with the stock grid hidden there is no stock row, giving -1, so no
    // stock position is restored.
    return m_stock->isVisible() || !m_garment ? m_stock->currentRecord() : -1;
}

void TForm_kucun::search()
{
    const QString text = m_search->text().trimmed();
    // The limit serves one search only: it is taken and reset to 0, so a later search sends 0.
    const int limit = m_limit;
    m_limit = 0;
    db::Connection &main = m_session.connections.MainConnection();
    // Text and limit are captured by value, so running the stored query again repeats this exact
    // search.
    runQuery([&main, text, limit] { return masterdata::SearchGoods(main, text, limit); });
}

void TForm_kucun::categoryChosen(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int value = item->data(0, Qt::UserRole).toInt();
    // The root and "未分类" both leave new goods without a category.
    const bool none = value == kRootCategory || value == kNoCategory;
    m_categoryName = none ? QString() : item->text(0);
    m_categoryValue = none ? kNoCategory : value;
    // The query covers the chosen category and all of its descendants.
    const QList<int> values = CategoryDescendantValues(m_categories, value);
    db::Connection &main = m_session.connections.MainConnection();
    runQuery([&main, values] { return masterdata::GoodsOfCategories(main, values); });
}

void TForm_kucun::showStockOfCurrentGoods()
{
    const int row = currentGoods();
    db::Connection &main = m_session.connections.MainConnection();
    // With no current goods every part of the lower panel is emptied.
    if (row < 0) {
        m_stock->setRowSet({});
        m_sizes->setRowSet({});
        m_stockCaption->clear();
        m_warning->hide();
        return;
    }
    const QString name = currentGoodsText(QStringLiteral("名称"));
    m_stockCaption->setText(msg::StockCaption(name));
    if (m_garment) {
        // In the garment edition the goods' stock rows are pivoted by size; the size columns are
        // set before the rows so that the grid has a column for each.
        const db::RowSet pivot = masterdata::SizePivot(
            masterdata::StockRowsOf(main, name, false).value_or(db::RowSet{}));
        m_sizes->setExtraColumns(SizeColumns(pivot));
        m_sizes->setRowSet(pivot);
        return;
    }
    // Rows are normalised to the goods' unit first; a failure is shown and the rows are still
    // loaded.
    if (!masterdata::NormalizeStockRows(main, name, currentGoodsText(QStringLiteral("单位"))))
        m_session.prompter->info(db::messages::FailureMessage(main.lastFailure(), main.location(),
                                                              msg::kNormaliseFailed),
                                 msg::kHint);
    const std::optional<db::RowSet> rows =
        masterdata::StockRowsOf(main, name, m_session.settings.deleteAttributesAtZero);
    if (!rows)
        m_session.prompter->info(msg::kDataEmptyOrClosed, msg::kHint);
    // A failed read shows a message and an empty grid; the warning shows only when the rows read
    // contain an unrated unit.
    m_stock->setRowSet(ShownStockRows(rows.value_or(db::RowSet{})));
    m_warning->setVisible(rows && masterdata::HasUnratedUnit(*rows));
}

bool TForm_kucun::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A click on the hint is consumed; a mouse move over the tree hides the hint but still passes
    // through.
    if (m_treeHint && watched == m_treeHint && type == QEvent::MouseButtonPress) {
        m_treeHint->hide();
        return true;
    }
    if (m_tree && watched == m_tree->viewport() && type == QEvent::MouseMove)
        m_treeHint->hide();
    if (watched == m_goodsCaption && type == QEvent::MouseButtonPress && m_basicImport)
        m_basicImport->setVisible(true);
    // Return or Enter on the tree is consumed and handled as a click on the current category.
    if (watched == m_tree && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            categoryChosen(m_tree->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TForm_kucun *OpenGoodsManagement(Session &session, QWidget *parent)
{
    // Any open goods window is deleted first through guarded pointers, so only one stays open.
    QList<QPointer<TForm_kucun>> open;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<TForm_kucun *>(widget))
            open.append(window);
    for (const QPointer<TForm_kucun> &window : std::as_const(open))
        delete window.data();

    auto *window = new TForm_kucun(session, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    window->raise();
    window->activateWindow();
    // The new window runs a search at once with its empty search text, so it opens with a goods
    // list shown.
    window->search();
    return window;
}

} // namespace fm::ui
