/*
 * Builds the adjustment-log query window. The constructor lays out a row of filter fields above a
 * read-only grid, and the query button runs query, which has statement turn the current filters
 * into a parameterised select and hands the rows RunSql returns to the RecordModel. The grid's
 * columns come from ApplyColumnLayout over the kind's design columns under the window's layout
 * key. Each warehouse combo box is paired by position with the WarehouseFilter it was made from.
 * The warehouse names are read once, while the filters are built, so later changes to 常用对象 show
 * only in a new window.
 */
#include "recordwindow.h"

#include "gridexport.h"
#include "messages.h"
#include "recordmodel.h"
#include "statementrunner.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace fm::recview {

namespace {

// Display format of both period boxes.
const QString kDateFormat = QString::fromUtf8("yyyy-MM-dd");
// The 对象类型 of the warehouse rows in 常用对象.
const QString kWarehouseType = QString::fromUtf8("仓库");
// The default period: the last week up to today, by the workstation's clock.
constexpr int kDefaultDays = 7;
// Pixels: room for a goods name in the name box.
constexpr int kNameBoxWidth = 150;

// Gives a date box its object name, the shared display format and a calendar popup.
QDateEdit *DateBox(const QString &name, const QDate &date, QWidget *parent)
{
    auto *box = new QDateEdit(date, parent);
    box->setObjectName(name);
    box->setDisplayFormat(kDateFormat);
    box->setCalendarPopup(true);
    return box;
}

// The label becomes the field's buddy, so a mnemonic in its text moves focus to the field; it
// takes the field's parent, which must already be set.
void AddLabelled(QHBoxLayout *row, const QString &text, QWidget *field)
{
    auto *label = new QLabel(text, field->parentWidget());
    label->setBuddy(field);
    row->addWidget(label);
    row->addWidget(field);
}

} // namespace

// Example: LogColumn("规格", 100) gives field and caption 规格, 100 pixels wide; a caption passed in
// changes only the shown title, and the field the model looks up stays.
GridColumn LogColumn(const char *field, int width, const QString &caption)
{
    const QString name = QString::fromUtf8(field);
    return {name, caption.isEmpty() ? name : caption, width};
}

// The first column has an empty field name, so it names no result field.
QList<GridColumn> LogColumns(const QList<GridColumn> &middle)
{
    return QList<GridColumn>{{QString(), messages::kRowNumber, 40},
                             LogColumn("时间", 120),
                             LogColumn("操作员", 80)}
           + middle
           + QList<GridColumn>{
               LogColumn("单位", 40),     LogColumn("名称", 150, messages::kGoodsCaption),
               LogColumn("规格", 100),    LogColumn("批号", 70),
               LogColumn("尺码", 70),     LogColumn("颜色", 80),
               LogColumn("生产日期", 70), LogColumn("有效日期", 80)};
}

// buildFilters must run before the setFocus call, since it creates m_from; every widget is
// parented to this dialog, so the layouts only arrange them.
RecordWindow::RecordWindow(const RecordKind &kind, const CallContext &context, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_context(context)
{
    setWindowTitle(kind.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    // The hints add minimise and maximise buttons that a dialog lacks by default.
    setWindowState(Qt::WindowMaximized);

    auto *filters = new QHBoxLayout;
    buildFilters(filters);
    buildGrid();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid);
    m_from->setFocus();
}

// Built in the order the Tab key visits them.
void RecordWindow::buildFilters(QHBoxLayout *row)
{
    // Example: on day D the period starts as D-7 to D; query later widens the end to the start of
    // D+1.
    const QDate today = QDate::currentDate();
    m_from = DateBox(QString::fromUtf8("from"), today.addDays(-kDefaultDays), this);
    AddLabelled(row, messages::kPeriodLabel, m_from);
    m_to = DateBox(QString::fromUtf8("to"), today, this);
    AddLabelled(row, messages::kPeriodTo, m_to);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QString::fromUtf8("name"));
    m_name->setMinimumWidth(kNameBoxWidth);
    AddLabelled(row, messages::kNameLabel, m_name);

    // The leading kAllWarehouses entry means no filter, and statement skips it; if the lookup
    // fails the list holds only that entry.
    const QStringList warehouses = QStringList{messages::kAllWarehouses} + warehouseNames();
    // One box per WarehouseFilter, appended in the same order, because statement pairs box i with
    // m_kind.warehouses[i].
    for (const WarehouseFilter &filter : std::as_const(m_kind.warehouses)) {
        // Editable: a name typed by hand filters as it stands.
        auto *box = new QComboBox(this);
        box->setObjectName(filter.objectName);
        box->setEditable(true);
        // NoInsert keeps a typed name out of the list; currentText still returns it, so statement
        // filters by it.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(warehouses);
        AddLabelled(row, filter.label, box);
        m_warehouses.append(box);
    }

    auto *button = new QPushButton(messages::kQuery, this);
    button->setObjectName(QString::fromUtf8("query"));
    // As the dialog's default button, Enter in a filter field runs the query.
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &RecordWindow::query);
    row->addWidget(button);
    row->addStretch();
}

void RecordWindow::buildGrid()
{
    const LayoutSource source{m_context.settingsConnection, m_context.businessConnection,
                              m_context.canSeeCost, this};
    // The design after the layout stored under layoutKey is applied; its order, widths and shown
    // flags drive both the model and the view.
    const QList<GridColumn> columns = ApplyColumnLayout(source, m_kind.layoutKey, m_kind.design);
    m_model = new RecordModel(columns, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QString::fromUtf8("grid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the next field rather than walking its cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Widths and hidden flags go by column index, which matches the model because both were built
    // from the same list.
    for (int column = 0; column < columns.size(); ++column) {
        m_grid->setColumnWidth(column, columns[column].width);
        m_grid->setColumnHidden(column, !columns[column].shown);
    }
    // The action belongs to the grid and shows in its context menu through ActionsContextMenu; it
    // exports what the model currently holds under the window caption.
    auto *exportAction = new QAction(messages::kExportCommand, m_grid);
    connect(exportAction, &QAction::triggered, this,
            [this] { ExportGrid(*m_model, m_kind.caption, this); });
    m_grid->addAction(exportAction);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QStringList RecordWindow::warehouseNames()
{
    // With false the named connection is only looked up, not opened, so it must already be open.
    QSqlQuery query(QSqlDatabase::database(m_context.businessConnection, false));
    QStringList names;
    // On failure the list stays empty.
    if (RunSql(query, QString::fromUtf8("select 名称 from 常用对象 where 对象类型 = :t"),
               {{QString::fromUtf8("t"), kWarehouseType}}, this)) {
        while (query.next())
            names.append(query.value(0).toString());
    }
    return names;
}

// Fills `values` with one entry per placeholder the SQL uses. Example: period A to B, name 米, only
// the second box set to X gives :from = start of A, :to = start of B+1, :name = %米%, :w1 = X and
// :op.
QString RecordWindow::statement(QVariantMap *values) const
{
    QString sql =
        QString::fromUtf8("select * from 商品调整记录 where (时间 >= :from) and (时间 < :to)");
    values->insert(QString::fromUtf8("from"), m_from->date().startOfDay());
    // Half-open end: the start of the day after m_to, so rows timed at any moment of the end day
    // are included.
    values->insert(QString::fromUtf8("to"), m_to->date().addDays(1).startOfDay());
    if (!m_name->text().isEmpty()) {
        sql += QString::fromUtf8(" and (名称 like :name)");
        // Wrapped in % on both sides, so the name matches anywhere in 名称.
        values->insert(QString::fromUtf8("name"), u'%' + m_name->text() + u'%');
    }
    for (int box = 0; box < m_warehouses.size(); ++box) {
        const QString text = m_warehouses[box]->currentText();
        if (text.isEmpty() || text == messages::kAllWarehouses)
            continue;
        // Keyed by box index (w0, w1, ...), so two boxes never share a placeholder; the field name
        // comes from the kind and is spliced into the SQL, only the text is bound.
        const QString key = QString::fromUtf8("w%1").arg(box);
        sql += QString::fromUtf8(" and (%1 = :%2)").arg(m_kind.warehouses[box].field, key);
        values->insert(key, text);
    }
    values->insert(QString::fromUtf8("op"), m_kind.operation);
    return sql + QString::fromUtf8(" and (操作类型 = :op) order by 时间");
}

void RecordWindow::query()
{
    QVariantMap values;
    const QString sql = statement(&values);
    // A fresh query on the business connection for each run; RunSql makes it forward-only, so
    // ReadRows reads it in one pass.
    QSqlQuery query(QSqlDatabase::database(m_context.businessConnection, false));
    // A failing statement leaves the grid empty; only a lost server is told (by the runner).
    m_model->setRows(RunSql(query, sql, values, this) ? ReadRows(query) : ResultRows());
}

} // namespace fm::recview
