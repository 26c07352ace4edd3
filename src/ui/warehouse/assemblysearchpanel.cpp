/*
 * Shows a drop-down frame that lists goods found by a search and lets the operator pick one. The
 * panel never searches by itself: Enter in its box and the query button both emit searchWanted
 * with the box text, and results come back through showRows. showRows turns flag values into
 * yes/no text before the DataGrid stores them. rows() returns the grid's stored set, so the row
 * index carried by chosen refers to it. The box and the list both route key presses through
 * eventFilter, so Esc in either one hides the panel and emits dismissed.
 */
#include "assemblysearchpanel.h"

#include "assemblymessages.h"
#include "core/startup/session.h"
#include "ui/common/datagrid.h"
#include "ui/documents/dialogbutton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace text = assemblytext;

// Makes one visible column per entry of text::kSearchColumns, in table order. The last value is
// true only for the kRowNumber field, just as the record list sets it only for its row-number
// column.
QList<GridColumn> SearchColumns()
{
    QList<GridColumn> columns;
    for (const text::SearchColumn &column : text::kSearchColumns)
        columns.append(
            {column.field, column.title, true, column.width, column.field == text::kRowNumber});
    return columns;
}

// Flags read as the operator says them.
db::RowSet ShownFlags(db::RowSet rows)
{
    for (QVariantList &row : rows.rows) {
        for (QVariant &value : row) {
            if (value.typeId() == QMetaType::Bool)
                value = value.toBool() ? text::kYes : text::kNo;
            else if (value.typeId() == QMetaType::QString && value.toString() == u"True")
                value = text::kYes;
            else if (value.typeId() == QMetaType::QString && value.toString() == u"False")
                value = text::kNo;
        }
    }
    return rows;
}

} // namespace

AssemblySearchPanel::AssemblySearchPanel(Session &session, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("searchPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(text::kSmartSearch, this));
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("searchBox"));
    m_box->setMinimumWidth(200);
    // The filter sends Esc pressed in the box to eventFilter, so the box never handles that key
    // itself.
    m_box->installEventFilter(this);
    bar->addWidget(m_box);
    connect(m_box, &QLineEdit::returnPressed, this, [this] { emit searchWanted(m_box->text()); });
    connect(AddDialogButton(bar, this, text::kQuery, "query"), &QPushButton::clicked, this,
            [this] { emit searchWanted(m_box->text()); });
    connect(AddDialogButton(bar, this, text::kTake, "take"), &QPushButton::clicked, this,
            &AssemblySearchPanel::choose);
    bar->addStretch();

    m_list = new DataGrid(SessionGridEnvironment(session), *session.prompter, this);
    m_list->setObjectName(QStringLiteral("searchList"));
    m_list->setColumns(SearchColumns());
    m_list->setNumberPattern(session.settings.quantityFormat);
    // The list is filtered as well, so Esc closes the panel whichever of the two widgets has
    // focus.
    m_list->installEventFilter(this);
    connect(m_list, &DataGrid::rowActivated, this, &AssemblySearchPanel::choose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(m_list, 1);
    // The panel starts hidden; it appears only when some other code shows it.
    hide();
}

// The width is the sum of the table's column widths plus 40, so columns of 35, 200 and 100 give a
// hint of 375. The height stays at 280 whatever the number of rows.
QSize AssemblySearchPanel::sizeHint() const
{
    int width = 0;
    for (const text::SearchColumn &column : text::kSearchColumns)
        width += column.width;
    // The frame, the margins and a vertical scroll bar; the height shows about eight rows.
    return {width + 40, 280};
}

void AssemblySearchPanel::showRows(const db::RowSet &rows)
{
    m_list->setRowSet(ShownFlags(rows));
}

const db::RowSet &AssemblySearchPanel::rows() const
{
    return m_list->rowSet();
}

void AssemblySearchPanel::choose()
{
    // A negative current record stands for no row and emits nothing.
    const int row = m_list->currentRecord();
    if (row >= 0)
        emit chosen(row);
}

bool AssemblySearchPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Any Esc key press on a watched object is consumed by returning true, so the box or list
    // never sees it. Every other event goes to QFrame's default filter.
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        hide();
        emit dismissed();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace fm::ui
