/*
 * Holds the fixed layout of the main window: the menu bar rows, the module pages with their big
 * buttons, the left column of module buttons and the quick bar, plus the lookups built on them.
 * The menu rows are written as plain UTF-8 literals and turned into MenuItem once, on the first
 * call to MenuTable(). PermissionFor and KaiGuangCaidan both walk that list in its order.
 * ReadMainWindowOptions reads the settings file into MainWindowOptions, and ConditionHolds decides
 * from those options which rows belong in the menu bar.
 */
#include "menutable.h"

#include "core/access/permissions.h"
#include "core/common/inifile.h"
#include "core/plugins/pluginhost.h"
#include "core/startup/settingkeys.h"

namespace fm {

namespace {

using O = Opens;
using C = MenuCondition;

// The rows as written below; converted once into MenuItem.
struct Row
{
    // Top-level menu caption; rows of one menu are kept consecutive.
    const char *menu;
    const char *submenu;
    // Empty for an entry that is the top-level menu itself, as with 考勤登记.
    const char *caption;
    // Empty means KaiGuangCaidan never disables the item.
    const char *permission;
    Opens opens;
    // The defaults let a row stop after `opens`, `argument` or `modal`. A row that sets a
    // condition must spell out `modal`, hence the explicit false in several rows.
    const char *argument = "";
    bool modal = false;
    MenuCondition condition = C::Always;
};

// Names the `modal` field in the rows where it is true.
constexpr bool kModal = true;

// clang-format off
const Row kMenuRows[] = {
    {"采购管理", "", "物品采购入库", "物品采购入库", O::DocumentEntry, "采购单"},
    {"采购管理", "", "物品退还供应商", "物品退还供应商", O::DocumentEntry, "采购退货单"},
    {"采购管理", "", "物品入库记录查询", "物品入库记录查询", O::RecordQuery, "采购单"},
    {"采购管理", "", "物品退货记录查询", "物品退货记录查询", O::RecordQuery, "采购退货单"},
    {"采购管理", "", "应付款查询", "应付款查询", O::AccountLedger, "供应商"},

    {"生产加工管理", "", "生产领料", "", O::DocumentEntry, "生产领料单"},
    {"生产加工管理", "", "生产退料", "", O::DocumentEntry, "生产退料单"},
    {"生产加工管理", "", "半成品入库", "", O::DocumentEntry, "半成品入库单"},
    {"生产加工管理", "", "半成品出库", "", O::DocumentEntry, "半成品出库单"},
    {"生产加工管理", "", "成品入库", "", O::DocumentEntry, "成品入库单"},
    {"生产加工管理", "", "成品出库", "", O::DocumentEntry, "成品出库单"},
    {"生产加工管理", "单据查询", "生产领料单 查询", "", O::RecordQuery, "生产领料单"},
    {"生产加工管理", "单据查询", "生产退料单 查询", "", O::RecordQuery, "生产退料单"},
    {"生产加工管理", "单据查询", "半成品入库单 查询", "", O::RecordQuery, "半成品入库单"},
    {"生产加工管理", "单据查询", "半成品出库单 查询", "", O::RecordQuery, "半成品出库单"},
    {"生产加工管理", "单据查询", "成品入库单 查询", "", O::RecordQuery, "成品入库单"},
    {"生产加工管理", "单据查询", "成品出库单 查询", "", O::RecordQuery, "成品出库单"},
    {"生产加工管理", "生产明细查询", "生产领料 明细查询", "", O::DetailQuery, "生产领料单"},
    {"生产加工管理", "生产明细查询", "生产退料 明细查询", "", O::DetailQuery, "生产退料单"},
    {"生产加工管理", "生产明细查询", "半成品入库 明细查询", "", O::DetailQuery, "半成品入库单"},
    {"生产加工管理", "生产明细查询", "半成品出库 明细查询", "", O::DetailQuery, "半成品出库单"},
    {"生产加工管理", "生产明细查询", "成品入库 明细查询", "", O::DetailQuery, "成品入库单"},
    {"生产加工管理", "生产明细查询", "成品出库 明细查询", "", O::DetailQuery, "成品出库单"},
    {"生产加工管理", "", "部门管理", "", O::TypedList, "部门"},
    {"生产加工管理", "", "经手人管理", "", O::TypedList, "部门经手人"},

    {"销售管理", "", "商品销售", "商品销售", O::DocumentEntry, "销售单"},
    {"销售管理", "", "销售退货", "销售退货", O::DocumentEntry, "销售退货单"},
    {"销售管理", "", "淘宝订单导入", "", O::OrderImport, "", kModal},
    {"销售管理", "", "销售记录查询", "销售记录查询", O::RecordQuery, "销售单"},
    {"销售管理", "", "退货记录查询", "退货记录查询", O::RecordQuery, "销售退货单"},
    {"销售管理", "", "应收款查询", "应收款查询", O::AccountLedger, "顾客"},
    {"销售管理", "", "超市前台销售", "超市前台销售", O::FrontCounter, "", kModal},
    {"销售管理", "", "前台销售记录查询", "前台销售记录查询", O::RecordQuery, "前台销售单"},
    {"销售管理", "", "积分兑换", "积分兑换", O::PointsExchange},
    {"销售管理", "", "积分兑换纪录查询", "积分兑换记录查询", O::PointsRecords},

    {"仓库管理", "", "库存明细查询", "", O::StockDetail, "", kModal, C::StockDetail},
    {"仓库管理", "", "库存查询管理", "库存查询", O::GoodsManagement},
    {"仓库管理", "", "商品报益", "商品报益", O::DocumentEntry, "报益单"},
    {"仓库管理", "", "商品报损", "商品报损", O::DocumentEntry, "报损单"},
    {"仓库管理", "", "商品拆装", "商品拆装", O::Assembly},
    {"仓库管理", "", "报益查询", "报益查询", O::RecordQuery, "报益单"},
    {"仓库管理", "", "报损查询", "报损查询", O::RecordQuery, "报损单"},
    {"仓库管理", "", "拆装记录查询", "拆装记录查询", O::AssemblyRecords},

    {"财务管理", "", "应收款查询", "应收款查询", O::AccountLedger, "顾客"},
    {"财务管理", "", "应付款查询", "应付款查询", O::AccountLedger, "供应商"},
    {"财务管理", "", "未结款汇总", "未结款汇总", O::OpenItems},
    {"财务管理", "", "日常收入录入", "日常收入录入", O::CashEntry, "收入"},
    {"财务管理", "", "日常支出录入", "日常支出录入", O::CashEntry, "支出"},
    {"财务管理", "", "资金收支汇总", "资金收支汇总", O::CashSummary},

    {"营业统计", "", "商品采购统计", "商品采购统计", O::Statistics, "商品采购统计"},
    {"营业统计", "", "商品采购明细查询", "商品采购明细查询", O::Statistics, "商品采购明细查询"},
    {"营业统计", "", "商品销售统计", "商品销售统计", O::Statistics, "商品销售统计"},
    {"营业统计", "", "商品销售明细查询", "商品销售明细查询", O::Statistics, "商品销售明细查询"},
    {"营业统计", "", "畅销商品排行榜", "畅销商品排行榜", O::BestSellers},
    {"营业统计", "", "营业统计", "营业统计", O::BusinessStatistics},
    {"营业统计", "", "低库存统计", "低库存统计", O::LowStock},
    {"营业统计", "", "过期商品统计", "过期商品统计", O::ExpiredGoods},

    // The window of 基础信息设置 tests a permission per list itself.
    {"基本信息设置", "", "基础信息设置", "", O::BasicSettings},
    {"基本信息设置", "", "商品信息管理", "库存查询", O::GoodsManagement},
    {"基本信息设置", "颜色尺码高级设置", "设置颜色编码", "", O::TypedList, "颜色编码", false, C::QuickColourSize},
    {"基本信息设置", "颜色尺码高级设置", "设置尺码编码", "", O::TypedList, "尺码编码", false, C::QuickColourSize},
    {"基本信息设置", "颜色尺码高级设置", "设置条码组合规则", "", O::BarcodeRule, "", false, C::QuickColourSize},
    {"基本信息设置", "", "顾客信息", "顾客信息", O::Customers},
    {"基本信息设置", "", "供应商信息", "供应商信息", O::TypedList, "供应商"},
    {"基本信息设置", "", "短信发送", "短信发送", O::Sms},
    {"基本信息设置", "", "条形码打印", "条形码打印", O::BarcodeLabels},
    {"基本信息设置", "", "打印格式设计", "打印格式设计", O::ReportDesign},
    {"基本信息设置", "", "操作员帐户管理", "操作员帐户管理", O::Operators, "", kModal},
    {"基本信息设置", "基础数据导入", "导入商品信息", "", O::ImportPlugin, "sp_info", false, C::ImportLibrary},
    {"基本信息设置", "基础数据导入", "导入顾客信息", "", O::ImportPlugin, "kh_info", false, C::ImportLibrary},
    {"基本信息设置", "基础数据导入", "导入供应商信息", "", O::ImportPlugin, "gys_info", false, C::ImportLibrary},
    {"基本信息设置", "", "清空数据", "清空数据", O::Initialisation},
    {"基本信息设置", "", "数据备份", "", O::Backup, "备份", kModal, C::SingleUser},
    {"基本信息设置", "", "数据还原", "", O::Backup, "还原", kModal, C::SingleUser},

    {"考勤登记", "", "", "", O::Attendance, "", kModal},

    {"关于软件", "", "在线帮助", "", O::WebAddress, "在线帮助网址", false, C::HelpEntries},
    {"关于软件", "", "联系我们", "", O::WebAddress, "联系我们网址", false, C::HelpEntries},
    {"关于软件", "", "公司网站", "", O::WebAddress, "公司网站网址", false, C::HelpEntries},

    {"数据库维护", "", "打开旧库存管理", "", O::OldStockQuery, "", kModal, C::MaintenanceMenu},
};

// `page` is a ModulePage index, not a position in this list: 营业统计 comes fourth but selects page
// 10. The 安全监管-off button is hidden, and its page 6 has no buttons.
const QList<ModuleButton> kModuleButtons = {
    {QStringLiteral("采购管理"), 1},
    {QStringLiteral("销售管理"), 2},
    {QStringLiteral("仓库管理"), 3},
    {QStringLiteral("营业统计"), 10},
    {QStringLiteral("财务管理"), 5},
    {QStringLiteral("安全监管-off"), 6, false},
    {QStringLiteral("系统维护"), 7},
};
// clang-format on

QString Text(const char *utf8)
{
    // The rows' literals are UTF-8, so the source file must stay UTF-8. An empty literal gives an
    // empty QString.
    return QString::fromUtf8(utf8);
}

// One MenuItem per row in array order; the flags of KaiGuangCaidan follow this same order.
QList<MenuItem> BuildMenuTable()
{
    QList<MenuItem> items;
    for (const Row &row : kMenuRows) {
        items.append({Text(row.menu),
                      Text(row.submenu),
                      Text(row.caption),
                      Text(row.permission),
                      {row.opens, Text(row.argument)},
                      row.modal,
                      row.condition});
    }
    return items;
}

// Page and quick-bar buttons build the same MenuTarget as the menu rows, so PermissionFor finds
// their permission.
PageButton Button(const char *caption, Opens opens, const char *argument = "")
{
    return {Text(caption), {opens, Text(argument)}};
}

// Pages are listed with index equal to position, 0 to 10, and pages 0, 4, 6, 8 and 9 carry no
// buttons. A button whose target no menu row opens gets no permission from PermissionFor. So
// 登陆密码修改 {PasswordChange} and 设置企业信息 {CompanyInfo} resolve to empty, while 库存查询 {GoodsManagement}
// resolves to 库存查询 through the row 库存查询管理.
QList<ModulePage> BuildPages()
{
    return {
        {0, Text("首页"), {}},
        {1,
         Text("采购管理"),
         {Button("库存查询", O::GoodsManagement), Button("供应商信息", O::TypedList, "供应商"),
          Button("物品采购入库", O::DocumentEntry, "采购单"),
          Button("物品退还供应商", O::DocumentEntry, "采购退货单"),
          Button("物品入库记录查询", O::RecordQuery, "采购单"),
          Button("物品退货记录查询", O::RecordQuery, "采购退货单"),
          Button("应付款查询", O::AccountLedger, "供应商")}},
        {2,
         Text("销售管理"),
         {Button("顾客信息", O::Customers), Button("商品销售", O::DocumentEntry, "销售单"),
          Button("销售退货", O::DocumentEntry, "销售退货单"),
          Button("销售记录查询", O::RecordQuery, "销售单"),
          Button("退货记录查询", O::RecordQuery, "销售退货单"),
          Button("应收款查询", O::AccountLedger, "顾客"), Button("超市前台销售", O::FrontCounter),
          Button("前台销售记录查询", O::RecordQuery, "前台销售单")}},
        {3,
         Text("仓库管理"),
         {Button("商品报益", O::DocumentEntry, "报益单"),
          Button("商品报损", O::DocumentEntry, "报损单"),
          Button("报益查询", O::RecordQuery, "报益单"),
          Button("报损查询", O::RecordQuery, "报损单"), Button("库存查询", O::GoodsManagement),
          Button("商品拆装", O::Assembly), Button("拆装记录查询", O::AssemblyRecords)}},
        {4, Text("生产管理"), {}},
        {5,
         Text("财务管理"),
         {Button("应收款", O::AccountLedger, "顾客"), Button("应付款", O::AccountLedger, "供应商"),
          Button("未结款汇总", O::OpenItems), Button("日常收入", O::CashEntry, "收入"),
          Button("日常支出", O::CashEntry, "支出"), Button("资金收支汇总", O::CashSummary)}},
        {6, Text("安全监管"), {}},
        {7,
         Text("系统维护"),
         {Button("登陆密码修改", O::PasswordChange), Button("操作员管理", O::Operators),
          Button("设置企业信息", O::CompanyInfo), Button("商品信息管理", O::GoodsManagement),
          Button("顾客管理", O::Customers), Button("供货商管理", O::TypedList, "供应商"),
          Button("基础信息设置", O::BasicSettings)}},
        {8, Text("备忘录"), {}},
        {9, Text("输出"), {}},
        {10,
         Text("营业统计"),
         {Button("商品采购统计", O::Statistics, "商品采购统计"),
          Button("商品销售统计", O::Statistics, "商品销售统计"), Button("低库存统计", O::LowStock),
          Button("过期商品统计", O::ExpiredGoods), Button("畅销商品排行榜", O::BestSellers),
          Button("营业统计", O::BusinessStatistics),
          Button("商品采购明细查询", O::Statistics, "商品采购明细查询"),
          Button("商品销售明细查询", O::Statistics, "商品销售明细查询")}},
    };
}

} // namespace

const QList<MenuItem> &MenuTable()
{
    // Built on first use. The function-local static gives a single, thread-safe initialisation and
    // a reference that stays valid for the rest of the program.
    static const QList<MenuItem> items = BuildMenuTable();
    return items;
}

const QList<ModulePage> &ModulePages()
{
    static const QList<ModulePage> pages = BuildPages();
    return pages;
}

const QList<ModuleButton> &ModuleButtons()
{
    // The list is a namespace-scope constant, unlike the other lists, which are built on first
    // use.
    return kModuleButtons;
}

const QList<PageButton> &QuickBar()
{
    // 商品采购 opens {DocumentEntry, 采购单}, so its handler's permission is 物品采购入库, the one of the menu
    // row with that target.
    static const QList<PageButton> buttons{
        Button("商品销售", O::DocumentEntry, "销售单"),
        Button("商品采购", O::DocumentEntry, "采购单"),
        Button("商品信息", O::GoodsManagement),
        Button("顾客管理", O::Customers),
        Button("积分兑换", O::PointsExchange),
    };
    return buttons;
}

QString PermissionFor(const MenuTarget &target)
{
    // Linear search in menu order; the first matching row wins. {AccountLedger, 顾客} appears under
    // both 销售管理 and 财务管理, each gated by 应收款查询. A match whose permission is empty, such as
    // {DocumentEntry, 生产领料单}, gives the same empty result as no match.
    for (const MenuItem &item : MenuTable()) {
        if (item.target == target)
            return item.permission;
    }
    return {};
}

QList<bool> KaiGuangCaidan(const TUserInfo &user)
{
    QList<bool> enabled;
    // Ungated rows are always enabled. The list has exactly one flag per MenuTable() row, in the
    // same order.
    for (const MenuItem &item : MenuTable())
        enabled.append(item.permission.isEmpty() || HasPermission(user, item.permission));
    return enabled;
}

MainWindowOptions ReadMainWindowOptions(const Session &session)
{
    const IniFile file(session.folder.settingsFile());
    const QString &section = settings::kSystemSection;
    MainWindowOptions options;
    // Both flags are read with true as the third argument, the same value as the struct's own
    // defaults.
    options.helpEntries = file.readBool(section, QStringLiteral("ver"), true);
    options.stockDetailQuery = file.readBool(section, QStringLiteral("库存明细查询"), true);
    options.footerText = file.readString(section, QStringLiteral("脚注"));
    options.footerAddress = file.readString(section, QStringLiteral("脚注网站"));
    // The import rows depend only on whether ResolvePluginFile finds Tesvani.dll under the program
    // folder.
    options.importLibraryPresent =
        !ResolvePluginFile(session.folder.home, QStringLiteral("Tesvani.dll")).isEmpty();
    options.quickColourSize = session.settings.quickColourSize;
    // The backup and restore rows use this flag, so they show only outside the network edition.
    options.singleUser = !session.edition.isNetwork();
    return options;
}

QString WebAddress(const Session &session, const QString &key)
{
    // Read afresh on every call, with the key taken from a WebAddress row's argument, such as
    // 在线帮助网址.
    return IniFile(session.folder.settingsFile()).readString(settings::kSystemSection, key);
}

bool ConditionHolds(MenuCondition condition, const MainWindowOptions &options)
{
    switch (condition) {
    case C::Always:
    // The maintenance row always belongs to the menu bar; showing it is left to the maintenance
    // toggle.
    case C::MaintenanceMenu:
        return true;
    case C::QuickColourSize:
        return options.quickColourSize;
    case C::ImportLibrary:
        return options.importLibraryPresent;
    case C::StockDetail:
        return options.stockDetailQuery;
    case C::HelpEntries:
        return options.helpEntries;
    case C::SingleUser:
        return options.singleUser;
    }
    // Reached only by a value outside the enumerators, which is treated like Always.
    return true;
}

} // namespace fm
