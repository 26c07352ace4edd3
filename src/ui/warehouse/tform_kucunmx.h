#pragma once

#include "core/masterdata/categories.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// "库存商品明细查询": the stock rows of the goods whose name, barcode, initials or code hold
// the name box's text, in one warehouse or all, or of the goods of a category chosen in the
// tree, with the totals of quantity and cost below. Rows without stock are drawn in red.
class TForm_kucunMX : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_kucunMX(Session &session, QWidget *parent = nullptr);

    QLineEdit *nameBox() const { return m_name; }
    QComboBox *warehouseBox() const { return m_warehouse; }
    DataGrid *grid() const { return m_grid; }
    QLabel *totalsLabel() const { return m_totals; }
    QTreeWidget *categoryTree() const { return m_tree; }

    // The export's sheet of the rows shown: 18 fixed columns under their display aliases,
    // codes and batches as text. False when the file could not be written completely.
    bool writeSpreadsheet(const QString &path) const;

public slots:
    void query();
    // The stock rows of the category's goods and of its descendants'; with every warehouse,
    // goods without stock rows are listed too, with empty stock columns.
    void categoryChosen(QTreeWidgetItem *item);
    // "导出Excel文件": needs the right to export goods and rows to export; the file written
    // is opened.
    void exportRows();

private:
    void showTotals();
    QString chosenWarehouse() const;

    Session &m_session;
    QList<CategoryEntry> m_categories;
    QTreeWidget *m_tree = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_warehouse = nullptr;
    DataGrid *m_grid = nullptr;
    QLabel *m_totals = nullptr;
};

// The main window's "库存明细查询": maximised and modal.
void OpenStockDetail(Session &session, QWidget *parent);

} // namespace fm::ui
