#pragma once

#include "core/mainwindow/homefigures.h"
#include "core/mainwindow/menutable.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace fm {
class PasswordStore;
struct Session;
} // namespace fm

namespace fm::ui {

class TForm_syxd;
struct RestoreHooks;

// The program's main window: the menu bar and the module pages built from the menu and
// page tables, the quick bar with the clock, the home page with today's figures and the
// allocation counters, and the blinking notice of new sales drafts. Functions whose
// windows the program does not offer yet are shown disabled with a tooltip saying so.
class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    // `tillStart`: the program was started with kTillStartArgument, so the usage wizard
    // is not offered.
    explicit TFormMain(Session &session, bool tillStart = false, QWidget *parent = nullptr);
    ~TFormMain() override;

    // The work of the 30 s allocation timer: counts again, shows the counts and starts the
    // new-order blink when the unallocated count rose.
    void countAllocations();
    // "显示首页": the home page, with today's figures when the operator may see them.
    void showHomePage();
    // `pifu`: selects the module button's page and highlights the button.
    void selectModule(int button);
    // Where the backup keeps its restore password; without one it stays in the settings
    // file. Must outlive the window.
    void setPasswordStore(PasswordStore *store) { m_passwordStore = store; }

signals:
    // The window closed; the program ends.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool closeOpenedWindows(const QList<QWidget *> &keep = {});
    void buildMenus();
    QMenu *menuFor(const MenuItem &item);
    QWidget *buildCentral();
    void setUpTimers();
    QWidget *buildTopBar();
    QToolButton *buildNotice();
    void addTopCommands(QHBoxLayout *row);
    QWidget *buildQuickBar();
    QWidget *buildModuleColumn();
    QWidget *buildPages();
    QWidget *buildHomePage();
    QWidget *buildFiguresPanel();
    QWidget *buildAllocationPanel();
    QWidget *buildModulePage(const ModulePage &page);
    QToolButton *functionButton(const PageButton &button, const QSize &size);

    void firstShow();
    void kaiGuangCaidan();
    bool isAvailable(const MenuTarget &target) const;
    void open(const MenuTarget &target, const QString &permission);
    void run(const MenuTarget &target);
    void openOperators();
    void openDailyEntry(const QString &side);
    void openCompanyWizard();
    void openWebAddress(const QString &key);
    void noticeClicked();
    void showAllocationDetails();
    void openHeldSales();
    void stopBlink();
    void openBackup(const QString &argument);
    RestoreHooks restoreHooks();
    bool closeDatabases();
    void reopenDatabases();

    Session &m_session;
    PasswordStore *m_passwordStore = nullptr;
    bool m_tillStart = false;
    bool m_firstShowDone = false;
    MainWindowOptions m_options;
    QList<QAction *> m_menuActions; // one per MenuTable() row; null when not shown
    QMenu *m_maintenanceMenu = nullptr;
    QLabel *m_maintenanceToggle = nullptr;
    QList<QToolButton *> m_moduleButtons;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_figuresPanel = nullptr;
    QList<QLabel *> m_figureLabels;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_allocatedLabel = nullptr;
    QLabel *m_unallocatedLabel = nullptr;
    QToolButton *m_notice = nullptr;
    QLabel *m_clock = nullptr;
    QTimer m_clockTimer;
    QTimer m_allocationTimer;
    QTimer m_blinkTimer;
    AllocationWatch m_allocationWatch;
    QPointer<TForm_syxd> m_wizard;
};

} // namespace fm::ui
