/*
 * One dialog serves as a chooser and as an editor of simple typed lists. Rows flow from m_source
 * through reload into m_loaded and from there through showRows into the grid; find and the member
 * card filter m_loaded, so each search starts again from all loaded rows, not from the last
 * result. As a chooser, choose stores a ChooserResult and accepts. After setListMode it does
 * nothing, and rows are added, changed and deleted through the edit panel above the grid and
 * reloaded afterwards. OpenTypedListEditor sets up such a window in the order title, columns, list
 * mode, source.
 */
#include "tform_find.h"

#include "core/common/prompter.h"
#include "core/documents/messages.h"
#include "core/plugins/pluginhost.h"
#include "core/startup/session.h"
#include "ui/common/datagrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = documents::messages;

const QString kName = QStringLiteral("名称");

// The bar must already have its layout, because the button is added to it.
QPushButton *AddButton(QWidget *bar, const QString &text, const QString &name)
{
    auto *button = new QPushButton(text, bar);
    button->setObjectName(name);
    button->setAutoDefault(false);
    bar->layout()->addWidget(button);
    return button;
}

// One typed list: the type that OpenTypedListEditor matches, the window caption, the table and the
// columns shown.
struct TypedListDesign
{
    QString type;
    QString caption;
    ListTable table;
    QList<GridColumn> columns;
};

// Only field, title and width are set; every other member keeps its default.
GridColumn Column(const QString &title, const QString &field, int width)
{
    GridColumn column;
    column.field = field;
    column.title = title;
    column.width = width;
    return column;
}

// Name, phone and address: what every counterparty-like list shows.
QList<GridColumn> StandardColumns()
{
    return {Column(kName, kName, 120), Column(QStringLiteral("电话"), QStringLiteral("电话"), 100),
            Column(QStringLiteral("地址"), QStringLiteral("地址"), 200)};
}

QList<TypedListDesign> TypedListDesigns()
{
    QList<GridColumn> supplier = StandardColumns();
    // Inserted at position 1, the columns read 名称, 联系人, 电话, 地址.
    supplier.insert(1, Column(QStringLiteral("联系人"), QStringLiteral("联系人"), 75));
    const QString code = QStringLiteral("编码(一般为2位数)");
    return {
        {QStringLiteral("供应商"), QStringLiteral("供应商管理"), ListTable::Objects, supplier},
        {QStringLiteral("部门"), QStringLiteral("部门管理"), ListTable::Objects, StandardColumns()},
        {QStringLiteral("部门经手人"), QStringLiteral("部门经手人管理"), ListTable::Objects,
         StandardColumns()},
        {QStringLiteral("颜色编码"),
         QStringLiteral("颜色编码设置"),
         ListTable::CommonObjects,
         {Column(QStringLiteral("颜色"), kName, 100), Column(code, QStringLiteral("内容"), 150)}},
        {QStringLiteral("尺码编码"),
         QStringLiteral("尺码编码设置"),
         ListTable::CommonObjects,
         {Column(QStringLiteral("尺码"), kName, 100), Column(code, QStringLiteral("内容"), 150)}},
    };
}

} // namespace

TForm_find::TForm_find(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    GridEnvironment environment;
    environment.settings = session.connections.settings.get();
    environment.userName = session.user.userName;
    m_grid = new DataGrid(environment, *session.prompter, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_typeLabel = new QLabel(this);
    m_typeLabel->setObjectName(QStringLiteral("listType"));
    m_typeLabel->hide();
    // The chooser bar shows by default; the list bar and the edit panel stay hidden until
    // setListMode and beginEdit show them.
    m_chooseBar = buildChooseBar();
    m_listBar = buildListBar();
    m_listBar->hide();
    m_editPanel = new QWidget(this);
    m_editPanel->setLayout(new QHBoxLayout);
    m_editPanel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_typeLabel);
    layout->addWidget(m_listBar);
    layout->addWidget(m_editPanel);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_chooseBar);
    connect(m_grid, &DataGrid::rowActivated, this, &TForm_find::choose);
    resize(600, 420);
}

QWidget *TForm_find::buildChooseBar()
{
    auto *bar = new QWidget(this);
    bar->setLayout(new QHBoxLayout);
    connect(AddButton(bar, msg::kFind, QStringLiteral("find")), &QPushButton::clicked, this,
            &TForm_find::find);
    connect(AddButton(bar, msg::kMemberCard, QStringLiteral("memberCard")), &QPushButton::clicked,
            this, &TForm_find::readMemberCard);
    connect(AddButton(bar, msg::kChoose, QStringLiteral("choose")), &QPushButton::clicked, this,
            &TForm_find::choose);
    connect(AddButton(bar, msg::kClose, QStringLiteral("close")), &QPushButton::clicked, this,
            &TForm_find::reject);
    return bar;
}

QWidget *TForm_find::buildListBar()
{
    auto *bar = new QWidget(this);
    bar->setLayout(new QHBoxLayout);
    connect(AddButton(bar, msg::kAdd, QStringLiteral("add")), &QPushButton::clicked, this,
            [this] { beginEdit(true); });
    connect(AddButton(bar, msg::kChange, QStringLiteral("change")), &QPushButton::clicked, this,
            [this] { beginEdit(false); });
    connect(AddButton(bar, msg::kSave, QStringLiteral("save")), &QPushButton::clicked, this,
            &TForm_find::saveEdit);
    connect(AddButton(bar, msg::kDelete, QStringLiteral("delete")), &QPushButton::clicked, this,
            &TForm_find::deleteCurrent);
    connect(AddButton(bar, msg::kSearch, QStringLiteral("search")), &QPushButton::clicked, this,
            &TForm_find::find);
    connect(AddButton(bar, msg::kRefresh, QStringLiteral("refresh")), &QPushButton::clicked, this,
            [this] { reload(-1); });
    connect(AddButton(bar, msg::kExit, QStringLiteral("exit")), &QPushButton::clicked, this,
            &TForm_find::reject);
    return bar;
}

void TForm_find::setColumns(const QList<GridColumn> &columns)
{
    m_grid->setColumns(columns);
}

void TForm_find::loadLayout(const QString &key, const QList<GridColumn> &design)
{
    m_grid->loadLayout(key, design);
}

void TForm_find::setSource(const ChooserSource &source)
{
    m_source = source;
    reload(0);
}

void TForm_find::setRows(const db::RowSet &rows)
{
    // The given rows replace any earlier source.
    m_source = ChooserSource{};
    m_loaded = rows;
    showRows(m_loaded);
}

void TForm_find::setListMode(ListTable table, const QString &type)
{
    m_listMode = true;
    m_table = table;
    m_type = type;
    m_typeLabel->setText(type);
    m_typeLabel->show();
    m_listBar->show();
}

void TForm_find::setChooseButtonsVisible(bool visible)
{
    // Only choose and close are hidden; find and the member card button stay.
    m_chooseBar->findChild<QPushButton *>(QStringLiteral("choose"))->setVisible(visible);
    m_chooseBar->findChild<QPushButton *>(QStringLiteral("close"))->setVisible(visible);
}

// `row` -1 goes to the last row, as "刷 新" does.
void TForm_find::reload(int row)
{
    // A failed load gives an empty grid.
    m_loaded = LoadChooserRows(m_source).value_or(db::RowSet{});
    showRows(m_loaded);
    // showRows has already made row 0 current; this moves it. For example, with 5 rows, -1 and 7
    // both give row 4, and 2 gives row 2.
    const int count = m_grid->recordCount();
    if (count > 0)
        m_grid->setCurrentRecord(row < 0 || row >= count ? count - 1 : row);
}

void TForm_find::showRows(const db::RowSet &rows)
{
    m_grid->setRowSet(rows);
    if (m_grid->recordCount() > 0)
        m_grid->setCurrentRecord(0);
}

void TForm_find::choose()
{
    // In list mode, activating a row or pressing Enter does not close the editor.
    if (m_listMode)
        return;
    const ChooserResult chosen =
        ChosenRow(m_grid->rowSet(), m_grid->currentRecord(), m_session.settings.quantityFormat);
    // Returns without closing only when nothing could be read and there is no current row.
    if (!chosen.name && !chosen.phone && !chosen.balance && m_grid->currentRecord() < 0)
        return;
    m_result = chosen;
    accept();
}

void TForm_find::reject()
{
    // The name is cleared so that a rejected window does not hand back one chosen earlier.
    m_result.name = QString();
    QDialog::reject();
}

void TForm_find::find()
{
    // The window title decides whether the search asks for a member or for a name, and which way
    // FilterRows matches.
    const bool member = IsMemberCaption(windowTitle());
    const std::optional<QString> text = m_session.prompter->input(
        msg::kQuery, member ? msg::kFindMember : msg::kFindName, QString());
    // Cancelling or entering nothing leaves the grid as it is.
    if (!text || text->isEmpty())
        return;
    showRows(FilterRows(m_loaded, *text, member ? FindKind::Member : FindKind::Name));
}

void TForm_find::readMemberCard()
{
    if (!IsMemberCaption(windowTitle()))
        return;
    const QString card = ReadMemberCard(m_session, this, true);
    if (!card.isEmpty())
        showRows(FilterRows(m_loaded, card, FindKind::MemberCard));
}

void TForm_find::showEvent(QShowEvent *event)
{
    // Checked on every show, because the title is set only after construction.
    m_chooseBar->findChild<QPushButton *>(QStringLiteral("memberCard"))
        ->setVisible(IsMemberCaption(windowTitle()));
    QDialog::showEvent(event);
}

void TForm_find::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F3:
        find();
        return;
    case Qt::Key_F5:
        readMemberCard();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // While the edit panel is open, Enter neither chooses nor passes on to QDialog.
        if (!m_editPanel->isVisible())
            choose();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

QStringList TForm_find::editableFields() const
{
    QStringList fields;
    for (const GridColumn &column : m_grid->columns())
        if (!IsRowNumberColumn(column)
            && column.field.compare(QStringLiteral("ID"), Qt::CaseInsensitive) != 0)
            fields << column.field;
    return fields;
}

// Editing happens in a row of fields above the grid, one per shown column; the grid itself
// stays read-only.
void TForm_find::beginEdit(bool newRow)
{
    const int row = m_grid->currentRecord();
    if (!newRow && row < 0)
        return;
    // Editors from an earlier edit are deleted before the new ones are built.
    qDeleteAll(m_editors);
    m_editors.clear();
    // A null ID marks a new row; after saving, saveEdit uses it to go to the last row instead of
    // staying in place.
    m_editId = newRow ? QVariant() : m_grid->value(row, QStringLiteral("ID"));
    // The name before editing is kept, and SaveListRow gets it next to the new values.
    m_editOriginalName = newRow ? QString() : m_grid->value(row, kName).toString();
    for (const QString &field : editableFields()) {
        auto *editor = new QLineEdit(m_editPanel);
        editor->setObjectName(QStringLiteral("edit_") + field);
        editor->setPlaceholderText(field);
        if (!newRow)
            editor->setText(m_grid->value(row, field).toString());
        m_editPanel->layout()->addWidget(editor);
        m_editors << editor;
    }
    m_editPanel->show();
    if (!m_editors.isEmpty())
        m_editors.first()->setFocus();
}

void TForm_find::saveEdit()
{
    if (!m_editPanel->isVisible())
        return;
    ListRow row{m_editId, m_editOriginalName, {}};
    const QStringList fields = editableFields();
    // The editors were built in the order of editableFields, so index i pairs each field with its
    // editor; this holds only while the grid's columns stay as they were when editing began.
    for (int i = 0; i < fields.size() && i < m_editors.size(); ++i)
        row.values.insert(fields[i], m_editors[i]->text());
    const int position = m_grid->currentRecord();
    // Only Saved closes the panel; on any other result the panel stays open with the editors as
    // they are.
    switch (SaveListRow(m_session, m_table, m_type, row)) {
    case ListSaveResult::Saved:
        m_editPanel->hide();
        reload(m_editId.isNull() ? -1 : position);
        break;
    case ListSaveResult::NameExists:
        for (int i = 0; i < fields.size() && i < m_editors.size(); ++i)
            if (fields[i] == kName)
                m_editors[i]->setText(row.values.value(kName).toString());
        break;
    case ListSaveResult::Failed:
        m_session.prompter->info(msg::kDatabaseError, msg::kHintInfo);
        break;
    }
}

void TForm_find::deleteCurrent()
{
    const int row = m_grid->currentRecord();
    if (row < 0)
        return;
    // Reloading at the same position shows the row that moved up; after deleting the last row,
    // reload moves to the new last row.
    if (DeleteListRow(m_session, m_table, m_type, m_grid->value(row, QStringLiteral("ID")),
                      m_grid->value(row, kName).toString()))
        reload(row);
}

void OpenTypedListEditor(Session &session, QWidget *parent, const QString &type)
{
    // A type with no design opens no window.
    for (const TypedListDesign &design : TypedListDesigns()) {
        if (design.type != type)
            continue;
        TForm_find window(session, parent);
        window.setWindowTitle(design.caption);
        window.setColumns(design.columns);
        window.setListMode(design.table, design.type);
        // The source comes last because setSource reloads at once, after the title, columns and
        // list mode are in place.
        window.setSource(TypedListSource(session, design.table, design.type));
        window.exec();
        return;
    }
}

} // namespace fm::ui
