/*
 * The main window: its menus come from MenuTable, its module column and stacked pages from
 * ModuleButtons and ModulePages, and every menu item and function button goes through open(),
 * which tests a permission, and run(), which opens the window for the target's kind. isAvailable
 * decides from the target alone whether an entry can do anything, and kaiGuangCaidan then adds the
 * operator's menu permissions. Three timers run the clock, the periodic count of allocated and
 * unallocated items and the blinking new-order notice. Closing asks or offers a backup, closes the
 * windows opened from here and stops the timers; closeDatabases and reopenDatabases let a restore
 * close and reopen the connections.
 */
#include "tformmain.h"

#include "core/access/ownaccount.h"
#include "core/access/permissions.h"
#include "core/backup/backup.h"
#include "core/backup/messages.h"
#include "core/common/prompter.h"
#include "core/finance/cashbook.h"
#include "core/finance/keys.h"
#include "core/mainwindow/messages.h"
#include "core/mainwindow/printtemplates.h"
#include "core/startup/programfolder.h"
#include "core/startup/session.h"
#include "core/startup/startup.h"
#include "tform_jichuset.h"
#include "tform_syxd.h"
#include "tquanxianshezhi1.h"
#include "ui/backup/tform_bak.h"
#include "ui/backup/tform_kaoqing.h"
#include "ui/backup/tform_setbak.h"
#include "ui/backup/tinitsysform.h"
#include "ui/comms/tform_duanxun.h"
#include "ui/documents/documententry.h"
#include "ui/documents/documententrywindow.h"
#include "ui/documents/tform_db_cx.h"
#include "ui/documents/tform_find.h"
#include "ui/documents/tform_intaobao.h"
#include "ui/documents/tform_mxcx.h"
#include "ui/finance/tform_huankuan.h"
#include "ui/finance/tform_in_sz.h"
#include "ui/finance/tform_shouzhigm.h"
#include "ui/finance/tform_ysyfhz.h"
#include "ui/masterdata/tform_dytiaoma.h"
#include "ui/masterdata/tform_khinfo.h"
#include "ui/masterdata/tform_kucun.h"
#include "ui/masterdata/tform_tmzh.h"
#include "ui/plugins/pluginmenus.h"
#include "ui/printing/tform_setprint.h"
#include "ui/statistics/tform_xsphb.h"
#include "ui/statistics/tform_xxtj.h"
#include "ui/statistics/tform_yytj.h"
#include "ui/till/tform_jfdh.h"
#include "ui/till/tform_jfdhjl.h"
#include "ui/till/tform_pos.h"
#include "ui/warehouse/tform_czjl.h"
#include "ui/warehouse/tform_dkctj.h"
#include "ui/warehouse/tform_gqsp.h"
#include "ui/warehouse/tform_kucuncx.h"
#include "ui/warehouse/tform_kucunmx.h"
#include "ui/warehouse/tform_sp_cz.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <functional>

namespace fm::ui {

namespace {

namespace msg = mainwindow::messages;

const QString kSalesPermission = QStringLiteral("商品销售");
// Without this permission the home page hides its figures panel.
const QString kStatisticsPermission = QStringLiteral("营业统计");
// Its argument is passed to OpenDocumentEntry by openHeldSales.
const MenuTarget kSalesEntry{Opens::DocumentEntry, QStringLiteral("销售单")};

// The unselected look of a module button; showHomePage and selectModule set buttons back to it.
const QString kModuleStyle =
    QStringLiteral("QToolButton { color: white; font-weight: normal; border: none; padding: 6px; }"
                   "QToolButton:focus { border: 1px dotted white; }");
// The text colour is 7488259 in the platform's BGR notation.
const QString kSelectedModuleStyle =
    QStringLiteral("QToolButton { color: rgb(3, 67, 114); font-weight: bold; border: none;"
                   " padding: 6px; background: rgb(226, 236, 246); }"
                   "QToolButton:focus { border: 1px dotted rgb(3, 67, 114); }");

constexpr int kClockMs = 1000;
// The count runs every 30 s, measured from the end of the previous count, since countAllocations
// stops the timer and restarts it when done.
constexpr int kAllocationMs = 30000;
// Visibility flips on each tick, so one on-and-off cycle of the notice takes a second.
constexpr int kBlinkMs = 500;
// How long the sales entry window gets to settle before its held documents are fetched.
constexpr int kRetrieveDelayMs = 500;

// Available functions get no tooltip; the others get a message naming the function.
QString Tooltip(const QString &function, bool available)
{
    return available ? QString() : msg::NotYetAvailable(function);
}

} // namespace

// m_options is read once here; buildMenus, buildCentral and addTopCommands read it, so they run
// after the initializers.
TFormMain::TFormMain(Session &session, bool tillStart, QWidget *parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_tillStart(tillStart)
    , m_options(ReadMainWindowOptions(session))
    , m_clockTimer(this)
    , m_allocationTimer(this)
    , m_blinkTimer(this)
{
    setWindowTitle(session.settings.title + QStringLiteral(" V") + session.versionText);
    buildMenus();
    // Added after buildMenus, so the plugin menus follow the table's menus on the bar.
    AddPluginMenus(menuBar(), m_session, this);
    // buildCentral creates m_clock and m_notice, which the timer handlers set up below use.
    setCentralWidget(buildCentral());
    // The menu bar carries no mnemonics (its captions are the system's), so F10 opens it.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] {
        // The bar can be empty when every item is hidden by its condition.
        if (!menuBar()->actions().isEmpty())
            menuBar()->setActiveAction(menuBar()->actions().constFirst());
    });
    setUpTimers();
    // Fits a 1366x768 screen with the task bar and window frame when not maximised.
    resize(1280, 680);
}

TFormMain::~TFormMain() = default;

QWidget *TFormMain::buildCentral()
{
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopBar());
    layout->addWidget(buildQuickBar());
    auto *body = new QHBoxLayout;
    body->addWidget(buildModuleColumn());
    body->addWidget(buildPages(), 1);
    layout->addLayout(body, 1);
    // The footer appears only with text; address and text are HTML-escaped so neither can break
    // the link markup, for example "&" becomes "&amp;".
    if (!m_options.footerText.isEmpty()) {
        auto *footer = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                      .arg(m_options.footerAddress.toHtmlEscaped(),
                                           m_options.footerText.toHtmlEscaped()));
        footer->setOpenExternalLinks(true);
        layout->addWidget(footer, 0, Qt::AlignCenter);
    }
    return central;
}

// The clock always runs; the allocation timer starts with the first count at first show;
// the blink runs from a rise of the unallocated count until the notice is clicked.
void TFormMain::setUpTimers()
{
    m_clockTimer.setInterval(kClockMs);
    connect(&m_clockTimer, &QTimer::timeout, this, [this] {
        // Shows the server's time, not the local clock's.
        m_clock->setText(m_session.ServerNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    });
    // The first tick comes a second later, so buildQuickBar gives the label its first text.
    m_clockTimer.start();
    m_allocationTimer.setObjectName(QStringLiteral("allocationTimer"));
    m_allocationTimer.setInterval(kAllocationMs);
    // Not started here: the first countAllocations, run by firstShow, starts it.
    connect(&m_allocationTimer, &QTimer::timeout, this, &TFormMain::countAllocations);
    m_blinkTimer.setObjectName(QStringLiteral("blinkTimer"));
    m_blinkTimer.setInterval(kBlinkMs);
    connect(&m_blinkTimer, &QTimer::timeout, this,
            [this] { m_notice->setVisible(!m_notice->isVisible()); });
}

void TFormMain::buildMenus()
{
    const QList<MenuItem> &table = MenuTable();
    for (const MenuItem &item : table) {
        // A hidden item still takes a slot, so m_menuActions stays indexed like MenuTable;
        // kaiGuangCaidan relies on this.
        if (!ConditionHolds(item.condition, m_options)) {
            m_menuActions.append(nullptr);
            continue;
        }
        QAction *action = nullptr;
        // An item without a caption is an action directly on the bar, named by its menu field.
        if (item.caption.isEmpty())
            action = menuBar()->addAction(item.menu);
        else
            action = menuFor(item)->addAction(item.caption);
        // Only availability sets the first state; kaiGuangCaidan later also applies the operator's
        // permissions.
        const bool available = isAvailable(item.target);
        action->setEnabled(available);
        action->setToolTip(Tooltip(item.shownCaption(), available));
        connect(action, &QAction::triggered, this,
                [this, target = item.target, permission = item.permission] {
                    open(target, permission);
                });
        m_menuActions.append(action);
    }
}

// The menus come into being with their first shown item, so a menu or submenu whose
// items are all hidden by their condition is not shown at all.
QMenu *TFormMain::menuFor(const MenuItem &item)
{
    QMenu *menu = menuBar()->findChild<QMenu *>(item.menu, Qt::FindDirectChildrenOnly);
    if (!menu) {
        menu = menuBar()->addMenu(item.menu);
        menu->setObjectName(item.menu);
        menu->setToolTipsVisible(true);
        // Only the item that creates the menu is tested, so the menu counts as the maintenance
        // menu when its first shown item has that condition; it stays off the bar until the dot
        // label is clicked.
        if (item.condition == MenuCondition::MaintenanceMenu) {
            m_maintenanceMenu = menu;
            menu->menuAction()->setVisible(false);
        }
    }
    if (item.submenu.isEmpty())
        return menu;
    // The same lookup one level down, inside the menu just found or made.
    QMenu *submenu = menu->findChild<QMenu *>(item.submenu, Qt::FindDirectChildrenOnly);
    if (!submenu) {
        submenu = menu->addMenu(item.submenu);
        submenu->setObjectName(item.submenu);
        submenu->setToolTipsVisible(true);
    }
    return submenu;
}

QWidget *TFormMain::buildTopBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setStyleSheet(
        QStringLiteral("#topBar { background: rgb(40, 90, 150); }"
                       "#topBar QLabel, #topBar QToolButton { color: white; }"
                       // The white text stays readable under the pointer and when pressed.
                       "#topBar QToolButton { border: none; padding: 2px 6px; }"
                       "#topBar QToolButton:hover { background: rgb(70, 125, 190); }"
                       "#topBar QToolButton:pressed { background: rgb(25, 65, 115); }"
                       "#topBar QToolButton:disabled { color: rgb(150, 170, 200); }"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 8, 2);
    // A click on this dot toggles the maintenance menu through eventFilter.
    m_maintenanceToggle = new QLabel(QStringLiteral("·"));
    m_maintenanceToggle->setObjectName(QStringLiteral("maintenanceToggle"));
    m_maintenanceToggle->setFixedSize(12, 12);
    m_maintenanceToggle->installEventFilter(this);
    row->addWidget(m_maintenanceToggle, 0, Qt::AlignTop);
    auto *title = new QLabel(m_session.settings.title);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    row->addWidget(title);
    row->addStretch(1);
    // The notice sits after the stretch, beside the commands on the right.
    row->addWidget(buildNotice());
    addTopCommands(row);
    return bar;
}

QToolButton *TFormMain::buildNotice()
{
    m_notice = new QToolButton;
    m_notice->setObjectName(QStringLiteral("newOrderNotice"));
    m_notice->setText(msg::kNewOrders);
    m_notice->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    m_notice->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_notice->setAutoRaise(true);
    m_notice->setStyleSheet(QStringLiteral("color: rgb(255, 220, 0); font-weight: bold;"));
    // Blinking must not shift the commands beside it.
    QSizePolicy keep = m_notice->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_notice->setSizePolicy(keep);
    // Hidden until the blink timer starts.
    m_notice->hide();
    connect(m_notice, &QToolButton::clicked, this, &TFormMain::noticeClicked);
    return m_notice;
}

void TFormMain::addTopCommands(QHBoxLayout *row)
{
    // The support button is shown by the helpEntries option but enabled only when a support
    // address is configured.
    const bool supportAddress = !WebAddress(m_session, kSupportAddressKey).isEmpty();
    const struct
    {
        const QString &text;
        bool shown;
        bool enabled;
        std::function<void()> action;
    } commands[] = {
        {msg::kShowHome, true, true, [this] { showHomePage(); }},
        {msg::kSupport, m_options.helpEntries, supportAddress,
         [this] { openWebAddress(kSupportAddressKey); }},
        {msg::kCloseSystem, true, true, [this] { close(); }},
    };
    // A row that is not shown makes no button; a disabled one stays visible.
    for (const auto &command : commands) {
        if (!command.shown)
            continue;
        auto *button = new QToolButton;
        button->setText(command.text);
        button->setAutoRaise(true);
        button->setEnabled(command.enabled);
        connect(button, &QToolButton::clicked, this, command.action);
        row->addWidget(button);
    }
}

QWidget *TFormMain::buildQuickBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 2, 8, 2);
    // Quick-bar buttons are 96x34 at least.
    for (const PageButton &button : QuickBar())
        row->addWidget(functionButton(button, QSize(96, 34)));
    row->addStretch(1);
    m_clock = new QLabel(m_session.ServerNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    m_clock->setObjectName(QStringLiteral("clock"));
    row->addWidget(m_clock);
    return bar;
}

QWidget *TFormMain::buildModuleColumn()
{
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("moduleColumn"));
    // 150 wide leaves room for the 130-wide module buttons.
    column->setFixedWidth(150);
    column->setAutoFillBackground(true);
    column->setStyleSheet(QStringLiteral("#moduleColumn { background: rgb(58, 110, 165); }"
                                         "#moduleColumn QLabel { color: white; }"));
    auto *layout = new QVBoxLayout(column);
    const QList<ModuleButton> &modules = ModuleButtons();
    // The index i is shared by ModuleButtons and m_moduleButtons, so selectModule finds both the
    // page and the button to highlight.
    for (int i = 0; i < modules.size(); ++i) {
        auto *button = new QToolButton;
        button->setText(modules[i].caption);
        button->setMinimumSize(130, 40);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setStyleSheet(kModuleStyle);
        // Hidden buttons are still kept in m_moduleButtons, so the indexes stay aligned.
        button->setVisible(modules[i].visible);
        connect(button, &QToolButton::clicked, this, [this, i] { selectModule(i); });
        layout->addWidget(button);
        m_moduleButtons.append(button);
    }
    layout->addStretch(1);
    auto *operatorLabel =
        new QLabel(msg::OperatorLabel(m_session.user.userName, m_session.user.fullName));
    operatorLabel->setObjectName(QStringLiteral("operatorLabel"));
    operatorLabel->setWordWrap(true);
    layout->addWidget(operatorLabel);
    return column;
}

QWidget *TFormMain::buildPages()
{
    m_pages = new QStackedWidget;
    // The stack takes pages in ModulePages order and showHomePage selects stack index 0, so the
    // page with index 0 must come first.
    for (const ModulePage &page : ModulePages())
        m_pages->addWidget(page.index == 0 ? buildHomePage() : buildModulePage(page));
    return m_pages;
}

QWidget *TFormMain::buildModulePage(const ModulePage &page)
{
    auto *widget = new QWidget;
    widget->setObjectName(page.title);
    auto *grid = new QGridLayout(widget);
    constexpr int kColumns = 4;
    // Four per row, row by row; the sixth button (i = 5) goes to row 1, column 1.
    for (int i = 0; i < page.buttons.size(); ++i)
        grid->addWidget(functionButton(page.buttons[i], QSize(170, 90)), i / kColumns,
                        i % kColumns);
    // The row after the last gets the stretch: 6 buttons give (6 + 3) / 4 = 2, so row 2 takes the
    // spare height and the buttons stay at the top; column 4 does the same to the right.
    grid->setRowStretch(int(page.buttons.size() + kColumns - 1) / kColumns, 1);
    grid->setColumnStretch(kColumns, 1);
    return widget;
}

// Page and quick-bar buttons are never disabled by permission: their handler tests it.
QToolButton *TFormMain::functionButton(const PageButton &button, const QSize &size)
{
    auto *widget = new QToolButton;
    widget->setText(button.caption);
    widget->setMinimumSize(size);
    widget->setFocusPolicy(Qt::StrongFocus);
    const bool available = isAvailable(button.target);
    // Only availability disables the button; the permission is tested in open().
    widget->setEnabled(available);
    widget->setToolTip(Tooltip(button.caption, available));
    // The available sales button shows its own hint instead of an empty tooltip.
    if (available && button.caption == kSalesPermission)
        widget->setToolTip(msg::kSalesButtonHint);
    connect(widget, &QToolButton::clicked, this,
            [this, target = button.target] { open(target, PermissionFor(target)); });
    return widget;
}

QWidget *TFormMain::buildHomePage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    left->addWidget(buildFiguresPanel());
    left->addWidget(buildAllocationPanel());
    left->addStretch(1);
    layout->addLayout(left);
    // The place of the embedded news panel, which this program does not have.
    auto *plain = new QWidget;
    plain->setObjectName(QStringLiteral("homeArea"));
    layout->addWidget(plain, 1);
    return page;
}

QWidget *TFormMain::buildFiguresPanel()
{
    auto *panel = new QGroupBox(msg::kFiguresPanel);
    panel->setObjectName(QStringLiteral("figuresPanel"));
    m_figuresPanel = panel;
    auto *grid = new QGridLayout(panel);
    // Thirteen captions, two per row: index 12 lands at row 6, column 0. Their order must match
    // the texts FigureTexts returns, since showHomePage sets them by index.
    const QString captions[] = {
        msg::kSalesCountLabel,    msg::kReturnCountLabel,   msg::kSalesTotalLabel,
        msg::kReturnTotalLabel,   msg::kPurchaseCountLabel, msg::kReturnCountLabel,
        msg::kPurchaseTotalLabel, msg::kReturnTotalLabel,   msg::kCashIncomeLabel,
        msg::kNonCashIncomeLabel, msg::kCashExpenseLabel,   msg::kNonCashExpenseLabel,
        msg::kBalanceLabel};
    int i = 0;
    for (const QString &caption : captions) {
        auto *label = new QLabel(caption);
        label->setMinimumWidth(200);
        grid->addWidget(label, i / 2, i % 2);
        m_figureLabels.append(label);
        ++i;
    }
    m_dateLabel = new QLabel;
    m_dateLabel->setObjectName(QStringLiteral("figuresDate"));
    // After the loop i is 13, so the date goes to row 6, column 1, beside the last figure.
    grid->addWidget(m_dateLabel, i / 2, 1);
    return panel;
}

QWidget *TFormMain::buildAllocationPanel()
{
    auto *panel = new QGroupBox(msg::kAllocationPanel);
    auto *row = new QHBoxLayout(panel);
    m_allocatedLabel = new QLabel(msg::kAllocatedLabel);
    m_allocatedLabel->setObjectName(QStringLiteral("allocatedLabel"));
    m_unallocatedLabel = new QLabel(msg::kUnallocatedLabel);
    m_unallocatedLabel->setObjectName(QStringLiteral("unallocatedLabel"));
    auto *details = new QPushButton(msg::kAllocationDetails);
    details->setFlat(true);
    connect(details, &QPushButton::clicked, this, &TFormMain::showAllocationDetails);
    row->addWidget(m_allocatedLabel);
    row->addWidget(m_unallocatedLabel);
    row->addWidget(details);
    return panel;
}

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Shows that come from the window system, such as restoring from minimised, do nothing more.
    if (event->spontaneous())
        return;
    // firstShow runs once, on the first show made by the program.
    if (!m_firstShowDone) {
        m_firstShowDone = true;
        firstShow();
    }
    // Queued with a zero delay so the wizard opens after the show has finished; at the till start
    // it is never offered.
    if (!m_tillStart && CompanyNameMissing(m_session.company))
        QTimer::singleShot(0, this, &TFormMain::openCompanyWizard);
}

void TFormMain::firstShow()
{
    // The print templates are restored into the home folder before anything can print.
    RestorePrintTemplates(m_session.folder.home);
    kaiGuangCaidan();
    // The shift of this terminal and operator starts with the first show; a failed write is
    // logged by the core and the program goes on without it.
    finance::OpenShift(m_session);
    showHomePage();
    // The first count also starts the allocation timer.
    countAllocations();
}

void TFormMain::kaiGuangCaidan()
{
    // One flag per MenuTable row, read by the same index as m_menuActions.
    const QList<bool> permitted = KaiGuangCaidan(m_session.user);
    const QList<MenuItem> &table = MenuTable();
    for (qsizetype i = 0; i < table.size(); ++i) {
        // Hidden rows have no action; a shown one is enabled only when both permitted and
        // available.
        if (m_menuActions[i])
            m_menuActions[i]->setEnabled(permitted[i] && isAvailable(table[i].target));
    }
}

void TFormMain::showHomePage()
{
    m_session.prompter->status(msg::kStatusReceiving);
    m_pages->setCurrentIndex(0);
    // The home page has no module button, so every button loses its highlight.
    for (QToolButton *button : std::as_const(m_moduleButtons))
        button->setStyleSheet(kModuleStyle);
    const bool permitted = HasPermission(m_session.user, kStatisticsPermission);
    m_figuresPanel->setVisible(permitted);
    if (permitted) {
        const QDate today = m_session.ServerNow().date();
        // Today is the server's date, not the local one.
        const TodayFigures figures = ReadTodayFigures(m_session.connections.MainConnection(), today,
                                                      m_session.edition.isNetwork());
        const QStringList texts = FigureTexts(figures, m_session.settings.quantityFormat);
        // FigureTexts must give no more texts than there are figure labels, 13 here.
        for (qsizetype i = 0; i < texts.size(); ++i)
            m_figureLabels[i]->setText(texts[i]);
        m_dateLabel->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
    }
    m_session.prompter->status(QString());
}

void TFormMain::selectModule(int button)
{
    // The button's page value is a stack index.
    m_pages->setCurrentIndex(ModuleButtons()[button].page);
    for (int i = 0; i < m_moduleButtons.size(); ++i)
        m_moduleButtons[i]->setStyleSheet(i == button ? kSelectedModuleStyle : kModuleStyle);
}

void TFormMain::countAllocations()
{
    m_allocationTimer.stop();
    if (const auto counts = CountAllocations(m_session.connections.MainConnection())) {
        m_unallocatedLabel->setText(msg::UnallocatedCount(counts->unallocated));
        m_allocatedLabel->setText(msg::AllocatedCount(counts->allocated));
        // When m_allocationWatch.observe reports true for the new unallocated count, the blink
        // starts unless it already runs.
        if (m_allocationWatch.observe(counts->unallocated) && !m_blinkTimer.isActive())
            m_blinkTimer.start();
    }
    m_allocationTimer.start();
}

void TFormMain::stopBlink()
{
    m_blinkTimer.stop();
    // Hidden explicitly, because the last toggle may have left the notice showing.
    m_notice->hide();
}

void TFormMain::noticeClicked()
{
    // The blink stops for any operator; only opening the held sales needs the sales permission.
    stopBlink();
    if (HasPermission(m_session.user, kSalesPermission))
        openHeldSales();
}

void TFormMain::showAllocationDetails()
{
    if (RequirePermission(m_session, kSalesPermission))
        openHeldSales();
}

// The sales document entry with its held-document list, once the window has settled.
void TFormMain::openHeldSales()
{
    // Without a window nothing is scheduled; with the window as context the delayed call is
    // dropped if the window is deleted first.
    if (DocumentEntryWindow *window = OpenDocumentEntry(m_session, this, kSalesEntry.argument))
        QTimer::singleShot(kRetrieveDelayMs, window, &DocumentEntryWindow::retrieveDocument);
}

bool TFormMain::isAvailable(const MenuTarget &target) const
{
    // The listed kinds always have a window; four kinds depend on looking up their argument, and
    // any other kind is unavailable, which disables its entries.
    switch (target.opens) {
    case Opens::Operators:
    case Opens::PasswordChange:
    case Opens::CompanyInfo:
    case Opens::Sms:
    case Opens::GoodsManagement:
    case Opens::BarcodeLabels:
    case Opens::BarcodeRule:
    case Opens::TypedList:
    case Opens::ReportDesign:
    case Opens::DocumentEntry:
    case Opens::AccountLedger:
    case Opens::OpenItems:
    case Opens::CashEntry:
    case Opens::CashSummary:
    case Opens::Customers:
    case Opens::BasicSettings:
    case Opens::OrderImport:
    case Opens::Initialisation:
    case Opens::Attendance:
    case Opens::Backup:
    case Opens::FrontCounter:
    case Opens::PointsExchange:
    case Opens::PointsRecords:
    case Opens::BestSellers:
    case Opens::BusinessStatistics:
    case Opens::StockDetail:
    case Opens::LowStock:
    case Opens::ExpiredGoods:
    case Opens::OldStockQuery:
    case Opens::Assembly:
    case Opens::AssemblyRecords:
        return true;
    case Opens::Statistics:
        return statistics::FindStatsMode(target.argument) != nullptr;
    case Opens::WebAddress:
        return !WebAddress(m_session, target.argument).isEmpty();
    case Opens::RecordQuery:
        return FindRecordQueryKind(target.argument) != nullptr;
    case Opens::DetailQuery:
        return FindProductionLinesKind(target.argument) != nullptr;
    default:
        return false;
    }
}

void TFormMain::open(const MenuTarget &target, const QString &permission)
{
    // An empty permission means no test.
    if (!permission.isEmpty() && !RequirePermission(m_session, permission))
        return;
    run(target);
}

// Targets without a window yet do nothing; their buttons and items are disabled, and the
// allocation details reach here only after their own permission test.
void TFormMain::run(const MenuTarget &target)
{
    // Kinds without a case fall to default and do nothing.
    switch (target.opens) {
    case Opens::Operators:
        openOperators();
        break;
    case Opens::PasswordChange:
        ChangeOwnPassword(m_session);
        break;
    case Opens::CompanyInfo:
        openCompanyWizard();
        break;
    case Opens::WebAddress:
        openWebAddress(target.argument);
        break;
    case Opens::Sms:
        OpenSmsWindow(m_session, this);
        break;
    case Opens::GoodsManagement:
        OpenGoodsManagement(m_session, this);
        break;
    case Opens::BarcodeLabels:
        OpenBarcodeLabels(m_session, this);
        break;
    case Opens::BarcodeRule:
        OpenBarcodeRule(m_session, this);
        break;
    case Opens::TypedList:
        OpenTypedListEditor(m_session, this, target.argument);
        break;
    case Opens::ReportDesign:
        OpenReportDesignWindow(m_session, this);
        break;
    case Opens::DocumentEntry:
        OpenDocumentEntry(m_session, this, target.argument);
        break;
    case Opens::AccountLedger:
        OpenAccountLedger(m_session, this, target.argument);
        break;
    case Opens::OpenItems:
        OpenOpenItems(m_session, this);
        break;
    case Opens::CashEntry:
        openDailyEntry(target.argument);
        break;
    case Opens::CashSummary:
        OpenCashSummary(m_session, this);
        break;
    case Opens::Customers:
        OpenCustomerWindow(m_session, this);
        break;
    case Opens::BasicSettings:
        OpenBasicSettings(m_session, this);
        break;
    case Opens::RecordQuery:
        OpenRecordQuery(m_session, this, target.argument);
        break;
    case Opens::DetailQuery:
        OpenProductionLines(m_session, this, target.argument);
        break;
    case Opens::OrderImport:
        OpenOrderImport(m_session, this);
        break;
    case Opens::Initialisation:
        OpenInitialisation(m_session, this);
        break;
    case Opens::Attendance:
        OpenAttendance(m_session, this);
        break;
    case Opens::Backup:
        openBackup(target.argument);
        break;
    case Opens::FrontCounter:
        till::OpenTill(m_session, this);
        break;
    case Opens::PointsExchange:
        OpenPointsExchange(m_session, this);
        break;
    case Opens::PointsRecords:
        OpenExchangeRecords(m_session, this);
        break;
    case Opens::Statistics:
        OpenStatistics(m_session, this, target.argument);
        break;
    case Opens::BestSellers:
        OpenSalesRanking(m_session, this);
        break;
    case Opens::BusinessStatistics:
        OpenBusinessStatistics(m_session, this);
        break;
    case Opens::StockDetail:
        OpenStockDetail(m_session, this);
        break;
    case Opens::LowStock:
        OpenLowStock(m_session, this);
        break;
    case Opens::ExpiredGoods:
        OpenExpiredGoods(m_session, this);
        break;
    case Opens::Assembly:
        OpenAssembly(m_session, this);
        break;
    case Opens::AssemblyRecords:
        OpenAssemblyRecords(m_session, this);
        break;
    case Opens::OldStockQuery:
        OpenOldStockQuery(m_session, this);
        break;
    default:
        break;
    }
}

// The menu's argument names the cash-book side: 收入 or 支出.
void TFormMain::openDailyEntry(const QString &side)
{
    // Any other argument opens nothing.
    if (side == finance::keys::kIncome)
        OpenDailyEntry(m_session, this, finance::keys::kDailyIncome);
    else if (side == finance::keys::kExpense)
        OpenDailyEntry(m_session, this, finance::keys::kDailyExpense);
}

void TFormMain::openOperators()
{
    // Modal and on the stack: the dialog is gone when exec() returns.
    Tquanxianshezhi1 operators(m_session, this);
    operators.exec();
}

// Modal to the application but without a nested event loop, so the timers keep running.
void TFormMain::openCompanyWizard()
{
    // Closing the earlier wizard first keeps at most one open, for example when another show
    // schedules a new one.
    if (m_wizard)
        m_wizard->close();
    m_wizard = new TForm_syxd(m_session, this);
    m_wizard->setAttribute(Qt::WA_DeleteOnClose);
    m_wizard->open();
}

void TFormMain::openWebAddress(const QString &key)
{
    const QString address = WebAddress(m_session, key);
    // fromUserInput also accepts an address typed without a scheme; an unset address opens
    // nothing.
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

// Single-user mode offers the backup first; cancelling it keeps the program open.
void TFormMain::closeEvent(QCloseEvent *event)
{
    if (m_session.edition.isNetwork()) {
        // The main window is disabled while the question is up, so it cannot be used meanwhile.
        setEnabled(false);
        const bool yes = m_session.prompter->ask(msg::kCloseQuestion, msg::kCaptionChoose);
        setEnabled(true);
        if (!yes) {
            activateWindow();
            event->ignore();
            return;
        }
    } else {
        // Only an accepted backup dialog lets the close go on.
        TForm_bak choice(m_session, m_passwordStore, restoreHooks(), this);
        if (choice.exec() != QDialog::Accepted) {
            activateWindow();
            event->ignore();
            return;
        }
    }
    // The other windows close only after the question, so cancelling it leaves them untouched.
    if (!closeOpenedWindows()) {
        event->ignore();
        return;
    }
    // The timers stop only once closing goes on, so a cancelled close leaves them running.
    m_clockTimer.stop();
    m_allocationTimer.stop();
    m_blinkTimer.stop();
    event->accept();
    emit closed();
}

// The windows opened from this one close first, each asking what it asks on its own; one
// that stays open (an unfinished document the operator keeps) cancels the whole close and
// is brought to the front, the main window staying as it was. The windows in `keep` stay.
bool TFormMain::closeOpenedWindows(const QList<QWidget *> &keep)
{
    QList<QPointer<QWidget>> windows;
    // findChildren searches the whole tree, so windows opened from other windows are included.
    for (QWidget *child : findChildren<QWidget *>())
        if (child->isWindow() && child->isVisible() && !keep.contains(child))
            windows.append(child);
    for (const QPointer<QWidget> &window : windows) {
        if (!window || !window->isVisible())
            continue; // closed with a window before it
        // close() returns false when the window refuses its close event.
        if (!window->close()) {
            window->raise();
            window->activateWindow();
            return false;
        }
    }
    return true;
}

// "数据备份" opens the settings, "数据还原" the restore page.
void TFormMain::openBackup(const QString &argument)
{
    // Only the argument "还原" selects the restore page; any other, empty included, opens the
    // settings.
    const BackupPage page =
        argument == QStringLiteral("还原") ? BackupPage::Restore : BackupPage::Settings;
    // The backup settings are read again each time the window opens.
    TForm_setbak window(m_session, m_passwordStore,
                        backup::ReadBackupSettings(m_session.folder, m_passwordStore), page,
                        restoreHooks(), this);
    window.exec();
}

RestoreHooks TFormMain::restoreHooks()
{
    // Close the databases, reopen them, and quit the application, in the order the restore
    // expects.
    return {[this] { return closeDatabases(); }, [this] { reopenDatabases(); },
            [] { QCoreApplication::quit(); }};
}

// The restore runs from a modal window; it and the windows it was opened from stay. Every
// other window is closed and deleted first, since windows read the databases while they go.
// Nothing may read the databases until they are open again, and the message boxes of the
// restore run the event loop, so the allocation count stops meanwhile.
bool TFormMain::closeDatabases()
{
    // Walks up from the active modal window through its parents, keeping each one's top-level
    // window, so the restore dialog and the windows it came from stay.
    QList<QWidget *> keep;
    for (QWidget *window = QApplication::activeModalWidget(); window;
         window = window->parentWidget())
        keep.append(window->window());
    if (!closeOpenedWindows(keep))
        return false;
    // Runs the pending deferred deletions, so windows closed with delete-on-close are really gone
    // before the connections are reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Restarted by reopenDatabases when the reopen succeeds.
    m_allocationTimer.stop();
    m_session.connections.print.reset();
    m_session.connections.settings.reset();
    m_session.connections.main.reset();
    return true;
}

// The working files are as they were; they open as at start-up. When one does not, the
// program cannot go on and ends.
void TFormMain::reopenDatabases()
{
    namespace backupMsg = backup::messages;
    QString message;
    if (ReopenLocalDatabases(m_session, &message)) {
        m_allocationTimer.start();
        return;
    }
    // The core's message comes first with the standard text on a new line; an empty message leaves
    // only the standard text.
    const QString text = message.isEmpty()
                             ? backupMsg::kDatabasesNotReopened
                             : message + QStringLiteral("\n") + backupMsg::kDatabasesNotReopened;
    m_session.prompter->info(text, backupMsg::kSystemPrompt);
    // Ends the program after the message, since it cannot go on without its databases.
    QCoreApplication::quit();
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts only when a maintenance menu was created; the press is consumed and goes no further.
    if (watched == m_maintenanceToggle && event->type() == QEvent::MouseButtonPress
        && m_maintenanceMenu) {
        QAction *menu = m_maintenanceMenu->menuAction();
        menu->setVisible(!menu->isVisible());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace fm::ui
