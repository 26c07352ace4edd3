#include "posting.h"

#include "binding.h"
#include "core/common/checksums.h"
#include "core/common/columnsettings.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/db/transaction.h"
#include "core/mainwindow/permissions.h"
#include "core/startup/session.h"
#include "doctypes.h"
#include "messages.h"
#include "numbering.h"
#include "stock.h"

#include <cmath>

namespace fm {

using documents::DateOrNull;
using documents::Text;
namespace msg = documents::messages;

namespace {

const QString kCustomerKind = QStringLiteral("顾客");
const QString kMemberCardPayment = QStringLiteral("会员卡支付");

// The money rules of one account type. Amounts carry the sign the counterpart's balance
// moves by: the document raises it by docSign × due', the payment moves it back.
struct MoneyRule
{
    AccountRule rule;
    const char *dailyType;
    const char *dailyName;
    int docSign;
    const char *paymentType; // ledger 类型 prefix of the payment row
};

constexpr MoneyRule kMoneyRules[] = {
    {AccountRule::Sale, "销售收入", "销售收入", +1, "支付:"},
    {AccountRule::CounterSale, "前台销售收入", "前台销售收入", +1, "支付:"},
    {AccountRule::SaleReturn, "退货支出", "退还销售款", -1, "退款:"},
    {AccountRule::Purchase, "采购支出", "支付购货款", -1, "支付:"},
    {AccountRule::PurchaseReturn, "退货收入", "收入退货款", +1, "退款:"},
};

const MoneyRule *FindMoneyRule(AccountRule rule)
{
    for (const MoneyRule &money : kMoneyRules)
        if (money.rule == rule)
            return &money;
    return nullptr;
}

db::Connection &CounterpartConnection(Session &session, const QString &kind)
{
    return kind == kCustomerKind ? session.connections.MemberConnection()
                                 : session.connections.MainConnection();
}

// The balance as it stands; 0 for a counterpart that does not exist.
std::optional<double> ReadBalance(Session &session, const QString &name, const QString &kind)
{
    db::SqlRun run = db::RunSql(CounterpartConnection(session, kind),
                                QStringLiteral("select 结余 from 对象管理 where 对象类型 = :k and "
                                               "名称 = :n"),
                                {{"k", kind}, {"n", name}});
    if (!run.ok())
        return std::nullopt;
    return run.next() ? run.value(QStringLiteral("结余")).toDouble() : 0.0;
}

void Status(Session &session, const QString &text)
{
    if (session.edition.isNetwork() && session.prompter)
        session.prompter->status(text);
}

QString Quantity(const Session &session, double value)
{
    return QuantityText(value, session.settings.quantityFormat);
}

QString DateText(const QDateTime &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString Label(Session &session, const QString &column)
{
    return session.connections.settings
               ? FieldAlias(session.connections.SettingsConnection(), column, column)
               : column;
}

QString ShortageText(Session &session, const DocumentLine &line, const QString &warehouse,
                     double stock)
{
    const QString breakPair = QStringLiteral("\r\n\r\n");
    QString text = QStringLiteral("                库存不足!              \r\n\r\n商品名称：") + line.name;
    const QList<std::pair<QString, QString>> attributes{
        {QStringLiteral("规格"), line.specification},
        {QStringLiteral("尺码"), line.size},
        {QStringLiteral("颜色"), line.colour},
        {QStringLiteral("批号"), line.batch},
        {QStringLiteral("生产日期"), DateText(line.productionDate)}};
    for (const auto &[column, value] : attributes)
        text += breakPair + Label(session, column) + u':' + value;
    text += breakPair + breakPair + Label(session, QStringLiteral("有效日期")) + u':'
            + DateText(line.expiryDate);
    text += breakPair + breakPair + QStringLiteral("出货仓库：") + warehouse + QStringLiteral("   ")
            + QStringLiteral("当前库存：") + Quantity(session, stock) + line.unit
            + QStringLiteral("    出货数量：") + Quantity(session, line.quantity) + line.unit
            + QStringLiteral("    缺少数量：") + Quantity(session, line.quantity - stock) + line.unit
            + QStringLiteral("           ");
    return text;
}

struct PostedHeader
{
    DocumentHeader working;
    const DocumentType *type = nullptr;
};

// The unit cost a line records (in the line's unit).
double LineCost(Session &session, const DocumentLine &line, double cost, double ratio)
{
    db::Connection &main = session.connections.MainConnection();
    if (session.settings.costFromPurchasePrice) {
        db::SqlRun run = db::RunSql(main,
                                    QStringLiteral("select 采购价 from 商品单位 where 商品名称 = :g "
                                                   "and 单位名称 = :u"),
                                    {{"g", line.name}, {"u", line.unit}});
        return run.next() ? run.value(QStringLiteral("采购价")).toDouble() : 0;
    }
    return ratio != 0 ? cost / ratio : 0;
}

bool InsertPostedLine(Session &session, const PostingRequest &request, const DocumentHeader &header,
                      const DocumentLine &line, int sequence, double cost, double ratio)
{
    const QVariant rate = std::abs(line.listPrice) > 1e-12 ? line.price / line.listPrice : 0.0;
    return db::RunSql(
               session.connections.MainConnection(),
               QStringLiteral(
                   "insert into 出入库表 (单据编号, 对象, 业务员, 操作员, 编码, 名称, 类型, 规格, 数量, "
                   "单位, 成本, 退货数, 比率, 已出数量, 采购价, 销售价, 单价, 生产单位, 生产日期, "
                   "有效日期, 保质期, 仓库, 操作时间, 单据日期, 单据类型, 备注, 序号, 批号, 出入, "
                   "商品ID, 尺码, 颜色, 件数, 原价, 编码2, 附加1, 附加2, 附加3, 附加4, 折扣率, "
                   "参与积分, 参与折扣) values (:number, :counterpart, :salesman, :operator, :code, "
                   ":name, :cat, :spec, :qty, :unit, :cost, -1, :ratio, 0, :price, :price, :price, "
                   ":producer, :pd, :ed, :shelf, :wh, :now, :date, :type, :remark, :seq, :batch, "
                   ":dir, 0, :size, :colour, :pieces, :list, :code2, :x1, :x2, :x3, :x4, :rate, "
                   ":points, :disc)"),
               {{"number", request.number},
                {"counterpart", Text(header.counterpart)},
                {"salesman", Text(header.salesman)},
                {"operator", Text(request.operatorName)},
                {"code", Text(line.code)},
                {"name", line.name},
                {"cat", Text(line.category)},
                {"spec", Text(line.specification)},
                {"qty", line.quantity},
                {"unit", Text(line.unit)},
                {"cost", cost},
                {"ratio", ratio},
                {"price", line.price},
                {"producer", Text(line.producer)},
                {"pd", DateOrNull(line.productionDate)},
                {"ed", DateOrNull(line.expiryDate)},
                {"shelf", Text(line.shelfLife)},
                {"wh", Text(line.warehouse)},
                {"now", session.ServerNow()},
                {"date", DateOrNull(header.date)},
                {"type", request.type},
                {"remark", Text(line.remark)},
                {"seq", sequence},
                {"batch", Text(line.batch)},
                {"dir", request.direction},
                {"size", Text(line.size)},
                {"colour", Text(line.colour)},
                {"pieces", Text(line.pieces)},
                {"list", line.listPrice},
                {"code2", Text(line.code2)},
                {"x1", Text(line.extras[0])},
                {"x2", Text(line.extras[1])},
                {"x3", Text(line.extras[2])},
                {"x4", Text(line.extras[3])},
                {"rate", rate},
                {"points", line.earnsPoints},
                {"disc", line.takesDiscount}})
        .ok();
}

// The line steps of posting. False on a database error; a refused line sets `refused`.
bool PostLine(Session &session, const PostingRequest &request, const PostedHeader &posted,
              DocumentLine line, int sequence, bool *refused)
{
    // A line without a warehouse is stocked where its document is.
    if (line.warehouse.isEmpty())
        line.warehouse = posted.working.warehouse.isEmpty() ? msg::kMainWarehouse
                                                            : posted.working.warehouse;
    db::Connection &main = session.connections.MainConnection();
    const QString &type = request.type;
    Status(session, QStringLiteral("正在发送清单：") + line.name);
    if (!db::RunSql(main, QStringLiteral("update 商品基本信息 set 生产日期 = :pd where 名称 = :g"),
                    {{"pd", DateOrNull(line.productionDate)}, {"g", line.name}}))
        return false;
    const CostAndStock before = GoodsCostAndStock(main, line.name);
    const bool sale = type == QStringLiteral("销售单") || type == QStringLiteral("前台销售单");
    EnsureGoods(session, {line.name, line.code, line.category, sale ? line.price : 0,
                          type == QStringLiteral("采购单") ? line.price : 0, line.shelfLife,
                          line.producer, line.unit, line.specification});
    const double ratio = UnitRatio(main, line.name, line.unit);
    if (!InsertPostedLine(session, request, posted.working, line, sequence,
                          LineCost(session, line, before.cost, ratio), ratio))
        return false;

    const CostEffect effect = posted.type ? posted.type->cost : CostEffect::None;
    if (effect != CostEffect::None) {
        const double baseQuantity = line.quantity / ratio;
        double value = line.quantity * line.price;
        if (effect == CostEffect::AverageInAtCost)
            value = baseQuantity * before.cost; // comes back at the cost it left with
        const double sign = effect == CostEffect::AverageOut ? -1 : 1;
        const double cost =
            AveragedCost(before.stock, before.cost, sign * baseQuantity, sign * value);
        if (!db::RunSql(main, QStringLiteral("update 商品基本信息 set 成本 = :c where 名称 = :g"),
                        {{"c", cost}, {"g", line.name}}))
            return false;
    }
    if (posted.type && posted.type->updatesPurchasePrice && ratio == 1 && line.price > 0
        && !db::RunSql(main, QStringLiteral("update 商品基本信息 set 采购价 = :p where 名称 = :g"),
                       {{"p", line.price}, {"g", line.name}}))
        return false;

    const bool outbound = request.direction == QStringLiteral("出");
    const StockAttributes attributes{line.batch,  line.specification,  line.size,
                                     line.colour, line.productionDate, line.expiryDate};
    if (outbound && !HasPermission(session.user, msg::kAllowZeroStockIssue)) {
        const double stock = RowStock(main, line.name, line.unit, line.warehouse, attributes);
        if (stock < line.quantity) {
            session.prompter->info(ShortageText(session, line, line.warehouse, stock),
                                   msg::kShortageCaption);
            *refused = true;
        }
    }
    if (!AdjustStockRow(session, 0, line.warehouse, line.name,
                        outbound ? -line.quantity : line.quantity, line.unit, attributes)) {
        session.prompter->info(msg::StockUpdateFailed(line.goodsId, line.name), msg::kHint);
        *refused = true;
    }
    return true;
}

bool InsertPostedHeader(Session &session, const PostingRequest &request,
                        const DocumentHeader &header, double balance, double paid)
{
    return db::RunSql(
               session.connections.MainConnection(),
               QStringLiteral(
                   "insert into 出入库集 (单据号, 对象, 电话, 地址, 送货车号, 上欠金额, 应结金额, "
                   "优惠金额, 已结金额, 初期已结, 结算方式, 单据类型, 出入, 操作时间, 单据日期, "
                   "操作员, 业务员, 仓库, 备注, 是否开票, 对象所属) values (:number, :counterpart, "
                   ":telephone, :address, :vehicle, :balance, :due, :discount, :paid, :paid, "
                   ":method, :type, :dir, :now, :date, :operator, :salesman, :wh, :remark, "
                   ":invoice, :group)"),
               {{"number", request.number},
                {"counterpart", Text(header.counterpart)},
                {"telephone", Text(header.telephone)},
                {"address", Text(header.address)},
                {"vehicle", Text(header.vehicle)},
                {"balance", balance},
                {"due", request.due},
                {"discount", request.discount},
                {"paid", paid},
                {"method", Text(request.paymentMethod)},
                {"type", request.type},
                {"dir", request.direction},
                {"now", session.ServerNow()},
                {"date", DateOrNull(header.date)},
                {"operator", Text(request.operatorName)},
                {"salesman", Text(header.salesman)},
                {"wh", Text(header.warehouse)},
                {"remark", Text(request.remark)},
                {"invoice", Text(request.invoiceKind)},
                {"group", header.counterpartGroup}})
        .ok();
}

// The balance, ledger and cash-book effects. False when any of them failed.
bool BookMoney(Session &session, const PostingRequest &request, const MoneyRule &money,
               const QString &counterpart, double due, double paid)
{
    const QString &type = request.type;
    const QString object =
        u'[' + request.counterpartKind + u':' + counterpart + u']';
    const QString operatorName = request.operatorName;
    bool ok = true;
    const auto balance = [&](double delta) {
        const std::optional<double> result =
            AdjustBalance(session, counterpart, request.counterpartKind, delta);
        ok = ok && result.has_value();
        return result.value_or(0);
    };
    const auto ledger = [&](const QString &kind, const QString &summary, double balanceNow,
                            double amount) {
        ok = AppendLedgerEntry(session, object, kind, summary, balanceNow, amount, request.remark,
                               operatorName)
             && ok;
    };
    if (paid > 0)
        ok = AppendDailyEntry(session, request.number, QString::fromUtf8(money.dailyType),
                              QString::fromUtf8(money.dailyName), money.docSign * paid,
                              request.paymentMethod, QStringLiteral("对象：") + counterpart,
                              operatorName)
             && ok;
    const bool card = money.rule == AccountRule::CounterSale
                      && request.paymentMethod == kMemberCardPayment;
    if (card)
        balance(paid); // the stored value pays: the payment below brings it back
    const double afterDocument = balance(money.docSign * due);
    if (due > 0 && !card)
        ledger(QStringLiteral("新增:") + type,
               type + QStringLiteral("[单号:") + request.number + QStringLiteral("][是否开票:")
                   + request.invoiceKind + u']',
               afterDocument, money.docSign * due);
    if (paid > 0) {
        const double afterPayment = balance(-money.docSign * paid);
        QString summary = type + QStringLiteral("[单号:") + request.number
                          + QStringLiteral("][付款方式:") + request.paymentMethod + u']';
        if (money.rule == AccountRule::SaleReturn)
            summary += u'[' + Quantity(session, due) + u'-' + Quantity(session, paid) + u']';
        ledger(QString::fromUtf8(money.paymentType) + type, summary, afterPayment,
               -money.docSign * paid);
    }
    return ok;
}

bool Run(db::Connection &connection, const QString &sql, const db::Params &params)
{
    return db::RunSql(connection, sql, params).ok();
}

// Adds a counterpart (or handler) that 对象管理 does not hold yet; failures are ignored.
void RegisterCounterpart(Session &session, const QString &kind, const QString &name,
                         const QString &address, const QString &telephone)
{
    if (name.isEmpty())
        return;
    db::Connection &connection = CounterpartConnection(session, kind);
    db::SqlRun found = db::RunSql(connection,
                                  QStringLiteral("select ID from 对象管理 where 对象类型 = :k and "
                                                 "名称 = :n"),
                                  {{"k", kind}, {"n", name}});
    if (!found.ok() || found.next())
        return;
    found = {};
    db::RunIgnoringFailure(connection, [&] {
        return Run(connection,
                   QStringLiteral("insert into 对象管理 (对象类型, 名称, 地址, 电话, 结余, 积分) "
                                  "values (:k, :n, :a, :t, 0, 0)"),
                   {{"k", kind}, {"n", name}, {"a", Text(address)}, {"t", Text(telephone)}});
    });
}

void RegisterVehicle(Session &session, const QString &vehicle)
{
    if (vehicle.isEmpty())
        return;
    db::Connection &main = session.connections.MainConnection();
    db::SqlRun found = db::RunSql(main,
                                  QStringLiteral("select ID from 常用对象 where 对象类型 = '车辆信息' "
                                                 "and 名称 = :n"),
                                  {{"n", vehicle}});
    if (!found.ok() || found.next())
        return;
    found = {};
    db::RunIgnoringFailure(main, [&] {
        return Run(main,
                   QStringLiteral("insert into 常用对象 (对象类型, 名称) values ('车辆信息', :n)"),
                   {{"n", vehicle}});
    });
}

// Member points for a sale (a return takes them back): the value of the lines that earn
// points over the points ratio.
bool CreditPoints(Session &session, const DocumentType &type, const WorkingDocument &document)
{
    double value = 0;
    for (const DocumentLine &line : document.lines)
        if (line.earnsPoints && !line.name.trimmed().isEmpty())
            value += line.amount();
    if (type.accounts == AccountRule::SaleReturn)
        value = -value;
    const double points = value / std::max(1, session.settings.pointsRatio);
    if (points == 0 || document.header.counterpart.trimmed().isEmpty())
        return true;
    return Run(session.connections.MemberConnection(),
               QStringLiteral("update 对象管理 set 积分 = coalesce(积分, 0) + :p where 对象类型 = "
                              "'顾客' and 名称 = :n"),
               {{"p", points}, {"n", document.header.counterpart.trimmed()}});
}

} // namespace

std::optional<double> AdjustBalance(Session &session, const QString &name, const QString &kind,
                                    double delta)
{
    if (delta == 0)
        return ReadBalance(session, name, kind);
    db::SqlRun run = db::RunSql(CounterpartConnection(session, kind),
                                QStringLiteral("update 对象管理 set 结余 = coalesce(结余, 0) + :d "
                                               "where 对象类型 = :k and 名称 = :n returning 结余"),
                                {{"d", delta}, {"k", kind}, {"n", name}});
    if (!run.ok())
        return std::nullopt;
    return run.next() ? run.value(QStringLiteral("结余")).toDouble() : 0.0;
}

bool AppendLedgerEntry(Session &session, const QString &object, const QString &type,
                       const QString &summary, double balance, double amount,
                       const QString &remark, const QString &operatorName)
{
    db::Connection &connection = object.contains(QStringLiteral("顾客:"))
                                     ? session.connections.MemberConnection()
                                     : session.connections.MainConnection();
    return Run(connection,
               QStringLiteral("insert into 财务记录 (对象, 摘要, 类型, 金额, 时间, 操作者, 备注, 结余) "
                              "values (:o, :s, :t, :a, :now, :op, :r, :b)"),
               {{"o", object},
                {"s", summary},
                {"t", type},
                {"a", amount},
                {"now", session.ServerNow()},
                {"op", Text(operatorName)},
                {"r", Text(remark)},
                {"b", balance}});
}

bool AppendDailyEntry(Session &session, const QString &number, const QString &type,
                      const QString &name, double amount, const QString &paymentMethod,
                      const QString &remark, const QString &operatorName)
{
    return Run(session.connections.MainConnection(),
               QStringLiteral("insert into 日常收支 (名称, 支付方式, 金额, 备注, 时间, 操作员, 类型, "
                              "单号, 终端号) values (:n, :m, :a, :r, :now, :op, :t, :no, :term)"),
               {{"n", name},
                {"m", Text(paymentMethod)},
                {"a", amount},
                {"r", Text(remark)},
                {"now", session.ServerNow()},
                {"op", Text(operatorName)},
                {"t", type},
                {"no", number},
                {"term", TerminalNumber(session.terminalIdentifier)}});
}

bool PostDocument(Session &session, const PostingRequest &request)
{
    db::Connection &main = session.connections.MainConnection();
    const std::optional<DocumentHeader> working = ReadHeldHeader(
        session.connections.PrintConnection(), WorkingTag(request.type), request.number);
    db::SqlRun duplicate = db::RunSql(main, QStringLiteral("select ID from 出入库集 where 单据号 = :n"),
                                      {{"n", request.number}});
    if (!duplicate.ok())
        return false;
    if (duplicate.next()) {
        session.prompter->info(msg::DuplicateDocument(request.number), msg::kDuplicateCaption);
        return false;
    }
    duplicate = {};
    Status(session, msg::kConnectingDatabase);
    if (!working)
        return false;
    const std::optional<QList<DocumentLine>> lines = ReadHeldLines(
        session.connections.PrintConnection(), WorkingTag(request.type), request.number);
    if (!lines)
        return false;

    const QString counterpart = working->counterpart;
    const std::optional<double> balanceBefore =
        ReadBalance(session, counterpart, request.counterpartKind);
    const double due = request.due - request.discount;
    // What was paid beyond the amount due is change, not payment: the header keeps the
    // amount actually settled, so a later void reverses exactly what was booked.
    const double paid = std::min(request.paid, due);
    if (!balanceBefore
        || !InsertPostedHeader(session, request, *working, *balanceBefore, paid))
        return false;

    Status(session, msg::kBuildingLedger);
    PostedHeader posted{*working, FindDocumentType(request.type)};
    bool ok = true;
    if (posted.type)
        if (const MoneyRule *money = FindMoneyRule(posted.type->accounts))
            ok = BookMoney(session, request, *money, counterpart, due, paid);

    bool refused = false;
    int sequence = 0;
    for (const DocumentLine &line : *lines)
        if (!PostLine(session, request, posted, line, ++sequence, &refused))
            return false;
    Status(session, {});
    return ok && !refused;
}

bool PostWorkingDocument(Session &session, const DocumentType &type,
                         const WorkingDocument &document, int sequence,
                         const Settlement *settlement)
{
    Prompter &prompter = *session.prompter;
    if (settlement && !HasPermission(session.user, msg::kPostingPermission)) {
        prompter.info(msg::kNoPostingPermission, msg::kNoPermission);
        return false;
    }
    if (!SaveWorkingCopy(session, type.name, document)) {
        prompter.info(msg::kFillDocumentFirst, msg::kHint);
        return false;
    }
    db::Connection &main = session.connections.MainConnection();
    db::Transaction transaction(main, session.connections.separateMember.get());
    if (!transaction.isActive()) {
        prompter.info(msg::kDatabaseUpdateFailed, msg::kHint);
        return false;
    }
    const DocumentHeader &header = document.header;
    const QString counterpart = header.counterpart.trimmed();
    const QString handler = header.salesman.trimmed();
    if (settlement) {
        RegisterCounterpart(session, type.counterpartKind, counterpart, header.address,
                            header.telephone);
        RegisterVehicle(session, header.vehicle.trimmed());
        RegisterCounterpart(session, type.counterpartKind + QStringLiteral("业务员"), handler, {},
                            {});
        if ((type.accounts == AccountRule::Sale || type.accounts == AccountRule::SaleReturn)
            && !CreditPoints(session, type, document)) {
            prompter.info(msg::kDatabaseUpdateFailed, msg::kHint);
            return false;
        }
    } else if (type.finishing == FinishingCommand::Audit) {
        RegisterCounterpart(session, type.counterpartKind, counterpart, header.address,
                            header.telephone);
        RegisterCounterpart(session, type.counterpartKind + QStringLiteral("经手人"), handler, {},
                            {});
    }

    PostingRequest request;
    request.operatorName = header.preparer;
    request.type = type.name;
    request.counterpartKind = type.counterpartKind;
    request.number = header.number;
    request.direction = type.direction;
    if (settlement) {
        request.remark = settlement->remark;
        request.invoiceKind = settlement->invoiceKind;
        request.paymentMethod = settlement->paymentMethod;
        request.paid = settlement->paid;
        request.discount = settlement->discount;
        request.due = settlement->due;
    }
    if (!PostDocument(session, request))
        return false; // the transaction rolls back as it goes out of scope
    if (!SaveDocumentCounter(session, type.name, sequence) || !transaction.commit()) {
        transaction.rollback();
        prompter.info(msg::kDatabaseUpdateFailed, msg::kHint);
        return false;
    }
    DeleteWorkingAndHeldCopies(session, header.number);
    if (!settlement)
        prompter.info(type.finishing == FinishingCommand::Audit ? msg::kAudited : msg::kArchived,
                      msg::kHint);
    return true;
}

} // namespace fm
