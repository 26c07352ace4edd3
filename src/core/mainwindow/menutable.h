#pragma once

#include "core/startup/session.h"

#include <QList>
#include <QString>

namespace fm {

// The kind of window or command a menu item, page button or quick-bar button opens. Items
// of the same kind are told apart by MenuTarget::argument.
enum class Opens {
    DocumentEntry, // argument: document type (采购单, 销售单, 生产领料单, ...)
    RecordQuery,   // argument: document type
    DetailQuery,   // argument: production document type
    AccountLedger, // argument: counterparty kind (顾客, 供应商)
    TypedList,     // argument: 对象类型 of the list (供应商, 部门, 颜色编码, ...)
    OrderImport,   // online-shop orders
    FrontCounter,  // the till
    PointsExchange,
    PointsRecords,
    StockDetail,
    GoodsManagement,
    Assembly,
    AssemblyRecords,
    OpenItems, // receivables and payables summary
    CashEntry, // argument: 收入 or 支出
    CashSummary,
    Statistics, // argument: the mode, named like its item
    BestSellers,
    BusinessStatistics,
    LowStock,
    ExpiredGoods,
    BasicSettings,
    BarcodeRule,
    Customers,
    Sms,
    BarcodeLabels,
    ReportDesign,
    ImportPlugin, // argument: the entry of the import library
    Initialisation,
    Attendance,
    Backup,     // argument: 备份 (the settings) or 还原 (the restore)
    WebAddress, // argument: the settings key holding the address
    OldStockQuery,
    PasswordChange,
    Operators,
    CompanyInfo,
};

struct MenuTarget
{
    Opens opens;
    QString argument;

    bool operator==(const MenuTarget &other) const = default;
};

// When an item is part of the menu bar at all.
enum class MenuCondition {
    Always,
    QuickColourSize, // setting 颜色尺码快速录入 on
    ImportLibrary,   // the import library Tesvani.dll lies in the program folder
    StockDetail,     // setting 库存明细查询 not off
    HelpEntries,     // setting ver on
    MaintenanceMenu, // present, hidden until the maintenance toggle shows it
    SingleUser,      // the local database files (no shared database)
};

// One row of the menu bar. Rows of one menu (and of one submenu) are consecutive and
// appear in menu order.
struct MenuItem
{
    QString menu;       // top-level caption
    QString submenu;    // empty, or the caption of the submenu holding the item
    QString caption;    // empty: the top-level entry itself is the item
    QString permission; // empty: no gate
    MenuTarget target;
    bool modal = false;
    MenuCondition condition = MenuCondition::Always;

    QString shownCaption() const { return caption.isEmpty() ? menu : caption; }
};

// The whole menu bar, without the plug-in menus.
const QList<MenuItem> &MenuTable();

// A big button of a module page or of the quick bar.
struct PageButton
{
    QString caption;
    MenuTarget target;
};

// A page of the main window's page stack. Pages without buttons exist only to keep the
// indexes of the module buttons.
struct ModulePage
{
    int index;
    QString title;
    QList<PageButton> buttons;
};
const QList<ModulePage> &ModulePages();

// The left column: each button selects a page; hidden buttons are never shown.
struct ModuleButton
{
    QString caption;
    int page;
    bool visible = true;
};
const QList<ModuleButton> &ModuleButtons();

const QList<PageButton> &QuickBar();

// The permission the handler of `target` tests: the one of the first menu item opening
// it, or empty when no menu item gates it.
QString PermissionFor(const MenuTarget &target);

// `KaiGuangCaidan`: one flag per MenuTable() row, false for a gated item whose permission
// the operator lacks. Page and quick-bar buttons are never disabled by it; their handlers
// test the permission again.
QList<bool> KaiGuangCaidan(const TUserInfo &user);

// Settings of setinfo.dll (section 系统设置) that decide what the main window offers.
// The web addresses have empty defaults; an empty address disables its entries.
struct MainWindowOptions
{
    bool helpEntries = true;      // ver
    bool stockDetailQuery = true; // 库存明细查询
    QString footerText;           // 脚注
    QString footerAddress;        // 脚注网站
    bool importLibraryPresent = false;
    bool quickColourSize = false;
    bool singleUser = true; // not 网络版
};
inline const QString kHelpAddressKey = QStringLiteral("在线帮助网址");
inline const QString kContactAddressKey = QStringLiteral("联系我们网址");
inline const QString kWebSiteAddressKey = QStringLiteral("公司网站网址");
inline const QString kSupportAddressKey = QStringLiteral("技术支持网址");

MainWindowOptions ReadMainWindowOptions(const Session &session);
QString WebAddress(const Session &session, const QString &key);

bool ConditionHolds(MenuCondition condition, const MainWindowOptions &options);

// The first positional argument that starts the program for the till alone.
inline const QString kTillStartArgument = QStringLiteral("cmd=pos");
inline const QString kTillPermission = QStringLiteral("超市前台销售");

} // namespace fm
