/*
 * Builds the operator list dialog: a read-only table with one selectable row at a time, whose
 * columns come from kColumns, above a row of command buttons from buildButtons. Each command works
 * on the login in column 0 of the current row. Add and change run the operator editor modally and
 * read the list again only when it saved. Delete reloads only when the deletion succeeded, and the
 * area grant always reloads. The role editor is one modeless child window, reused across clicks
 * while it exists.
 */
#include "tquanxianshezhi1.h"

#include "core/access/operators.h"
#include "core/mainwindow/messages.h"
#include "tform_czygl.h"
#include "tform_pqsq.h"
#include "tform_qxfp.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = mainwindow::messages;

namespace {

// Column title, width in pixels and the field shown.
struct ListColumn
{
    // Titles are bound by reference, so each entry must name a string object that lives at least
    // as long as kColumns.
    const QString &title;
    int width;
    // A pointer to a member of OperatorRow; reload reads each cell through it, so column 1 shows a
    // row's fullName.
    QString OperatorRow::*field;
};
// The order here is the column order; the login must stay first because selectedLogin reads column
// 0.
const ListColumn kColumns[] = {{msg::kLoginColumn, 75, &OperatorRow::login},
                               {msg::kNameColumn, 75, &OperatorRow::fullName},
                               {msg::kRoleColumn, 100, &OperatorRow::role},
                               {msg::kWarehouseColumn, 70, &OperatorRow::warehouse},
                               {msg::kAreasColumn, 110, &OperatorRow::areas}};

} // namespace

Tquanxianshezhi1::Tquanxianshezhi1(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kOperatorListCaption);
    // The column count is taken from kColumns, so the header loop below and reload's inner loop
    // stay in step with the array.
    m_table = new QTableWidget(0, int(std::size(kColumns)));
    m_table->setObjectName("operators");
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Arrows move within the list; Tab leaves it for the buttons.
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    for (int i = 0; i < m_table->columnCount(); ++i) {
        m_table->setHorizontalHeaderItem(i, new QTableWidgetItem(kColumns[i].title));
        m_table->setColumnWidth(i, kColumns[i].width);
    }
    m_table->horizontalHeader()->setStretchLastSection(true);
    connect(m_table, &QTableWidget::activated, this, &Tquanxianshezhi1::changeOperator);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buildButtons());
    resize(620, 420);
    // The list is read as the dialog is built; if this first read fails, the table stays empty.
    reload();
}

QWidget *Tquanxianshezhi1::buildButtons()
{
    // Each entry pairs a caption with the member function its button calls; the buttons appear in
    // this order, left to right.
    const struct
    {
        const QString &text;
        void (Tquanxianshezhi1::*action)();
    } commands[] = {{msg::kAddOperator, &Tquanxianshezhi1::addOperator},
                    {msg::kChangeOperator, &Tquanxianshezhi1::changeOperator},
                    {msg::kDeleteOperator, &Tquanxianshezhi1::deleteOperator},
                    {msg::kRoleEditorCaption, &Tquanxianshezhi1::openRoleEditor},
                    {msg::kAreaGrantCommand, &Tquanxianshezhi1::grantAreas}};
    auto *panel = new QWidget;
    auto *row = new QHBoxLayout(panel);
    for (const auto &command : commands) {
        auto *button = new QPushButton(command.text);
        // Enter on the list changes the operator; no button takes it as the default.
        button->setAutoDefault(false);
        // The slots take no arguments, so the checked flag that clicked carries is dropped.
        connect(button, &QPushButton::clicked, this, command.action);
        row->addWidget(button);
    }
    return panel;
}

void Tquanxianshezhi1::reload()
{
    const auto rows = ListOperators(m_session.connections.MainConnection());
    // A failed read returns before the table is touched, so the rows shown before stay.
    if (!rows)
        return;
    // Setting the count first makes every cell exist for setItem, and a shorter list drops the
    // surplus rows from the end.
    m_table->setRowCount(int(rows->size()));
    for (int r = 0; r < rows->size(); ++r) {
        for (int c = 0; c < m_table->columnCount(); ++c)
            m_table->setItem(r, c, new QTableWidgetItem((*rows)[r].*kColumns[c].field));
    }
}

QString Tquanxianshezhi1::selectedLogin() const
{
    // With no current row, currentRow is -1 and item returns null, so the result is an empty
    // login.
    const QTableWidgetItem *item = m_table->item(m_table->currentRow(), 0);
    return item ? item->text() : QString();
}

void Tquanxianshezhi1::addOperator()
{
    // Add mode starts the editor from an empty OperatorRow.
    TForm_czygl editor(m_session, OperatorEditMode::Add, {}, this);
    editor.exec();
    if (editor.isSaved())
        reload();
}

void Tquanxianshezhi1::changeOperator()
{
    const auto row = FindOperator(m_session.connections.MainConnection(), selectedLogin());
    // When FindOperator finds no row for the login, including the empty login of an unselected
    // list, no editor opens.
    if (!row)
        return;
    TForm_czygl editor(m_session, OperatorEditMode::Change, *row, this);
    editor.exec();
    if (editor.isSaved())
        reload();
}

void Tquanxianshezhi1::deleteOperator()
{
    // Any result other than Deleted leaves the list as shown.
    if (DeleteOperator(m_session, selectedLogin()) == OperatorDeleteResult::Deleted)
        reload();
}

void Tquanxianshezhi1::openRoleEditor()
{
    // The QPointer becomes null once the editor is destroyed, so a new one is made then; otherwise
    // the existing window is shown and brought to the front.
    if (!m_roleEditor)
        m_roleEditor = new TForm_QXfp(m_session, this);
    m_roleEditor->show();
    m_roleEditor->raise();
    m_roleEditor->activateWindow();
}

void Tquanxianshezhi1::grantAreas()
{
    const QString login = selectedLogin();
    // Without a selected row there is no operator to grant areas to.
    if (login.isEmpty())
        return;
    TForm_pqsq dialog(m_session, login, this);
    dialog.exec();
    // The list is read again whatever the dialog did, because the areas column may have changed.
    reload();
}

} // namespace fm::ui
