/*
 * Posts a working document inside one database transaction: counterpart money effects first, then
 * the header, then each line's stock row, goods cost and line row. PostWorkingDocument validates
 * the document, opens the transaction, registers counterparts, builds a PostingRequest with
 * RequestFor and runs a DocumentPoster. After a successful post it saves the sequence counter,
 * deletes held copies and commits. DocumentPoster::post reads and locks the document's goods into
 * GoodsStates and keeps their cost and stock rows in memory, so each line sees the lines before
 * it. A number taken meanwhile leads to a fresh number and another attempt; a conflict failure is
 * retried a few times before it is reported.
 */
#include "posting.h"

#include "binding.h"
#include "core/access/permissions.h"
#include "core/common/checksums.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/common/textutil.h"
#include "core/db/messages.h"
#include "core/db/transaction.h"
#include "core/layout/columnsettings.h"
#include "core/startup/session.h"
#include "doctypes.h"
#include "keys.h"
#include "messages.h"
#include "numbering.h"
#include "stock.h"
#include "validation.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace fm {

using documents::DateOrNull;
using documents::Text;
namespace msg = documents::messages;

namespace {

// A row of 商品库 that rounds to nothing is deleted with 零库存自动删除属性 on.
constexpr double kEmptyStockRow = 0.0009;

// The money rules of one account type. Amounts carry the sign the counterpart's balance
// moves by: the document raises it by docSign × due', the payment moves it back.
struct MoneyRule
{
    // The account rule of the document type this row serves; FindMoneyRule matches on it.
    AccountRule rule;
    // For a payment, dailyType and dailyName become 类型 and 名称 of the 日常收支 row.
    const char *dailyType;
    const char *dailyName;
    // Either +1 or −1: the balance moves by docSign × due for the document and by the opposite
    // sign for the payment.
    int docSign;
    const char *paymentType; // ledger 类型 prefix of the payment row
};

// An account rule without a row here books no money; bookMoney then only adds points and reads the
// balance.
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
    // Customers live on the member connection, every other counterpart kind on the main one.
    return kind == documents::keys::kCustomerKind ? session.connections.MemberConnection()
                                                  : session.connections.MainConnection();
}

db::Connection &LedgerConnection(Session &session, const QString &object)
{
    // The object text is built as "[kind:name]" in bookMoney. Rows whose object holds 顾客: go to
    // the member connection, all others to the main one.
    return object.contains(QStringLiteral("顾客:")) ? session.connections.MemberConnection()
                                                    : session.connections.MainConnection();
}

// The balance as it stands; 0 for a counterpart that does not exist.
std::optional<double> ReadBalance(Session &session, const QString &name, const QString &kind)
{
    db::SqlRun run = db::RunSql(CounterpartConnection(session, kind),
                                QStringLiteral("select 结余 from 对象管理 where 对象类型 = :k and "
                                               "名称 = :n"),
                                {{"k", kind}, {"n", name}});
    // A query error gives nullopt, while a counterpart without a row gives 0.
    if (!run.ok())
        return std::nullopt;
    return run.next() ? run.value(QStringLiteral("结余")).toDouble() : 0.0;
}

void Status(Session &session, const QString &text)
{
    // Status text is shown only in the network edition and only when a prompter is set.
    if (session.edition.isNetwork() && session.prompter)
        session.prompter->status(text);
}

QString Quantity(const Session &session, double value)
{
    return QuantityText(value, session.settings.quantityFormat);
}

QString Label(Session &session, const QString &column)
{
    // Without a settings connection, the column name itself serves as the label.
    return session.connections.settings
               ? FieldAlias(session.connections.SettingsConnection(), column, column)
               : column;
}

QString ShortageText(Session &session, const DocumentLine &line, double stock)
{
    // Each attribute is shown as label and value, with the attributes separated by blank lines.
    const QString label =
        [&] {
            QStringList fields;
            for (const auto &[column, value] :
                 {std::pair{QStringLiteral("规格"), line.specification},
                  std::pair{QStringLiteral("尺码"), line.size},
                  std::pair{QStringLiteral("颜色"), line.colour},
                  std::pair{QStringLiteral("批号"), line.batch},
                  std::pair{QStringLiteral("生产日期"), DateText(line.productionDate)}})
                fields.append(Label(session, column) + u':' + value);
            return fields;
        }()
            .join(QStringLiteral("\r\n\r\n"));
    // The stock, the wanted quantity and the shortfall each carry the line's unit: stock 3 and
    // quantity 5 show as 3, 5 and 2.
    return msg::StockShortage(line.name, label,
                              Label(session, QStringLiteral("有效日期")) + u':'
                                  + DateText(line.expiryDate),
                              line.warehouse, Quantity(session, stock) + line.unit,
                              Quantity(session, line.quantity) + line.unit,
                              Quantity(session, line.quantity - stock) + line.unit);
}

// One stock row of a goods of the document, as read at the start and changed by its lines.
struct StockRowState
{
    // Dates are held as DateTimeText so that sameAttributes can compare them as text with a line's
    // dates.
    QString warehouse, unit, batch, specification, size, colour, productionDate, expiryDate;
    double ratio = 0;
    double quantity = 0;

    // Compares the warehouse, batch, specification, size, colour and both dates; the unit is left
    // to the caller.
    bool sameAttributes(const QString &w, const DocumentLine &line) const
    {
        return warehouse == w && batch == line.batch && specification == line.specification
               && size == line.size && colour == line.colour
               && productionDate == DateTimeText(line.productionDate)
               && expiryDate == DateTimeText(line.expiryDate);
    }
};

struct UnitState
{
    double ratio = 0; // 0: listed with ratio 0, which counts as unlisted
    double purchasePrice = 0;
};

// A goods of the document: its cost and stock rows, followed in memory from line to line.
struct GoodsState
{
    bool exists = false;
    double cost = 0; // 成本, per base unit
    QString baseUnit;
    // Keyed by the trimmed unit name.
    QHash<QString, UnitState> units;
    QList<StockRowState> rows;

    std::optional<double> listedRatio(const QString &unit) const
    {
        const auto found = units.constFind(unit);
        // A unit missing from the map, or listed with a ratio under 1e-9 in size, counts as
        // unlisted.
        if (found == units.constEnd() || std::abs(found->ratio) < 1e-9)
            return std::nullopt;
        return found->ratio;
    }
    // Base units over every warehouse, rows of unlisted units left out.
    double totalStock() const
    {
        double total = 0;
        // Rows kept for unlisted units have ratio 0, so they add nothing to the total.
        for (const StockRowState &row : rows)
            total += row.quantity * row.ratio;
        return total;
    }
    // The stock of the rows of the line's warehouse and attributes (any unit) in `unit`.
    double rowStock(const QString &warehouse, const DocumentLine &line) const
    {
        const std::optional<double> ratio = listedRatio(line.unit);
        // An unlisted line unit reports no stock, so any outbound quantity above 0 in it is short.
        if (!ratio)
            return 0;
        double base = 0;
        for (const StockRowState &row : rows)
            if (row.sameAttributes(warehouse, line))
                base += row.quantity * row.ratio;
        // Converts base units into the line's unit: 2 base units at ratio 12 give 24.
        return base * *ratio;
    }
};

using GoodsStates = QHash<QString, GoodsState>;

// Adds one parameter per name and returns the placeholder list: names {A, B} with key g give
// "(:g0, :g1)" with g0 = A and g1 = B.
QString InList(const QStringList &names, const QString &key, db::Params *params)
{
    QStringList placeholders;
    for (int i = 0; i < names.size(); ++i) {
        const QString name = key + QString::number(i);
        placeholders.append(u':' + name);
        params->insert(name, names[i]);
    }
    return u'(' + placeholders.join(u", ") + u')';
}

// The goods of the document with their units, locked in name order, and their stock rows.
// nullopt on a database error.
std::optional<GoodsStates> ReadGoods(db::Connection &main, QStringList names)
{
    // Sorted and deduplicated so each goods is bound once; the query takes its row locks in 名称
    // order.
    names.sort();
    names.removeDuplicates();
    GoodsStates goods;
    // No names means no query and an empty map.
    if (names.isEmpty())
        return goods;
    db::Params params;
    const QString in = InList(names, QStringLiteral("g"), &params);
    // The left join yields one row per unit, or one row with null unit fields for a goods without
    // units. "for update of g" locks only the 商品基本信息 rows.
    db::SqlRun units = db::RunSql(
        main,
        QStringLiteral(
            "select g.名称 as 名称, g.成本 as 成本, g.单位 as 单位, u.单位名称 as 单位名称, "
            "u.比率 as 比率, u.采购价 as 采购价 from 商品基本信息 g left join 商品单位 u on "
            "u.商品名称 = g.名称 where g.名称 in %1 order by g.名称 for update of g")
            .arg(in),
        params);
    if (!units.ok())
        return std::nullopt;
    while (units.next()) {
        // Only names found in 商品基本信息 get exists set here.
        GoodsState &state = goods[units.value(QStringLiteral("名称")).toString()];
        state.exists = true;
        state.cost = units.value(QStringLiteral("成本")).toDouble();
        state.baseUnit = units.value(QStringLiteral("单位")).toString();
        const QVariant unit = units.value(QStringLiteral("单位名称"));
        // The first row of a unit counts, as a look-up of the unit finds it.
        if (!unit.isNull() && !state.units.contains(unit.toString().trimmed()))
            state.units.insert(unit.toString().trimmed(),
                               {units.value(QStringLiteral("比率")).toDouble(),
                                units.value(QStringLiteral("采购价")).toDouble()});
    }
    // Releases the unit query before the stock query runs on the same connection.
    units = {};
    db::SqlRun rows = db::RunSql(
        main,
        QStringLiteral(
            "select 名称, 仓库, 单位, 批号, 规格, 尺码, 颜色, 生产日期, 有效日期, 比率, 库存数量 "
            "from 商品库 where 名称 in %1")
            .arg(in),
        params);
    if (!rows.ok())
        return std::nullopt;
    while (rows.next()) {
        const auto text = [&](const char *column) {
            return rows.value(QString::fromUtf8(column)).toString();
        };
        // Stock rows of a name missing from 商品基本信息 still create an entry, but with exists left
        // false.
        goods[text("名称")].rows.append(
            {text("仓库"), text("单位"), text("批号"), text("规格"), text("尺码"), text("颜色"),
             DateTimeText(StoredDate(rows.value(QStringLiteral("生产日期")))),
             DateTimeText(StoredDate(rows.value(QStringLiteral("有效日期")))),
             rows.value(QStringLiteral("比率")).toDouble(),
             rows.value(QStringLiteral("库存数量")).toDouble()});
    }
    return goods;
}

// Names and units without surrounding blanks, a unit for every line (the goods' own, or
// 件 for a goods still to be created), a warehouse for every line (the document's, else
// 主仓库). Lines without a name are left out.
QList<DocumentLine> NormalizedLines(const WorkingDocument &document, const GoodsStates &goods)
{
    const QString documentWarehouse = document.header.warehouse.isEmpty()
                                          ? documents::keys::kMainWarehouse
                                          : document.header.warehouse;
    QList<DocumentLine> lines;
    for (DocumentLine line : document.lines) {
        line.name = line.name.trimmed();
        if (line.name.isEmpty())
            continue;
        line.unit = line.unit.trimmed();
        // A blank unit takes the goods' base unit. A goods unknown to the map has an empty base
        // unit and so gets 件.
        if (line.unit.isEmpty()) {
            const QString base = goods.value(line.name).baseUnit;
            line.unit = base.isEmpty() ? QStringLiteral("件") : base;
        }
        if (line.warehouse.isEmpty())
            line.warehouse = documentWarehouse;
        lines.append(line);
    }
    return lines;
}

class DocumentPoster
{
public:
    // Every use of m_type checks it for null first.
    DocumentPoster(Session &session, const PostingRequest &request, const WorkingDocument &document)
        : m_session(session)
        , m_main(session.connections.MainConnection())
        , m_request(request)
        , m_header(document.header)
        , m_type(FindDocumentType(request.type))
        , m_document(document)
    {}

    PostingResult run();

private:
    PostingResult post();
    bool ensureGoods(const DocumentLine &line, GoodsState *state);
    bool postLine(const DocumentLine &line, int sequence);
    bool insertLine(const DocumentLine &line, int sequence, double cost, double ratio);
    bool insertHeader(double balance, double paid, bool *numberTaken);
    bool bookMoney(const MoneyRule *money, double due, double paid, double *balanceBefore);
    bool insertLedgerRows(const QList<db::Params> &rows);
    PostingResult failed() const;

    Session &m_session;
    db::Connection &m_main;
    const PostingRequest &m_request;
    const DocumentHeader &m_header;
    const DocumentType *m_type;
    const WorkingDocument &m_document;
    // Filled by post before any line is handled; postLine then updates it line by line.
    GoodsStates m_goods;
    // Warehouses already ensured during this posting, so EnsureWarehouse runs once per warehouse.
    QSet<QString> m_warehouses;
    // Set by the first shortage. Lines after it are still checked but write nothing.
    bool m_refused = false;
};

PostingResult DocumentPoster::failed() const
{
    return {PostingStatus::Failed};
}

// Creates a goods that is missing, then rereads and locks it with ReadGoods. Returns false on a
// database error, or when the goods still does not exist.
bool DocumentPoster::ensureGoods(const DocumentLine &line, GoodsState *state)
{
    // New goods take the line's price as their sale or purchase price.
    const bool sale = m_type && (m_type->isSale() || m_type->accounts == AccountRule::CounterSale);
    const bool purchase = m_type && m_type->updatesPurchasePrice;
    if (!EnsureGoods(m_session, {line.name, line.code, line.category, sale ? line.price : 0,
                                 purchase ? line.price : 0, line.shelfLife, line.producer,
                                 line.unit, line.specification}))
        return false;
    // Created here, or a moment ago by another workstation: read it as it stands.
    const std::optional<GoodsStates> read = ReadGoods(m_main, {line.name});
    if (!read)
        return false;
    *state = read->value(line.name);
    return state->exists;
}

bool DocumentPoster::insertLine(const DocumentLine &line, int sequence, double cost, double ratio)
{
    // The discount rate is price over list price: price 8 with list price 10 gives 0.8. A list
    // price within 1e-12 of zero gives 0.
    const QVariant rate = std::abs(line.listPrice) > 1e-12 ? line.price / line.listPrice : 0.0;
    // 退货数 starts at −1 and 已出数量 and 商品ID at 0; 采购价, 销售价 and 单价 all take the line price.
    return db::RunSql(
               m_main,
               QStringLiteral(
                   "insert into 出入库表 (单据编号, 对象, 业务员, 操作员, 编码, 名称, 类型, 规格, "
                   "数量, "
                   "单位, 成本, 退货数, 比率, 已出数量, 采购价, 销售价, 单价, 生产单位, 生产日期, "
                   "有效日期, 保质期, 仓库, 操作时间, 单据日期, 单据类型, 备注, 序号, 批号, 出入, "
                   "商品ID, 尺码, 颜色, 件数, 原价, 编码2, 附加1, 附加2, 附加3, 附加4, 折扣率, "
                   "参与积分, 参与折扣) values (:number, :counterpart, :salesman, :operator, "
                   ":code, "
                   ":name, :cat, :spec, :qty, :unit, :cost, -1, :ratio, 0, :price, :price, :price, "
                   ":producer, :pd, :ed, :shelf, :wh, :now, :date, :type, :remark, :seq, :batch, "
                   ":dir, 0, :size, :colour, :pieces, :list, :code2, :x1, :x2, :x3, :x4, :rate, "
                   ":points, :disc)"),
               {{"number", m_request.number},
                {"counterpart", Text(m_header.counterpart)},
                {"salesman", Text(m_header.salesman)},
                {"operator", Text(m_request.operatorName)},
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
                {"now", m_session.ServerNow()},
                {"date", DateOrNull(m_header.date)},
                {"type", m_request.type},
                {"remark", Text(line.remark)},
                {"seq", sequence},
                {"batch", Text(line.batch)},
                {"dir", m_request.direction},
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

// The line steps of posting: cost, stock guard, stock row, goods, line. False on a
// database error; a shortage sets m_refused, and from then on the remaining lines are only
// checked, so that every shortage of the document is told.
bool DocumentPoster::postLine(const DocumentLine &line, int sequence)
{
    Status(m_session, msg::SendingLine(line.name));
    GoodsState &goods = m_goods[line.name];
    // A goods unknown at the start is created on its first line; later lines of it find exists
    // set.
    if (!goods.exists && !ensureGoods(line, &goods))
        return false;
    if (!m_warehouses.contains(line.warehouse)) {
        if (!EnsureWarehouse(m_main, line.warehouse))
            return false;
        m_warehouses.insert(line.warehouse);
    }
    const std::optional<double> listed = goods.listedRatio(line.unit);
    // An unlisted unit counts with ratio 1 for the cost and the line row.
    const double ratio = listed.value_or(1.0);
    const double costBefore = goods.cost;
    const double stockBefore = goods.totalStock();
    // Cost per line unit is the base cost over the ratio: cost 24 at ratio 12 gives 2. A ratio of
    // 0 gives 0.
    double lineCost = ratio != 0 ? costBefore / ratio : 0;
    // With the setting on, the unit's 采购价 is used instead; a unit not in units gives 0.
    if (m_session.settings.costFromPurchasePrice)
        lineCost = goods.units.value(line.unit).purchasePrice;

    // Moving average cost per base unit.
    const CostEffect effect = m_type ? m_type->cost : CostEffect::None;
    std::optional<double> newCost;
    if (effect != CostEffect::None) {
        // The quantity in base units: 24 at ratio 12 gives 2.
        const double baseQuantity = line.quantity / ratio;
        double value = line.quantity * line.price;
        if (effect == CostEffect::AverageInAtCost)
            value = baseQuantity * costBefore; // comes back at the cost it left with
        // Only for AverageOut are the quantity and value passed negative. The result becomes the
        // goods' cost both in memory and in 商品基本信息.
        const double sign = effect == CostEffect::AverageOut ? -1 : 1;
        newCost = AveragedCost(stockBefore, costBefore, sign * baseQuantity, sign * value);
    }
    // The purchase price changes only from a line with a positive price whose ratio is 1, which
    // includes an unlisted unit.
    const bool newPurchasePrice =
        m_type && m_type->updatesPurchasePrice && ratio == 1 && line.price > 0;

    const bool outbound = m_request.direction == QStringLiteral("出");
    // Outbound lines are checked against stock unless the user holds the zero-stock issue
    // permission.
    if (outbound && !HasPermission(m_session.user, documents::keys::kAllowZeroStockIssue)) {
        // The in-memory rows already include earlier lines of this document, so two lines of the
        // same goods cannot both take the same stock.
        const double stock = goods.rowStock(line.warehouse, line);
        if (stock < line.quantity) {
            m_session.prompter->info(ShortageText(m_session, line, stock), msg::kShortageCaption);
            m_refused = true;
        }
    }

    // The stock row: a listed unit counts in the base unit, an unlisted one keeps a row of
    // its own with ratio 0 that no total counts.
    const double signedQuantity = outbound ? -line.quantity : line.quantity;
    // A listed unit at ratio 12 issuing 24 changes the base-unit row (ratio 1) by −2. An unlisted
    // unit issuing 24 changes a row in that unit (ratio 0) by −24.
    const StockRowChange change{0,
                                line.name,
                                line.warehouse,
                                listed ? goods.baseUnit : line.unit,
                                listed ? 1.0 : 0.0,
                                listed ? signedQuantity / *listed : signedQuantity,
                                {line.batch, line.specification, line.size, line.colour,
                                 line.productionDate, line.expiryDate}};
    // A row with no match is added at 0, so the delta becomes its quantity.
    auto row = std::find_if(goods.rows.begin(), goods.rows.end(), [&](const StockRowState &r) {
        return r.unit == change.unit && r.sameAttributes(line.warehouse, line);
    });
    if (row == goods.rows.end()) {
        goods.rows.append({line.warehouse, change.unit, line.batch, line.specification, line.size,
                           line.colour, DateTimeText(line.productionDate),
                           DateTimeText(line.expiryDate), change.ratio, 0});
        row = goods.rows.end() - 1;
    }
    // Memory is updated even when the document is refused, so the checks of later lines see this
    // line's effect.
    row->quantity += change.delta;
    if (newCost)
        goods.cost = *newCost;
    if (m_refused)
        return true; // nothing more is written: the document will not be posted

    // The quantity the database returns replaces the one in memory, taking in changes made
    // elsewhere to that row.
    const std::optional<double> now = AddToStockRow(m_main, change);
    if (!now)
        return false;
    row->quantity = *now;
    // A row whose quantity rounds below 0.0009 in size is deleted from the database and from
    // memory; `row` is not used after the erase.
    if (m_session.settings.deleteAttributesAtZero && std::abs(*now) < kEmptyStockRow) {
        if (!DeleteEmptyStockRow(m_main, change))
            return false;
        goods.rows.erase(row);
    }

    // The goods' 生产日期 is set from every posted line; cost and purchase price are added to the
    // update only when they change.
    QString goodsUpdate = QStringLiteral("update 商品基本信息 set 生产日期 = :pd");
    db::Params goodsValues{{"pd", DateOrNull(line.productionDate)}, {"g", line.name}};
    if (newCost) {
        goodsUpdate += QStringLiteral(", 成本 = :c");
        goodsValues.insert(QStringLiteral("c"), *newCost);
    }
    if (newPurchasePrice) {
        goodsUpdate += QStringLiteral(", 采购价 = :p");
        goodsValues.insert(QStringLiteral("p"), line.price);
    }
    // The line row stores lineCost, the cost per line unit before this line's own averaging.
    return db::RunSql(m_main, goodsUpdate + QStringLiteral(" where 名称 = :g"), goodsValues)
           && insertLine(line, sequence, lineCost, ratio);
}

bool DocumentPoster::insertHeader(double balance, double paid, bool *numberTaken)
{
    // 已结金额 and 初期已结 both take the settled amount, and 上欠金额 takes the balance before the document.
    db::SqlRun run = db::RunSql(
        m_main,
        QStringLiteral(
            "insert into 出入库集 (单据号, 对象, 电话, 地址, 送货车号, 上欠金额, 应结金额, "
            "优惠金额, 已结金额, 初期已结, 结算方式, 单据类型, 出入, 操作时间, 单据日期, "
            "操作员, 业务员, 仓库, 备注, 是否开票, 对象所属) values (:number, :counterpart, "
            ":telephone, :address, :vehicle, :balance, :due, :discount, :paid, :paid, "
            ":method, :type, :dir, :now, :date, :operator, :salesman, :wh, :remark, "
            ":invoice, :group)"),
        {{"number", m_request.number},
         {"counterpart", Text(m_header.counterpart)},
         {"telephone", Text(m_header.telephone)},
         {"address", Text(m_header.address)},
         {"vehicle", Text(m_header.vehicle)},
         {"balance", balance},
         {"due", m_request.due},
         {"discount", m_request.discount},
         {"paid", paid},
         {"method", Text(m_request.paymentMethod)},
         {"type", m_request.type},
         {"dir", m_request.direction},
         {"now", m_session.ServerNow()},
         {"date", DateOrNull(m_header.date)},
         {"operator", Text(m_request.operatorName)},
         {"salesman", Text(m_header.salesman)},
         {"wh", Text(m_header.warehouse)},
         {"remark", Text(m_request.remark)},
         {"invoice", Text(m_request.invoiceKind)},
         {"group", m_header.counterpartGroup}});
    *numberTaken = !run.ok() && m_main.lastFailure().kind == db::Failure::Duplicate;
    return run.ok();
}

bool DocumentPoster::insertLedgerRows(const QList<db::Params> &rows)
{
    if (rows.isEmpty())
        return true;
    // All rows go in one multi-row insert on the connection chosen by the first row's object. The
    // rows bookMoney passes all share one object.
    QStringList values;
    db::Params params{{"now", m_session.ServerNow()},
                      {"op", Text(m_request.operatorName)},
                      {"r", Text(m_request.remark)}};
    for (int i = 0; i < rows.size(); ++i) {
        const QString n = QString::number(i);
        // Time, operator and remark are shared parameters. Each row's own parameters get its index
        // appended, so the second row's o becomes o1.
        values.append(QStringLiteral("(:o%1, :s%1, :t%1, :a%1, :now, :op, :r, :b%1)").arg(n));
        for (auto it = rows[i].begin(); it != rows[i].end(); ++it)
            params.insert(it.key() + n, it.value());
    }
    const QString object = rows.first().value(QStringLiteral("o")).toString();
    return db::RunSql(
               LedgerConnection(m_session, object),
               QStringLiteral("insert into 财务记录 (对象, 摘要, 类型, 金额, 时间, 操作者, 备注, "
                              "结余) values ")
                   + values.join(QStringLiteral(", ")),
               params)
        .ok();
}

// The balance, ledger and cash-book effects, with the member points. The balance moves
// once, by all the document's deltas together (one locked row, one statement); the
// balance before and after each ledger row is worked back from the result. False on a
// database error.
bool DocumentPoster::bookMoney(const MoneyRule *money, double due, double paid,
                               double *balanceBefore)
{
    const QString &kind = m_request.counterpartKind;
    const QString counterpart = m_header.counterpart;
    db::Connection &connection = CounterpartConnection(m_session, kind);
    const bool points = m_request.points != 0 && kind == documents::keys::kCustomerKind;
    // Without a money rule, only the customer's points change, and the balance is read for the
    // header; an empty counterpart gives 0 without a query.
    if (!money) {
        if (points
            && !db::RunSql(connection,
                           QStringLiteral("update 对象管理 set 积分 = coalesce(积分, 0) + :p where "
                                          "对象类型 = :k and 名称 = :n"),
                           {{"p", m_request.points}, {"k", kind}, {"n", counterpart}}))
            return false;
        const std::optional<double> balance = counterpart.isEmpty()
                                                  ? std::optional<double>(0)
                                                  : ReadBalance(m_session, counterpart, kind);
        *balanceBefore = balance.value_or(0);
        return balance.has_value();
    }

    const QString &type = m_request.type;
    // Marks a counter sale paid with the member card.
    const bool card = money->rule == AccountRule::CounterSale
                      && m_request.paymentMethod == documents::keys::kMemberCardPayment;
    // In order: the stored value pays (the payment below brings it back), the document, the
    // payment.
    const double cardDelta = card ? paid : 0;
    const double documentDelta = money->docSign * due;
    const double paymentDelta = paid > 0 ? -money->docSign * paid : 0;
    const double total = cardDelta + documentDelta + paymentDelta;
    // The balance and points move in one update, which returns the new balance.
    db::SqlRun run = db::RunSql(
        connection,
        QStringLiteral("update 对象管理 set 结余 = coalesce(结余, 0) + :d")
            + (points ? QStringLiteral(", 积分 = coalesce(积分, 0) + :p") : QString())
            + QStringLiteral(" where 对象类型 = :k and 名称 = :n returning 结余"),
        points ? db::Params{{"d", total}, {"p", m_request.points}, {"k", kind}, {"n", counterpart}}
               : db::Params{{"d", total}, {"k", kind}, {"n", counterpart}});
    if (!run.ok())
        return false;
    // A counterpart that does not exist has no balance to move: every figure stays 0.
    const bool found = run.next();
    const double after = found ? run.value(QStringLiteral("结余")).toDouble() : 0;
    run = {};
    // Continuing the sale example with a new balance of 170: before is 170 − 70 = 100, and
    // afterDocument is 170 + 30 = 200.
    const double before = found ? after - total : 0;
    const double afterDocument = found ? (paymentDelta != 0 ? after - paymentDelta : after) : 0;
    *balanceBefore = before;

    const QString object = u'[' + kind + u':' + counterpart + u']';
    QList<db::Params> ledger;
    // A card sale, or a document with nothing due, gets no document ledger row.
    if (due > 0 && !card)
        ledger.append({{"o", object},
                       {"s", type + QStringLiteral("[单号:") + m_request.number
                                 + QStringLiteral("][是否开票:") + m_request.invoiceKind + u']'},
                       {"t", QStringLiteral("新增:") + type},
                       {"a", documentDelta},
                       {"b", afterDocument}});
    if (paid > 0) {
        QString summary = type + QStringLiteral("[单号:") + m_request.number
                          + QStringLiteral("][付款方式:") + m_request.paymentMethod + u']';
        // A return's payment summary also shows the amount due minus the amount paid.
        if (money->rule == AccountRule::SaleReturn)
            summary += u'[' + Quantity(m_session, due) + u'-' + Quantity(m_session, paid) + u']';
        ledger.append({{"o", object},
                       {"s", summary},
                       {"t", QString::fromUtf8(money->paymentType) + type},
                       {"a", paymentDelta},
                       {"b", after}});
    }
    if (!insertLedgerRows(ledger))
        return false;
    // A cash-book row is added only when something was paid, signed by docSign, so a purchase
    // payment of 30 enters as −30.
    return paid <= 0
           || AppendDailyEntry(m_session, m_request.number, QString::fromUtf8(money->dailyType),
                               QString::fromUtf8(money->dailyName), money->docSign * paid,
                               m_request.paymentMethod, QStringLiteral("对象：") + counterpart,
                               m_request.operatorName);
}

PostingResult DocumentPoster::run()
{
    Status(m_session, msg::kConnectingDatabase);
    const PostingResult result = post();
    Status(m_session, {});
    return result;
}

PostingResult DocumentPoster::post()
{
    // Names are trimmed as NormalizedLines trims them, so the goods read match the lines.
    QStringList names;
    for (const DocumentLine &line : m_document.lines)
        if (!line.name.trimmed().isEmpty())
            names.append(line.name.trimmed());
    std::optional<GoodsStates> goods = ReadGoods(m_main, names);
    if (!goods)
        return failed();
    m_goods = std::move(*goods);
    // Lines are normalized only after the read, because a blank unit takes the goods' base unit.
    const QList<DocumentLine> lines = NormalizedLines(m_document, m_goods);

    // The discount comes off the amount due, and the payment is capped at it: due 100, discount 10
    // and paid 100 give due 90 and paid 90.
    const double due = m_request.due - m_request.discount;
    // What was paid beyond the amount due is change, not payment: the header keeps the
    // amount actually settled, so a later void reverses exactly what was booked.
    const double paid = std::min(m_request.paid, due);
    Status(m_session, msg::kBuildingLedger);
    double balanceBefore = 0;
    // Money is booked before the header because the header stores the balance before the document.
    if (!bookMoney(m_type ? FindMoneyRule(m_type->accounts) : nullptr, due, paid, &balanceBefore))
        return failed();
    bool numberTaken = false;
    if (!insertHeader(balanceBefore, paid, &numberTaken))
        return numberTaken ? PostingResult{PostingStatus::NumberTaken} : failed();

    int sequence = 0;
    // Lines are numbered from 1 in the order of the normalized lines, so lines without a name take
    // no number.
    for (const DocumentLine &line : lines)
        if (!postLine(line, ++sequence))
            return failed();
    // A shortage anywhere in the document makes the result Refused instead of Posted.
    return {m_refused ? PostingStatus::Refused : PostingStatus::Posted};
}

// Adds a counterpart (or handler) that 对象管理 does not hold yet, in one statement, so
// that doing it again (a pending member change applied twice) adds nothing.
bool RegisterCounterpart(Session &session, const QString &kind, const QString &name,
                         const QString &address, const QString &telephone)
{
    // An empty name registers nothing and counts as success.
    if (name.isEmpty())
        return true;
    return db::RunSql(CounterpartConnection(session, kind),
                      QStringLiteral(
                          "insert into 对象管理 (对象类型, 名称, 地址, 电话, 结余, 积分) select "
                          ":k, :n, :a, :t, 0, 0 where not exists (select 1 from 对象管理 "
                          "where 对象类型 = :k and 名称 = :n)"),
                      {{"k", kind}, {"n", name}, {"a", Text(address)}, {"t", Text(telephone)}})
        .ok();
}

bool RegisterVehicle(Session &session, const QString &vehicle)
{
    // An empty vehicle registers nothing and counts as success.
    if (vehicle.isEmpty())
        return true;
    return db::RunSql(
               session.connections.MainConnection(),
               QStringLiteral("insert into 常用对象 (对象类型, 名称) select '车辆信息', :n where "
                              "not exists (select 1 from 常用对象 where 对象类型 = '车辆信息' "
                              "and 名称 = :n)"),
               {{"n", vehicle}})
        .ok();
}

// Member points for a sale (a return takes them back): the value of the lines that earn
// points over the points ratio.
double PointsEarned(Session &session, const DocumentType &type, const WorkingDocument &document)
{
    // Only sales and sale returns earn or return points.
    if (type.accounts != AccountRule::Sale && type.accounts != AccountRule::SaleReturn)
        return 0;
    double value = 0;
    for (const DocumentLine &line : document.lines)
        if (line.earnsPoints && !line.name.trimmed().isEmpty())
            value += line.amount();
    if (type.accounts == AccountRule::SaleReturn)
        value = -value;
    // The points ratio counts as at least 1: a value of 250 with ratio 100 gives 2.5, and a ratio
    // of 0 divides by 1.
    return value / std::max(1, session.settings.pointsRatio);
}

bool Register(Session &session, const DocumentType &type, const DocumentHeader &header,
              bool settled)
{
    const QString counterpart = header.counterpart.trimmed();
    const QString handler = header.salesman.trimmed();
    // A settled document registers the counterpart, the vehicle and the salesman role. An audited
    // one registers the counterpart and the handler role, and any other registers nothing.
    if (settled)
        return RegisterCounterpart(session, type.counterpartKind, counterpart, header.address,
                                   header.telephone)
               && RegisterVehicle(session, header.vehicle.trimmed())
               && RegisterCounterpart(
                   session, type.counterpartKind + documents::keys::kSalesmanRole, handler, {}, {});
    if (type.finishing == FinishingCommand::Audit)
        return RegisterCounterpart(session, type.counterpartKind, counterpart, header.address,
                                   header.telephone)
               && RegisterCounterpart(session, type.counterpartKind + documents::keys::kHandlerRole,
                                      handler, {}, {});
    return true;
}

PostingRequest RequestFor(Session &session, const DocumentType &type,
                          const WorkingDocument &document, const Settlement *settlement)
{
    PostingRequest request;
    request.operatorName = document.header.preparer;
    request.type = type.name;
    request.counterpartKind = type.counterpartKind;
    request.number = document.header.number;
    request.direction = type.direction;
    // Without a settlement the money fields keep their defaults. Points are computed only with a
    // settlement and a named counterpart.
    if (settlement) {
        request.remark = settlement->remark;
        request.invoiceKind = settlement->invoiceKind;
        request.paymentMethod = settlement->paymentMethod;
        request.paid = settlement->paid;
        request.discount = settlement->discount;
        request.due = settlement->due;
        if (!document.header.counterpart.trimmed().isEmpty())
            request.points = PointsEarned(session, type, document);
    }
    return request;
}

bool DeleteHeldCopies(db::Connection &main, const QString &number)
{
    // Once the document is posted, its held copies and their data rows are deleted, so the number
    // stops counting as held.
    return db::RunSql(main, QStringLiteral("delete from 临时开单集 where 单号 = :n"),
                      {{"n", number}})
           && db::RunSql(main, QStringLiteral("delete from 临时数据表 where 单号 = :n"),
                         {{"n", number}});
}

} // namespace

namespace {

// How often a posting is tried again: after losing its automatic number to another
// workstation, or after the server broke a deadlock by cancelling it.
constexpr int kNumberAttempts = 20;
constexpr int kConflictAttempts = 3;

} // namespace

std::optional<double> AdjustBalance(Session &session, const QString &name, const QString &kind,
                                    double delta)
{
    // A zero delta changes nothing and only reads the balance; otherwise the new balance comes
    // back from AddAndReturn, or nullopt on failure.
    if (delta == 0)
        return ReadBalance(session, name, kind);
    const db::AddedValue added = db::AddAndReturn(
        CounterpartConnection(session, kind), QStringLiteral("对象管理"), QStringLiteral("结余"),
        delta, QStringLiteral("对象类型 = :k and 名称 = :n"), {{"k", kind}, {"n", name}});
    return added.ok ? std::optional(added.value) : std::nullopt;
}

bool AppendLedgerEntry(Session &session, const QString &object, const QString &type,
                       const QString &summary, double balance, double amount, const QString &remark,
                       const QString &operatorName)
{
    return db::RunSql(
               LedgerConnection(session, object),
               QStringLiteral("insert into 财务记录 (对象, 摘要, 类型, 金额, 时间, 操作者, 备注, "
                              "结余) values (:o, :s, :t, :a, :now, :op, :r, :b)"),
               {{"o", object},
                {"s", summary},
                {"t", type},
                {"a", amount},
                {"now", session.ServerNow()},
                {"op", Text(operatorName)},
                {"r", Text(remark)},
                {"b", balance}})
        .ok();
}

bool AppendDailyEntry(Session &session, const QString &number, const QString &type,
                      const QString &name, double amount, const QString &paymentMethod,
                      const QString &remark, const QString &operatorName)
{
    // The row records the workstation's terminal number along with the document number.
    return db::RunSql(session.connections.MainConnection(),
                      QStringLiteral(
                          "insert into 日常收支 (名称, 支付方式, 金额, 备注, 时间, 操作员, 类型, "
                          "单号, 终端号) values (:n, :m, :a, :r, :now, :op, :t, :no, :term)"),
                      {{"n", name},
                       {"m", Text(paymentMethod)},
                       {"a", amount},
                       {"r", Text(remark)},
                       {"now", session.ServerNow()},
                       {"op", Text(operatorName)},
                       {"t", type},
                       {"no", number},
                       {"term", TerminalNumber(session.terminalIdentifier)}})
        .ok();
}

PostingResult PostDocument(Session &session, const PostingRequest &request,
                           const WorkingDocument &document)
{
    return DocumentPoster(session, request, document).run();
}

bool MayPost(Session &session, const DocumentType &type)
{
    const bool settled = type.finishing == FinishingCommand::SettleAndPost
                         || type.finishing == FinishingCommand::CounterSettlement;
    // Only types finished by settling need the posting permission.
    if (!settled || HasPermission(session.user, documents::keys::kPostingPermission))
        return true;
    session.prompter->info(msg::kNoPostingPermission, msg::kNoPermission);
    return false;
}

PostedDocument PostWorkingDocument(Session &session, const DocumentType &type,
                                   const WorkingDocument &given, int sequence,
                                   const Settlement *settlement, Numbering numbering)
{
    Prompter &prompter = *session.prompter;
    // Each fault is shown on its own, and nothing is written when there are any.
    const QStringList faults = ValidateDocument(type, given, settlement);
    if (!faults.isEmpty()) {
        for (const QString &fault : faults)
            prompter.info(fault, msg::kHint);
        return {PostingStatus::Refused, given.header.number};
    }
    // A copy, so that a retry can replace the number.
    WorkingDocument document = given;
    db::Connection &main = session.connections.MainConnection();
    int conflicts = 0;
    for (int attempt = 0; attempt < kNumberAttempts; ++attempt) {
        // Failures are cleared so that lastFailure describes this attempt only.
        session.connections.clearFailures();
        db::Transaction transaction(main, session.connections.separateMember.get());
        PostingResult result{PostingStatus::Failed};
        // A failed transaction start or a failed registration leaves the result Failed.
        if (transaction.isActive() && Register(session, type, document.header, settlement))
            result =
                PostDocument(session, RequestFor(session, type, document, settlement), document);
        // If saving the counter, deleting held copies or committing fails, a Posted result becomes
        // Failed and goes through the failure path.
        if (result.status == PostingStatus::Posted
            && (!SaveDocumentCounter(session, type.name, sequence)
                || !DeleteHeldCopies(main, document.header.number) || !transaction.commit()))
            result.status = PostingStatus::Failed;
        const QString number = document.header.number;
        switch (result.status) {
        case PostingStatus::Posted:
            // Member-side changes still pending after the commit are reported.
            if (transaction.memberPending())
                prompter.info(msg::kMemberChangesPending, msg::kHint);
            if (!settlement)
                prompter.info(type.finishing == FinishingCommand::Audit ? msg::kAudited
                                                                        : msg::kArchived,
                              msg::kHint);
            return {PostingStatus::Posted, number};
        case PostingStatus::NumberTaken:
            transaction.rollback();
            // A number the user chose is refused outright. An automatic number is replaced by the
            // next free one after the rollback, and the posting is tried again.
            if (numbering == Numbering::AsGiven) {
                prompter.info(msg::DuplicateDocument(number), msg::kDuplicateCaption);
                return {PostingStatus::Refused, number};
            }
            {
                const DocumentNumber next = NextDocumentNumber(session, type.name, type.prefix);
                document.header.number = next.number;
                sequence = next.sequence;
            }
            continue;
        case PostingStatus::Refused:
            return {PostingStatus::Refused, number};
        case PostingStatus::Failed:
            transaction.rollback();
            // Conflicts are retried while the count stays below kConflictAttempts, so the third
            // conflict is reported, within the overall limit of kNumberAttempts.
            if (main.lastFailure().kind == db::Failure::Conflict && ++conflicts < kConflictAttempts)
                continue;
            prompter.info(
                db::messages::WriteFailureMessage(session.connections, db::messages::kUpdateFailed),
                msg::kHint);
            return {PostingStatus::Failed, number};
        }
    }
    // Every attempt lost its number, so the document is reported as a duplicate under the last
    // number tried.
    prompter.info(msg::DuplicateDocument(document.header.number), msg::kDuplicateCaption);
    return {PostingStatus::Refused, document.header.number};
}

} // namespace fm
