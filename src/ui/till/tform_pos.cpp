/*
 * Runs the till window over a TillSession that holds the sale. Text typed in the entry box is
 * looked up into a results grid that pops over the lines grid, and entering a result adds a line.
 * The session's changed and message signals redraw the labels, the lines and a red message panel.
 * One command table drives both the side buttons and the keyboard. An event filter on every child
 * sends command keys to the table first, and grids hand typing back to the entry box. OpenTill
 * replaces any open till window with a new one that deletes itself on close.
 */
#include "tform_pos.h"

#include "core/access/permissions.h"
#include "core/common/inifile.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/documents/messages.h"
#include "core/mainwindow/menutable.h"
#include "core/mainwindow/messages.h"
#include "core/masterdata/messages.h"
#include "core/masterdata/pictures.h"
#include "core/plugins/pluginhost.h"
#include "core/startup/session.h"
#include "core/startup/settingkeys.h"
#include "core/till/keys.h"
#include "core/till/messages.h"
#include "core/till/terminalsettings.h"
#include "receiptprinter.h"
#include "roundoffprompter.h"
#include "settingcolour.h"
#include "tform_editshuxin.h"
#include "tform_pass.h"
#include "tform_qtset.h"
#include "tform_setxfmm.h"
#include "tillentrybox.h"
#include "tillgrids.h"
#include "tilllabels.h"
#include "tillwindowtexts.h"
#include "ui/common/datagrid.h"
#include "ui/documents/tform_db_qudang.h"
#include "ui/documents/tform_end_db.h"
#include "ui/documents/tform_find.h"
#include "ui/masterdata/tform_dx_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace fm::ui {

namespace {

namespace keys = till::keys;
namespace msg = till::msg;

// The clock label is refreshed from the session's server time on each tick of this interval.
constexpr int kClockMs = 1000;
// bindKeys maps index i to Key_F1 + i, which relies on Qt's function key codes being consecutive;
// Ctrl+F1 picks salesman 0.
constexpr int kSalesmanKeys = 10; // Ctrl+F1 … Ctrl+F10
constexpr int kSideWidth = 330;
constexpr int kPictureWidth = 240;
constexpr int kPictureHeight = 180;
constexpr int kResultsHeight = 240;
constexpr int kMessagePointGrowth = 10;
// Buttons fill the grid row by row, so command index 7 lands in row 2, column 1.
constexpr int kCommandColumns = 3;
// Column of the goods name in the lines and results grids.
const QString kName = QStringLiteral("名称");
const QString kTerminalSettingsPermission = QStringLiteral("操作员帐户管理");

// Read afresh from the system section of the settings file on each call; the constructor hands it
// to till::OpenDrawer.
QString DrawerSetting(const Session &session)
{
    return IniFile(session.folder.settingsFile())
        .readString(settings::kSystemSection, keys::kDrawerDevice);
}

bool IsNavigationKey(int key)
{
    // These stay with the grid so it can move its own selection.
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down
           || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

// Keys that stay with the grid: modifiers on their own, and the menu key of its popup.
bool IsGridOwnKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt
           || key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_Menu;
}

// "+" on either keyboard and the main keyboard's "=" all settle, so they share one key.
QKeyCombination NormalisedKey(const QKeyEvent *event)
{
    // Only Ctrl, Alt and Shift count, so a keypad key, whose keypad modifier is masked off here,
    // matches the same binding as its main-keyboard twin.
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const int key = event->key();
    // Shift is ignored for these keys, so Shift+"=" and keypad "+" both become plain Key_Plus;
    // Ctrl+"=" keeps its modifier and matches no binding.
    if ((key == Qt::Key_Plus || key == Qt::Key_Equal)
        && !(held & (Qt::ControlModifier | Qt::AltModifier)))
        return QKeyCombination(Qt::Key_Plus);
    return QKeyCombination(held, Qt::Key(key));
}

QString LineText(const db::RowSet &lines, int row, const QString &column)
{
    return lines.value(row, column).toString();
}

} // namespace

// Both buildCommandPanel and bindKeys walk this list, so a row added here gets a button and a key
// together. An entry without run gets a disabled button and no key.
QList<TForm_POS::Command> TForm_POS::Commands()
{
    using namespace tilltext;
    // Shortcut for the entries that need Control with a letter.
    const auto ctrl = [](Qt::Key key) { return QKeyCombination(Qt::ControlModifier, key); };
    return {
        {kSettle, Qt::Key_Plus, "settle", &TForm_POS::settle},
        {kHold, Qt::Key_F8, "hold", &TForm_POS::hold},
        {kRecall, Qt::Key_F9, "recall", &TForm_POS::recall},
        {kDeleteLine, Qt::Key_Delete, "deleteLine", &TForm_POS::deleteLine},
        {kClearAll, Qt::Key_F12, "clearAll", &TForm_POS::clearAll},
        {kGift, Qt::Key_F5, "gift", &TForm_POS::makeGift},
        {kChangeQuantity, Qt::Key_F1, "changeQuantity", &TForm_POS::changeQuantity},
        {kChangeUnit, Qt::Key_F2, "changeUnit", &TForm_POS::changeUnit},
        {kChangePrice, Qt::Key_F3, "changePrice", &TForm_POS::changePrice},
        {kChangeCustomer, Qt::Key_F4, "chooseCustomer", &TForm_POS::chooseCustomer},
        {kOpenDrawer, Qt::Key_F6, "openDrawer", &TForm_POS::openDrawer},
        {kChangeAttributes, Qt::Key_F7, "changeAttributes", &TForm_POS::changeAttributes},
        {kDiscountLine, ctrl(Qt::Key_X), "discountLine", &TForm_POS::discountLine},
        {kDiscountAll, ctrl(Qt::Key_A), "discountAll", &TForm_POS::discountAll},
        {kNewCustomer, ctrl(Qt::Key_Z), "newCustomer", &TForm_POS::newCustomer},
        {kMemberCard, Qt::Key_Home, "memberCard", &TForm_POS::readMemberCard},
        {kReprint, ctrl(Qt::Key_P), "reprint", &TForm_POS::reprint},
        {kExit, Qt::Key_Escape, "exit", [](TForm_POS *window) { window->close(); }},
    };
}

TForm_POS::TForm_POS(Session &session, std::unique_ptr<till::CustomerDisplay> display,
                     QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_settings(till::ReadTillWindowSettings(session))
    , m_printer(std::make_unique<QtReceiptPrinter>())
    , m_till(std::make_unique<till::TillSession>(session, std::move(display)))
    , m_clock(this)
{
    // Order matters below: m_labels must exist before the status row and side panel take its
    // widgets, showSale needs m_displayWarning and the grids, and bindKeys comes last so its
    // filter reaches every child made above.
    setObjectName(QStringLiteral("TForm_POS"));
    // The session uses the printer through a plain pointer; this window owns it.
    m_till->setReceiptPrinter(m_printer.get());
    m_till->setDrawer(till::OpenDrawer(DrawerSetting(session)));
    setWindowTitle(msg::kCaption);
    m_labels = new TillLabels(session, m_settings, this);
    m_entry = new TillEntryBox(this);

    auto *left = new QVBoxLayout;
    left->addWidget(m_entry);
    left->addWidget(buildLinesArea(), 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(buildSidePanel());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_labels->customerBar());
    layout->addLayout(body, 1);
    layout->addLayout(buildStatusRow());

    buildMenus();
    connectParts();
    m_clock.start(kClockMs);
    // Shown now rather than after the first one-second tick.
    m_labels->showTime(m_session.ServerNow());

    applyColours();
    showSale();
    // Children created after this call get no event filter and so no command keys.
    bindKeys();
    // Fits 1366x768 with the task bar; the opener maximises it.
    resize(1280, 700);
    m_entry->focus();
}

// The widgets may still reach the session while they go (a chooser left by the focus
// reports its name), so they go before it does.
TForm_POS::~TForm_POS()
{
    m_clock.stop();
    // Keeps changed and message from reaching a window whose widgets are being deleted.
    disconnect(m_till.get(), nullptr, this, nullptr);
    // Both callbacks capture this; clearing them keeps a chooser that reports on losing focus from
    // calling into the till.
    m_labels->warehouseChosen = nullptr;
    m_labels->salesmanChosen = nullptr;
    // Deleting the direct children in the body runs before the members are destroyed, so m_till
    // still exists while they go; QWidget's own destructor would only run after it.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

// The status labels, then the display's warning icon and the terminal settings.
QHBoxLayout *TForm_POS::buildStatusRow()
{
    m_displayWarning = new QLabel(this);
    m_displayWarning->setObjectName(QStringLiteral("displayWarning"));
    // A standard warning icon at 20 pixels, shown by showSale only while no customer display is
    // connected.
    m_displayWarning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20));
    m_displayWarning->setToolTip(tilltext::kDisplayMissing);
    auto *terminalSettings = new QToolButton(this);
    terminalSettings->setObjectName(QStringLiteral("terminalSettings"));
    terminalSettings->setText(tilltext::kTerminalSettings);
    // No focus, so clicking it leaves the focus in the entry box.
    terminalSettings->setFocusPolicy(Qt::NoFocus);
    connect(terminalSettings, &QToolButton::clicked, this, &TForm_POS::openTerminalSettings);
    QHBoxLayout *status = m_labels->statusRow();
    status->addWidget(m_displayWarning);
    status->addWidget(terminalSettings);
    return status;
}

void TForm_POS::connectParts()
{
    connect(m_till.get(), &till::TillSession::changed, this, &TForm_POS::showSale);
    connect(m_till.get(), &till::TillSession::message, this, &TForm_POS::showMessage);
    // Any key typed in the entry hides a message shown over the grid.
    connect(m_entry, &TillEntryBox::keyPressed, this, [this] { m_message->hide(); });
    connect(m_entry, &TillEntryBox::lookupDue, this, &TForm_POS::lookup);
    connect(m_entry, &TillEntryBox::enterPressed, this, &TForm_POS::enterTyped);
    connect(m_entry, &TillEntryBox::arrowPressed, this, &TForm_POS::moveIntoGrid);
    // Plain callbacks rather than signals; the destructor clears them.
    m_labels->warehouseChosen = [this](const QString &name) {
        m_till->setWarehouse(name);
        m_entry->focus();
    };
    m_labels->salesmanChosen = [this](const QString &name) {
        // Choosing the current salesman again does not call into the session.
        if (name != m_till->salesman())
            m_till->setSalesman(name);
        m_entry->focus();
    };
    connect(&m_clock, &QTimer::timeout, this,
            [this] { m_labels->showTime(m_session.ServerNow()); });
}

int TForm_POS::currentLine() const
{
    // editLine and changeAttributes treat a negative result as no line selected.
    return SourceRow(*m_lines, m_lines->currentRecord());
}

// The lines grid with the results pop-up and the message panel lying over it.
QWidget *TForm_POS::buildLinesArea()
{
    const GridEnvironment environment = SessionGridEnvironment(m_session);
    const SystemSettings &settings = m_session.settings;
    auto *area = new QWidget(this);
    m_lines = new DataGrid(environment, *m_session.prompter, area);
    m_lines->setObjectName(QStringLiteral("DBGrid2"));
    m_lines->loadLayout(keys::kLinesGrid, TillLinesDesign());
    m_lines->setNumberPattern(settings.quantityFormat);
    // These three columns use the money format; the rest use the quantity format.
    for (const char *money : {"金额", "单价", "原价"})
        m_lines->setColumnNumberPattern(QString::fromUtf8(money), settings.moneyFormat);
    // A number, though the session gives it as text.
    m_lines->setColumnAlignment(QStringLiteral("折扣"), Qt::AlignRight | Qt::AlignVCenter);

    m_resultsPanel = new QWidget(area);
    m_resultsPanel->setObjectName(QStringLiteral("Panel5"));
    m_resultsPanel->setFixedHeight(kResultsHeight);
    m_results = new DataGrid(environment, *m_session.prompter, m_resultsPanel);
    m_results->setObjectName(QStringLiteral("DBGrid1"));
    m_results->loadLayout(keys::kResultsGrid, TillResultsDesign());
    m_results->setNumberPattern(settings.quantityFormat);
    auto *panelLayout = new QVBoxLayout(m_resultsPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_results);
    m_resultsPanel->hide();
    connect(m_results, &DataGrid::rowActivated, this, &TForm_POS::enterResult);
    // A single click shows the picture even when the picture switch is off.
    connect(m_results, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        showPicture(m_results->value(index.row(), kName).toString());
    });

    m_message = new QLabel(area);
    m_message->setObjectName(QStringLiteral("Panel9"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // The message text is drawn ten points larger than the grid font.
    QFont large = m_message->font();
    large.setPointSize(large.pointSize() + kMessagePointGrowth);
    m_message->setFont(large);

    // Lines, message and results share cell (0,0) and overlap; showMessage and showResults call
    // raise to bring theirs on top.
    auto *layout = new QGridLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lines, 0, 0);
    layout->addWidget(m_message, 0, 0);
    layout->addWidget(m_resultsPanel, 0, 0, Qt::AlignTop);
    // At start the grid is empty, so the placeholder caption covers it.
    showPlaceholder();
    return area;
}

QWidget *TForm_POS::buildSidePanel()
{
    auto *side = new QWidget(this);
    side->setFixedWidth(kSideWidth);
    m_picture = new QLabel(side);
    m_picture->setObjectName(QStringLiteral("Image3"));
    m_picture->setFixedSize(kPictureWidth, kPictureHeight);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->hide();
    m_showHelp = new QCheckBox(tilltext::kShowHelp, side);
    m_showHelp->setObjectName(QStringLiteral("CheckBox1"));
    m_showHelp->setFocusPolicy(Qt::NoFocus);
    // Checked at start, so the command panel is visible.
    m_showHelp->setChecked(true);
    m_pictureSwitch = new QCheckBox(tilltext::kPictureSwitch, side);
    m_pictureSwitch->setObjectName(QStringLiteral("CheckBox2"));
    m_pictureSwitch->setFocusPolicy(Qt::NoFocus);
    m_pictureSwitch->setToolTip(tilltext::kPictureSwitchHint);
    m_pictureSwitch->setChecked(m_settings.showPictures);
    // Turning the switch off hides the current picture; turning it on shows nothing until a
    // picture is next asked for.
    connect(m_pictureSwitch, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            m_picture->hide();
    });
    m_commandPanel = buildCommandPanel();
    connect(m_showHelp, &QCheckBox::toggled, m_commandPanel, &QWidget::setVisible);

    auto *switches = new QHBoxLayout;
    switches->addWidget(m_showHelp);
    switches->addWidget(m_pictureSwitch);
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_labels->totalsPanel());
    layout->addLayout(switches);
    layout->addWidget(m_commandPanel);
    layout->addStretch();
    return side;
}

// A button per command (the keys work without them) and the help on the other keys.
QWidget *TForm_POS::buildCommandPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    int index = 0;
    for (const Command &command : Commands()) {
        auto *button = new QToolButton(panel);
        button->setObjectName(QString::fromLatin1(command.name));
        button->setText(command.caption);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A command with no action keeps a disabled button whose tooltip says so.
        if (command.run) {
            connect(button, &QToolButton::clicked, this, [this, run = command.run] { run(this); });
        } else {
            button->setEnabled(false);
            button->setToolTip(mainwindow::messages::NotYetAvailable(command.caption));
        }
        grid->addWidget(button, index / kCommandColumns, index % kCommandColumns);
        ++index;
    }
    auto *help = new QLabel(tilltext::kKeyboardHelp, panel);
    help->setObjectName(QStringLiteral("keyboardHelp"));
    // With the 18 commands index ends at 18, so the help label spans every column of row 7, below
    // button rows 0 to 5.
    grid->addWidget(help, index / kCommandColumns + 1, 0, 1, kCommandColumns);
    return panel;
}

void TForm_POS::buildMenus()
{
    // Each action passes the settings member by reference, so chooseColour updates the value
    // applyColours reads.
    QMenu *menu = m_lines->contextMenu();
    connect(menu->addAction(tilltext::kSetBackground), &QAction::triggered, this,
            [this] { chooseColour(keys::kBackgroundColour, m_settings.backgroundColour); });
    connect(menu->addAction(tilltext::kSetTextColour), &QAction::triggered, this,
            [this] { chooseColour(keys::kTextColour, m_settings.textColour); });
}

// Every widget of the window sees the command keys first, so they work from the entry box
// and the grids alike.
void TForm_POS::bindKeys()
{
    // The Ctrl+F keys for salesmen do not collide with this table, which uses plain function keys
    // and Ctrl with letters, so no insert replaces another.
    for (const Command &command : Commands())
        if (command.run)
            m_keys.insert(command.key.toCombined(), [this, run = command.run] { run(this); });
    for (int i = 0; i < kSalesmanKeys; ++i)
        m_keys.insert(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_F1 + i)).toCombined(),
                      [this, i] { m_till->setSalesmanByIndex(i); });
    // Only widgets of this window get the filter; dialogs that are their own windows are skipped.
    for (QWidget *child : findChildren<QWidget *>())
        if (child->window() == this)
            child->installEventFilter(this);
}

bool TForm_POS::runKey(QKeyEvent *event)
{
    // Keys are compared as combined ints after normalising, so keypad "+" finds the settle entry.
    const auto command = m_keys.constFind(NormalisedKey(event).toCombined());
    if (command == m_keys.constEnd())
        return false;
    // A copy: the command may destroy what it was found in.
    const std::function<void()> run = *command;
    run();
    return true;
}

// In either grid the arrows move; any other key goes back to the entry box, where it is
// typed as if it had been pressed there (Tab only goes back). Enter in the results enters
// the row.
bool TForm_POS::gridKey(DataGrid *grid, QKeyEvent *event)
{
    const int key = event->key();
    // Returning false leaves arrows, page keys and lone modifiers to the grid.
    if (IsNavigationKey(key) || IsGridOwnKey(key))
        return false;
    if (grid == m_results && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        enterResult(m_results->currentRecord());
        return true;
    }
    // Focus first: hiding the results while they hold the focus would tab it on, which
    // selects the entry's text.
    m_entry->focus();
    showResults(false);
    // Tab and Backtab end once focus is back in the entry.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return true;
    // The line edit carries this filter too, but the key already matched no command and the edit
    // is not a grid, so the resent press passes through to the edit.
    QKeyEvent press(QEvent::KeyPress, key, event->modifiers(), event->text());
    QCoreApplication::sendEvent(m_entry->edit(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, event->modifiers(), event->text());
    QCoreApplication::sendEvent(m_entry->edit(), &release);
    return true;
}

bool TForm_POS::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are routed; every other event goes on unchanged.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Command keys win over both grid handling and the watched widget's own key handling.
    if (runKey(key))
        return true;
    if (watched == m_results || watched == m_lines)
        return gridKey(static_cast<DataGrid *>(watched), key);
    return QWidget::eventFilter(watched, event);
}

void TForm_POS::keyPressEvent(QKeyEvent *event)
{
    // Reached when the window itself holds the focus.
    if (!runKey(event))
        QWidget::keyPressEvent(event);
}

void TForm_POS::showSale()
{
    m_labels->show(*m_till);
    m_displayWarning->setVisible(!m_till->displayConnected());
    // Keeps the current row across a redraw where the row count allows.
    showLines(m_lines->currentRecord());
}

// After a reset the empty grid is covered by the panel's caption again.
void TForm_POS::showLines(int keepRow)
{
    m_lines->setRowSet(TillLinesRows(*m_till));
    const int count = m_lines->recordCount();
    if (count > 0)
        m_lines->setCurrentRecord(std::clamp(keepRow, 0, count - 1));
    // Only a change from some lines to none brings the placeholder back, so a red message shown
    // over an empty grid is not replaced on each change.
    if (count == 0 && m_hadLines)
        showPlaceholder();
    // When lines appear only the placeholder is hidden; a red message stays until a key is typed.
    if (count > 0 && m_placeholderShown) {
        m_message->hide();
        m_placeholderShown = false;
    }
    m_hadLines = count > 0;
}

// The panel's own caption in 0x797979 (the same in either byte order) on black.
void TForm_POS::showPlaceholder()
{
    m_message->setText(tilltext::kMessagePanel);
    m_message->setStyleSheet(QStringLiteral("background: black; color: #797979;"));
    m_message->show();
    m_placeholderShown = true;
}

void TForm_POS::showMessage(const QString &text)
{
    m_message->setText(text);
    m_message->setStyleSheet(QStringLiteral("background: black; color: red;"));
    m_message->show();
    // Raised so it covers the results panel as well as the grid.
    m_message->raise();
    // Cleared so showLines does not hide this message when lines appear.
    m_placeholderShown = false;
}

void TForm_POS::showResults(bool shown)
{
    m_resultsPanel->setVisible(shown);
    if (shown)
        m_resultsPanel->raise();
}

// Shown only when the goods has a picture that can be read.
void TForm_POS::showPicture(const QString &goodsName)
{
    QPixmap pixmap;
    const std::optional<QByteArray> bytes = LoadGoodsPicture(m_session, PictureKey(goodsName));
    // An empty name, no stored picture or bytes QPixmap cannot decode all hide the label.
    if (goodsName.isEmpty() || !bytes || !pixmap.loadFromData(*bytes)) {
        m_picture->hide();
        return;
    }
    // Fitted into the label keeping its shape: a 480x240 picture becomes 240x120.
    m_picture->setPixmap(
        pixmap.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_picture->show();
}

// Labels, check boxes and the command buttons show the text colour on the background
// colour, and so does the lines grid; a colour that cannot be read keeps its default.
void TForm_POS::applyColours()
{
    // Unreadable or empty settings fall back to black background and white text.
    const QColor background = ColourFromSetting(m_settings.backgroundColour).value_or(Qt::black);
    const QColor text = ColourFromSetting(m_settings.textColour).value_or(Qt::white);
    QPalette window = palette();
    window.setColor(QPalette::Window, background);
    window.setColor(QPalette::WindowText, text);
    setPalette(window);
    // Needed so the background colour is painted behind the child widgets.
    setAutoFillBackground(true);
    QPalette buttons = m_commandPanel->palette();
    buttons.setColor(QPalette::Button, background);
    buttons.setColor(QPalette::ButtonText, text);
    m_commandPanel->setPalette(buttons);
    QPalette grid = m_lines->palette();
    grid.setColor(QPalette::Base, background);
    // Alternate rows get the same colour, so rows do not alternate.
    grid.setColor(QPalette::AlternateBase, background);
    grid.setColor(QPalette::Text, text);
    m_lines->setPalette(grid);
}

void TForm_POS::chooseColour(const QString &key, QString &stored)
{
    // The dialog starts at the stored colour, or black when that cannot be read.
    const QColor chosen =
        QColorDialog::getColor(ColourFromSetting(stored).value_or(Qt::black), this);
    // Cancelling the dialog gives an invalid colour and changes nothing.
    if (!chosen.isValid())
        return;
    // stored refers into m_settings, so applyColours below sees the new colour.
    stored = SettingFromColour(chosen);
    // Not stored (a read-only settings file): the colour still holds until the window closes.
    till::WriteTillSetting(m_session, key, stored);
    applyColours();
}

void TForm_POS::lookup(const QString &text)
{
    const till::LookupResult &result = m_till->lookup(text);
    // Remembered so enterTyped can tell whether the shown results belong to the typed text.
    m_lookedUp = text;
    m_results->setRowSet(IndexedRows(result.rows));
    // The panel shows only when there is at least one row.
    showResults(!result.rows.rows.isEmpty());
}

// A scanner's code and Enter come faster than the typing pause: the look-up runs here,
// once, and a single match is entered without the results being shown.
void TForm_POS::enterTyped(const QString &text)
{
    // If "123" was looked up but "1234" is typed before Enter, the text differs and the look-up
    // runs again for "1234".
    if (m_resultsPanel->isHidden() || text != m_lookedUp)
        lookup(text);
    // Counted from the session's results, which the look-up above has just refreshed.
    const qsizetype found = m_till->results().rows.rows.size();
    if (found == 0) {
        showResults(false);
        // No match: the not-found text shows and the entry is emptied for the next scan.
        showMessage(m_till->notFoundText());
        m_entry->clear();
        return;
    }
    if (found == 1) {
        enterResult(0);
        return;
    }
    // Several matches: focus moves to the first result, so Enter or the arrows pick one.
    showResults(true);
    m_results->setFocus();
    m_results->setCurrentRecord(0);
}

void TForm_POS::enterResult(int shownRow)
{
    // Read before the entry is made, for the picture shown afterwards.
    const QString name = m_results->value(shownRow, kName).toString();
    // SourceRow turns the shown row into the session's row index.
    const bool entered = m_till->enter(SourceRow(*m_results, shownRow));
    m_entry->clear();
    m_entry->focus();
    showResults(false);
    // A refused entry changes neither the picture nor the selected line.
    if (!entered)
        return;
    if (m_pictureSwitch->isChecked())
        showPicture(name);
    // Selects the last line of the grid.
    m_lines->setCurrentRecord(m_lines->recordCount() - 1);
}

void TForm_POS::moveIntoGrid()
{
    // Arrows from the entry go into the results while they show, else into the lines.
    DataGrid *grid = m_resultsPanel->isHidden() ? m_lines : m_results;
    grid->setFocus();
    // With no current row, the first becomes current so arrows have a start.
    if (grid->currentRecord() < 0)
        grid->setCurrentRecord(0);
}

// Each command ends here, so the next scan goes into an empty, focused entry box.
void TForm_POS::finishCommand()
{
    m_entry->clear();
    m_entry->focus();
}

void TForm_POS::settle()
{
    // Lives on the stack exactly as long as the settle call below.
    RoundOffPrompter roundOff(m_session, this);
    // The session gets a callback that runs the settlement dialog over this window.
    m_till->settle([this](SettlementForm &form) { return TForm_END_db::Run(form, this); });
    finishCommand();
}

void TForm_POS::reprint()
{
    m_till->reprint();
    finishCommand();
}

void TForm_POS::hold()
{
    m_till->hold();
    finishCommand();
}

void TForm_POS::recall()
{
    const QString number = TForm_DB_QuDang::Choose(m_session, keys::kSaleType, this);
    // An empty number means the chooser was cancelled.
    if (!number.isEmpty())
        m_till->recall(number);
    finishCommand();
}

void TForm_POS::deleteLine()
{
    m_till->deleteLine(currentLine());
    finishCommand();
}

void TForm_POS::clearAll()
{
    m_till->clearAll();
    finishCommand();
}

void TForm_POS::makeGift()
{
    m_till->makeGift(currentLine());
    finishCommand();
}

void TForm_POS::changeQuantity()
{
    editLine(TForm_xiugaishulian::Mode::Quantity);
}

void TForm_POS::changeUnit()
{
    editLine(TForm_xiugaishulian::Mode::Unit);
}

void TForm_POS::changePrice()
{
    editLine(TForm_xiugaishulian::Mode::Price);
}

// The line edit dialog over the selected line; only a changed field is written back.
void TForm_POS::editLine(TForm_xiugaishulian::Mode mode)
{
    using Mode = TForm_xiugaishulian::Mode;
    const int row = currentLine();
    // No selected line, or a price change the session does not allow, only ends the command.
    if (row < 0 || (mode == Mode::Price && !m_till->mayChangePrice())) {
        finishCommand();
        return;
    }
    const db::RowSet &lines = m_till->lines();
    const SystemSettings &settings = m_session.settings;
    // Quantity and price are shown in the session's quantity and money formats.
    const LineEditValues shown{
        LineText(lines, row, kName), LineText(lines, row, QStringLiteral("批号")),
        QuantityText(lines.value(row, QStringLiteral("数量")).toDouble(), settings.quantityFormat),
        LineText(lines, row, QStringLiteral("单位")),
        QuantityText(lines.value(row, QStringLiteral("单价")).toDouble(), settings.moneyFormat)};
    TForm_xiugaishulian dialog(mode, shown,
                               mode == Mode::Unit ? m_till->unitChoices(row) : QStringList(), this);
    // A cancelled or unchanged dialog writes nothing back.
    if (dialog.exec() == QDialog::Accepted && dialog.modified()) {
        const LineEditValues typed = dialog.values();
        if (mode == Mode::Quantity)
            m_till->changeQuantity(row, typed.quantity);
        else if (mode == Mode::Unit)
            m_till->changeUnit(row, typed.unit, typed.quantity);
        else
            m_till->changePrice(row, typed.price);
    }
    finishCommand();
}

void TForm_POS::chooseCustomer()
{
    TForm_find chooser(m_session, this);
    chooser.setWindowTitle(documents::messages::kChooseMember);
    QList<GridColumn> columns;
    const QList<std::pair<const char *, int>> design{{"名称", 60}, {"联系人", 60},   {"会员号", 80},
                                                     {"电话", 80}, {"会员类型", 60}, {"结余", 60},
                                                     {"地址", 60}};
    for (const auto &[field, width] : design)
        columns.append({QString::fromUtf8(field), QString::fromUtf8(field), true, width});
    chooser.setColumns(columns);
    chooser.setRows(m_till->customerChoices());
    if (chooser.exec() == QDialog::Accepted) {
        const std::optional<QString> &name = chooser.result().name;
        // A chooser closed with no name, or an empty one, leaves the customer as it was.
        if (name && !name->isEmpty())
            useCustomer(*name);
    }
    finishCommand();
}

// A member protected by a consumption password is used only with that password.
void TForm_POS::useCustomer(const QString &customer)
{
    if (m_till->needsConsumptionPassword(customer)) {
        const std::optional<QString> typed = TForm_setxfmm::AskConsumptionPassword(this);
        // Cancelling or typing a wrong password leaves the customer unchanged.
        if (!typed || !m_till->checkConsumptionPassword(customer, *typed))
            return;
    }
    m_till->setCustomer(customer);
}

// A wrong password is told; a drawer that does not open is seen at once.
void TForm_POS::openDrawer()
{
    const std::optional<QString> typed =
        TForm_pass::Ask(tilltext::kDrawerCaption, tilltext::kDrawerPrompt, this);
    if (typed && m_till->checkDrawerPassword(*typed))
        m_till->openDrawer();
    finishCommand();
}

void TForm_POS::openTerminalSettings()
{
    if (!RequirePermission(m_session, kTerminalSettingsPermission)) {
        finishCommand();
        return;
    }
    TForm_QTset settings(m_session, this);
    // The dialog's result is not checked; the settings are applied after either button.
    settings.exec();
    // changed() tells whether the pages were saved, which decides what is reloaded.
    applyTerminalSettings(settings.changed());
    finishCommand();
}

// Also after "取消": the drawer choice was stored however the window closed, and the
// default discount may have been saved before. The receipt's settings are read at each
// settlement; a saved scale or display page takes effect now.
void TForm_POS::applyTerminalSettings(bool pagesSaved)
{
    m_settings = till::ReadTillWindowSettings(m_session);
    if (pagesSaved) {
        // The look-up settings and customer display are reloaded only when the pages were saved.
        m_till->reloadLookupSettings();
        m_till->setDisplay(till::OpenCustomerDisplay(m_settings));
    }
    m_labels->showShop(m_settings.shopName);
    // The default discount is copied into the session's settings for the sales that follow.
    m_session.settings.counterDiscountRate =
        till::ReadTerminalSettings(m_session).basic.defaultDiscount;
    // Only the walk-in customer is set again after the new settings are read; a named customer
    // stays as chosen.
    if (m_till->customer() == keys::kWalkInCustomer)
        m_till->setCustomer(keys::kWalkInCustomer);
}

void TForm_POS::changeAttributes()
{
    const int row = currentLine();
    if (row >= 0) {
        TForm_EditShuxin dialog(m_till->colourChoices(row), m_till->sizeChoices(row), this);
        // A cancelled dialog leaves the line's colour and size unchanged.
        if (dialog.exec() == QDialog::Accepted)
            m_till->changeAttributes(row, dialog.colour(), dialog.size());
    }
    finishCommand();
}

void TForm_POS::discountLine()
{
    m_till->discountLine(currentLine());
    finishCommand();
}

void TForm_POS::discountAll()
{
    m_till->discountAll();
    finishCommand();
}

void TForm_POS::newCustomer()
{
    TForm_DX_edit editor(m_session, this);
    editor.setWindowTitle(masterdata::messages::kNewCustomerCaption);
    // The saved name is trimmed; a blank one means nothing is set.
    if (editor.exec() == QDialog::Accepted && !editor.savedName().trimmed().isEmpty())
        m_till->setCustomer(editor.savedName().trimmed());
    finishCommand();
}

// The card reader plug-in shows its own dialog and hands back the member number.
void TForm_POS::readMemberCard()
{
    const QString number = ReadMemberCard(m_session, this, false);
    if (!number.isEmpty()) {
        // A member number without a customer changes nothing.
        const QString customer = m_till->customerOfMemberNumber(number);
        if (!customer.isEmpty())
            useCustomer(customer);
    }
    finishCommand();
}

// The sale stays on the workstation for the next opening; only the question can keep the
// window open.
void TForm_POS::closeEvent(QCloseEvent *event)
{
    m_picture->hide();
    // Saved before the question, so the warehouse is written even if the window stays open.
    till::WriteTillSetting(m_session, keys::kDefaultWarehouse, m_till->warehouse());
    // Disabled while asking, so no key or click reaches the till until it is answered.
    setEnabled(false);
    const bool yes = m_session.prompter->ask(msg::kAskClose, msg::kCloseCaption);
    setEnabled(true);
    if (yes) {
        event->accept();
        return;
    }
    // Ignoring the event keeps the window open with focus back in the entry.
    event->ignore();
    m_entry->focus();
}

} // namespace fm::ui

namespace fm::till {

ui::TForm_POS *OpenTill(Session &session, QWidget *parent)
{
    // Without the till permission no window opens and nullptr is returned.
    if (!RequirePermission(session, kTillPermission))
        return nullptr;
    // There is at most one, and deleting it deletes the pop-ups listed after it.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *open = qobject_cast<ui::TForm_POS *>(widget)) {
            // The old window is deleted at once, and the loop stops at the first one found.
            delete open;
            break;
        }
    }
    // The customer display is opened from settings read now, not from the old window's.
    auto *window =
        new ui::TForm_POS(session, OpenCustomerDisplay(ReadTillWindowSettings(session)), parent);
    // Closing frees the window, so the next OpenTill finds none to delete.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showMaximized();
    window->raise();
    // Brought to the front and given focus, so the entry box takes typing at once.
    window->activateWindow();
    return window;
}

} // namespace fm::till
