#pragma once

#include "core/printing/reportdata.h"
#include "core/warehouse/stocksummary.h"

#include <QDialog>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

namespace fm {
struct Session;
namespace db {
class Connection;
}
} // namespace fm

namespace fm::ui {

// "库存查询", the older stock list: the stock summary per goods and warehouse beside what its
// open inbound batches hold, 50 lines a page, for the goods found by text or category. The
// filter chosen lasts for the rest of the run, also across openings of the window; the list
// stays empty until a search or a category fills it. Double-clicking a line counts it.
class Tform_kucunCX : public QDialog
{
    Q_OBJECT

public:
    // The list's columns, in the order shown.
    enum Column {
        Code,
        Name,
        Category,
        Specification,
        Quantity,
        Unit,
        AverageCost,
        TotalCost,
        Warehouse
    };

    explicit Tform_kucunCX(Session &session, QWidget *parent = nullptr);

    QTreeWidget *list() const { return m_list; }
    QListWidget *categoryList() const { return m_categories; }
    QComboBox *warehouseBox() const { return m_warehouse; }
    QLineEdit *searchBox() const { return m_search; }
    QComboBox *pageBox() const { return m_pages; }
    QLabel *pageLabel() const { return m_pageLabel; }
    QLabel *countPanel() const { return m_count; }
    QLabel *totalsPanel() const { return m_totals; }

    // What "打印" previews: the lines as shown, with the company, date and operator.
    printing::ReportData reportData() const;

public slots:
    // "查找": name, initials or category containing the search text.
    void search();
    // The goods of a category, or of every category for the first entry.
    void categoryChosen(QListWidgetItem *item);
    // Reads the page of the page box again. A failed read shows an empty list.
    void showList();
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void print();
    // Counts the line's goods in its warehouse, then shows the list again.
    void openStocktake(QTreeWidgetItem *item);
    // The context menu's commands over the current filter; the list is shown again after.
    void writeOpenQuantities();
    void writeBatchCosts();
    void convertPurchases();
    void convertSales();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void startFilter(warehouse::StockSummaryFilter::Kind kind, const QString &text);
    int currentPage() const;
    int pageCount() const;
    void setPage(int page);
    void listPages(int count);
    void addLine(int index);
    QList<warehouse::StockSummaryLine> shownLines() const;
    QHBoxLayout *buildCommandRow(db::Connection &main);
    void buildList();
    void buildContextMenu();

    Session &m_session;
    QList<warehouse::StockSummaryLine> m_lines; // the page read; items hold their index
    QListWidget *m_categories = nullptr;
    QComboBox *m_warehouse = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_pages = nullptr;
    QLabel *m_pageLabel = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_totals = nullptr;
    QLabel *m_busy = nullptr;
};

// The maintenance menu's "打开旧库存管理": maximised and modal.
void OpenOldStockQuery(Session &session, QWidget *parent);

} // namespace fm::ui
