#pragma once

#include "core/db/rowset.h"
#include "core/masterdata/categories.h"
#include "core/masterdata/displayratios.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace fm {
struct Session;
}

namespace fm::ui {

class CategoryTreeEditor;
class DataGrid;

// "物品管理": the category tree, the goods list with its total stock and the stock rows of
// the current goods (or, in the garment edition, their size grid). From here the goods
// editor, the stock-row dialog, deletion, the spreadsheet export and imports, report
// printing, category maintenance and the display ratios are reached; each command tests
// its right first ("对不起，使用本功能必须要有“…”的权限！"). Selecting a goods first puts its
// stock rows into the main unit (NormalizeStockRows).
class TForm_kucun : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_kucun(Session &session, QWidget *parent = nullptr);
    ~TForm_kucun() override;

    QLineEdit *searchBox() const { return m_search; }
    QTreeWidget *categoryTree() const { return m_tree; }
    DataGrid *goodsGrid() const { return m_goods; }
    DataGrid *stockGrid() const { return m_stock; }
    DataGrid *sizeGrid() const { return m_sizes; }
    QLabel *stockCaption() const { return m_stockCaption; }
    QLabel *warningPanel() const { return m_warning; }
    QLabel *treeHint() const { return m_treeHint; }
    QLabel *totalsLabel() const { return m_totals; }
    QCheckBox *zeroStockFilter() const { return m_hideZero; }
    QMenu *goodsMenu() const;
    QMenu *stockMenu() const;
    QAction *basicImportAction() const { return m_basicImport; }

    // The remembered category for new goods: its name and number (2: none).
    QString presetCategoryName() const { return m_categoryName; }
    int presetCategoryValue() const { return m_categoryValue; }

public slots:
    // "查询": the goods whose name, initials, second code or code hold the search text.
    void search();
    void categoryChosen(QTreeWidgetItem *item);
    void createGoods();
    void modifyGoods();
    void deleteGoods();
    void exportGoods();
    void printGoods();
    void stocktake();
    void transferStock();
    void addStock();
    void setUnitRatio();
    void exportStockRows();
    void printStockRows();
    void editStockAttributes();
    void deleteStockRow();
    void importBasicGoods();
    void importGoodsWithStock();
    void setBatchStrategy();
    // Reads the current goods' stock rows again (normalising them first).
    void showStockOfCurrentGoods();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTop();
    QWidget *buildTreePanel();
    QWidget *buildGoodsPanel();
    QWidget *buildStockPanel();
    void buildGoodsMenu();
    void buildStockMenu();
    void buildTreeMenu();
    void addRatioMenus(QMenu *menu);
    void rebuildTree();
    bool allowed(const QString &permission);

    // Runs a goods query, remembers it for re-reading, and shows its rows.
    void runQuery(std::function<std::optional<db::RowSet>()> query, int row = 0);
    void showGoods(const db::RowSet &rows, int row);
    void applyZeroFilter();
    void rereadKeepingPositions();
    void showTotals(const db::RowSet &rows);
    int currentGoods() const;
    QString currentGoodsText(const QString &field) const;
    int currentStockRow() const;
    bool requireStockRow() const;
    void runStockDialog(int mode);
    void setCategoryRatio(const QString &column);
    void setGoodsAmount(const QString &column);
    void afterImport();

    Session &m_session;
    std::unique_ptr<masterdata::DisplayRatios> m_ratios;
    QList<CategoryEntry> m_categories;
    QString m_categoryName;
    int m_categoryValue = kNoCategory;
    int m_limit = 50; // the first query lists the first 50 goods only
    bool m_garment = false;
    std::function<std::optional<db::RowSet>()> m_query;
    db::RowSet m_loaded; // the last query's rows, before the zero-stock filter

    QList<QWidget *> m_topOrder; // the search row in tab order
    QLineEdit *m_search = nullptr;
    QCheckBox *m_hideZero = nullptr;
    QTreeWidget *m_tree = nullptr;
    CategoryTreeEditor *m_treeEditor = nullptr;
    QLabel *m_treeHint = nullptr;
    QLabel *m_goodsCaption = nullptr;
    DataGrid *m_goods = nullptr;
    QLabel *m_totals = nullptr;
    QLabel *m_stockCaption = nullptr;
    QLabel *m_warning = nullptr;
    QLabel *m_stockHint = nullptr;
    QList<QPushButton *> m_stockButtons;
    DataGrid *m_stock = nullptr;
    DataGrid *m_sizes = nullptr;
    QAction *m_basicImport = nullptr;
};

// The main window's "库存查询管理" and "商品信息管理": maximised and non-modal, an open goods
// window closed first; it opens listing the first 50 goods.
TForm_kucun *OpenGoodsManagement(Session &session, QWidget *parent);

} // namespace fm::ui
