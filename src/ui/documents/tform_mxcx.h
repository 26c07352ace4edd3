#pragma once

#include "core/documents/productionlines.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

class DataGrid;

// The line-detail query of one production document type ("领料明细查询", ...): every line of
// the type's documents in a period, narrowed by goods, person and warehouse, with the export.
// Enter in a filter runs the query.
class TForm_MXCX : public QDialog
{
    Q_OBJECT

public:
    TForm_MXCX(Session &session, const ProductionLinesKind &kind, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }

public slots:
    void query();
    void exportRows();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLayout *buildFilters();

    Session &m_session;
    ProductionLinesKind m_kind;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLineEdit *m_goods = nullptr;
    QLineEdit *m_person = nullptr;
    QComboBox *m_warehouse = nullptr;
    DataGrid *m_grid = nullptr;
};

// The main window's production detail items: the query of `recordType` maximised and modal;
// nothing for a type that has no such query.
void OpenProductionLines(Session &session, QWidget *parent, const QString &recordType);

} // namespace fm::ui
