/*
 * Edits and posts a document made of an outgoing and an incoming list of goods lines. Each list
 * sits in its own AssemblyGrid, under a warehouse chooser and a totals label. Typing in a name
 * cell restarts a half-second timer whose timeout searches the goods and opens AssemblySearchPanel
 * over the grids. Enter, Down and Esc in the cell, and the panel's signals, move between cell and
 * list, and a chosen row fills the current line of m_active, the grid last entered or typed in.
 * The same window shows posted documents in View mode, with read-only grids and the entry-only
 * widgets hidden; after a posting or a saved template it starts a fresh numbered document.
 */
#include "tform_sp_cz.h"

#include "assemblygrid.h"
#include "assemblylines.h"
#include "assemblymessages.h"
#include "assemblysearchpanel.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/masterdata/stockrows.h"
#include "core/startup/session.h"
#include "tform_dymb.h"
#include "ui/common/datagrid.h"
#include "ui/common/formwidgets.h"
#include "ui/documents/dialogbutton.h"
#include "ui/statistics/statswidgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace text = assemblytext;

constexpr int kTypingPauseMs = 500; // after the last key in a name cell, before the search

// Column keys for focusCell: the name cell where goods are typed, and the quantity cell the cursor
// moves to once goods are taken.
const QString kName = QStringLiteral("名称");
const QString kQuantity = QStringLiteral("数量");

// A field with its label, in one piece that can be hidden as a whole.
QWidget *Labelled(const QString &caption, QWidget *field, QWidget *parent)
{
    // The field is reparented into the piece, so hiding the piece hides label and field together;
    // the label is the field's buddy.
    auto *piece = new QWidget(parent);
    auto *row = new QHBoxLayout(piece);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(caption, piece);
    label->setBuddy(field);
    field->setParent(piece);
    row->addWidget(label);
    row->addWidget(field);
    return piece;
}

} // namespace

TForm_sp_CZ::TForm_sp_CZ(Session &session, Mode mode, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_mode(mode)
{
    setWindowTitle(text::kCaption);
    m_typing.setSingleShot(true);
    m_typing.setInterval(kTypingPauseMs);
    connect(&m_typing, &QTimer::timeout, this, &TForm_sp_CZ::typingPaused);

    m_outgoing = new AssemblyGrid(session, AssemblyGrid::Side::Outgoing, this);
    m_outgoing->setObjectName(QStringLiteral("outgoingGrid"));
    m_incoming = new AssemblyGrid(session, AssemblyGrid::Side::Incoming, this);
    m_incoming->setObjectName(QStringLiteral("incomingGrid"));
    // The outgoing grid is active until a grid reports being entered; search, deletion and the
    // panel all act on m_active.
    m_active = m_outgoing;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text::kPurpose, this));
    layout->addWidget(buildHeader());
    layout->addWidget(buildSide(m_outgoing), 1);
    layout->addWidget(buildSide(m_incoming), 1);
    layout->addWidget(buildButtons());
    connectGrid(m_outgoing);
    connectGrid(m_incoming);
    buildPanel();

    // m_entryOnly was filled while building the header, sides and buttons. In any mode but Entry
    // those widgets are hidden, and View also makes both grids read-only.
    for (QWidget *widget : std::as_const(m_entryOnly))
        widget->setVisible(mode == Mode::Entry);
    m_outgoing->setReadOnly(mode == Mode::View);
    m_incoming->setReadOnly(mode == Mode::View);
    for (const auto &[before, after] : {std::pair<QWidget *, QWidget *>{m_number, m_date},
                                        {m_date, m_outWarehouse},
                                        {m_outWarehouse, m_outgoing},
                                        {m_outgoing, m_inWarehouse},
                                        {m_inWarehouse, m_incoming}})
        setTabOrder(before, after);
    resize(1180, 680);
    newDocument();
    m_number->setFocus();
}

// The children outlive this part of the window: an editor they close while going away
// writes into its grid, which must no longer reach this window.
TForm_sp_CZ::~TForm_sp_CZ()
{
    // The grids, their line models and the panel signal this window's slots. Disconnecting them
    // before the children are deleted stops showTotals and the other slots from running on a
    // half-destroyed window.
    for (QObject *sender : std::initializer_list<QObject *>{
             m_outgoing, m_incoming, m_outgoing->lines(), m_incoming->lines(), m_panel})
        sender->disconnect(this);
}

QWidget *TForm_sp_CZ::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    // The number box stays visible in every mode because loadDocument reads it; only the date
    // piece is entry-only.
    m_number = TextBox(QStringLiteral("number"), header);
    m_number->setMinimumWidth(160);
    m_number->setMaximumWidth(240);
    m_date = PeriodBox(QStringLiteral("date"), QDate(), header);
    row->addWidget(Labelled(text::kNumberLabel, m_number, header));
    m_entryOnly.append(Labelled(text::kDateLabel, m_date, header));
    row->addWidget(m_entryOnly.last());
    row->addStretch();
    return header;
}

// The warehouse chooser and the totals above the grid.
QWidget *TForm_sp_CZ::buildSide(AssemblyGrid *grid)
{
    // The member that receives the chooser and the totals label is chosen by comparing with
    // m_outgoing, so m_outgoing must already be set when this runs.
    const bool outgoing = grid == m_outgoing;
    auto *side = new QWidget(this);
    auto *warehouse = new QComboBox(side);
    warehouse->setObjectName(outgoing ? QStringLiteral("outgoingWarehouse")
                                      : QStringLiteral("incomingWarehouse"));
    warehouse->setMinimumContentsLength(10);
    (outgoing ? m_outWarehouse : m_inWarehouse) = warehouse;
    QLabel *totals = NamedLabel(
        {}, outgoing ? QStringLiteral("outgoingTotals") : QStringLiteral("incomingTotals"), side);
    (outgoing ? m_outTotals : m_inTotals) = totals;

    auto *bar = new QHBoxLayout;
    m_entryOnly.append(Labelled(
        outgoing ? text::kOutgoingWarehouseLabel : text::kIncomingWarehouseLabel, warehouse, side));
    bar->addWidget(m_entryOnly.last());
    bar->addStretch();
    bar->addWidget(totals);
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(grid, 1);
    return side;
}

// The commands that change the document are not offered in the view of a posted one.
QWidget *TForm_sp_CZ::buildButtons()
{
    auto *buttons = new QWidget(this);
    auto *bar = new QHBoxLayout(buttons);
    bar->setContentsMargins(0, 0, 0, 0);
    // Each button runs its member slot, and entryOnly adds it to the widgets hidden outside Entry
    // mode. Loading a document and closing stay available in the view.
    const auto add = [&](const QString &caption, const char *name, void (TForm_sp_CZ::*run)(),
                         bool entryOnly) {
        QPushButton *button = AddDialogButton(bar, buttons, caption, name);
        connect(button, &QPushButton::clicked, this, run);
        if (entryOnly)
            m_entryOnly.append(button);
    };
    add(text::kFindGoods, "findGoods", &TForm_sp_CZ::findGoods, true);
    add(text::kDelete, "deleteLine", &TForm_sp_CZ::deleteLine, true);
    bar->addStretch();
    add(text::kSaveTemplate, "saveTemplate", &TForm_sp_CZ::saveTemplate, true);
    add(text::kUseTemplate, "useTemplate", &TForm_sp_CZ::useTemplate, true);
    add(text::kLoadDocument, "loadDocument", &TForm_sp_CZ::loadDocument, false);
    add(text::kConfirm, "confirm", &TForm_sp_CZ::confirm, true);
    QPushButton *close = AddDialogButton(bar, buttons, text::kClose, "close");
    connect(close, &QPushButton::clicked, this, &TForm_sp_CZ::close);
    return buttons;
}

// Created after everything else, so that it lies over the grids.
void TForm_sp_CZ::buildPanel()
{
    m_panel = new AssemblySearchPanel(m_session, this);
    // A search typed into the panel's own box. The list takes the focus only when it found
    // something, so with no rows the operator keeps typing in the box.
    connect(m_panel, &AssemblySearchPanel::searchWanted, this, [this](const QString &typed) {
        m_panel->showRows(search(typed));
        if (m_panel->list()->recordCount() > 0)
            m_panel->list()->setFocus();
    });
    connect(m_panel, &AssemblySearchPanel::chosen, this, &TForm_sp_CZ::take);
    connect(m_panel, &AssemblySearchPanel::dismissed, this,
            [this] { m_active->focusCell(m_active->currentLine(), kName); });
}

void TForm_sp_CZ::connectGrid(AssemblyGrid *grid)
{
    // Each grid's connections capture the grid itself, so m_active follows the grid last entered,
    // typed in or keyed in.
    connect(grid, &AssemblyGrid::entered, this, [this, grid] { m_active = grid; });
    connect(grid, &AssemblyGrid::nameTyped, this,
            [this, grid](const QString &typed) { this->typed(grid, typed); });
    // A search waiting for the typing to pause is for the cell typed in, not for the cell
    // the cursor went on to.
    connect(grid, &AssemblyGrid::nameLeft, &m_typing, &QTimer::stop);
    connect(grid, &AssemblyGrid::nameEntered, this, [this, grid] { nameEntered(grid); });
    grid->setNameKeyHandler([this, grid](int key) { return nameKey(grid, key); });
    AssemblyLinesModel *lines = grid->lines();
    connect(lines, &QAbstractItemModel::dataChanged, this, &TForm_sp_CZ::showTotals);
    connect(lines, &QAbstractItemModel::rowsInserted, this, &TForm_sp_CZ::showTotals);
    connect(lines, &QAbstractItemModel::rowsRemoved, this, &TForm_sp_CZ::showTotals);
    connect(lines, &QAbstractItemModel::modelReset, this, &TForm_sp_CZ::showTotals);
}

warehouse::AssemblyDocument TForm_sp_CZ::document() const
{
    warehouse::AssemblyDocument document;
    document.number = m_number->text().trimmed();
    document.date = m_date->date();
    document.outgoing = m_outgoing->lines()->lines();
    document.incoming = m_incoming->lines()->lines();
    return document;
}

void TForm_sp_CZ::newDocument()
{
    closePanel();
    // A new number and the server's date, not the local clock. Both choosers get the same
    // warehouse list, with the first warehouse selected, or none when the list is empty.
    m_number->setText(warehouse::NextAssemblyNumber(m_session));
    m_date->setDate(m_session.ServerNow().date());
    const QStringList warehouses =
        masterdata::StockWarehouses(m_session.connections.MainConnection());
    for (QComboBox *box : {m_outWarehouse, m_inWarehouse}) {
        box->clear();
        box->addItems(warehouses);
        box->setCurrentIndex(warehouses.isEmpty() ? -1 : 0);
    }
    m_outgoing->lines()->clear();
    m_incoming->lines()->clear();
    showTotals();
}

// Every refusal and failure is told by the posting itself.
void TForm_sp_CZ::confirm()
{
    // A number cleared by the operator is replaced by the next one before posting; any other
    // number, typed or loaded, is posted as it stands.
    if (m_number->text().trimmed().isEmpty())
        m_number->setText(warehouse::NextAssemblyNumber(m_session));
    if (!warehouse::ConfirmAssembly(m_session, document()))
        return;
    newDocument();
    m_outgoing->focusCell(0, kName);
}

void TForm_sp_CZ::saveTemplate()
{
    const std::optional<QString> name =
        m_session.prompter->input(text::kSaveTemplate, text::kTemplateNamePrompt, {});
    // When the prompt gives no name or the save fails, the document stays as it is; a saved
    // template clears the window, as a posting does.
    if (!name || !warehouse::SaveAssemblyTemplate(m_session, *name, document()))
        return;
    newDocument();
    m_outgoing->focusCell(0, kName);
}

void TForm_sp_CZ::useTemplate()
{
    Tform_dymb chooser(m_session, this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    // A template is looked up by the chosen key with no number. Only its lines are shown; the
    // number and date already in the window stay.
    const std::optional<warehouse::AssemblyDocument> loaded =
        warehouse::LoadAssembly(m_session, {}, chooser.chosenKey());
    if (loaded)
        showDocument(*loaded);
}

void TForm_sp_CZ::loadDocument()
{
    const QString number = m_number->text().trimmed();
    if (number.isEmpty())
        return;
    const std::optional<warehouse::AssemblyDocument> loaded =
        warehouse::LoadAssembly(m_session, number, {});
    // An empty result returns quietly. A document with neither outgoing nor incoming lines is
    // treated as no document under that number, and its number and date are copied only when
    // present.
    if (!loaded)
        return;
    if (loaded->outgoing.isEmpty() && loaded->incoming.isEmpty()) {
        m_session.prompter->info(text::kNoSuchDocument, text::kPromptCaption);
        m_number->setFocus();
        return;
    }
    if (!loaded->number.isEmpty())
        m_number->setText(loaded->number);
    if (loaded->date.isValid())
        m_date->setDate(loaded->date);
    showDocument(*loaded);
}

// A document being entered puts its lines into the warehouses chosen above the grids; the
// view of a posted document, which has no choosers, shows the warehouses it was posted with.
void TForm_sp_CZ::showDocument(const warehouse::AssemblyDocument &loaded)
{
    closePanel();
    m_outgoing->lines()->setLines(loaded.outgoing, headerWarehouse(m_outgoing));
    m_incoming->lines()->setLines(loaded.incoming, headerWarehouse(m_incoming));
    showTotals();
}

QString TForm_sp_CZ::headerWarehouse(const AssemblyGrid *grid) const
{
    if (m_mode == Mode::View)
        return {};
    return grid == m_outgoing ? m_outWarehouse->currentText() : m_inWarehouse->currentText();
}

void TForm_sp_CZ::deleteLine()
{
    // Focus goes to the same row, which now holds the following line, or to the new last line.
    // With three lines, deleting row 2 leaves two, and min(2, 1) focuses row 1.
    const int row = m_active->currentLine();
    m_active->lines()->removeLine(row);
    m_active->focusCell(std::min(row, m_active->lines()->rowCount() - 1), kName);
}

void TForm_sp_CZ::showTotals()
{
    const QString &quantities = m_session.settings.quantityFormat;
    const QString &money = m_session.settings.moneyFormat;
    for (const AssemblyGrid *grid : {m_outgoing, m_incoming}) {
        QLabel *totals = grid == m_outgoing ? m_outTotals : m_inTotals;
        totals->setText(text::Totals(QuantityText(grid->lines()->totalQuantity(), quantities),
                                     QuantityText(grid->lines()->totalAmount(), money)));
    }
}

void TForm_sp_CZ::typed(AssemblyGrid *grid, const QString &name)
{
    m_active = grid;
    // Kept for typingPaused, which searches whatever was typed last once the timer runs out.
    m_typed = name;
    m_typing.start(); // restarts: the search waits for a pause in the typing
}

void TForm_sp_CZ::typingPaused()
{
    // Nothing happens while the panel is open, because its own box drives the list, or when the
    // text is blank. Without hits the panel stays closed. With hits it opens showing the trimmed
    // text; offer() leaves the focus in the cell.
    if (m_panel->isVisible() || m_typed.trimmed().isEmpty())
        return;
    const db::RowSet rows = search(m_typed);
    if (rows.rows.isEmpty())
        return;
    m_panel->searchBox()->setText(m_typed.trimmed());
    offer(rows);
}

// Keys of a name cell's editor while the list may be open: Down enters the list, Esc
// closes it (and the editor drops what was typed).
bool TForm_sp_CZ::nameKey(AssemblyGrid *grid, int key)
{
    m_active = grid;
    // Only Down into an open list returns true and consumes the key. Esc stops a waiting search
    // and closes the panel, but it returns false so the editor handles Esc too.
    if (key == Qt::Key_Down && m_panel->isVisible()) {
        m_panel->list()->setFocus();
        return true;
    }
    if (key == Qt::Key_Escape) {
        m_typing.stop();
        closePanel();
    }
    return false;
}

// Enter in a name cell takes the goods highlighted in an open list, else looks the name up
// at once.
void TForm_sp_CZ::nameEntered(AssemblyGrid *grid)
{
    m_active = grid;
    m_typing.stop();
    if (m_panel->isVisible()) {
        take(m_panel->list()->currentRecord());
        return;
    }
    // value() yields an empty row for a line index out of range, so a grid without lines gives an
    // empty name and returns here.
    const QString name = grid->lines()->rows().value(grid->currentLine()).line.goods;
    if (name.trimmed().isEmpty())
        return;
    const db::RowSet rows = search(name);
    if (rows.rows.isEmpty())
        return;
    m_panel->searchBox()->setText(name);
    offer(rows);
    m_panel->list()->setFocus();
}

void TForm_sp_CZ::findGoods()
{
    m_typing.stop();
    // Unlike a typed search, this opens the panel even with no rows; the focus then goes to its
    // search box for another try.
    const QString name = m_active->lines()->rows().value(m_active->currentLine()).line.goods;
    m_panel->searchBox()->setText(name);
    offer(search(name));
    if (m_panel->list()->recordCount() > 0)
        m_panel->list()->setFocus();
    else
        m_panel->searchBox()->setFocus();
}

// The outgoing goods come from the outgoing warehouse's stock rows; incoming goods may be
// any goods. Blanks in the text are ignored; a failed search finds nothing.
db::RowSet TForm_sp_CZ::search(const QString &what) const
{
    const QString warehouse = m_active == m_outgoing ? m_outWarehouse->currentText() : QString();
    return warehouse::AssemblyGoodsSearch(m_session, what, warehouse).value_or(db::RowSet{});
}

void TForm_sp_CZ::offer(const db::RowSet &rows)
{
    m_panel->showRows(rows);
    placePanel();
    m_panel->show();
    m_panel->raise();
}

// Under the name cell, or above it when the window ends first.
void TForm_sp_CZ::placePanel()
{
    // The panel's width is capped at the window's. It sits below the name cell unless it would run
    // past the window's bottom; then it goes above the cell, not above y 0. x is clamped so the
    // panel stays inside. With a window 680 high, a cell from y 578 to 600 and a panel 200 high,
    // 600 + 200 > 680, so the panel sits at y 378.
    const QRect cell = m_active->nameCellRect(m_active->currentLine());
    const QSize size(std::min(m_panel->sizeHint().width(), width()), m_panel->sizeHint().height());
    QPoint at = m_active->mapTo(this, cell.bottomLeft());
    if (at.y() + size.height() > height())
        at.setY(std::max(0, m_active->mapTo(this, cell.topLeft()).y() - size.height()));
    at.setX(std::clamp(at.x(), 0, std::max(0, width() - size.width())));
    m_panel->setGeometry(QRect(at, size));
}

void TForm_sp_CZ::take(int row)
{
    if (row < 0)
        return;
    const int line = m_active->currentLine();
    // Fills the current line from the panel's rows, using the warehouse chosen above its grid
    // (empty in View mode), then moves the cursor on to that line's quantity.
    m_active->lines()->fillFromGoods(line, m_panel->rows(), row, headerWarehouse(m_active));
    closePanel();
    m_active->focusCell(line, kQuantity);
}

void TForm_sp_CZ::closePanel()
{
    m_panel->hide();
}

void TForm_sp_CZ::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_panel->isVisible()) {
        closePanel();
        m_active->focusCell(m_active->currentLine(), kName);
        return;
    }
    QWidget *focus = focusWidget();
    // Keys in a grid, in its editors or in the panel go straight to QWidget handling. Elsewhere
    // EnterMovesOn gets the key first, and QWidget only gets it when that returns false.
    const bool inGrid =
        focus
        && (m_outgoing->isAncestorOf(focus) || m_incoming->isAncestorOf(focus)
            || focus == m_outgoing || focus == m_incoming || m_panel->isAncestorOf(focus));
    if (inGrid || !EnterMovesOn(this, event, nullptr, {}))
        QWidget::keyPressEvent(event);
}

void OpenAssembly(Session &session, QWidget *parent)
{
    ShowAlone(new TForm_sp_CZ(session, TForm_sp_CZ::Mode::Entry, parent), false);
}

} // namespace fm::ui
