/*
 * Builds the editable table for one side of the disassembly window on an AssemblyLinesModel.
 * loadLayout sets its columns by merging the side's built-in design with stored settings. A
 * private delegate picks each cell's editor by field: an editable combo box filled from choices(),
 * a line edit limited to digits and points for number fields, or the name editor. The name editor
 * raises nameTyped on each edit and offers its keys first to the handler set by setNameKeyHandler.
 * Enter in the name editor lets the default commit run and then queues nameEntered, so listeners
 * see the written name; closeEditor raises nameLeft for that editor and moves on after a committed
 * quantity.
 */
#include "assemblygrid.h"

#include "assemblylines.h"
#include "assemblymessages.h"
#include "core/common/messages.h"
#include "core/common/textutil.h"
#include "core/documents/stock.h"
#include "core/layout/gridlayout.h"
#include "core/masterdata/stockrows.h"
#include "core/startup/session.h"
#include "core/till/members.h"
#include "ui/common/datagrid.h"
#include "ui/common/tform_ziduan.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

namespace fm::ui {

namespace {

namespace text = assemblytext;

// Field names as the model's layout knows them; kNameEditor marks the name cell's editor so the
// event filter and closeEditor can recognise it by object name.
const QString kName = QStringLiteral("名称");
const QString kQuantity = QStringLiteral("数量");
const QString kNameEditor = QStringLiteral("nameEditor");

// Builds the side's default columns in the order of kLineColumns, taking the caption for this side
// and passing width > 0 as the visibility argument.
QList<GridColumnDef> Design(AssemblyGrid::Side side)
{
    QList<GridColumnDef> design;
    for (const text::LineColumn &column : text::kLineColumns) {
        const QString &title =
            side == AssemblyGrid::Side::Outgoing ? column.outgoingTitle : column.incomingTitle;
        AddColumnDef(design, column.field, title, column.width > 0, QString::number(column.width));
    }
    return design;
}

// A date-time is listed as its DateText form while the item keeps the full value as data, so
// picking it stores the exact time; other values are listed as their string.
QString ChoiceText(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime ? DateText(value.toDateTime()) : value.toString();
}

// Accepts both the main Return key and the keypad Enter.
bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Choice cells drop down the row's values and still take a typed one; number cells take
// digits and the point; the name cell reports its keys to the grid.
class AssemblyCellDelegate : public QStyledItemDelegate
{
public:
    // The grid is the delegate's QObject parent and is also kept by reference, for its model, its
    // choices and its key handler.
    AssemblyCellDelegate(AssemblyGrid &grid)
        : QStyledItemDelegate(&grid)
        , m_grid(grid)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // The model maps the view column to a field through the loaded layout, so the editor
        // follows the field and not the position.
        const QString field = m_grid.lines()->field(index.column());
        if (AssemblyLinesModel::IsChoiceField(field)) {
            auto *box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("cellChoices"));
            // An editable box with NoInsert keeps typed text out of the list; setModelData still
            // stores that text because it reads currentText.
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            // Choices are fetched each time an editor opens, so they follow the row's current
            // goods.
            for (const QVariant &value : m_grid.choices(index.row(), field))
                box->addItem(ChoiceText(value), value);
            return box;
        }
        // Other fields use the default editor; only a QLineEdit is adjusted, and any other editor
        // comes back unchanged.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit)
            return editor;
        if (field == kName) {
            edit->setObjectName(kNameEditor);
            // textEdited fires only for the user's own edits, so nameTyped is not raised when the
            // editor is filled from the model.
            QObject::connect(edit, &QLineEdit::textEdited, &m_grid, &AssemblyGrid::nameTyped);
        } else if (AssemblyLinesModel::IsNumberField(field)) {
            edit->setObjectName(QStringLiteral("cellNumber"));
            // The pattern allows any run of digits and points; the model's write() still checks
            // that the text reads as a number.
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9.]*")), edit));
        }
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = qobject_cast<QComboBox *>(editor);
        if (!box) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        // findText gives -1 when the cell's text matches no item, which leaves no item selected;
        // setEditText then still shows the cell's text.
        box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
        box->setEditText(index.data(Qt::EditRole).toString());
    }

    // A chosen item gives its stored value (a date keeps its time), a typed text itself.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *box = qobject_cast<QComboBox *>(editor);
        if (!box) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        // The final text is matched against the item labels: a date listed by its day text gives
        // back the stored date-time, and a text that matches no item is stored as plain text for
        // write() to parse.
        const int item = box->findText(box->currentText());
        model->setData(index, item >= 0 ? box->itemData(item) : QVariant(box->currentText()),
                       Qt::EditRole);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Only key presses in the name editor are intercepted; everything else keeps the default
        // handling.
        if (event->type() != QEvent::KeyPress || object->objectName() != kNameEditor)
            return QStyledItemDelegate::eventFilter(object, event);
        auto *key = static_cast<QKeyEvent *>(event);
        if (IsEnter(key)) {
            // The editor's text is written by a queued call; the grid reports after it.
            const bool taken = QStyledItemDelegate::eventFilter(object, event);
            // The lambda captures the grid pointer, and the default filter's result is passed back
            // unchanged, so the editor still commits and closes as usual.
            QMetaObject::invokeMethod(
                &m_grid, [grid = &m_grid] { emit grid->nameEntered(); }, Qt::QueuedConnection);
            return taken;
        }
        // When no handler is set, handleNameKey returns false and the key reaches the default
        // filter; a true result swallows the key before the editor sees it.
        if (m_grid.handleNameKey(key->key()))
            return true;
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // Stays valid for the delegate's whole life, because the grid owns the delegate as its parent.
    AssemblyGrid &m_grid;
};

} // namespace

AssemblyGrid::AssemblyGrid(Session &session, Side side, QWidget *parent)
    : QTableView(parent)
    , m_session(session)
    , m_side(side)
    , m_lines(new AssemblyLinesModel(session.settings.quantityFormat, session.settings.moneyFormat,
                                     this))
{
    // The model is built with the session's quantity and money formats and is owned by the grid.
    setModel(m_lines);
    setItemDelegate(new AssemblyCellDelegate(*this));
    setSelectionBehavior(SelectItems);
    setSelectionMode(SingleSelection);
    // AnyKeyPressed lets typing start an edit on the current cell directly.
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    // With tab navigation off, Tab moves the focus out of the grid instead of to the next cell.
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    // Row height follows the font: its line height plus 8 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);

    // The field-settings command is an action on the widget, shown as the right-click menu through
    // ActionsContextMenu.
    auto *settings = new QAction(fm::messages::kFieldSettingsCaption, this);
    settings->setObjectName(QStringLiteral("fieldSettings"));
    connect(settings, &QAction::triggered, this, &AssemblyGrid::openFieldSettings);
    addAction(settings);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Columns are applied once here; openFieldSettings calls loadLayout again after a change.
    loadLayout();
}

int AssemblyGrid::columnOf(const QString &field) const
{
    return m_lines->columnOf(field);
}

QString AssemblyGrid::layoutKey() const
{
    // Each side has its own stored layout name, so the two grids keep separate column settings.
    return m_side == Side::Outgoing ? text::kOutgoingLayout : text::kIncomingLayout;
}

void AssemblyGrid::loadLayout()
{
    // Starts from the built-in design each time, so stored settings apply to a fresh list.
    QList<GridColumnDef> columns = Design(m_side);
    const GridEnvironment environment = SessionGridEnvironment(m_session);
    // Without a settings store the built-in design is used unchanged.
    if (environment.settings)
        LoadGridSettings(*environment.settings, layoutKey(), columns, environment.context);
    // The model takes the columns in the same order the loop below uses as view column indices.
    m_lines->setColumns(columns);
    // Hidden columns keep whatever width they had; only visible ones are sized from their
    // definition.
    for (int i = 0; i < columns.size(); ++i) {
        setColumnHidden(i, !columns[i].visible);
        if (columns[i].visible)
            setColumnWidth(i, ColumnDefWidth(columns[i]));
    }
}

void AssemblyGrid::openFieldSettings()
{
    const GridEnvironment environment = SessionGridEnvironment(m_session);
    // Without a settings store nothing could be saved, so the dialog is not opened.
    if (!environment.settings)
        return;
    TForm_ziduan window(environment, layoutKey(), *m_session.prompter, this);
    window.exec();
    // Any outcome other than Cancelled reloads the layout so the changes show at once.
    if (window.outcome() != TForm_ziduan::Outcome::Cancelled)
        loadLayout();
}

void AssemblyGrid::setReadOnly(bool on)
{
    m_lines->setReadOnly(on);
}

int AssemblyGrid::currentLine() const
{
    const QModelIndex current = currentIndex();
    // With no current cell this falls back to the last row, which the model keeps empty; if the
    // model holds no rows yet it gives -1.
    return current.isValid() ? current.row() : m_lines->rowCount() - 1;
}

void AssemblyGrid::focusCell(int row, const QString &field)
{
    int column = columnOf(field);
    // A field missing from the layout (-1) or hidden falls back to the name column; max(..., 0)
    // then uses column 0 if even the name is missing.
    if (column < 0 || isColumnHidden(column))
        column = columnOf(kName);
    setCurrentIndex(m_lines->index(row, std::max(column, 0)));
    setFocus();
}

QRect AssemblyGrid::nameCellRect(int row) const
{
    const QRect cell = visualRect(m_lines->index(row, std::max(columnOf(kName), 0)));
    // visualRect is in viewport coordinates; shifting by the viewport's position inside the grid
    // accounts for the header and frame, e.g. under a header 25 pixels high a cell at y 0 becomes
    // y 25.
    return cell.translated(viewport()->pos());
}

void AssemblyGrid::setNameKeyHandler(std::function<bool(int key)> handler)
{
    // Replaces any earlier handler; an empty function turns the hook off.
    m_nameKeys = std::move(handler);
}

bool AssemblyGrid::handleNameKey(int key) const
{
    // An empty handler counts as not taking the key.
    return m_nameKeys && m_nameKeys(key);
}

QVariantList AssemblyGrid::choices(int row, const QString &field) const
{
    // Warehouses do not depend on the row, so every line gets the same list.
    if (field == QStringLiteral("仓库")) {
        QVariantList warehouses;
        for (const QString &name :
             masterdata::StockWarehouses(m_session.connections.MainConnection()))
            warehouses.append(name);
        return warehouses;
    }
    // QList::value gives a default row for an index out of range, whose goods name is empty.
    const QString goods = m_lines->rows().value(row).line.goods;
    if (field == QStringLiteral("单位")) {
        QVariantList units;
        for (const QString &unit : till::GoodsUnitNames(m_session, goods))
            units.append(unit);
        return units;
    }
    // Every other choice field is passed to StockAttributeChoices with the row's goods name.
    return StockAttributeChoices(m_session.connections.MainConnection(), goods, field);
}

void AssemblyGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Entering the grid lands on a name, where goods are typed, rather than on a row number.
    const QModelIndex current = currentIndex();
    // Also applies when no cell is current, in which case currentLine picks the last row.
    if (!current.isValid() || m_lines->field(current.column()) == text::kRowNumber)
        setCurrentIndex(m_lines->index(currentLine(), std::max(columnOf(kName), 0)));
    // Emitted on every focus-in, after the cursor is placed.
    emit entered();
}

void AssemblyGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Read before the base call, which may move the current index.
    const QModelIndex edited = currentIndex();
    // Raised for every close of the name editor, whether the edit was committed or reverted.
    if (editor && editor->objectName() == kNameEditor)
        emit nameLeft();
    QTableView::closeEditor(editor, hint);
    // Only a committed quantity edit with a row below moves on: committing 数量 in row index 1 of 3
    // rows puts the cursor on 名称 of row index 2, while in row index 2, the last, the cursor stays.
    if (hint == QAbstractItemDelegate::SubmitModelCache
        && m_lines->field(edited.column()) == kQuantity && edited.row() + 1 < m_lines->rowCount())
        focusCell(edited.row() + 1, kName);
}

} // namespace fm::ui
