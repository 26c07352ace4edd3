/*
 * Builds and drives the older stock list: a command row of search, warehouse, page box and page
 * buttons sits above a splitter of the category list and the summary list, with count, totals and
 * busy panels below. A search or a category click stores a filter in a function-local static that
 * every window shares, selects page 1 and reads it through StockSummary. Reading page 1 also
 * refills the page box from the page count. Each item keeps the index of its line in m_lines, so
 * printing follows the list's current sort order. The context menu commands and stocktake counting
 * work on the shared filter, then read the current page again.
 */
#include "tform_kucuncx.h"

#include "core/access/operators.h"
#include "core/common/numberformat.h"
#include "core/common/textutil.h"
#include "core/masterdata/goodslist.h"
#include "core/startup/session.h"
#include "stockquerymessages.h"
#include "tform_pandian.h"
#include "ui/common/formwidgets.h"
#include "ui/documents/dialogbutton.h"
#include "ui/printing/reportoutput.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = stockquery;
using warehouse::StockSummaryFilter;

// The filter of the list: chosen in one opening of the window, used by the page controls
// and commands of every later one, until the program ends.
StockSummaryFilter &CurrentFilter()
{
    // A function-local static, so it is default-constructed on first use and then shared. A new
    // window whose page buttons are pressed before any search reads with whatever filter an
    // earlier window left.
    static StockSummaryFilter filter;
    return filter;
}

// Lines sort by the text shown, whatever its case, as the list always did: numbers too.
class ListLine : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // Compares the sorted column's texts as strings, ignoring case, so quantities and costs sort
    // as text: "10" comes before "9" because '1' is less than '9'.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget()->sortColumn();
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// The panel starts empty; the sunken frame sets it apart in the bottom row.
QLabel *StatusPanel(const char *name, QWidget *parent)
{
    auto *panel = NamedLabel(QString(), QString::fromLatin1(name), parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

// Both the main Return key and the keypad Enter count.
bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// buildCommandRow creates m_search and buildList creates m_list before the splitter and setFocus
// use them. The list stays empty until a filter is chosen.
Tform_kucunCX::Tform_kucunCX(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kOldQueryCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    db::Connection &main = session.connections.MainConnection();
    QHBoxLayout *commands = buildCommandRow(main);

    m_categories = new QListWidget(this);
    m_categories->setObjectName(QStringLiteral("categories"));
    // Row 0 is the every-category entry. categoryChosen recognises it by its position, not its
    // text, so the goods types must follow from row 1.
    m_categories->addItem(msg::kAllCategories);
    m_categories->addItems(masterdata::GoodsTypes(main));
    connect(m_categories, &QListWidget::itemClicked, this, &Tform_kucunCX::categoryChosen);
    buildList();
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_categories);
    split->addWidget(m_list);
    split->setStretchFactor(1, 1);
    // Starting widths only; the stretch factor gives any extra width to the list rather than the
    // categories.
    split->setSizes({150, 1000});

    auto *panels = new QHBoxLayout;
    m_count = StatusPanel("count", this);
    m_totals = StatusPanel("totals", this);
    m_busy = StatusPanel("busy", this);
    panels->addWidget(m_count, 1);
    panels->addWidget(m_totals, 2);
    panels->addWidget(m_busy, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(commands);
    layout->addWidget(split, 1);
    layout->addLayout(panels);
    resize(1200, 640);
    m_search->setFocus();
}

// Search, warehouse, page controls, print and close, in their tab order.
QHBoxLayout *Tform_kucunCX::buildCommandRow(db::Connection &main)
{
    auto *row = new QHBoxLayout;
    m_search = TextBox(QStringLiteral("search"), this);
    row->addWidget(m_search);
    connect(AddDialogButton(row, this, msg::kFind, "find"), &QPushButton::clicked, this,
            &Tform_kucunCX::search);
    // WarehouseNames puts the operator editor's every-warehouse choice first.
    m_warehouse = ChoiceBox(QStringLiteral("warehouse"), WarehouseNames(main).mid(1), this);
    auto *warehouseLabel = new QLabel(msg::kWarehouseLabel, this);
    warehouseLabel->setBuddy(m_warehouse);
    row->addWidget(warehouseLabel);
    row->addWidget(m_warehouse);
    row->addSpacing(20);
    m_pages = new QComboBox(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->setMinimumContentsLength(4);
    // activated fires only on a user's choice, so the setCurrentIndex calls in setPage and
    // listPages do not cause an extra read. Choosing a page from the box reads it at once.
    connect(m_pages, &QComboBox::activated, this, &Tform_kucunCX::showList);
    row->addWidget(m_pages);
    struct Command
    {
        const QString &text;
        const char *name;
        void (Tform_kucunCX::*slot)();
    };
    // Connected in this order, so the buttons appear and tab as first, previous, next, last.
    const Command paging[] = {{msg::kFirstPage, "firstPage", &Tform_kucunCX::firstPage},
                              {msg::kPreviousPage, "previousPage", &Tform_kucunCX::previousPage},
                              {msg::kNextPage, "nextPage", &Tform_kucunCX::nextPage},
                              {msg::kLastPage, "lastPage", &Tform_kucunCX::lastPage}};
    for (const Command &command : paging)
        connect(AddDialogButton(row, this, command.text, command.name), &QPushButton::clicked, this,
                command.slot);
    m_pageLabel = NamedLabel(QString(), QStringLiteral("pageLabel"), this);
    row->addWidget(m_pageLabel);
    row->addStretch();
    connect(AddDialogButton(row, this, msg::kPrint, "print"), &QPushButton::clicked, this,
            &Tform_kucunCX::print);
    connect(AddDialogButton(row, this, msg::kClose, "close"), &QPushButton::clicked, this,
            &Tform_kucunCX::reject);
    return row;
}

// Headers and widths both come from kOldQueryColumns, so that table's order must match the Column
// enum used by addLine, reportData and openStocktake.
void Tform_kucunCX::buildList()
{
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList headers;
    for (const msg::ListColumn &column : msg::kOldQueryColumns)
        headers.append(column.header);
    m_list->setHeaderLabels(headers);
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_list->setColumnWidth(c, msg::kOldQueryColumns[c].width);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionsClickable(true);
    // Sorting is always ascending, so a second click on the same header does not reverse it. The
    // order comes from ListLine::operator<.
    connect(m_list->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { m_list->sortItems(column, Qt::AscendingOrder); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &Tform_kucunCX::openStocktake);
    buildContextMenu();
}

void Tform_kucunCX::buildContextMenu()
{
    // With ActionsContextMenu, the list's actions become its right-click menu, in the order they
    // are added below.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    const std::pair<const QString &, void (Tform_kucunCX::*)()> commands[] = {
        {msg::kWriteOpenQuantities, &Tform_kucunCX::writeOpenQuantities},
        {msg::kWriteBatchCosts, &Tform_kucunCX::writeBatchCosts},
        {msg::kConvertPurchases, &Tform_kucunCX::convertPurchases},
        {msg::kConvertSales, &Tform_kucunCX::convertSales}};
    for (const auto &[text, slot] : commands) {
        auto *action = new QAction(text, m_list);
        connect(action, &QAction::triggered, this, slot);
        m_list->addAction(action);
    }
}

// The warehouse box is read only here. Changing the box takes effect on the next search or
// category click, not on paging.
void Tform_kucunCX::startFilter(StockSummaryFilter::Kind kind, const QString &text)
{
    CurrentFilter() = {kind, text, m_warehouse->currentText()};
    // Selecting page 1 makes showList count the pages again for the new filter.
    setPage(1);
    showList();
}

void Tform_kucunCX::search()
{
    startFilter(StockSummaryFilter::Kind::Text, m_search->text().trimmed());
}

void Tform_kucunCX::categoryChosen(QListWidgetItem *item)
{
    if (!item)
        return;
    if (m_categories->row(item) == 0)
        startFilter(StockSummaryFilter::Kind::AllCategories, QString());
    else
        startFilter(StockSummaryFilter::Kind::Category, item->text());
}

// The page box as a number; 1 when it holds none.
int Tform_kucunCX::currentPage() const
{
    // An empty box gives 1 through value_or, and the "0" shown for no results gives 1 through max,
    // so a read always asks for page 1 or later.
    return std::max(1, int(NumberFromText(m_pages->currentText()).value_or(1)));
}

// The pages listed in the page box; none when it shows "0".
int Tform_kucunCX::pageCount() const
{
    // "0" is a single entry, like a real single page "1"; the text tells them apart. For example,
    // "0" gives 0, "1" gives 1, and entries 1 to 3 give 3.
    return m_pages->count() == 1 && m_pages->itemText(0) == QStringLiteral("0") ? 0
                                                                                : m_pages->count();
}

void Tform_kucunCX::setPage(int page)
{
    if (page == 1 && m_pages->count() == 0)
        return; // an empty box reads as page 1
    // The page must already be listed; page 1 on the "0" entry selects that entry.
    m_pages->setCurrentIndex(page - 1);
}

// The page box lists the pages from 1, or "0" when the filter finds nothing.
void Tform_kucunCX::listPages(int count)
{
    // Clearing first means the entries always match the latest count. For example, a count of 3
    // lists "1", "2", "3", and a count of 0 lists only "0".
    m_pages->clear();
    if (count == 0)
        m_pages->addItem(QStringLiteral("0"));
    for (int page = 1; page <= count; ++page)
        m_pages->addItem(QString::number(page));
    // After a recount the first entry is current, which is the page that was just read.
    m_pages->setCurrentIndex(0);
}

void Tform_kucunCX::showList()
{
    m_busy->setText(msg::kCounting);
    // repaint draws the busy text right away, because the blocking read below keeps the event loop
    // from painting it.
    m_busy->repaint();
    m_list->clear();
    const int page = currentPage();
    // A failed read gives a default page, shown as an empty list with the counts and totals of
    // that default.
    const warehouse::StockSummaryPage summary =
        warehouse::StockSummary(m_session, CurrentFilter(), page)
            .value_or(warehouse::StockSummaryPage{});
    // Counting the pages is part of reading the first one only.
    if (page == 1)
        listPages(summary.pageCount);
    const QString &format = m_session.settings.quantityFormat;
    m_count->setText(msg::RecordCount(summary.recordCount));
    m_totals->setText(msg::SummaryTotals(QuantityText(summary.totalQuantity, format),
                                         QuantityText(summary.totalCost, format)));
    // m_lines is replaced before addLine runs, because addLine reads from it by index. The indices
    // that items store refer only to this page.
    m_lines = summary.lines;
    for (int index = 0; index < m_lines.size(); ++index)
        addLine(index);
    m_busy->clear();
    // When the filter finds nothing, the label's page is 0, matching the page box's single "0"
    // entry.
    m_pageLabel->setText(msg::PageLabel(summary.pageCount == 0 ? 0 : page, pageCount()));
}

// A line with nothing open in its batches is drawn red, whatever the summary holds.
void Tform_kucunCX::addLine(int index)
{
    const warehouse::StockSummaryLine &line = m_lines[index];
    const QString &format = m_session.settings.quantityFormat;
    auto *item =
        new ListLine(m_list, QStringList{line.code, line.name, line.category, line.specification,
                                         QuantityText(line.openQuantity, format), line.unit,
                                         QuantityText(line.averageCost, format),
                                         QuantityText(line.totalCost, format), line.warehouse});
    // Stores the line's index in the Code column, so shownLines can find the line after the list
    // has been sorted.
    item->setData(Code, Qt::UserRole, index);
    // Zero and negative open quantities are both drawn red.
    if (line.openQuantity <= 0)
        for (int c = 0; c < m_list->columnCount(); ++c)
            item->setForeground(c, QColor(Qt::red));
}

void Tform_kucunCX::firstPage()
{
    setPage(1);
    showList();
}

void Tform_kucunCX::previousPage()
{
    // On page 1 the page stays, and the same page is read again.
    if (const int page = currentPage(); page > 1)
        setPage(page - 1);
    showList();
}

void Tform_kucunCX::nextPage()
{
    // On the last page, or when nothing is listed, the current page is read again.
    if (const int page = currentPage(); page < pageCount())
        setPage(page + 1);
    showList();
}

void Tform_kucunCX::lastPage()
{
    // For example, with 3 pages this selects index 2 and reads page 3. The box is not rebuilt,
    // because only page 1 recounts.
    if (pageCount() > 0)
        setPage(pageCount());
    showList();
}

QList<warehouse::StockSummaryLine> Tform_kucunCX::shownLines() const
{
    QList<warehouse::StockSummaryLine> lines;
    // Follows the list's current order. m_lines.value returns a default line for an index it does
    // not hold.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        lines.append(m_lines.value(m_list->topLevelItem(i)->data(Code, Qt::UserRole).toInt()));
    return lines;
}

printing::ReportData Tform_kucunCX::reportData() const
{
    printing::ReportData data;
    // Category is not printed. The texts come from the list as shown, so quantities and costs are
    // already formatted.
    const std::pair<const char *, Column> printed[] = {
        {"编码", Code}, {"名称", Name},          {"规格", Specification}, {"数量", Quantity},
        {"单位", Unit}, {"采购价", AverageCost}, {"金额", TotalCost},     {"存放仓库", Warehouse}};
    for (const auto &[field, column] : printed)
        data.d1.columns.append(QString::fromUtf8(field));
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QStringList texts;
        for (const auto &[field, column] : printed)
            texts.append(m_list->topLevelItem(i)->text(column));
        data.d1.rows.append(texts);
    }
    // These keys are the names under which the report template receives its values.
    QHash<QString, QString> &v = data.variables;
    v.insert(QStringLiteral("单据标题"),
             m_session.company.companyName + msg::kStockListTitleSuffix);
    v.insert(QStringLiteral("制单日期"), msg::kMadeOnPrefix + DateText(m_session.ServerNow()));
    v.insert(QStringLiteral("制单人"), msg::kMadeByPrefix + m_session.user.fullName);
    // The totals are printed exactly as the panel shows them.
    v.insert(QStringLiteral("汇总"), m_totals->text());
    return data;
}

// The print buffer keeps the lines for the outside print engine and the designer; a buffer
// that cannot be written does not keep the preview from showing them.
void Tform_kucunCX::print()
{
    warehouse::WriteStockListBuffer(m_session, shownLines());
    PreviewReport(m_session, this, msg::kStockListReport, reportData());
}

void Tform_kucunCX::openStocktake(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // The goods are identified by the shown name and warehouse texts. The current page is then
    // read again.
    OpenBatchStocktake(m_session, this, item->text(Name), item->text(Warehouse));
    showList();
}

void Tform_kucunCX::writeOpenQuantities()
{
    // Acts on the last search or category, even one chosen in an earlier window, or on the default
    // filter if none was chosen yet.
    warehouse::WriteOpenQuantitiesToStockRows(m_session, CurrentFilter());
    showList();
}

void Tform_kucunCX::writeBatchCosts()
{
    warehouse::WriteBatchCostsToGoods(m_session, CurrentFilter());
    showList();
}

void Tform_kucunCX::convertPurchases()
{
    // These two commands take no filter.
    warehouse::ConvertOlderPurchases(m_session);
    showList();
}

void Tform_kucunCX::convertSales()
{
    warehouse::ConvertOlderSales(m_session);
    showList();
}

// Enter counts the current line in the list, lists the current category in the category
// list, shows the chosen page in the page box, and searches anywhere else.
void Tform_kucunCX::keyPressEvent(QKeyEvent *event)
{
    // The list, the category list and the page box are checked before EnterRunsQuery, so Enter in
    // them is not taken as a search. Keys that EnterRunsQuery does not handle go to QDialog.
    QWidget *focus = focusWidget();
    if (IsEnter(event) && focus == m_list)
        openStocktake(m_list->currentItem());
    else if (IsEnter(event) && focus == m_categories)
        categoryChosen(m_categories->currentItem());
    else if (IsEnter(event) && focus == m_pages)
        showList();
    else if (!EnterRunsQuery(this, event, {}, [this] { search(); }))
        QDialog::keyPressEvent(event);
}

void OpenOldStockQuery(Session &session, QWidget *parent)
{
    // exec blocks until the window closes; the window lives on this stack frame and is destroyed
    // on return.
    Tform_kucunCX window(session, parent);
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
}

} // namespace fm::ui
