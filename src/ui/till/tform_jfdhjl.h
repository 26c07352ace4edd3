#pragma once

#include <QDialog>

class QDateEdit;
class QLineEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// "积分兑换纪录查询": the exchanges between two days (the last week at first) whose member
// contains the member text, newest last, sorted by a title click. Opened maximised; the
// exchange and customer windows caption it "礼品兑换纪录查询".
class TForm_JFDHJL : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_JFDHJL(Session &session, QWidget *parent = nullptr);

    void setMember(const QString &member);
    DataGrid *grid() const { return m_grid; }

public slots:
    void query();
    void chooseMember();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Session &m_session;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLineEdit *m_member = nullptr;
    DataGrid *m_grid = nullptr;
};

// The main window's item: one records window, non-modal; an open one is closed first.
void OpenExchangeRecords(Session &session, QWidget *parent);

} // namespace fm::ui
