#pragma once

#include <QDialog>
#include <QTimer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// "考勤登记": the logged-in operator clocks in or out with one button (closing the window on
// success), and a month of an operator's clock times is listed by day.
class TForm_kaoqing : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_kaoqing(Session &session, QWidget *parent = nullptr);

public slots:
    void clock();
    void query();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildClockPage();
    QWidget *buildQueryPage();
    void showTime();

    Session &m_session;
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_clockButton = nullptr;
    QLabel *m_time = nullptr;
    QTimer m_timer;
    QLineEdit *m_year = nullptr;
    QComboBox *m_month = nullptr;
    QComboBox *m_operator = nullptr;
    QTreeWidget *m_days = nullptr;
};

// Modal: returns when the operator has clocked or closed the window.
void OpenAttendance(Session &session, QWidget *parent);

} // namespace fm::ui
