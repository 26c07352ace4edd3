/*
 * Edits the typed lookup lists behind each settings category. The left list offers the non-hidden
 * entries of SettingsCategories(), and choosing one by click or Enter checks its right, builds the
 * table columns and loads its rows. load() reads the rows into m_loaded and populate() fills the
 * table from them through the name filter, storing the text read in each cell and the row's ID and
 * name on its first cell. addRow and changeRows only make the cells editable; saveRows compares
 * the cells with the stored texts, sends new and changed rows to the core and reloads. Every row
 * command first needs a chosen category.
 */
#include "tform_jichuset.h"

#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/mainwindow/basicsettings.h"
#include "core/masterdata/messages.h"
#include "core/startup/session.h"
#include "ui/documents/dialogbutton.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = masterdata::messages;

// Columns read from the row set to fill the ID and original-name roles of each row's first cell.
const QString kName = QStringLiteral("名称");
const QString kId = QStringLiteral("ID");

// Per-cell data: what the cell held when read, and on the first cell the row's ID (null
// for a row added here) and the name it was read with.
constexpr int kOriginalRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kOriginalNameRole = Qt::UserRole + 2;

// Read-only rows sit on a light tint so the operator sees at a glance that typing does
// nothing until 增加 or 修改; editable cells are white.
const QColor kReadOnlyBase(240, 245, 250);
// Background of the category currently chosen in the left list.
const QColor kChosenCategory(255, 176, 142);

// Numbers as the shortest exact text, so saving a changed row writes back its untouched
// numbers unchanged.
QString CellText(const QVariant &value)
{
    // A null value gives empty text, so an untouched empty cell compares equal to what was read.
    if (value.isNull())
        return {};
    // Float and double values go through FormatNumber with an empty pattern.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return FormatNumber(value.toDouble(), QStringView());
    if (value.typeId() == QMetaType::QDateTime) {
        // A time of exactly 00:00:00 shows as the date only; any other time shows with hours,
        // minutes and seconds.
        const QDateTime time = value.toDateTime();
        return time.time() == QTime(0, 0) ? time.date().toString(QStringLiteral("yyyy-MM-dd"))
                                          : time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return value.toString();
}

// Every use of the columns (headers, fields, populate, addRow) goes through this, so table column
// indexes line up with field names.
QList<GridColumn> DataColumns(const SettingsCategory &category)
{
    QList<GridColumn> columns;
    for (const GridColumn &column : category.columns)
        if (!IsRowNumberColumn(column))
            columns.append(column);
    return columns;
}

} // namespace

TForm_jichuset::TForm_jichuset(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kBasicSettingsCaption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_categories = new QListWidget(this);
    m_categories->setObjectName(QStringLiteral("categories"));
    m_categories->setFixedWidth(160);
    const QList<SettingsCategory> &categories = SettingsCategories();
    // Hidden categories are skipped, so a list row need not equal the category index; the index
    // into the full list is stored on the item instead.
    for (int i = 0; i < categories.size(); ++i) {
        if (categories[i].hidden)
            continue;
        auto *item = new QListWidgetItem(categories[i].label, m_categories);
        item->setData(Qt::UserRole, i);
    }
    // The filter lets Enter on the list choose the current category.
    m_categories->installEventFilter(this);
    connect(m_categories, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { chooseCategory(item->data(Qt::UserRole).toInt()); });

    auto *bar = new QHBoxLayout;
    // Each command pairs a caption and object name with the slot its button runs.
    const struct
    {
        const QString &text;
        const char *name;
        void (TForm_jichuset::*slot)();
    } commands[] = {
        {msg::kAddCommand, "add", &TForm_jichuset::addRow},
        {msg::kChangeCommand, "change", &TForm_jichuset::changeRows},
        {msg::kSaveSettingsCommand, "save", &TForm_jichuset::saveRows},
        {msg::kDeleteCommand, "delete", &TForm_jichuset::deleteRow},
        {msg::kSearchCommand, "find", &TForm_jichuset::findRows},
        {msg::kRefreshCommand, "refresh", &TForm_jichuset::refresh},
    };
    for (const auto &command : commands)
        connect(AddDialogButton(bar, this, command.text, command.name), &QPushButton::clicked, this,
                command.slot);
    // Close goes through QWidget::close rather than a slot that checks for a category.
    connect(AddDialogButton(bar, this, msg::kCloseCommand, "close"), &QPushButton::clicked, this,
            &TForm_jichuset::close);
    bar->addStretch();

    m_note = new QLabel(msg::kChooseCategoryNote, this);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setAlignment(Qt::AlignCenter);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("rows"));
    // The table stays hidden behind the note until a category is chosen.
    m_table->hide();

    auto *right = new QVBoxLayout;
    right->addLayout(bar);
    right->addWidget(m_note, 1);
    right->addWidget(m_table, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_categories);
    layout->addLayout(right, 1);
    // The table starts read-only, with whole-row selection.
    setEditing(false);
    resize(900, 560);
    m_categories->setFocus();
}

void TForm_jichuset::chooseCategory(int index)
{
    const QList<SettingsCategory> &categories = SettingsCategories();
    // An index outside the list is ignored.
    if (index < 0 || index >= categories.size())
        return;
    const SettingsCategory &category = categories[index];
    // Without the right, the previously chosen category and its rows stay shown.
    if (!RequirePermission(m_session, category.permission))
        return;
    m_category = &category;
    // The filter belongs to one category and is cleared on every choice.
    m_filter.clear();
    // Only the item whose stored index matches is bold and tinted; all others are reset.
    for (int i = 0; i < m_categories->count(); ++i) {
        QListWidgetItem *item = m_categories->item(i);
        const bool chosen = item->data(Qt::UserRole).toInt() == index;
        QFont font = item->font();
        font.setBold(chosen);
        item->setFont(font);
        item->setBackground(chosen ? QBrush(kChosenCategory) : QBrush());
    }

    const QList<GridColumn> columns = DataColumns(category);
    // clear() removes items and headers, and the column count is then set afresh for the new
    // category.
    m_table->clear();
    m_table->setColumnCount(int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        m_table->setHorizontalHeaderItem(i, new QTableWidgetItem(columns[i].title));
        // A width of zero or less keeps the table's default width.
        if (columns[i].width > 0)
            m_table->setColumnWidth(i, columns[i].width);
        m_table->setColumnHidden(i, !columns[i].visible);
    }
    m_note->hide();
    m_table->show();
    load(0);
}

bool TForm_jichuset::categoryChosen()
{
    if (m_category)
        return true;
    m_session.prompter->info(msg::kChooseCategoryFirst, msg::kCancelled);
    return false;
}

// Field names in table column order; empty while no category is chosen.
QStringList TForm_jichuset::fields() const
{
    QStringList names;
    if (m_category)
        for (const GridColumn &column : DataColumns(*m_category))
            names.append(column.field);
    return names;
}

// A failed read shows an empty list, told here since the read itself stays silent.
void TForm_jichuset::load(int row)
{
    const std::optional<db::RowSet> rows = LoadSettingsList(m_session, *m_category);
    if (!rows)
        m_session.prompter->info(msg::kDataEmptyOrClosed, msg::kSystemHint);
    // A failed read leaves m_loaded empty, so the table shows no rows.
    m_loaded = rows.value_or(db::RowSet{});
    populate(row);
}

void TForm_jichuset::populate(int row)
{
    // The filter is applied to the rows already read, without reading them again.
    const db::RowSet shown =
        m_filter.isEmpty() ? m_loaded : FilterRows(m_loaded, m_filter, FindKind::Name);
    const QStringList names = fields();
    const QList<GridColumn> columns = DataColumns(*m_category);
    // Dropping to zero rows first discards the old items before the new count is set.
    m_table->setRowCount(0);
    m_table->setRowCount(int(shown.rows.size()));
    for (int r = 0; r < shown.rows.size(); ++r) {
        for (int c = 0; c < names.size(); ++c) {
            const QString text = CellText(shown.value(r, names[c]));
            auto *item = new QTableWidgetItem(text);
            // The original is kept as displayed text, so saveRows detects changes by comparing
            // texts.
            item->setData(kOriginalRole, text);
            if (columns[c].readOnly)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(r, c, item);
        }
        // With no columns there is no first cell to carry the ID and name.
        if (names.isEmpty())
            continue;
        QTableWidgetItem *first = m_table->item(r, 0);
        // The ID is stored as read; a row added in the table has no ID, which marks it as new.
        first->setData(kIdRole, shown.value(r, kId));
        first->setData(kOriginalNameRole, shown.value(r, kName).toString());
    }
    // Filling the table always leaves it read-only, dropping any edit mode.
    setEditing(false);
    const int count = m_table->rowCount();
    // A row outside the range selects the last row: with 5 rows, -1 and 7 both select row 4.
    if (count > 0)
        m_table->selectRow(row < 0 || row >= count ? count - 1 : row);
}

void TForm_jichuset::setEditing(bool editing)
{
    m_editing = editing;
    // While editing, any key, a double-click or a click on the selected cell opens an editor;
    // otherwise no cell can be edited.
    m_table->setEditTriggers(
        editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                      | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                : QAbstractItemView::NoEditTriggers);
    // Whole rows are selected while reading and single cells while editing.
    m_table->setSelectionBehavior(editing ? QAbstractItemView::SelectItems
                                          : QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves between cells only while they are edited; otherwise it leaves the list.
    m_table->setTabKeyNavigation(editing);
    QPalette palette = m_table->palette();
    palette.setColor(QPalette::Base, editing ? QColor(Qt::white) : kReadOnlyBase);
    m_table->setPalette(palette);
}

void TForm_jichuset::addRow()
{
    if (!categoryChosen())
        return;
    setEditing(true);
    // The new row is appended after the last one.
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    const QList<GridColumn> columns = DataColumns(*m_category);
    int firstCell = -1;
    for (int c = 0; c < columns.size(); ++c) {
        auto *item = new QTableWidgetItem;
        // The original text is empty, so the new row counts as non-empty only once something is
        // typed.
        item->setData(kOriginalRole, QString());
        if (columns[c].readOnly)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        else if (firstCell < 0 && columns[c].visible)
            firstCell = c;
        m_table->setItem(row, c, item);
    }
    m_table->setFocus();
    if (firstCell >= 0) {
        m_table->setCurrentCell(row, firstCell);
        m_table->editItem(m_table->item(row, firstCell));
    }
}

void TForm_jichuset::changeRows()
{
    if (!categoryChosen())
        return;
    setEditing(true);
    m_table->setFocus();
}

// Every row added here or with a cell differing from what was read goes to the core; a row
// added and left empty is dropped.
void TForm_jichuset::saveRows()
{
    if (!categoryChosen())
        return;
    // An open cell editor holds the text still being typed.
    if (QWidget *editor = m_table->focusWidget(); editor && editor != m_table)
        m_table->setFocus();
    const QStringList names = fields();
    QList<ListRow> rows;
    // With no fields the loop does not run and an empty list is sent.
    for (int r = 0; r < m_table->rowCount() && !names.isEmpty(); ++r) {
        ListRow row;
        // A row added here has no ID role set, so the QVariant read back is null.
        row.id = m_table->item(r, 0)->data(kIdRole);
        row.originalName = m_table->item(r, 0)->data(kOriginalNameRole).toString();
        bool changed = false;
        bool empty = true;
        for (int c = 0; c < names.size(); ++c) {
            const QTableWidgetItem *item = m_table->item(r, c);
            const QString text = item->text();
            // One cell whose text differs from its original marks the whole row as changed.
            changed = changed || text != item->data(kOriginalRole).toString();
            empty = empty && text.isEmpty();
            row.values.insert(names[c], text);
        }
        const bool added = row.id.isNull();
        // An added row with any text is sent and an added row left empty is dropped; a read row is
        // sent only if changed.
        if ((added && !empty) || (!added && changed))
            rows.append(row);
    }
    // The current row is remembered so the reload selects the same position.
    const int current = m_table->currentRow();
    // Only a successful save reloads; otherwise the table keeps the edits and stays editable.
    if (SaveSettingsRows(m_session, *m_category, rows) == SettingsSave::Saved)
        load(current);
}

void TForm_jichuset::deleteRow()
{
    if (!categoryChosen())
        return;
    const int row = m_table->currentRow();
    // Nothing happens with no current row or no columns.
    if (row < 0 || m_table->columnCount() == 0)
        return;
    const QVariant id = m_table->item(row, 0)->data(kIdRole);
    if (id.isNull()) {
        // Added here and never saved: there is nothing stored to delete.
        m_table->removeRow(row);
        return;
    }
    const QString name = m_table->item(row, 0)->data(kOriginalNameRole).toString();
    // The stored row is deleted by table, type, ID and the name it was read with, and the same
    // index is selected after the reload, clamped to the last row.
    if (DeleteListRow(m_session, m_category->table, m_category->type, id, name))
        load(row);
}

void TForm_jichuset::findRows()
{
    if (!categoryChosen())
        return;
    // A cancelled prompt returns no value and leaves the current filter in place.
    const std::optional<QString> text =
        m_session.prompter->input(msg::kSearchCommand, msg::kFindNamePrompt, QString());
    if (!text)
        return;
    // Empty text clears the filter, since populate treats an empty filter as none.
    m_filter = *text;
    // Rebuilding from the rows already read drops unsaved edits and selects the first row shown.
    populate(0);
}

void TForm_jichuset::refresh()
{
    if (!categoryChosen())
        return;
    // Reading again selects the last row.
    load(-1);
}

bool TForm_jichuset::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_categories && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_categories->currentItem()) {
            chooseCategory(m_categories->currentItem()->data(Qt::UserRole).toInt());
            // Returning true consumes the key, so Enter only chooses the category and goes no
            // further.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OpenBasicSettings(Session &session, QWidget *parent)
{
    // An open settings window is brought back instead of opening a second one.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *open = qobject_cast<TForm_jichuset *>(widget)) {
            open->showNormal();
            open->raise();
            open->activateWindow();
            return;
        }
    }
    auto *window = new TForm_jichuset(session, parent);
    // Closing the window frees it, so the next call builds a new one.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace fm::ui
