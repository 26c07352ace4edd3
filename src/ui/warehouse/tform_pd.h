#pragma once

#include "core/warehouse/stockrowchanges.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// What the opener of the stock-row dialog fills in.
struct StockRowSetup
{
    warehouse::StockRowMode mode = warehouse::StockRowMode::AddStock;
    QString goods;
    int goodsId = 0;
    QStringList warehouses;
    QString warehouse; // preset; empty selects the last warehouse of the list
    QStringList units;
    QString unit;
    QString specification;
    QString batch;
    QString size;
    QString colour;
    QString productionDate; // "yyyy-MM-dd" or empty
    QString expiryDate;
    double rowQuantity = 0; // the row's quantity, unrounded; 0 when adding stock
    // The attribute grid of a count: the attribute columns the opener shows, with values.
    QList<QPair<QString, QString>> attributeGrid;
};

// The stock-row dialog "物品盘点" in its four modes: a count of one stock row, added stock for
// a goods, the initial stock of a new goods and a move of a row to another warehouse. In a
// count and a move the row's warehouse, unit and attributes are fixed, so only the quantity
// (and a move's target) can be typed. Confirming writes the change in one transaction
// (ConfirmStockRow); committed() tells the opener to read its lists again.
class TForm_PD : public QDialog
{
    Q_OBJECT

public:
    TForm_PD(Session &session, const StockRowSetup &setup, QWidget *parent = nullptr);

    bool committed() const { return m_committed; }
    QComboBox *warehouseBox() const { return m_warehouse; }
    QComboBox *targetBox() const { return m_target; }
    QLineEdit *quantityBox() const { return m_quantity; }

public slots:
    void confirm();

private:
    QWidget *buildAttributes(bool fixed);
    QString alias(const QString &field) const;
    void focusField(warehouse::StockRowField field);

    Session &m_session;
    StockRowSetup m_setup;
    bool m_committed = false;
    QComboBox *m_warehouse = nullptr;
    QComboBox *m_target = nullptr;
    QComboBox *m_unit = nullptr;
    QLineEdit *m_quantity = nullptr;
    QLabel *m_quantityLabel = nullptr;
    QLineEdit *m_specification = nullptr;
    QLineEdit *m_batch = nullptr;
    QLineEdit *m_size = nullptr;
    QLineEdit *m_colour = nullptr;
    QLineEdit *m_production = nullptr;
    QLineEdit *m_expiry = nullptr;
};

// Shows the dialog modally; true when a change was committed.
bool RunStockRowDialog(Session &session, QWidget *parent, const StockRowSetup &setup);

} // namespace fm::ui
