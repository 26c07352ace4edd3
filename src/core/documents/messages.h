/*
 * Holds the fixed texts of the document windows and their dialogs as QString constants, grouped by
 * window: captions, prompts, button labels that name their key, and stock, posting and import
 * messages. Functions build the texts that splice in a name, number, amount or count, always in
 * the same place within fixed wording. A few entries are references bound to shared texts in the
 * common and database message headers, so editing those changes these as well. Blanks, \r\n pairs
 * and full-width punctuation are part of each text and shape what the user sees.
 */
#pragma once

#include "core/common/messages.h"
#include "core/db/messages.h"

#include <QString>

// Texts of the chooser, the typed-list editors and the free-attribute window exactly as the
// user sees them, trailing blanks included. Functions build the texts that embed a name.
namespace fm::documents::messages {

// Captions.
inline const QString &kHint = fm::messages::kHintCaption;
// Like kHint, this binds to the shared caption through a reference rather than holding text of its
// own.
inline const QString &kHintInfo = fm::messages::kHintInfoCaption;
inline const QString kQuery = QStringLiteral("查询");
inline const QString kChooseMember = QStringLiteral("请选择会员");
inline const QString kChooseCustomer = QStringLiteral("请选择顾客");
inline const QString kAttributes = QStringLiteral("其他属性");
inline const QString kAttributesTitle = QStringLiteral("其他属性录入");

// Find and list editing.
inline const QString kFindMember = QStringLiteral(
    "请输入会员信息进行查询\r\n    会员信息包括:名称，联系人,会员号,电话号码           ");
// The trailing blanks are part of the prompt and must survive any edit of the wording.
inline const QString kFindName = QStringLiteral("请输入你要查询的名称：           ");
inline const QString kDatabaseError = QStringLiteral("打开数据库出错  ");
// Puts the name inside Chinese corner quotes. For example, 红色 gives 确定要把“红色”删除吗？
inline QString ConfirmDelete(const QString &name)
{
    return QStringLiteral("确定要把“") + name + QStringLiteral("”删除吗？");
}
// The name goes last, inside corner quotes, with no closing punctuation after it.
inline QString NameExists(const QString &name)
{
    return QStringLiteral("操作取消，系统里已经存在一个相同的名称“") + name + QStringLiteral("”");
}

// Buttons and labels.
inline const QString kChoose = QStringLiteral("选择 Enter");
// A key name follows the label after one blank, as in 关闭 Esc. It is only text; nothing here binds
// the key.
inline const QString kClose = QStringLiteral("关闭 Esc");
inline const QString kFind = QStringLiteral("查找 F3");
inline const QString kMemberCard = QStringLiteral("读取会员卡");
// The blank between the two characters is part of the label, as in 保 存 and 删 除 below.
inline const QString kAdd = QStringLiteral("添 加");
inline const QString kChange = QStringLiteral("修改");
inline const QString kSave = QStringLiteral("保 存");
inline const QString kDelete = QStringLiteral("删 除");
inline const QString kSearch = QStringLiteral("查 询");
inline const QString kRefresh = QStringLiteral("刷 新");
inline const QString kExit = QStringLiteral("退 出");
inline const QString kConfirm = QStringLiteral("确定");
inline const QString kBack = QStringLiteral("返回");
inline const QString kAddItem = QStringLiteral("增加项目");
inline const QString kItem = QStringLiteral("项目");
inline const QString kContent = QStringLiteral("内容");
inline const QString kAttributeType = QStringLiteral("属性类型");
inline QString ListManagement(const QString &type)
{
    // Appends 管理 to the list's type. For example, 仓库 gives 仓库管理.
    return type + QStringLiteral("管理");
}

// Stock.
inline QString StockShortQuestion(const QString &goods, const QString &stockWithUnit)
{
    // With no stock figure the shorter question is used, and it ends in 继续 rather than 仍然. The
    // quote marks around the goods are ASCII with a blank inside each.
    if (stockWithUnit.isEmpty())
        return QStringLiteral("当前商品\" ") + goods
               + QStringLiteral(" \" 库存不足，您是否继续出库？");
    // The stock comes pre-formatted with its unit. For example, 苹果 and 3箱 give 当前商品" 苹果 " 库存数量为
    // 3箱,库存不足，您是否仍然出库？
    return QStringLiteral("当前商品\" ") + goods + QStringLiteral(" \" 库存数量为 ") + stockWithUnit
           + QStringLiteral(",库存不足，您是否仍然出库？");
}

// Entry, holding and retrieving.
inline const QString &kNoPermission = fm::messages::kNoPermissionCaption;
// Like many prompts here, the trailing blanks belong to the text.
inline const QString kFillDocumentFirst = QStringLiteral("请先填写单据内容！   ");
inline const QString kHoldFailed = QStringLiteral("挂单失败，请稍后再试！");
inline const QString kRetrieveFailed = QStringLiteral("取单失败，请稍后再试！");
inline const QString kUndelivered = QStringLiteral("未配货");
inline const QString kDelivered = QStringLiteral("已配货");
inline const QString kRetrieveCaption = QStringLiteral("取单");
inline const QString kStatusFilter = QStringLiteral("单据状态:");
inline const QString kAllContents = QStringLiteral("全部内容");
inline const QString kDeleteF4 = QStringLiteral("删除 F4");
inline const QString kCloseEsc = QStringLiteral("关闭 ESC");
inline const QString kConfirmDeleteRecord = QStringLiteral("确定要删除当前记录吗？");

// Posting.
inline const QString kNoPostingPermission =
    QStringLiteral("对不起，您的权限不够，使用本功能必须要先开启过账权限！");
// The caption keeps its numeric suffix as part of the text.
inline const QString kDuplicateCaption = QStringLiteral("提示001");
inline QString DuplicateDocument(const QString &number)
{
    // The number sits between blanks. For example, A-17 gives …单据号是 A-17 的单据.
    return QStringLiteral("重复单据，操作取消！系统流水帐里已经存在一个单据号是 ") + number
           + QStringLiteral(" 的单据");
}
inline const QString kConnectingDatabase = QStringLiteral("开始连接数据库....");
inline const QString kBuildingLedger = QStringLiteral("开始建立账本....");
inline const QString kShortageCaption = QStringLiteral("库存不足提示");
// The shortage of one line: `attributes` and `expiry` are "label:value" texts, the
// quantities carry their unit.
inline QString StockShortage(const QString &goods, const QString &attributes, const QString &expiry,
                             const QString &warehouse, const QString &stock, const QString &issued,
                             const QString &missing)
{
    // One pair of \r\n gives a single blank line. The two pairs after the attributes and after the
    // expiry each give three blank lines.
    const QString breakPair = QStringLiteral("\r\n\r\n");
    // The heading is padded with blanks on both sides. Warehouse, stock, issued and missing share
    // one line, separated by runs of blanks, and each quantity arrives already carrying its unit.
    return QStringLiteral("                库存不足!              \r\n\r\n商品名称：") + goods
           + breakPair + attributes + breakPair + breakPair + expiry + breakPair + breakPair
           + QStringLiteral("出货仓库：") + warehouse + QStringLiteral("   当前库存：") + stock
           + QStringLiteral("    出货数量：") + issued + QStringLiteral("    缺少数量：") + missing
           + QStringLiteral("           ");
}
inline QString SendingLine(const QString &goods)
{
    // Names the goods being sent. For example, 苹果 gives 正在发送清单：苹果.
    return QStringLiteral("正在发送清单：") + goods;
}
inline QString StockUpdateFailed(int goodsId, const QString &name)
{
    // The goods' ID comes before " > " and its name after it, on the line below the heading. For
    // example, 42 and 苹果 give 42 > 苹果.
    return QStringLiteral("  更新库存失败!              \r\n\r\n") + QString::number(goodsId)
           + QStringLiteral(" > ") + name;
}
inline const QString kDatabaseUpdateFailed = QStringLiteral("数据库更新失败，请稍后再试！");
inline const QString kArchived = QStringLiteral("存档成功！          ");
// A reference to the database header's text, not a copy.
inline const QString &kMemberChangesPending = db::messages::kMemberChangesPending;

// Values no entry window would let through, from whatever source.
inline QString LineFault(int line, const QString &goods, const QString &text)
{
    return QStringLiteral("第 %1 行（%2）：").arg(line).arg(goods) + text;
}
inline const QString kEnterValidPrice = QStringLiteral("请输入正确的单价！       ");
inline const QString kAmountTooLarge = QStringLiteral("金额超出允许范围！");
inline const QString kEnterValidDue = QStringLiteral("请填上正确的应付金额!");
inline QString TextTooLong(const QString &field, int length)
{
    // For example, 备注 and 50 give “备注”的内容太长，最多只能有 50 个字符！
    return QStringLiteral("“%1”的内容太长，最多只能有 %2 个字符！").arg(field).arg(length);
}
inline const QString kAudited = QStringLiteral("过帐成功！          ");

// Entry windows.
inline QString CounterpartUnknown(const QString &kind, const QString &name)
{
    // The kind appears twice, once before 名称 and once after 该. For example, 客户 and X give 系统找不到与
    // 客户名称为: X 相匹配的资料,过账后系统将自动创建该客户!
    return QStringLiteral("系统找不到与 ") + kind + QStringLiteral("名称为: ") + name
           + QStringLiteral(" 相匹配的资料,过账后系统将自动创建该") + kind + QStringLiteral("!");
}
inline QString FillCounterpartFirst(const QString &kind)
{
    // For example, 供应商 gives 请先填上供应商名称 followed by blanks.
    return QStringLiteral("请先填上") + kind + QStringLiteral("名称     ");
}
inline const QString kNumberInUse =
    QStringLiteral("单号重复，系统里已经存在一个相同的单号，请更换其他不重复的单号！");
inline const QString kEnterValidGoods = QStringLiteral("请输入一个正确的商品名称:");
inline const QString kInvalidGoodsCaption = QStringLiteral("无效商品");
inline const QString kEnterValidQuantity = QStringLiteral("请输入正确的数量！       ");
inline const QString kStockShortCaption = QStringLiteral("库存不足");
inline const QString kCloseWithOpenDocument =
    QStringLiteral("你有单据未处理，确定要关闭本单据吗？");
inline QString CloseLosesDocument(const QString &cause)
{
    // The cause stands alone between blank lines, above the closing question.
    return QStringLiteral("本单据没能暂存在本机，关闭后单据内容将丢失！\r\n\r\n") + cause
           + QStringLiteral("\r\n\r\n确定仍要关闭吗？");
}
inline const QString kCreateGoodsQuestion =
    QStringLiteral("商品基本信息里没有找到与此相关的商品,是否现在就建立此商品基本信息？");

inline const QString kDefaultPriceSetting = QStringLiteral("默认售价设置");
inline const QString kDefaultPriceColumn = QStringLiteral("默认售价");
inline const QString kBackOfficeUnit = QStringLiteral("后台计量单位");
inline const QString kImportLines = QStringLiteral("数据导入");
inline QString ImportingRow(int row)
{
    // Shows the row number as passed, with a blank before it, as in 正在导入 12.
    return QStringLiteral("正在导入 ") + QString::number(row);
}
inline QString Imported(int count)
{
    // There is no blank between the count and 条. For example, 5 gives 共导入 5条数据!
    return QStringLiteral("共导入 ") + QString::number(count) + QStringLiteral("条数据!");
}
inline const QString kOperationDone = QStringLiteral("操作完毕");

// The settlement dialog.
inline const QString kSettlementCaption = QStringLiteral("过帐");
// Bound to the shared choose caption by reference.
inline const QString &kChooseCaption = fm::messages::kChooseCaption;
inline const QString kCancelledCaption = QStringLiteral("操作取消");
inline const QString kRoundOffCaption = QStringLiteral("结算抹零");
inline const QString kRoundOffPrompt = QStringLiteral("请输入您要抹零后的总金额(单位:元) !  ");
inline const QString kEnterPaidAmount = QStringLiteral("请填上付款金额!");
inline const QString kEnterValidDiscount = QStringLiteral("请填上正确的优惠金额!");
inline const QString kEnterValidPaid = QStringLiteral("请填上正确的付款金额!");
inline const QString kDiscountAboveDue = QStringLiteral("优惠金额不能大于应付金额！             ");
inline QString AllowDebt(const QString &amount)
{
    // The amount is inserted as given and followed by a blank before the full-width question mark.
    return QStringLiteral("付款金额小于应收金额，是否允许欠款 ") + amount + QStringLiteral(" ？");
}
inline QString Change(const QString &amount)
{
    // The amount is followed by a run of trailing blanks that belong to the text.
    return QStringLiteral("应找金额： ") + amount + QStringLiteral("       ");
}
inline const QString kCounterNoDebt = QStringLiteral("付款金额小于折后金额，前台销售不允许欠款！ ");
inline const QString kConfirmVoidInEntry =
    QStringLiteral("作废后本单据将从系统里删除，您确定要作废本单据吗？");

// Voiding and reopening posted documents.
using fm::messages::NoRight;
inline const QString kChooseDocumentToVoid = QStringLiteral("请选择要删除的单据！       ");
inline const QString kChooseDocumentToReopen = QStringLiteral("请选择要修改的单据！       ");
inline QString ConfirmVoid(const QString &number)
{
    // The four leading blanks indent the question. The warning about restoring stock and finance
    // records follows after a blank line.
    return QStringLiteral("    确定要把当前选中的单号为“") + number
           + QStringLiteral(
               "”的单据作废吗？\r\n\r\n如果您确定作废，单据对应的“物品库存”与“财务记录”将被还原！");
}
inline QString ConfirmReopen(const QString &number)
{
    // Laid out like ConfirmVoid: indented question, blank line, then the warning about restoring
    // stock and finance records to their initial state.
    return QStringLiteral("    确定要修改当前选中的单号为“") + number
           + QStringLiteral("”的单据吗？\r\n\r\n如果您确定修改，单据对应的“物品库存”与“财务记录”将"
                            "被还原为初始状态！");
}
inline QString Reopened(const QString &type)
{
    // The document type is followed by a blank. For example, 销售单 gives 单据已经转存至缓存,请从销售单 取单修改!
    return QStringLiteral("单据已经转存至缓存,请从") + type + QStringLiteral(" 取单修改!");
}
inline const QString kConfirmCostRepair =
    QStringLiteral("要把所有出库明细的成本改为其计量单位的采购价吗？\r\n\r\n此操作不能撤销。");
inline const QString kRepairingCosts = QStringLiteral("开始修改成本...");
inline const QString kCostsRepaired = QStringLiteral("同步成本价位采购价");
inline const QString kReceivingData = QStringLiteral("数据接收中,请稍候...");
inline const QString kImportingData = QStringLiteral("正在导入数据...");
using fm::messages::FileUnreadable;
inline const QString kDataEmptyOrClosed = QStringLiteral("数据为空或数据库已经关闭！  ");
inline const QString kDatabaseChangeFailed = QStringLiteral("数据库修改失败，请稍后再试！");

// ---------------------------------------------------------------------------------------
// Entry windows and their dialogs: window captions, labels and command buttons.
inline const QString kEntryWindowCaption = QStringLiteral("单据录入");
inline const QString kSalesEntryCaption = QStringLiteral("商品销售");
inline const QString kGoodsChooserCaption = QStringLiteral("选择商品");
inline const QString kCounterSettlementCaption = QStringLiteral("结算");
inline const QString kColourSizeCaption = QStringLiteral("颜色尺码录入");

inline const QString kNumberLabel = QStringLiteral("单号：");
inline const QString kAddressLabel = QStringLiteral("地址：");
inline const QString kTelephoneLabel = QStringLiteral("电话：");
inline const QString kVehicleLabel = QStringLiteral("送货车号：");
inline const QString kPreparerLabel = QStringLiteral("制单人：");
inline const QString kDeliveryLabel = QStringLiteral("配货状态：");
// The escaped quotes put ASCII double quotes around 挂单.
inline const QString kDeliveryHint = QStringLiteral("改变配货状态后必须按\"挂单\"才能生效!");
inline const QString kGoodsLabel = QStringLiteral("商品：");
inline const QString kQuantityLabel = QStringLiteral("数量：");
inline const QString kUnitLabel = QStringLiteral("单位：");
inline const QString kListPriceLabel = QStringLiteral("原价：");
inline const QString kQuickEntry = QStringLiteral("条码快速录入");
inline const QString kSalesmanKind = QStringLiteral("业务员");
inline const QString kStoreInWarehouse = QStringLiteral("存入仓库：");
inline const QString kShipFromWarehouse = QStringLiteral("出货仓库：");
inline const QString kVehicleKindSuffix = QStringLiteral("送货车号");
inline QString GoodsMatched(int count)
{
    // For example, 3 gives 共有 3条商品信息匹配！
    return QStringLiteral("共有 ") + QString::number(count) + QStringLiteral("条商品信息匹配！");
}

// Home, End and Ins are the labels of the chooser and insert commands, as plain text.
inline const QString kHomeCommand = QStringLiteral("Home");
inline const QString kEndCommand = QStringLiteral("End");
inline const QString kInsCommand = QStringLiteral("Ins");
inline const QString kHoldF2 = QStringLiteral("挂单 F2");
inline const QString kRetrieveF3 = QStringLiteral("取单 F3");
inline const QString kPrintF5 = QStringLiteral("打印 F5");
inline const QString kPrintDirect = QStringLiteral("直接打印");
inline const QString kPrintPreview = QStringLiteral("打印预览");
inline const QString kPrintDesign = QStringLiteral("打印版面设置");
inline const QString kSettleF12 = QStringLiteral("过账存档 F12");
inline const QString kPostF12 = QStringLiteral("过帐 F12");
inline const QString kArchiveCommand = QStringLiteral("存 档");
inline const QString kAuditCommand = QStringLiteral("审核过帐");
inline const QString kExitEsc = QStringLiteral("退出 ESC");
inline const QString kEnterGoodsName = QStringLiteral("输入商品名称");
inline const QString kMoreAttributes = QStringLiteral("更多属性填写");
inline QString CreateNew(const QString &type)
{
    // Prefixes 创建新 to the type. For example, 商品 gives 创建新商品.
    return QStringLiteral("创建新") + type;
}

// The goods chooser.
inline const QString kBackEsc = QStringLiteral("返回 ESC");
inline const QString kQueryF3 = QStringLiteral("查询 F3");
// The trailing blanks are part of the prompt.
inline const QString kFindGoodsPrompt = QStringLiteral("请输入编码或名称：           ");

// The settlement dialog's fields and buttons.
inline const QString kPaidLabel = QStringLiteral("付款金额：");
inline const QString kMethodLabel = QStringLiteral("付款方式：");
inline const QString kInvoiceLabel = QStringLiteral("开票方式：");
// The blanks between 备 and 注 are part of the label.
inline const QString kRemarkLabel = QStringLiteral("备    注：");
inline const QString kConfirmPostingEnter = QStringLiteral("确认过帐 Enter");
inline const QString kBackToEditEsc = QStringLiteral("返回修改 Esc");
inline const QString kVoidF12 = QStringLiteral("本单作废 F12");
inline const QString kCycleMethod = QStringLiteral("切换付款方式");
inline const QString kRoundOffF5 = QStringLiteral("F5抹零");

// The title a line-grid column is shown under; production documents speak of material.
inline QString LineColumnCaption(const QString &column, bool production)
{
    // Maps a stored column name to its grid caption. Unlisted columns keep their own name; for
    // example, 数量 stays 数量 while 件数 shows as 描述.
    if (column == QStringLiteral("名称"))
        return production ? QStringLiteral("物料名称") : QStringLiteral("商品名称");
    // Only production renames the warehouse column, to 出料仓库. Other documents reach the final
    // return and show 仓库.
    if (column == QStringLiteral("仓库") && production)
        return QStringLiteral("出料仓库");
    if (column == QStringLiteral("编码2"))
        return QStringLiteral("其他编码");
    if (column == QStringLiteral("类型"))
        return QStringLiteral("分类");
    if (column == QStringLiteral("件数"))
        return QStringLiteral("描述");
    if (column == QStringLiteral("保质期"))
        return QStringLiteral("保质期(天)");
    return column;
}

// ---------------------------------------------------------------------------------------
// The record query window and its history date dialog.
inline QString FilterLabel(const QString &name)
{
    // Appends a full-width colon. For example, 品名 gives 品名：.
    return name + QStringLiteral("：");
}
inline const QString kOperatorFilter = QStringLiteral("操作员：");
inline const QString kWarehouseFilter = QStringLiteral("仓库：");
inline const QString kUnpaidFilter = QStringLiteral("欠款");
inline const QString kPeriodFilter = QStringLiteral("日期：");
inline const QString kPeriodTo = QStringLiteral("至");
inline const QString kChooserButton = QStringLiteral("<<");
inline const QString kPrintDocument = QStringLiteral("打印单据");
inline const QString kVoidDocument = QStringLiteral("作废单据");
inline const QString kReopenDocument = QStringLiteral("修改单据");
inline const QString kDeleteHistory = QStringLiteral("删除历史单据");
inline const QString kViewAttributes = QStringLiteral("查看更多属性");
inline const QString kRepayDocument = QStringLiteral("单据还款");
inline const QString kExportExcel = QStringLiteral("导出Excel");
inline const QString kCloseWindow = QStringLiteral("关闭");
inline const QString kQueryBeforePrinting =
    QStringLiteral("请先查询到可用信息后，再使用本打印功能！       ");
inline const QString kChooseDocumentToView = QStringLiteral("请选择要察看的单据！       ");
inline const QString kChooseDocumentToRepay = QStringLiteral("请选择要还款的单据！       ");
inline const QString kNoDebt = QStringLiteral("操作取消，本单没有欠款！            ");
inline const QString kRepaymentCaption = QStringLiteral("增加财务记录");
inline QString DocumentAttributesTitle(const QString &number)
{
    return QStringLiteral("单据") + number + QStringLiteral("属性");
}

// The date shows as the literal XXXX-XX-XX; nothing in this header fills it in.
inline const QString kHistoryWarning = QStringLiteral("将删除日期“XXXX-XX-XX”之前的所有单据！");
inline const QString kHistoryKept = QStringLiteral("单据相关的“物品库存”及“财务记录”信息将被保留");
inline const QString kHistoryDateLabel = QStringLiteral("删除日期：");
inline const QString kHistoryBefore = QStringLiteral("之前的所有单据");
inline const QString kCancel = QStringLiteral("取消");
inline const QString kEnterValidDate = QStringLiteral("请输入有效的日期！         ");
inline QString ConfirmDeleteHistory(const QString &date)
{
    // The date is inserted as the caller formats it, between corner quotes, after four leading
    // blanks.
    return QStringLiteral("    确定要把“") + date
           + QStringLiteral("”之前的单据都删除吗？\r\n\r\n删除后将不能再被恢复，请慎重！");
}

// ---------------------------------------------------------------------------------------
// The production line-detail query and the online-shop order import.
inline const QString kGoodsNameFilter = QStringLiteral("品名：");
inline const QString kExportExcelFile = QStringLiteral("导出Excel文件");
inline const QString kOrderImportCaption = QStringLiteral("淘宝销售单采集");
// The title is the caption's wording with a blank between each pair of characters.
inline const QString kOrderImportTitle = QStringLiteral("淘 宝 销 售 单 采 集");
inline const QString kImportFile = QStringLiteral("导入文件");
// A file-dialog filter: a description, then the .xls and .xlsx patterns in parentheses.
inline const QString kOrderFileFilter = QStringLiteral("Excel文件 (*.xls *.xlsx)");
inline const QString kQuit = QStringLiteral("退出");

} // namespace fm::documents::messages
