/*
 * Shows the points exchange lines in a table view. Its columns come from a default design merged
 * with the layout stored under the exchange grid key. Cells are edited through a delegate that
 * offers the goods' stock-row values, or a digit-only box. The view owns its ExchangeLinesModel
 * and fills its columns through loadLayout, which the constructor and the field settings window
 * both call; every reload also clears the lines. Keys and clicks on the name column never edit:
 * they emit giftWanted, and the caller answers with addGift, which fills the model's trailing
 * empty row.
 */
#include "exchangegrid.h"

#include "core/common/messages.h"
#include "core/documents/stock.h"
#include "core/layout/gridlayout.h"
#include "core/startup/session.h"
#include "exchangelines.h"
#include "memberwindowtexts.h"
#include "ui/common/datagrid.h"
#include "ui/common/tform_ziduan.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include <algorithm>

namespace fm::ui {

namespace {

namespace text = membertext;

// These spellings match the model's own field constants, because the grid finds its cursor columns
// and its validated cells by comparing field names.
const QString kName = QStringLiteral("名称");
const QString kQuantity = QStringLiteral("兑换数量");
const QString kShelfLife = QStringLiteral("保质期");
const QString kProductionDate = QStringLiteral("生产日期");

// The layout before the operator changes it; a width of -1 hides the column.
QList<GridColumnDef> Design()
{
    // Field, title and width for each column, in the default order handed to AddColumnDef before
    // any stored layout is merged in.
    const struct
    {
        const QString field;
        const QString title;
        int width;
    } columns[] = {
        {text::kRowNumber, text::kRowNumber, 35},
        {kName, text::kGiftName, 200},
        {QStringLiteral("规格"), QStringLiteral("规格"), 80},
        {QStringLiteral("积分"), text::kPointsNeeded, 80},
        {text::kOpenQuantity, text::kOpenQuantity, 80},
        {kQuantity, kQuantity, 80},
        {QStringLiteral("单位"), QStringLiteral("单位"), 50},
        {QStringLiteral("件数"), text::kDescription, -1},
        {QStringLiteral("批号"), QStringLiteral("批号"), -1},
        {QStringLiteral("尺码"), QStringLiteral("尺码"), -1},
        {QStringLiteral("颜色"), QStringLiteral("颜色"), -1},
        {kProductionDate, kProductionDate, -1},
        {kShelfLife, text::kShelfLife, -1},
        {QStringLiteral("生产单位"), QStringLiteral("生产单位"), -1},
        {QStringLiteral("仓库"), text::kOutWarehouse, 90},
    };
    QList<GridColumnDef> design;
    // A column starts visible only with a positive width; the width is passed as text even when
    // hidden, so -1 becomes "-1".
    for (const auto &column : columns)
        AddColumnDef(design, column.field, column.title, column.width > 0,
                     QString::number(column.width));
    return design;
}

// The distinct values of `field` among the goods' stock rows, dates as days.
QStringList StockChoices(Session &session, const QString &goods, const QString &field)
{
    QStringList values;
    // Dates are cut to the day in the yyyy-MM-dd form that the model parses for the production
    // date, so a chosen item matches the cell text and passes the model's write.
    for (const QVariant &value :
         StockAttributeChoices(session.connections.MainConnection(), goods, field))
        values.append(value.typeId() == QMetaType::QDateTime
                          ? value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"))
                          : value.toString());
    return values;
}

// Stock attributes in a drop-down of the goods' values; quantities and shelf lives in a box
// that takes digits only (whole units: a fraction of a gift cannot be exchanged).
class ExchangeCellDelegate : public QStyledItemDelegate
{
public:
    // The delegate is parented to the grid that owns the model, so the model reference lasts as
    // long as the delegate.
    ExchangeCellDelegate(Session &session, ExchangeLinesModel &lines, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_session(session)
        , m_lines(lines)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // The field is looked up from the currently loaded layout, so a column's editor follows
        // the field rather than a fixed column index.
        const QString field = m_lines.field(index.column());
        if (ExchangeLinesModel::IsChoiceField(field)) {
            auto *box = new QComboBox(parent);
            box->setObjectName(QStringLiteral("cellChoices"));
            const QString goods = m_lines.rows().value(index.row()).line.name;
            // The stock rows are queried on the main connection each time an editor opens, so the
            // list reflects the stock as it is now.
            box->addItems(StockChoices(m_session, goods, field));
            return box;
        }
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setObjectName(QStringLiteral("cellText"));
            // The pattern also accepts empty text; whether an empty value is taken is left to the
            // model's write.
            if (field == kQuantity || field == kShelfLife)
                edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), edit));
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
        // The line's own value stays offered even when no stock row holds it.
        const QString current = index.data(Qt::EditRole).toString();
        if (box->findText(current) < 0)
            box->insertItem(0, current);
        // Searched again after the insert, because inserting at position 0 shifts every index.
        box->setCurrentIndex(box->findText(current));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // The chosen text goes through the model's setData like typed text, so the same checks in
        // write apply to both.
        if (auto *box = qobject_cast<QComboBox *>(editor))
            model->setData(index, box->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    Session &m_session;
    ExchangeLinesModel &m_lines;
};

} // namespace

ExchangeGrid::ExchangeGrid(Session &session, QWidget *parent)
    : QTableView(parent)
    , m_session(session)
    , m_lines(new ExchangeLinesModel(session.settings.quantityFormat, this))
{
    setModel(m_lines);
    setItemDelegate(new ExchangeCellDelegate(session, *m_lines, this));
    setSelectionBehavior(SelectItems);
    setSelectionMode(SingleSelection);
    // AnyKeyPressed starts editing on typing, but keyPressEvent intercepts the name column first,
    // where typing asks for a gift instead.
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    // Tab leaves the grid for the buttons below it.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(24);
    // A click on a name cell emits giftWanted through nameClicked.
    connect(this, &QAbstractItemView::clicked, this, &ExchangeGrid::nameClicked);

    auto *settings = new QAction(fm::messages::kFieldSettingsCaption, this);
    settings->setObjectName(QStringLiteral("fieldSettings"));
    connect(settings, &QAction::triggered, this, &ExchangeGrid::openFieldSettings);
    addAction(settings);
    // With ActionsContextMenu, right-clicking shows the actions added to the view, here only the
    // field settings.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Runs last, so the model and the delegate are in place before the columns and the first empty
    // row appear.
    loadLayout();
}

int ExchangeGrid::columnOf(const QString &field) const
{
    return m_lines->columnOf(field);
}

void ExchangeGrid::loadLayout()
{
    QList<GridColumnDef> columns = Design();
    const GridEnvironment environment = SessionGridEnvironment(m_session);
    // Without a settings store, the default design is used unchanged.
    if (environment.settings)
        LoadGridSettings(*environment.settings, text::kExchangeGridKey, columns,
                         environment.context);
    m_lines->setColumns(columns);
    // Hidden columns are not resized; only visible ones get the width computed by ColumnDefWidth.
    for (int i = 0; i < columns.size(); ++i) {
        setColumnHidden(i, !columns[i].visible);
        if (columns[i].visible)
            setColumnWidth(i, ColumnDefWidth(columns[i]));
    }
    // Reloading drops every line, so a changed layout starts an empty exchange.
    clear();
}

void ExchangeGrid::openFieldSettings()
{
    const GridEnvironment environment = SessionGridEnvironment(m_session);
    // With no settings store nothing could be saved, so the window is not opened.
    if (!environment.settings)
        return;
    TForm_ziduan window(environment, text::kExchangeGridKey, *m_session.prompter, this);
    window.exec();
    // Any outcome other than Cancelled reloads the layout, which also empties the grid.
    if (window.outcome() != TForm_ziduan::Outcome::Cancelled)
        loadLayout();
}

void ExchangeGrid::addGift(const till::Gift &gift, const QString &specification,
                           const QString &warehouse)
{
    const int row = m_lines->addGift(gift, specification, warehouse);
    // std::max turns a missing quantity column (-1) into column 0, so the cursor still lands in
    // the new row.
    const int column = std::max(columnOf(kQuantity), 0);
    setCurrentIndex(m_lines->index(row, column));
    // Focus returns to the grid so the next key edits the quantity.
    setFocus();
}

void ExchangeGrid::clear()
{
    m_lines->clear();
    // The cursor falls back to column 0 when the layout has no name column.
    setCurrentIndex(m_lines->index(0, std::max(columnOf(kName), 0)));
}

bool ExchangeGrid::isNameCell(const QModelIndex &index) const
{
    // The field name is compared rather than the column index, because a stored layout can move or
    // hide the name column.
    return index.isValid() && m_lines->field(index.column()) == kName;
}

void ExchangeGrid::nameClicked(const QModelIndex &index)
{
    if (isNameCell(index))
        emit giftWanted();
}

void ExchangeGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // While editing, or outside the name column, keys go to the table as usual, so typing there
    // opens the editor.
    if (state() == EditingState || !isNameCell(current)) {
        QTableView::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        const int row = current.row();
        m_lines->removeLine(row);
        // The cursor keeps its row number, clamped to the new last row: deleting row 2 of 3 rows
        // leaves 2 rows and moves the cursor to row 1.
        setCurrentIndex(m_lines->index(std::min(row, m_lines->rowCount() - 1), current.column()));
        return;
    }
    const QString typed = event->text();
    // Only text starting with a letter, digit or blank counts, so arrows, Escape and shortcuts
    // still navigate; Enter counts although it carries no text.
    const bool asksForGift =
        key == Qt::Key_Return || key == Qt::Key_Enter
        || (!typed.isEmpty() && (typed.front().isLetterOrNumber() || typed.front() == u' '));
    if (asksForGift) {
        emit giftWanted();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace fm::ui
