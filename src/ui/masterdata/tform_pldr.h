#pragma once

#include "core/db/rowset.h"

#include <QDialog>

class QComboBox;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// "批量导入": lists the customers of a member type (all with the empty entry) for the SMS
// window, which takes their numbers after 确定.
class TForm_pldr : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_pldr(Session &session, QWidget *parent = nullptr);

    // The rows listed when the dialog was confirmed, in the order shown.
    const db::RowSet &rows() const;
    DataGrid *grid() const { return m_grid; }

public slots:
    void search();

private:
    Session &m_session;
    QComboBox *m_type = nullptr;
    DataGrid *m_grid = nullptr;
};

} // namespace fm::ui
