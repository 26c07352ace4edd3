#pragma once

#include <QDialog>

class QComboBox;

namespace fm {
struct Session;
}

namespace fm::ui {

// "默认售价设置": the price and the unit the sales document window offers first.
class TForm_mrjg : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_mrjg(Session &session, QWidget *parent = nullptr);

private:
    void store();

    Session &m_session;
    QComboBox *m_price = nullptr;
    QComboBox *m_unit = nullptr;
};

} // namespace fm::ui
