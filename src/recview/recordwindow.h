#pragma once

#include "columnlayout.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QTableView;

namespace fm::recview {

class RecordModel;

// One warehouse box of a record window and the log field it filters.
struct WarehouseFilter
{
    QString label;
    QString field;
    QString objectName;
};

// What tells the record windows apart.
struct RecordKind
{
    QString caption;
    QString layoutKey;
    QString operation; // the 操作类型 of the log rows listed
    QList<WarehouseFilter> warehouses;
    QList<GridColumn> design;
};

// A design column of the adjustment log; without a caption it is captioned by its field.
GridColumn LogColumn(const char *field, int width, const QString &caption = {});

// The design columns of the adjustment log around the columns that differ by window:
// "序号", 时间, 操作员, then `middle`, then unit, goods name and the stock-row attributes.
QList<GridColumn> LogColumns(const QList<GridColumn> &middle);

// What one call of the host hands to a window.
struct CallContext
{
    QString businessConnection; // the host's MainConnection
    QString settingsConnection; // the library's own connection to setinfo.sdb
    bool canSeeCost = false;    // the operator holds "显示成本价"
};

// A read-only query window over the adjustment log 商品调整记录: a period, a goods name and
// warehouse boxes filter the rows of one operation type into a grid whose column layout is
// stored under the window's key. Shown maximised and modally; everything it makes is its
// child, so destroying it frees it all.
class RecordWindow : public QDialog
{
public:
    RecordWindow(const RecordKind &kind, const CallContext &context, QWidget *parent);

    // "查询": the rows of the period [start, end + 1 day) matching the filters, by time.
    void query();

private:
    void buildFilters(QHBoxLayout *row);
    void buildGrid();
    QStringList warehouseNames();
    QString statement(QVariantMap *values) const;

    RecordKind m_kind;
    CallContext m_context;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QLineEdit *m_name = nullptr;
    QList<QComboBox *> m_warehouses; // in the order of m_kind.warehouses
    QTableView *m_grid = nullptr;
    RecordModel *m_model = nullptr;
};

} // namespace fm::recview
