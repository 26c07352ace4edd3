/*
 * Lists the held documents of one type and lets the operator take one back by number or delete
 * one. The constructor builds the grid columns, the status filter and the button bar, then calls
 * reload; reload fetches the list into m_all and hands it to applyStatusFilter, which copies the
 * matching rows into the grid. Every filter click and every deletion goes back through this reload
 * and filter path. The chosen number is stored in m_chosen just before accept, so Choose gets an
 * empty text whenever the window closes any other way.
 */
#include "tform_db_qudang.h"

#include "core/common/prompter.h"
#include "core/documents/doctypes.h"
#include "core/documents/messages.h"
#include "core/documents/workingcopy.h"
#include "core/startup/session.h"
#include "core/till/keys.h"
#include "ui/common/datagrid.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = documents::messages;

namespace {

// Auto-default is off, so a focused button does not take Enter; Enter reaches keyPressEvent and
// runs choose.
QPushButton *AddButton(QHBoxLayout *bar, QWidget *parent, const QString &text, const QString &name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    bar->addWidget(button);
    return button;
}

} // namespace

TForm_DB_QuDang::TForm_DB_QuDang(Session &session, const QString &type, QWidget *parent,
                                 bool ownOnly)
    : QDialog(parent)
    , m_session(session)
    , m_type(type)
    , m_ownOnly(ownOnly)
{
    setWindowTitle(msg::kRetrieveCaption);
    const GridEnvironment environment = SessionGridEnvironment(session);
    m_grid = new DataGrid(environment, *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setNumberPattern(session.settings.quantityFormat);
    // The column order matters: columns[2] is the 对象 column that is narrowed below for the till's
    // held sales.
    QList<GridColumn> columns{{QStringLiteral("单号"), QStringLiteral("单号"), true, 150},
                              {QStringLiteral("制单日期"), QStringLiteral("制单日期"), true, 160},
                              {QStringLiteral("对象"), QStringLiteral("对象"), true, 160},
                              {QStringLiteral("业务员"), QStringLiteral("业务员"), true, 80},
                              {QStringLiteral("仓库"), QStringLiteral("仓库"), true, 80},
                              {QStringLiteral("制单人"), QStringLiteral("制单人"), true, 80}};
    const DocumentType *found = FindDocumentType(type);
    // An unknown type gives a null pointer, which counts as not sales: no status column and no
    // status filter.
    const bool sales = found && found->tracksDelivery;
    if (sales)
        columns.append({QStringLiteral("单据状态"), QStringLiteral("单据状态"), true, 80});
    // The till's held sales show what each one comes to.
    if (type == till::keys::kSaleType) {
        // Narrowing 对象 from 160 to 130 leaves room for the added amount column.
        columns[2].width = 130;
        columns.append({QStringLiteral("金额"), QStringLiteral("金额"), true, 80});
    }
    m_grid->setColumns(columns);
    connect(m_grid, &DataGrid::rowActivated, this, &TForm_DB_QuDang::choose);

    m_statusBox = new QGroupBox(msg::kStatusFilter, this);
    m_status = new QButtonGroup(this);
    auto *statusLayout = new QHBoxLayout(m_statusBox);
    // The button ids 0, 1 and 2 stand for all contents, undelivered and delivered;
    // applyStatusFilter relies on this order.
    int id = 0;
    for (const QString &caption : {msg::kAllContents, msg::kUndelivered, msg::kDelivered}) {
        auto *button = new QRadioButton(caption, m_statusBox);
        m_status->addButton(button, id++);
        statusLayout->addWidget(button);
    }
    // With id 0 checked from the start, the first reload shows every row.
    m_status->button(0)->setChecked(true);
    connect(m_status, &QButtonGroup::idClicked, this, &TForm_DB_QuDang::applyStatusFilter);
    // For other types the box stays hidden at id 0, so the filter never narrows their list.
    m_statusBox->setVisible(sales);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_statusBox);
    bar->addStretch();
    connect(AddButton(bar, this, msg::kChoose, QStringLiteral("choose")), &QPushButton::clicked,
            this, &TForm_DB_QuDang::choose);
    connect(AddButton(bar, this, msg::kDeleteF4, QStringLiteral("delete")), &QPushButton::clicked,
            this, &TForm_DB_QuDang::deleteCurrent);
    connect(AddButton(bar, this, msg::kCloseEsc, QStringLiteral("close")), &QPushButton::clicked,
            this, &TForm_DB_QuDang::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bar);
    resize(820, 460);
    // Runs last because applyStatusFilter reads m_status and writes to m_grid, which must both
    // exist by then.
    reload();
}

QString TForm_DB_QuDang::Choose(Session &session, const QString &type, QWidget *parent,
                                bool ownOnly)
{
    TForm_DB_QuDang window(session, type, parent, ownOnly);
    window.exec();
    return window.chosenNumber();
}

void TForm_DB_QuDang::reload()
{
    const std::optional<db::RowSet> rows = HeldDocumentList(m_session, m_type, m_ownOnly);
    // No row set means the query gave nothing; the operator is told, and the grid is filled with
    // an empty list.
    if (!rows)
        m_session.prompter->info(msg::kDataEmptyOrClosed, msg::kHint);
    m_all = rows.value_or(db::RowSet{});
    applyStatusFilter();
}

void TForm_DB_QuDang::applyStatusFilter()
{
    // The filter compares each row's 单据状态 text with the radio caption itself. For example, id 1
    // keeps only rows whose status reads exactly like kUndelivered.
    const int id = m_status->checkedId();
    // Copying m_all first keeps the row set's column information; only the rows are cleared and
    // refilled.
    db::RowSet shown = m_all;
    if (id > 0) {
        const QString status = id == 1 ? msg::kUndelivered : msg::kDelivered;
        shown.rows.clear();
        for (int row = 0; row < m_all.rows.size(); ++row)
            if (m_all.value(row, QStringLiteral("单据状态")).toString() == status)
                shown.rows.append(m_all.rows[row]);
    }
    m_grid->setRowSet(shown);
}

void TForm_DB_QuDang::choose()
{
    // A negative current record means the grid has no current row; nothing is chosen and the
    // window stays open.
    if (m_grid->currentRecord() < 0)
        return;
    m_chosen = m_grid->currentValue(QStringLiteral("单号")).toString();
    accept();
}

void TForm_DB_QuDang::deleteCurrent()
{
    if (m_grid->currentRecord() < 0)
        return;
    if (!m_session.prompter->ask(msg::kConfirmDeleteRecord, msg::kHint))
        return;
    // The number and the ID of the current row go to the deletion. A failure is reported, but the
    // list is reloaded in either case, so it shows what the database now holds.
    if (!DeleteHeldDocument(m_session, m_type,
                            m_grid->currentValue(QStringLiteral("单号")).toString(),
                            m_grid->currentValue(QStringLiteral("ID"))))
        m_session.prompter->info(msg::kDataEmptyOrClosed, msg::kHint);
    reload();
}

void TForm_DB_QuDang::keyPressEvent(QKeyEvent *event)
{
    // F4 and Enter are handled before QDialog sees them; every other key, Esc among them, goes on
    // to QDialog, and Esc rejects.
    if (event->key() == Qt::Key_F4) {
        deleteCurrent();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace fm::ui
