#pragma once

#include "core/db/rowset.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace fm {
class DocumentSession;
}

namespace fm::ui {

class DataGrid;

// The goods entry row of the entry windows: goods field, quantity, unit, price and list
// price. A search that finds one goods takes it at once; several goods are offered either
// in a list under the row (the document window: the search also runs 500 ms after the last
// key stroke) or in the goods chooser (the sales entry window: Enter only). A search after
// Enter that finds nothing offers to create the goods. Enter in the quantity moves to the
// price, Enter in the price adds the line.
class GoodsEntryRow : public QWidget
{
    Q_OBJECT

public:
    enum class Style { InlineList, Chooser };

    GoodsEntryRow(DocumentSession &session, Style style, const QString &priceCaption,
                  QWidget *parent = nullptr);

    QLineEdit *goodsField() const { return m_goods; }
    QLineEdit *quantityField() const { return m_quantity; }
    QComboBox *unitBox() const { return m_unit; }
    QComboBox *priceBox() const { return m_price; }
    DataGrid *searchList() const { return m_list; }
    QCheckBox *quickEntryBox() const { return m_quickEntry; }

    void focusGoods();
    // Empties the row after a line went in or the document changed.
    void clearEntry();

public slots:
    // Searches the goods field's text; `entered` when the operator pressed Enter.
    void search(bool entered);

signals:
    // "共有 n条商品信息匹配！" in the chooser style.
    void statusText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFields(const QString &priceCaption);
    void offerRows(const db::RowSet &rows, bool entered);
    void chooseFromList();
    void take(const db::RowSet &rows, int row);
    void showCurrent();
    void offerNewGoods(const QString &text);
    void openUnitList();
    void unitChosen(int index);
    void addLine();
    bool listKey(QKeyEvent *event);
    bool quantityKey(QKeyEvent *event);

    DocumentSession &m_session;
    Style m_style;
    QTimer m_timer;
    QLineEdit *m_goods = nullptr;
    QLabel *m_goodsName = nullptr;
    QLineEdit *m_quantity = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_price = nullptr;
    QLabel *m_listPrice = nullptr;
    QCheckBox *m_quickEntry = nullptr;
    DataGrid *m_list = nullptr;
};

} // namespace fm::ui
