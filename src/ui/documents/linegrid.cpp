/*
 * Shows the lines of a DocumentSession as an editable table. LineTableModel reads and writes every
 * cell through the session by column name and keeps no copy of the line data. LineCellDelegate
 * picks a date editor, a drop-down of the session's cell choices, or the plain text editor.
 * LineGrid owns both, redraws through the model whenever the session signals a change, and takes
 * its columns either from AllColumns or from a stored grid layout merged over a design. In the
 * sales entry flavor, a changed name is looked up after the edit through lookUpGoods, which can
 * fill the line or open the goods chooser.
 */
#include "linegrid.h"

#include "core/common/messages.h"
#include "core/documents/documentsession.h"
#include "core/documents/messages.h"
#include "core/layout/gridlayout.h"
#include "core/startup/session.h"
#include "tform_spinfo.h"
#include "ui/common/datagrid.h"
#include "ui/common/tform_ziduan.h"

#include <QAction>

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace fm::ui {

namespace msg = documents::messages;

// Rows are the session's lines and columns are the session column names held in m_columns, so a
// column's position here is only a view order; the session is asked by name for each cell.
class LineTableModel : public QAbstractTableModel
{
public:
    LineTableModel(DocumentSession &session, QObject *parent)
        : QAbstractTableModel(parent)
        , m_session(session)
    {}

    // Both lists are swapped inside a reset so views drop their cached columns. Titles pair with
    // names by position; a missing or empty title falls back to the caption in headerData.
    void setColumns(QStringList columns, QStringList titles)
    {
        beginResetModel();
        m_columns = std::move(columns);
        m_titles = std::move(titles);
        endResetModel();
    }
    const QStringList &columns() const { return m_columns; }

    // A change of the session made through setData is already on screen; anything else
    // (lines added or deleted, a document retrieved) redraws the whole grid.
    void reload()
    {
        // m_writing is true only while setData is writing into the session. A changed signal
        // raised by that write would otherwise reset the model in the middle of the edit; setData
        // redraws the row itself instead.
        if (m_writing)
            return;
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The model is flat: a valid parent has no children.
        return parent.isValid() ? 0 : int(m_session.lines().size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the display and edit roles carry text; every other role gets an invalid value and
        // thus Qt's defaults.
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        // QStringList::value yields an empty name for a column past the end, and that empty name
        // goes to the session unchanged.
        return m_session.lineText(index.row(), m_columns.value(index.column()));
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        // The flag must be cleared after the write whether or not the session accepted it, or
        // every later reload would be skipped.
        m_writing = true;
        const bool written =
            m_session.setLineText(index.row(), m_columns.value(index.column()), value.toString());
        m_writing = false;
        // Amounts and discount rates follow the cell, so the whole row is redrawn.
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        // A false result means the session refused the text. The row has already been redrawn from
        // the session, so the cell shows the old text again.
        return written;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        // Editability is decided per column by the session, never per row.
        if (!m_session.isReadOnlyColumn(m_columns.value(index.column())))
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Rows are numbered from 1, although LineGrid hides this header.
        if (orientation == Qt::Vertical)
            return section + 1;
        // A stored title wins. Otherwise the caption depends on the column and on whether the
        // document type is a production type.
        if (const QString title = m_titles.value(section); !title.isEmpty())
            return title;
        const bool production = m_session.type().production;
        return msg::LineColumnCaption(m_columns.value(section), production);
    }

private:
    DocumentSession &m_session;
    QStringList m_columns;
    QStringList m_titles;
    // Set only for the duration of a setData write; see reload.
    bool m_writing = false;
};

namespace {

// Cells with choices get an editable drop-down (the operator may still type a value that
// is not listed); the others the usual text editor.
class LineCellDelegate : public QStyledItemDelegate
{
public:
    LineCellDelegate(DocumentSession &session, LineTableModel &model, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_session(session)
        , m_model(model)
    {}

    // The two date columns always get a date editor. Any other column asks the session for choices
    // for this row and column, and an empty list keeps Qt's default editor.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        const QString column = m_model.columns().value(index.column());
        if (column == QStringLiteral("生产日期") || column == QStringLiteral("有效日期")) {
            auto *date = new QDateEdit(parent);
            date->setObjectName(QStringLiteral("cellDate"));
            date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            date->setCalendarPopup(true);
            return date;
        }
        const QStringList choices = m_session.cellChoices(index.row(), column);
        if (choices.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cellChoices"));
        // The box is editable and setModelData takes currentText, so a typed value outside the
        // list is still written.
        box->setEditable(true);
        box->addItems(choices);
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *date = qobject_cast<QDateEdit *>(editor)) {
            const QDate day = QDate::fromString(index.data(Qt::EditRole).toString(),
                                                QStringLiteral("yyyy-MM-dd"));
            // Text that does not parse as yyyy-MM-dd, such as an empty cell, starts the editor at
            // the server's current date, not at QDateEdit's default.
            date->setDate(day.isValid() ? day : m_session.session().ServerNow().date());
        } else if (auto *box = qobject_cast<QComboBox *>(editor))
            box->setCurrentText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // The name is read before the write so the lookup below runs only when the write actually
        // changed it.
        const QString nameBefore = m_session.lineText(index.row(), QStringLiteral("名称"));
        if (auto *date = qobject_cast<QDateEdit *>(editor))
            model->setData(index, date->date().toString(QStringLiteral("yyyy-MM-dd")),
                           Qt::EditRole);
        else if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, box->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
        // In the sales entry window a name typed into a line is looked up like the goods
        // field, once the editor is gone.
        if (m_model.columns().value(index.column()) == QStringLiteral("名称")
            && m_session.flavor() == DocumentSession::Flavor::SalesEntry) {
            // The delegate's parent is the LineGrid, set in the LineGrid constructor; the
            // static_cast depends on that.
            auto *grid = static_cast<LineGrid *>(parent());
            const int row = index.row();
            const QString text = m_session.lineText(row, QStringLiteral("名称"));
            // An unchanged name, which includes a write the session refused, triggers no lookup.
            if (text == nameBefore)
                return;
            // Queued so that lookUpGoods, which may open a modal chooser, runs after the delegate
            // has returned and the editor is closed. Row and text are captured by value.
            QMetaObject::invokeMethod(
                grid, [grid, row, text] { grid->lookUpGoods(row, text); }, Qt::QueuedConnection);
        }
    }

private:
    DocumentSession &m_session;
    LineTableModel &m_model;
};

} // namespace

// Cells are selected one at a time, and typing any key starts an edit. Every session change
// reaches reload, and the grid starts with every line column until loadLayout replaces them.
LineGrid::LineGrid(DocumentSession &session, QWidget *parent)
    : QTableView(parent)
    , m_session(session)
    , m_model(new LineTableModel(session, this))
{
    setModel(m_model);
    setItemDelegate(new LineCellDelegate(session, *m_model, this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
    // Fixed row height of 24 pixels.
    verticalHeader()->setDefaultSectionSize(24);
    connect(&session, &DocumentSession::changed, this, &LineGrid::reload);
    setLineColumns(AllColumns());
}

// Widths by name: 序号 36, 名称 170, 编码 100, 单位 40, any name containing 日期 80, and 60 for the rest.
// Every column is shown, in the session's own order.
QList<LineGridColumn> LineGrid::AllColumns()
{
    QList<LineGridColumn> columns;
    for (const QString &name : DocumentSession::LineColumns()) {
        int width = 60;
        if (name == QStringLiteral("序号"))
            width = 36;
        else if (name == QStringLiteral("名称"))
            width = 170;
        else if (name == QStringLiteral("编码"))
            width = 100;
        else if (name == QStringLiteral("单位"))
            width = 40;
        else if (name.contains(QStringLiteral("日期")))
            width = 80;
        columns.append({name, width, true});
    }
    return columns;
}

void LineGrid::setLineColumns(const QList<LineGridColumn> &columns)
{
    QStringList names;
    QStringList titles;
    for (const LineGridColumn &column : columns) {
        names << column.name;
        titles << column.title;
    }
    // The model is reset before widths and visibility are set, because view column i must already
    // be columns[i] when its width is applied.
    m_model->setColumns(names, titles);
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns[i].width);
        setColumnHidden(i, !columns[i].shown);
    }
}

// Key and design are kept so openFieldSettings can reload the same layout later. Without a
// settings store, the design is shown unchanged.
void LineGrid::loadLayout(const QString &key, const QList<LineGridColumn> &design)
{
    m_layoutKey = key;
    m_design = design;
    const GridEnvironment environment = SessionGridEnvironment(m_session.session());
    if (!environment.settings) {
        setLineColumns(design);
        return;
    }
    const bool production = m_session.type().production;
    // Each design column becomes a definition with its default caption and its width as text;
    // LoadGridSettings then rewrites order, titles, widths and visibility from what is stored
    // under the key.
    QList<GridColumnDef> definitions;
    for (const LineGridColumn &column : design)
        AddColumnDef(definitions, column.name, msg::LineColumnCaption(column.name, production),
                     column.shown, QString::number(column.width));
    LoadGridSettings(*environment.settings, key, definitions, environment.context);
    // Only the line columns can be shown; a stored field of another grid is passed over.
    QList<LineGridColumn> columns;
    // The resulting order follows the definitions as loaded, not the design.
    for (const GridColumnDef &definition : definitions)
        if (DocumentSession::LineColumns().contains(definition.field))
            columns.append({definition.field, ColumnDefWidth(definition), definition.visible,
                            definition.title});
    setLineColumns(columns);
    // Guarded so that a repeated loadLayout, for example after openFieldSettings, adds the field
    // settings action only once.
    if (actions().isEmpty()) {
        auto *settings = new QAction(fm::messages::kFieldSettingsCaption, this);
        settings->setObjectName(QStringLiteral("fieldSettings"));
        connect(settings, &QAction::triggered, this, &LineGrid::openFieldSettings);
        addAction(settings);
        setContextMenuPolicy(Qt::ActionsContextMenu);
    }
}

void LineGrid::openFieldSettings()
{
    const GridEnvironment environment = SessionGridEnvironment(m_session.session());
    // Nothing opens without a settings store or before loadLayout has set a key.
    if (!environment.settings || m_layoutKey.isEmpty())
        return;
    TForm_ziduan window(environment, m_layoutKey, *m_session.session().prompter, this);
    window.exec();
    // Any outcome other than Cancelled reloads the stored layout over the original design.
    if (window.outcome() != TForm_ziduan::Outcome::Cancelled)
        loadLayout(m_layoutKey, m_design);
}

void LineGrid::lookUpGoods(int row, const QString &text)
{
    // The row check covers a queued call that arrives after lines were deleted. Blank text is
    // ignored.
    if (text.trimmed().isEmpty() || row >= m_session.lines().size())
        return;
    const db::RowSet rows = m_session.searchGoods(text);
    // Exactly one match fills the line from row 0 of the result without asking.
    if (rows.rows.size() == 1) {
        m_session.fillLineFromGoods(row, rows, 0);
        return;
    }
    if (rows.rows.isEmpty())
        return; // a goods typed freely; posting creates it
    // The chooser gets the search as a callback so the operator can search again inside it. The
    // line is filled from the chooser's current rows, which may come from such a later search.
    TForm_SPinfo chooser(
        m_session.session(), rows,
        [this](const QString &again) { return m_session.searchGoods(again); }, window());
    if (chooser.exec() == QDialog::Accepted && chooser.chosenRow() >= 0)
        m_session.fillLineFromGoods(row, chooser.rows(), chooser.chosenRow());
}

int LineGrid::currentLine() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int LineGrid::columnOf(const QString &name) const
{
    // indexOf gives -1 for a name the grid does not have.
    return int(m_model->columns().indexOf(name));
}

// Keeps the current cell where it was, as far as the new lines allow.
void LineGrid::reload()
{
    // Taken before the reset, because the reset clears the current index.
    const QModelIndex current = currentIndex();
    m_model->reload();
    const int rows = m_model->rowCount();
    if (rows == 0 || !current.isValid())
        return;
    // Clamped to the last line. For example, current row 5 and three lines left gives row 2, in
    // the same column.
    setCurrentIndex(m_model->index(std::min(current.row(), rows - 1), current.column()));
}

} // namespace fm::ui
