#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include <tuple>

class QComboBox;
class QLabel;
class QTableWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// "批量录入": one whole-number quantity per colour (rows) and size (columns) of a goods, with
// the running totals "总数量:… 总金额:…". The caller sets the groups, the goods, its unit
// price and units, shows it modally and reads confirmed() and quantities().
class TForm_Pllr : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_Pllr(Session &session, QWidget *parent = nullptr);

    // Rows from the colour group's members, columns from the size group's, in entry order.
    void setGroups(const QString &colourGroup, const QString &sizeGroup);
    void setGoods(const QString &name, double unitPrice, const QStringList &units,
                  const QString &unit);

    bool confirmed() const { return m_confirmed; }
    QString unit() const;
    // Every cell holding a whole number other than 0: (colour, size, quantity).
    QList<std::tuple<QString, QString, int>> quantities() const;
    // The sum of the cells as whole numbers; other text counts as 0.
    int totalQuantity() const;

    QTableWidget *grid() const { return m_grid; }
    QLabel *totals() const { return m_totals; }

private:
    int cellQuantity(int row, int column) const;
    void showTotals();

    Session &m_session;
    bool m_confirmed = false;
    double m_unitPrice = 0;
    QLabel *m_colourGroup = nullptr;
    QLabel *m_sizeGroup = nullptr;
    QLabel *m_goods = nullptr;
    QLabel *m_price = nullptr;
    QComboBox *m_units = nullptr;
    QTableWidget *m_grid = nullptr;
    QLabel *m_totals = nullptr;
};

} // namespace fm::ui
