#pragma once

#include <QObject>

#include <functional>

class QComboBox;
class QDateTime;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace fm {
struct Session;
namespace till {
class TillSession;
struct TillWindowSettings;
} // namespace till
} // namespace fm

namespace fm::ui {

class LabelChooser;

// The labels of the till window: the customer bar (单号 … 帐户余额), the two totals and
// the status bar (操作仓库 … 时间), with the warehouse and salesman choosers that open over
// their labels when those are clicked. Every value label has an object name (number,
// customer, dueTotal, ...) so tests read what the operator sees.
class TillLabels : public QObject
{
public:
    TillLabels(const Session &session, const till::TillWindowSettings &settings, QWidget *window);

    QWidget *customerBar() const { return m_customerBar; }
    QWidget *totalsPanel() const { return m_totalsPanel; }
    QHBoxLayout *statusRow() const { return m_statusRow; }
    QComboBox *warehouseBox() const;
    QComboBox *salesmanBox() const;

    void show(const till::TillSession &till);
    void showTime(const QDateTime &now);
    // The shop's name after the settings window changed it.
    void showShop(const QString &name);

    // The name chosen in a chooser, when it closes.
    std::function<void(const QString &)> warehouseChosen;
    std::function<void(const QString &)> salesmanChosen;

private:
    QLabel *value(const char *name, QWidget *parent);
    void addPair(QHBoxLayout *row, const QString &caption, QWidget *value);
    void buildCustomerBar(bool onlyContact);
    void buildTotals();
    void buildStatus(const Session &session, const till::TillWindowSettings &settings);

    QWidget *m_window = nullptr;
    QWidget *m_customerBar = nullptr;
    QWidget *m_totalsPanel = nullptr;
    QHBoxLayout *m_statusRow = nullptr;
    QLabel *m_number = nullptr;
    QLabel *m_customer = nullptr;
    QLabel *m_contact = nullptr;
    QLabel *m_memberNumber = nullptr;
    QLabel *m_memberType = nullptr;
    QLabel *m_discount = nullptr;
    QLabel *m_points = nullptr;
    QLabel *m_balance = nullptr;
    QLabel *m_listTotal = nullptr;
    QLabel *m_dueTotal = nullptr;
    QLabel *m_preparer = nullptr;
    QLabel *m_terminal = nullptr;
    QLabel *m_clock = nullptr;
    QLabel *m_shop = nullptr;
    LabelChooser *m_warehouse = nullptr;
    LabelChooser *m_salesman = nullptr;
};

} // namespace fm::ui
