#pragma once

#include "core/db/rowset.h"
#include "core/masterdata/displayratios.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;
class DocumentEntryWindow;

// "商品信息查询": a read-only goods list for goods lookup, by search text or by the category
// text of the goods, with the non-zero stock rows of the current goods, and the ways on to
// sales entry, the sales query and the receivables of a customer. Prices are shown times the
// display ratios; the cost columns stay hidden until the operator who may see costs
// double-clicks the list's caption.
class TForm_spcxzd : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_spcxzd(Session &session, QWidget *parent = nullptr);
    ~TForm_spcxzd() override;

    QLineEdit *searchBox() const { return m_search; }
    QTreeWidget *typeTree() const { return m_tree; }
    DataGrid *goodsGrid() const { return m_goods; }
    DataGrid *stockGrid() const { return m_stock; }
    QLabel *goodsCaption() const { return m_goodsCaption; }
    QLabel *stockCaption() const { return m_stockCaption; }
    QLabel *warningPanel() const { return m_warning; }
    bool costsShown() const { return m_costsShown; }

public slots:
    void search();
    void typeChosen(QTreeWidgetItem *item);
    // "销售开单": the sales entry window with the current goods typed into its goods field.
    DocumentEntryWindow *openSalesEntry();
    void openSalesQuery();
    void openReceivables();
    void toggleCosts();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTreePanel();
    QWidget *buildListPanel();
    void fillTree();
    void runQuery(const std::function<std::optional<db::RowSet>()> &query);
    void applyZeroFilter();
    void applyCostColumns();
    void showStock();

    Session &m_session;
    std::unique_ptr<masterdata::DisplayRatios> m_ratios;
    bool m_canSeeCosts = false;
    bool m_costsShown = false;
    db::RowSet m_loaded;
    QLineEdit *m_search = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_goodsCaption = nullptr;
    QCheckBox *m_hideZero = nullptr;
    DataGrid *m_goods = nullptr;
    QLabel *m_stockCaption = nullptr;
    QLabel *m_warning = nullptr;
    DataGrid *m_stock = nullptr;
};

// The goods lookup of a run started with 只运行商品查询: the window, modal and maximised.
void ShowGoodsQuery(Session &session, QWidget *parent);

} // namespace fm::ui
