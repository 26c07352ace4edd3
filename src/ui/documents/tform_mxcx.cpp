/*
 * Builds the line-detail query window for one production document kind: a row of filter widgets, a
 * DataGrid whose column layout is stored per kind, and export and close buttons. Nothing is read
 * when the window opens. query gathers the filters into a ProductionLinesFilter and passes the
 * rows the core returns to the grid, and Enter in a filter runs the same query. The warehouse
 * names are read once, while the filters are built, so a warehouse added later appears only in a
 * new window.
 */
#include "tform_mxcx.h"

#include "core/common/prompter.h"
#include "core/documents/chooser.h"
#include "core/documents/messages.h"
#include "core/startup/session.h"
#include "dialogbutton.h"
#include "ui/common/datagrid.h"
#include "ui/common/formwidgets.h"
#include "ui/common/gridexport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = documents::messages;

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// The period shown on opening: the last week up to today.
constexpr int kDefaultDays = 7;

// The warehouse names in entry order. A failed read is told and leaves only "全部仓库".
QStringList WarehouseNames(Session &session)
{
    QStringList names;
    const std::optional<db::RowSet> rows =
        LoadChooserRows(TypedListSource(session, ListTable::CommonObjects, QStringLiteral("仓库")));
    // On a failed read the prompt is shown and the empty list is returned, so the combo box keeps
    // only the catch-all entry added before these names.
    if (!rows) {
        session.prompter->info(msg::kDataEmptyOrClosed, msg::kHint);
        return names;
    }
    // Each row gives its 名称 text in the order the rows came back; duplicates are not removed.
    for (int row = 0; row < rows->rows.size(); ++row)
        names.append(rows->value(row, QStringLiteral("名称")).toString());
    return names;
}

} // namespace

TForm_MXCX::TForm_MXCX(Session &session, const ProductionLinesKind &kind, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_kind(kind)
{
    setWindowTitle(kind.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    // The filters are built first because they create m_from, which takes the focus at the end of
    // the constructor; building them also reads the server date and the warehouse names.
    QLayout *filters = buildFilters();

    m_grid = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    // The stored layout is keyed by the kind's caption, so each document type keeps its own column
    // settings, with ProductionLinesColumns as the design.
    m_grid->loadLayout(kind.caption, ProductionLinesColumns(kind));
    m_grid->setNumberPattern(session.settings.quantityFormat);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    connect(AddDialogButton(bar, this, msg::kExportExcelFile, "export"), &QPushButton::clicked,
            this, &TForm_MXCX::exportRows);
    connect(AddDialogButton(bar, this, msg::kCloseWindow, "close"), &QPushButton::clicked, this,
            &TForm_MXCX::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bar);
    resize(1200, 640);
    m_from->setFocus();
}

QLayout *TForm_MXCX::buildFilters()
{
    // The server's date, not the local clock, sets the default period: for a server date D the
    // window opens from D minus 7 days to D.
    const QDate today = m_session.ServerNow().date();
    auto dateEdit = [this](const QString &name, const QDate &date) {
        auto *edit = new QDateEdit(date, this);
        edit->setObjectName(name);
        edit->setDisplayFormat(kDateFormat);
        edit->setCalendarPopup(true);
        return edit;
    };
    m_from = dateEdit(QStringLiteral("from"), today.addDays(-kDefaultDays));
    m_to = dateEdit(QStringLiteral("to"), today);
    m_goods = new QLineEdit(this);
    m_goods->setObjectName(QStringLiteral("goods"));
    m_person = new QLineEdit(this);
    m_person->setObjectName(QStringLiteral("person"));
    m_warehouse = new QComboBox(this);
    m_warehouse->setObjectName(QStringLiteral("warehouse"));
    // The catch-all entry comes first, so it is the selected one on opening; query passes the
    // combo text as it stands, this entry included.
    m_warehouse->addItem(kEveryWarehouse);
    m_warehouse->addItems(WarehouseNames(m_session));
    m_warehouse->setMinimumContentsLength(8);
    auto *run = new QPushButton(msg::kQuery, this);
    run->setObjectName(QStringLiteral("query"));
    // Not auto-default, so this button does not act as the dialog's default; keyPressEvent decides
    // what Enter does.
    run->setAutoDefault(false);
    connect(run, &QPushButton::clicked, this, &TForm_MXCX::query);

    auto *row = new QHBoxLayout;
    const auto add = [this, row](const QString &label, QWidget *field) {
        auto *caption = new QLabel(label, this);
        caption->setBuddy(field);
        row->addWidget(caption);
        row->addWidget(field);
    };
    add(msg::kPeriodFilter, m_from);
    add(msg::kPeriodTo, m_to);
    row->addSpacing(12);
    add(msg::kGoodsNameFilter, m_goods);
    // The person filter's caption comes from the kind's personLabel, so it changes with the
    // document type.
    add(msg::FilterLabel(m_kind.personLabel), m_person);
    add(msg::kWarehouseFilter, m_warehouse);
    row->addSpacing(12);
    row->addWidget(run);
    row->addStretch();
    return row;
}

// A failed read is told by the core and empties the grid.
void TForm_MXCX::query()
{
    ProductionLinesFilter filter;
    filter.from = m_from->date();
    filter.to = m_to->date();
    // Both texts are trimmed; an empty text is passed on unchanged and left to the core.
    filter.goodsText = m_goods->text().trimmed();
    filter.personText = m_person->text().trimmed();
    filter.warehouse = m_warehouse->currentText();
    // A failed query yields no value; value_or sets an empty RowSet, so the rows of an earlier
    // query are cleared.
    m_grid->setRowSet(QueryProductionLines(m_session, m_kind, filter).value_or(db::RowSet{}));
}

// The row numbers are left out of the sheet: they only count the rows as sorted on screen.
void TForm_MXCX::exportRows()
{
    ExportGrid(m_session, *m_grid, this);
}

void TForm_MXCX::keyPressEvent(QKeyEvent *event)
{
    // Enter is offered to EnterRunsQuery first, with the grid in its widget list and query as the
    // action; only a key it does not take goes on to QDialog.
    if (!EnterRunsQuery(this, event, {m_grid}, [this] { query(); }))
        QDialog::keyPressEvent(event);
}

void OpenProductionLines(Session &session, QWidget *parent, const QString &recordType)
{
    const ProductionLinesKind *kind = FindProductionLinesKind(recordType);
    // A record type without a query returns before any window is built.
    if (!kind)
        return;
    TForm_MXCX window(session, *kind, parent);
    // Maximised before exec, so it opens at full size; exec blocks until the window closes, and it
    // is destroyed on return.
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

} // namespace fm::ui
