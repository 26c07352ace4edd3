#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// "过期商品统计": the stock rows whose expiry (production date + shelf life) has passed, or,
// with "即将过期", falls within the next days; optionally of the goods whose name holds the
// name box's text.
class TForm_GQSP : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_GQSP(Session &session, QWidget *parent = nullptr);

    QRadioButton *expiredChoice() const { return m_expired; }
    QRadioButton *expiringChoice() const { return m_expiring; }
    QLineEdit *daysBox() const { return m_days; }
    QLabel *daysLabel() const { return m_daysLabel; }
    QLineEdit *nameBox() const { return m_name; }
    DataGrid *grid() const { return m_grid; }

public slots:
    void query();
    void exportRows();
    // "<<": the goods chooser; a chosen name replaces the name box's text.
    void chooseGoods();

private:
    void choiceChanged();
    int days() const;

    Session &m_session;
    QRadioButton *m_expired = nullptr;
    QRadioButton *m_expiring = nullptr;
    QLineEdit *m_days = nullptr;
    QLabel *m_daysLabel = nullptr;
    QLineEdit *m_name = nullptr;
    DataGrid *m_grid = nullptr;
    bool m_readExpiring = false; // what the rows shown were read for
    int m_readDays = 0;
};

// Opens the statistics maximised and not modal; an open one is closed first.
void OpenExpiredGoods(Session &session, QWidget *parent);

} // namespace fm::ui
