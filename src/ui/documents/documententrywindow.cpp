/*
 * Implements the window base that both document entry windows share: it owns the DocumentSession,
 * builds the common header fields, the goods entry row, the line grid, the footer and the command
 * bar, and keeps them in step with the session. Header edits flow into the session through signal
 * handlers, and the session's changed signal redraws header and footer through showDocument. Each
 * command is a button plus an optional key in m_keys. The subclass must call arrange only after
 * its header panel and commands exist, because arrange lays out, fills the lists, shows the
 * document and installs the key filter on every widget built so far.
 */
#include "documententrywindow.h"

#include "core/common/prompter.h"
#include "core/documents/messages.h"
#include "core/startup/session.h"
#include "linegrid.h"
#include "tform_db_qudang.h"
#include "tform_end_db.h"
#include "tform_find.h"
#include "ui/common/datagrid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = documents::messages;

namespace {

// Column read from the chosen row as the handler's or counterpart's name.
const QString kName = QStringLiteral("名称");

QLineEdit *Field(QWidget *parent, const char *name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

} // namespace

void ShowText(QLineEdit *field, const QString &text)
{
    // Equal text is skipped so the cursor and selection stay put; a focused, modified field is
    // skipped so a redraw in the middle of an edit does not wipe what the operator is typing.
    if (field->text() == text || (field->hasFocus() && field->isModified()))
        return;
    field->setText(text);
}

// Builds the widgets but not the layout; the subclass adds its header panel and its commands and
// then calls arrange.
DocumentEntryWindow::DocumentEntryWindow(Session &session, const DocumentType &type,
                                         DocumentSession::Flavor flavor, GoodsEntryRow::Style style,
                                         QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_document(std::make_unique<DocumentSession>(session, type, flavor))
{
    DocumentSession &document = *m_document;
    m_title = new QLabel(type.titleLine, this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPointSize(titleFont.pointSize() + 8);
    titleFont.setBold(true);
    m_title->setFont(titleFont);

    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("date"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    // The width of a full date text plus a fixed 40-pixel margin for the calendar button.
    m_date->setMinimumWidth(m_date->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00"))
                            + 40);
    connect(m_date, &QDateEdit::dateChanged, this, [this](QDate date) {
        // Only the date part comes from the editor; the time of day already in the header is kept.
        m_document->setDate(QDateTime(date, m_document->header().date.time()));
    });
    m_warehouse = new QComboBox(this);
    m_warehouse->setObjectName(QStringLiteral("warehouse"));
    // activated fires only on the operator's choice, so setCurrentText in showHeader never writes
    // back into the session.
    connect(m_warehouse, &QComboBox::activated, this,
            [this](int index) { m_document->setWarehouse(m_warehouse->itemText(index)); });
    m_counterpart = Field(this, "counterpart");
    connect(m_counterpart, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires on a plain loss of focus, so the session is only told when
        // the text differs from the header; leading and trailing spaces alone do not count as a
        // difference.
        if (m_counterpart->text().trimmed() != m_document->header().counterpart)
            m_document->setCounterpart(m_counterpart->text());
    });
    m_telephone = Field(this, "telephone");
    connect(m_telephone, &QLineEdit::editingFinished, this, [this] {
        // Same guard as for the counterpart, but compared without trimming.
        if (m_telephone->text() != m_document->header().telephone)
            m_document->setTelephone(m_telephone->text());
    });
    m_handler = Field(this, "handler");
    connect(m_handler, &QLineEdit::editingFinished, this, [this] {
        if (m_handler->text() != m_document->header().salesman)
            m_document->setHandler(m_handler->text());
    });

    // The price caption comes from the session, so each document type labels its price column in
    // its own way.
    m_entry = new GoodsEntryRow(document, style, document.captions().price, this);
    m_grid = new LineGrid(document, this);
    m_grid->setObjectName(QStringLiteral("lines"));
    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_commandBar = new QHBoxLayout;

    // The session calls this only after a successful posting with 后台过账自动打印 on.
    document.printAfterPosting = [this](const WorkingDocument &posted) {
        PrintGivenDocument(this, *m_document, posted, PrintMode::Direct);
    };
    // Every change in the session redraws the header and the footer.
    connect(&document, &DocumentSession::changed, this, &DocumentEntryWindow::showDocument);
    // Fits 1366x768 with the task bar; the openers maximise it.
    resize(1280, 700);
}

// The widgets read the session while they go (a hidden grid measures its titles, a field
// losing the focus finishes its edit), so they go before the session does.
DocumentEntryWindow::~DocumentEntryWindow()
{
    // The session's signals and the print callback are cut first, so nothing calls back into a
    // window that is half destroyed while its children go.
    disconnect(m_document.get(), nullptr, this, nullptr);
    m_document->printAfterPosting = nullptr;
    // The children are deleted here, explicitly; left to ~QWidget, they would go only after the
    // member m_document had already been destroyed.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

void DocumentEntryWindow::arrange(QWidget *header)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(header);
    layout->addWidget(m_entry);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);
    layout->addLayout(m_commandBar);
    // fillLists runs before showDocument so the header's warehouse is matched against a filled
    // list; bindKeys comes after every widget above exists, so each of them gets the filter.
    fillLists();
    showDocument();
    bindKeys();
    m_entry->focusGoods();
}

QPushButton *DocumentEntryWindow::addCommand(const QString &text, int key, const char *name,
                                             std::function<void()> run)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    // The button gets one copy of the command; the key table below gets another.
    connect(button, &QPushButton::clicked, this, run);
    m_commandBar->addWidget(button);
    // Key 0 means a button with no key; a key that is already bound gets the new command instead.
    if (key != 0)
        m_keys.insert(key, std::move(run));
    return button;
}

void DocumentEntryWindow::addEntryCommands(const QString &directPrintCaption,
                                           const std::function<void()> &chooseVehicle)
{
    addCommand(msg::kHomeCommand, Qt::Key_Home, "home", [this] { chooseHandler(); });
    addCommand(msg::kEndCommand, Qt::Key_End, "end", [this] { chooseCounterpart(); });
    if (chooseVehicle)
        addCommand(msg::kInsCommand, Qt::Key_Insert, "ins", chooseVehicle);
    addCommand(msg::kHoldF2, Qt::Key_F2, "hold", [this] { holdDocument(); });
    addCommand(msg::kRetrieveF3, Qt::Key_F3, "retrieve", [this] { retrieveDocument(); });
    addCommand(msg::kDeleteF4, Qt::Key_F4, "delete", [this] { deleteLine(); });
    addPrintCommand(directPrintCaption);
}

void DocumentEntryWindow::addPrintCommand(const QString &directPrintCaption)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("print"));
    button->setText(msg::kPrintF5);
    button->setFocusPolicy(Qt::NoFocus);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto *menu = new QMenu(button);
    // Every entry of the drop-down calls print with its mode; only the first caption changes from
    // one window to the other.
    const QList<std::pair<QString, PrintMode>> modes{{directPrintCaption, PrintMode::Direct},
                                                     {msg::kPrintPreview, PrintMode::Preview},
                                                     {msg::kPrintDesign, PrintMode::Design}};
    for (const auto &[caption, mode] : modes)
        connect(menu->addAction(caption), &QAction::triggered, this,
                [this, mode = mode] { print(mode); });
    button->setMenu(menu);
    connect(button, &QToolButton::clicked, this, [this] { print(PrintMode::Direct); });
    m_commandBar->addWidget(button);
    // F5 is bound here directly, because this tool button does not go through addCommand.
    m_keys.insert(Qt::Key_F5, [this] { print(PrintMode::Direct); });
}

// Every widget built so far sees the window's keys first, so Home and End reach the
// window even from a text field. Cell editors of the grid come later and keep their keys.
void DocumentEntryWindow::bindKeys()
{
    for (QWidget *child : findChildren<QWidget *>())
        if (child->window() == this)
            child->installEventFilter(this);
}

bool DocumentEntryWindow::runKey(QKeyEvent *event)
{
    // Only unmodified keys run commands, so Ctrl+F2 or Shift+Home reach the focused widget. The
    // keypad flag is ignored, so the keypad's Home and End still count.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const auto command = m_keys.constFind(event->key());
    if (command == m_keys.constEnd())
        return false;
    // A copy: the command may start a new document that rebuilds the key table.
    const std::function<void()> run = *command;
    run();
    return true;
}

bool DocumentEntryWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the key, so the child widget never sees a key that ran a command.
    if (event->type() == QEvent::KeyPress && runKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void DocumentEntryWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the window itself (no child had the focus) take the same table.
    if (!runKey(event))
        QWidget::keyPressEvent(event);
}

void DocumentEntryWindow::closeEvent(QCloseEvent *event)
{
    // mayClose can ask the operator; a refusal keeps the window open, and the openers rely on
    // this.
    if (m_document->mayClose())
        event->accept();
    else
        event->ignore();
}

void DocumentEntryWindow::fillLists()
{
    // Rebuilt from scratch each time, so a new document never keeps stale entries.
    m_warehouse->clear();
    m_warehouse->addItems(m_document->warehouses());
}

void DocumentEntryWindow::showDocument()
{
    showHeader();
    m_footer->setText(m_document->footerText());
}

void DocumentEntryWindow::showHeader()
{
    const DocumentHeader &header = m_document->header();
    {
        // The blocker stops setDate from firing dateChanged, which would write the same date back
        // into the session.
        const QSignalBlocker blockDate(m_date);
        m_date->setDate(header.date.date());
        m_date->setEnabled(m_document->dateEditable());
    }
    {
        const QSignalBlocker blockWarehouse(m_warehouse);
        // A header warehouse that is missing from the list is added so that setCurrentText can
        // select it; an empty name is never added.
        if (m_warehouse->findText(header.warehouse) < 0 && !header.warehouse.isEmpty())
            m_warehouse->addItem(header.warehouse);
        m_warehouse->setCurrentText(header.warehouse);
    }
    ShowText(m_counterpart, header.counterpart);
    ShowText(m_telephone, header.telephone);
    ShowText(m_handler, header.salesman);
}

std::optional<QVariantMap> DocumentEntryWindow::chooseRow(const QString &caption,
                                                          const db::RowSet &rows)
{
    Session &session = m_document->session();
    TForm_find chooser(session, this);
    chooser.setWindowTitle(caption);
    chooser.setColumns({{kName, kName, true, 140},
                        {QStringLiteral("联系人"), QStringLiteral("联系人"), true, 80},
                        {QStringLiteral("电话"), QStringLiteral("电话"), true, 110},
                        {QStringLiteral("地址"), QStringLiteral("地址"), true, 200}});
    chooser.setRows(rows);
    // Also nothing when the chooser was accepted but its result has no name.
    if (chooser.exec() != QDialog::Accepted || !chooser.result().name)
        return std::nullopt;
    const DataGrid *grid = chooser.grid();
    const db::RowSet &shown = grid->rowSet();
    QVariantMap values;
    // Every column of the row set is read at the grid's current row, not only the four columns set
    // above.
    for (const QString &column : shown.columns)
        values.insert(column, grid->currentValue(column));
    return values;
}

void DocumentEntryWindow::chooseHandler()
{
    const std::optional<QVariantMap> row =
        chooseRow(m_document->handlerChooserCaption(), m_document->handlerChoices());
    // Focus returns to the goods field whether a row was chosen or not.
    if (row)
        m_document->setHandler(row->value(kName).toString());
    m_entry->focusGoods();
}

void DocumentEntryWindow::chooseCounterpart()
{
    const std::optional<QVariantMap> row =
        chooseRow(m_document->counterpartChooserCaption(), m_document->counterpartChoices());
    if (row) {
        // Telephone and address first: choosing the counterpart redraws the header.
        if (row->contains(QStringLiteral("电话")))
            m_document->setTelephone(row->value(QStringLiteral("电话")).toString());
        if (row->contains(QStringLiteral("地址")))
            m_document->setAddress(row->value(QStringLiteral("地址")).toString());
        m_document->setCounterpart(row->value(kName).toString());
    }
    m_entry->focusGoods();
}

void DocumentEntryWindow::holdDocument()
{
    // The entry row is cleared only when holding succeeded; otherwise what was typed stays.
    if (m_document->hold())
        m_entry->clearEntry();
    m_entry->focusGoods();
}

void DocumentEntryWindow::retrieveDocument()
{
    // The last argument tells the archive chooser whether it serves the sales entry window; an
    // empty number means that nothing was chosen.
    const QString number =
        TForm_DB_QuDang::Choose(m_document->session(), workingType(), this,
                                m_document->flavor() == DocumentSession::Flavor::SalesEntry);
    if (!number.isEmpty() && m_document->retrieve(number))
        m_entry->clearEntry();
    m_entry->focusGoods();
}

void DocumentEntryWindow::deleteLine()
{
    const int line = m_grid->currentLine();
    // currentLine is negative when the grid has no current line, and then nothing is deleted.
    if (line >= 0)
        m_document->deleteLine(line);
}

void DocumentEntryWindow::print(PrintMode mode)
{
    PrintDocument(this, *m_document, mode);
}

void DocumentEntryWindow::settleAndPost()
{
    // The entry row is cleared after a successful posting, and also whenever the document has no
    // lines left, whatever settleAndPost returned.
    if (m_document->settleAndPost(
            [this](SettlementForm &form) { return TForm_END_db::Run(form, this); })
        || m_document->lines().isEmpty())
        m_entry->clearEntry();
    m_entry->focusGoods();
}

void DocumentEntryWindow::newDocument()
{
    // The lists are refilled before showing, so the new header's warehouse is matched against
    // fresh lists.
    m_document->newDocument();
    fillLists();
    showDocument();
    m_entry->clearEntry();
    m_entry->focusGoods();
}

void DocumentEntryWindow::focusGoods()
{
    m_entry->focusGoods();
}

} // namespace fm::ui
