#pragma once

#include "core/masterdata/stockrows.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

// "库存商品属性修改": the warehouse (a choice of all warehouses) and the six attributes of a
// stock row. "确定" checks the two dates (empty or a date) and closes confirmed; the opener
// writes the values.
class TForm_editKC : public QDialog
{
    Q_OBJECT

public:
    TForm_editKC(Session &session, const QStringList &warehouses,
                 const masterdata::StockRowAttributes &row, QWidget *parent = nullptr);

    bool confirmed() const { return m_confirmed; }
    // The values as confirmed; dates null when left empty.
    masterdata::StockRowAttributes attributes() const;

public slots:
    void confirm();

private:
    Session &m_session;
    bool m_confirmed = false;
    QComboBox *m_warehouse = nullptr;
    QLineEdit *m_specification = nullptr;
    QLineEdit *m_batch = nullptr;
    QLineEdit *m_size = nullptr;
    QLineEdit *m_colour = nullptr;
    QLineEdit *m_production = nullptr;
    QLineEdit *m_expiry = nullptr;
};

} // namespace fm::ui
