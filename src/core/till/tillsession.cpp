/*
 * TillSession drives one till sale whose draft lives on the print connection as a header in 临时开单集
 * and lines in 临时数据表, both tagged with Tag(). The constructor loads warehouses and salesmen, then
 * resumes a draft left in those tables or starts a fresh sale through reset. Each edit writes to
 * the tables (line edits rewrite the header in the same transaction), reprices where prices follow
 * the customer or unit, and then refresh reloads the lines into m_lines, shows the due total on
 * the customer display and emits changed. Row indexes given to the line methods are positions in
 * m_lines, so they hold only until the next refresh. hold, recall and settle move the draft to a
 * held copy or post it, and then reset starts the next sale.
 */
#include "tillsession.h"

#include "core/access/permissions.h"
#include "core/common/checksums.h"
#include "core/common/inifile.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/documents/doctypes.h"
#include "core/documents/keys.h"
#include "core/documents/numbering.h"
#include "core/documents/posting.h"
#include "core/documents/workingcopy.h"
#include "core/startup/session.h"
#include "core/startup/settingkeys.h"
#include "keys.h"
#include "members.h"
#include "messages.h"
#include "pricing.h"
#include "receipt.h"

namespace fm::till {

namespace {

// The table-class value that marks this till's rows in both working tables.
const QString &Tag()
{
    return keys::kCurrentTag;
}

QString Quantity(const Session &session, double value)
{
    return QuantityText(value, session.settings.quantityFormat);
}

QString Money(const Session &session, double value)
{
    return QuantityText(value, session.settings.moneyFormat);
}

// Discount text to a factor; text that is not a number gives 1 (no discount). For example "0.9"
// gives 0.9 and "" gives 1.
double Factor(const QString &text)
{
    return NumberFromText(text).value_or(1);
}

// The factor typed into a discount box ("0.85" for 15 % off); empty when cancelled, left
// empty or 0, told when it is not a number.
std::optional<double> AskFactor(Prompter &prompter, const QString &caption)
{
    const std::optional<QString> answer = prompter.input(caption, msg::kDiscountPrompt, {});
    if (!answer || answer->trimmed().isEmpty())
        return std::nullopt;
    const std::optional<double> factor = NumberFromText(*answer);
    if (!factor) {
        prompter.info(msg::kDiscountInvalid, msg::kSystemPromptCaption);
        return std::nullopt;
    }
    // A factor of 0 is dropped silently, like a cancel, so the caller changes no prices.
    if (*factor == 0)
        return std::nullopt;
    return factor;
}

} // namespace

// Each key absent from the file keeps the TillWindowSettings default passed as the fallback.
TillWindowSettings ReadTillWindowSettings(const Session &session)
{
    const IniFile file(session.folder.settingsFile());
    const QString &section = settings::kSystemSection;
    TillWindowSettings s;
    s.onlyContact = file.readBool(section, keys::kOnlyContact, s.onlyContact);
    s.showPictures = file.readBool(section, keys::kShowPictures, s.showPictures);
    s.drawerAfterSettle = file.readBool(section, keys::kDrawerAfterSettle, s.drawerAfterSettle);
    s.defaultWarehouse = file.readString(section, keys::kDefaultWarehouse, s.defaultWarehouse);
    s.shopName = file.readString(section, keys::kShopName, s.shopName);
    s.backgroundColour = file.readString(section, keys::kBackgroundColour, s.backgroundColour);
    s.textColour = file.readString(section, keys::kTextColour, s.textColour);
    s.displayOn = file.readBool(section, keys::kDisplayOn, s.displayOn);
    s.displayPort = file.readString(section, keys::kDisplayPort, s.displayPort);
    s.displayBaud = file.readInteger(section, keys::kDisplayBaud, s.displayBaud);
    return s;
}

// Unlike the settings window's saves, this returns the save result without prompting.
bool WriteTillSetting(const Session &session, const QString &key, const QString &value)
{
    IniFile file(session.folder.settingsFile());
    file.writeString(settings::kSystemSection, key, value);
    return file.save();
}

// With the display switched off, the till gets a CustomerDisplay built with no port.
std::unique_ptr<CustomerDisplay> OpenCustomerDisplay(const TillWindowSettings &settings)
{
    if (!settings.displayOn)
        return std::make_unique<CustomerDisplay>();
    return std::make_unique<CustomerDisplay>(
        OpenSerialDisplay(settings.displayPort, settings.displayBaud));
}

// Starts from the session's counter discount rate. A customer with no 对象管理 row keeps that rate and
// leaves balance, points and member fields empty. The stored 结余 is negated for display, so a
// stored -50 shows as 50.
MemberInfo LoadMemberInfo(Session &session, const QString &customer)
{
    MemberInfo info;
    info.discount = session.settings.counterDiscountRate;
    db::SqlRun run = db::RunSql(
        session.connections.MemberConnection(),
        QStringLiteral("select 结余, 积分, 联系人, 会员类型, 会员号 from 对象管理 where 对象类型 = "
                       ":k and 名称 = :n"),
        {{"k", documents::keys::kCustomerKind}, {"n", customer}});
    if (!run.next())
        return info;
    info.balance = Quantity(session, -run.value(QStringLiteral("结余")).toDouble());
    info.points = Quantity(session, run.value(QStringLiteral("积分")).toDouble());
    info.contact = run.value(QStringLiteral("联系人")).toString();
    info.memberType = run.value(QStringLiteral("会员类型")).toString();
    info.memberNumber = run.value(QStringLiteral("会员号")).toString();
    run = {};
    // Member types live with the shop's lists. A type without a discount row (or one that
    // is not a number) prices like the walk-in customer rather than at 0.
    db::SqlRun type = db::RunSql(
        session.connections.MainConnection(),
        QStringLiteral("select top 1 内容 from 常用对象 where 对象类型 = :k and 名称 = :n order by "
                       "ID"),
        {{"k", keys::kMemberTypeKind}, {"n", info.memberType}});
    if (type.next()) {
        if (const std::optional<double> factor =
                NumberFromText(type.value(QStringLiteral("内容")).toString()))
            info.discount = Quantity(session, *factor);
    }
    return info;
}

// A null display is replaced, so m_display is never null; refresh, settle and displayConnected use
// it unchecked. The warehouses are loaded before resume, which may start a new sale.
TillSession::TillSession(Session &session, std::unique_ptr<CustomerDisplay> display,
                         QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_lookupSettings(ReadLookupSettings(session))
    , m_display(display ? std::move(display) : std::make_unique<CustomerDisplay>())
    , m_preparer(session.user.userName)
{
    loadWarehouses();
    reloadSalesmen();
    resume();
}

TillSession::~TillSession() = default;

// A user tied to one warehouse (other than the all-warehouses entry) gets only that warehouse and
// cannot change it. Otherwise the list comes from 常用对象. The saved default is used when it is
// listed, else the last entry. An empty list leaves no warehouse, which settle refuses.
void TillSession::loadWarehouses()
{
    const QString own = m_session.user.warehouse;
    if (!own.isEmpty() && own != keys::kAllWarehouses) {
        m_warehouses = {own};
        m_warehouseFixed = true;
        m_warehouse = own;
        return;
    }
    for (const QString &name : db::FirstColumnTexts(
             m_session.connections.MainConnection(),
             QStringLiteral("select 名称 from 常用对象 where 对象类型 = '仓库' order by ID"))) {
        if (!name.isEmpty() && name != keys::kAllWarehouses)
            m_warehouses.append(name);
    }
    const QString chosen = ReadTillWindowSettings(m_session).defaultWarehouse;
    m_warehouse =
        m_warehouses.contains(chosen) ? chosen : m_warehouses.value(m_warehouses.size() - 1);
}

void TillSession::reloadSalesmen()
{
    m_salesmen = db::FirstColumnTexts(
        m_session.connections.MainConnection(),
        QStringLiteral("select 名称 from 对象管理 where 对象类型 = :k order by ID"),
        {{"k", keys::kSalesmanKind}});
}

// Only the lowest-ID header is used. An empty customer means the walk-in customer. The lines are
// repriced at the loaded customer's discount before they are shown.
void TillSession::resume()
{
    db::SqlRun header = db::RunSql(
        m_session.connections.PrintConnection(),
        QStringLiteral(
            "select top 1 单号, 对象, 单据状态 from 临时开单集 where 表类 = :t order by ID"),
        {{"t", Tag()}});
    if (!header.next()) {
        header = {};
        reset();
        return;
    }
    // A sale interrupted by closing the window or a crash.
    m_number = header.value(QStringLiteral("单号")).toString();
    const QString customer = header.value(QStringLiteral("对象")).toString();
    // Keeps the recalled mark, so a later hold may reuse this number.
    if (header.value(QStringLiteral("单据状态")).toString() == keys::kRecalledMark)
        m_recalled = m_number;
    header = {};
    takeCustomer(customer.isEmpty() ? keys::kWalkInCustomer : customer);
    reprice();
    refresh();
}

// Takes a new time-based number and clears the recalled number, salesman and customer. It does not
// delete rows: clearAll, hold, settle and a void remove the draft first, and refresh then shows
// whatever remains.
void TillSession::reset()
{
    m_number = NextTimeBasedNumber(m_session, keys::kNumberPrefix);
    m_recalled.clear();
    takeCustomer(keys::kWalkInCustomer);
    m_salesman.clear();
    m_preparer = m_session.user.userName;
    refresh();
}

// Sets the customer, member details and discount only. Callers decide whether to write the header
// and reprice.
void TillSession::takeCustomer(const QString &customer)
{
    m_customer = customer;
    m_member = LoadMemberInfo(m_session, customer);
    m_discount = m_member.discount;
}

// 金额 is computed in the query. A failed query gives an empty row set, so the screen shows no lines
// and a zero total.
void TillSession::refresh()
{
    m_lines = db::QueryRows(m_session.connections.PrintConnection(),
                            QStringLiteral("select *, (数量 * 单价) as 金额 from 临时数据表 where "
                                           "表类 = :t order by ID"),
                            {{"t", Tag()}})
                  .value_or(db::RowSet{});
    m_display->show(DisplayKind::Total, dueTotal());
    emit changed();
}

// Customer-mode repricing uses m_discount as a factor; text that is not a number gives 1.
void TillSession::reprice()
{
    // Failures leave the prices the lines had; the statement failure is logged.
    RepriceSale(m_session, keys::kSaleType, RepriceMode::Customer, Factor(m_discount));
}

// The date is the server's time. The recalled mark is written only while the number equals the
// recalled one; after reset clears m_recalled, no mark is written.
bool TillSession::writeHeader()
{
    DocumentHeader header;
    header.date = m_session.ServerNow();
    header.number = m_number;
    header.salesman = m_salesman;
    header.counterpart = m_customer;
    header.warehouse = m_warehouse;
    header.preparer = m_preparer;
    if (m_number == m_recalled)
        header.deliveryStatus = keys::kRecalledMark;
    return WriteWorkingHeader(m_session, keys::kSaleType, header);
}

double TillSession::linesTotal(const QString &priceColumn) const
{
    double sum = 0;
    for (int row = 0; row < m_lines.rows.size(); ++row)
        sum += m_lines.value(row, QStringLiteral("数量")).toDouble()
               * m_lines.value(row, priceColumn).toDouble();
    return sum;
}

double TillSession::listAmount() const
{
    return linesTotal(QStringLiteral("原价"));
}

double TillSession::dueAmount() const
{
    return linesTotal(QStringLiteral("单价"));
}

QString TillSession::listTotal() const
{
    return Money(m_session, listAmount());
}

QString TillSession::dueTotal() const
{
    return Money(m_session, dueAmount());
}

// Keeps the results, because enter picks a row from them by index.
const LookupResult &TillSession::lookup(const QString &entry)
{
    m_results = LookupGoods(m_session, m_lookupSettings, entry, m_warehouse);
    return m_results;
}

QString TillSession::notFoundText() const
{
    return msg::GoodsNotFound(m_warehouse);
}

// A row outside the last lookup's results shows the not-found message and adds nothing.
bool TillSession::enter(int resultRow)
{
    const db::RowSet &rows = m_results.rows;
    if (resultRow < 0 || resultRow >= rows.rows.size()) {
        emit message(notFoundText());
        return false;
    }
    const auto value = [&](const QString &column) { return rows.value(resultRow, column); };
    const auto text = [&](const QString &column) { return value(column).toString(); };
    const auto number = [&](const QString &column) { return value(column).toDouble(); };
    // The goods' other unit, where the till sells in it; a scale label weighs the main unit.
    const QString prefix = m_lookupSettings.otherUnit && !m_results.scaleLabel
                                   && !text(QStringLiteral("小单位")).isEmpty()
                               ? QStringLiteral("小")
                               : QString();
    const SystemSettings &settings = m_session.settings;

    DocumentLine line;
    line.goodsId = value(QStringLiteral("商品ID")).toInt();
    line.code = text(QStringLiteral("编码"));
    line.code2 = text(QStringLiteral("条形码"));
    line.name = text(QStringLiteral("名称"));
    line.category = text(QStringLiteral("类型"));
    line.specification = text(QStringLiteral("库存规格"));
    line.size = text(QStringLiteral("尺码"));
    line.colour = text(QStringLiteral("颜色"));
    line.productionDate = StoredDate(value(QStringLiteral("库存日期")));
    line.expiryDate = StoredDate(value(QStringLiteral("有效日期")));
    line.shelfLife = text(QStringLiteral("保质期"));
    line.unit = text(prefix + QStringLiteral("单位"));
    line.batch = text(QStringLiteral("批号"));
    line.producer = text(QStringLiteral("生产单位"));
    line.earnsPoints = value(QStringLiteral("参与积分")).toBool();
    line.takesDiscount = value(QStringLiteral("参与折扣")).toBool();
    line.price = number(prefix + settings.counterPriceColumn);
    line.listPrice = number(prefix + settings.listPriceColumn);
    // The quantity the lookup gave for this row, such as a scale weight; a missing or non-numeric
    // value gives 1.
    line.quantity = NumberFromText(m_results.quantities.value(resultRow)).value_or(1);
    // The session's warehouse wins; the goods row's own 仓库 is used only when none is chosen.
    line.warehouse = m_warehouse.isEmpty() ? text(QStringLiteral("仓库")) : m_warehouse;

    CachedPrices prices;
    prices.name = line.name;
    prices.unit = line.unit;
    prices.takesDiscount = line.takesDiscount;
    prices.strategy = value(QStringLiteral("启用价格策略")).toBool();
    prices.special = number(prefix + QStringLiteral("特价"));
    prices.wholesale = number(prefix + QStringLiteral("批发价"));
    prices.sale = number(prefix + QStringLiteral("销售价"));
    // 会员售价 and 普客售价 hold the names of price columns; the value of the named column is multiplied
    // by 会员折扣 or 普客折扣.
    if (prices.strategy) {
        // The strategy's base prices are those of the main unit.
        prices.member =
            number(QStringLiteral("会员折扣")) * number(text(QStringLiteral("会员售价")));
        prices.walkIn =
            number(QStringLiteral("普客折扣")) * number(text(QStringLiteral("普客售价")));
    }
    // Caches the prices before the line is added; the result of this call is not checked.
    CachePriceStrategy(m_session.connections.PrintConnection(), prices);

    DocumentHeader header;
    header.number = m_number;
    header.counterpart = m_customer;
    header.warehouse = m_warehouse;
    header.salesman = m_salesman;
    db::Connection &print = m_session.connections.PrintConnection();
    db::Transaction transaction(print);
    // On any failure the user is told the sale was not kept, and neither reprice nor refresh runs.
    if (!transaction.isActive() || !AddWorkingLine(m_session, keys::kSaleType, header, line)
        || !transaction.commit()) {
        m_session.prompter->info(msg::kSaleNotKept, msg::kSystemPromptCaption);
        return false;
    }
    reprice();
    refresh();
    return true;
}

bool TillSession::hasLine(int row) const
{
    return row >= 0 && row < m_lines.rows.size();
}

QString TillSession::lineText(int row, const QString &column) const
{
    return m_lines.value(row, column).toString();
}

// Builds one parameter per value ("v0", "v1", …) and rewrites the header in the same transaction,
// so the draft's salesman, customer and date follow every line edit. Callers check the row with
// hasLine first.
bool TillSession::updateLine(int row, const QList<std::pair<QString, QVariant>> &values)
{
    QStringList assignments;
    db::Params params{{"id", m_lines.value(row, QStringLiteral("ID"))}};
    for (int i = 0; i < values.size(); ++i) {
        const QString name = QStringLiteral("v%1").arg(i);
        assignments.append(values[i].first + QStringLiteral(" = :") + name);
        params.insert(name, values[i].second);
    }
    db::Connection &print = m_session.connections.PrintConnection();
    db::Transaction transaction(print);
    const bool saved =
        transaction.isActive()
        && db::Run(print,
                   QStringLiteral("update 临时数据表 set ") + assignments.join(QStringLiteral(", "))
                       + QStringLiteral(" where ID = :id"),
                   params)
        && writeHeader() && transaction.commit();
    if (!saved)
        m_session.prompter->info(msg::kSaleNotKept, msg::kSystemPromptCaption);
    return saved;
}

bool TillSession::changeQuantity(int row, const QString &text)
{
    if (!hasLine(row))
        return false;
    const std::optional<double> quantity = NumberFromText(text);
    // Zero and non-numeric quantities are refused; negative quantities pass.
    if (!quantity || *quantity == 0) {
        m_session.prompter->info(msg::kQuantityInvalid, msg::kSystemPromptCaption);
        return false;
    }
    const bool saved = updateLine(row, {{QStringLiteral("数量"), *quantity}});
    refresh();
    return saved;
}

// Unit names are listed in 比率 order.
QStringList TillSession::unitChoices(int row) const
{
    if (!hasLine(row))
        return {};
    return db::FirstColumnTexts(
        m_session.connections.MainConnection(),
        QStringLiteral("select 单位名称 from 商品单位 where 商品名称 = :n order by 比率, 单位名称"),
        {{"n", lineText(row, QStringLiteral("名称"))}});
}

bool TillSession::changeUnit(int row, const QString &unit, const QString &quantityText)
{
    if (!hasLine(row))
        return false;
    const std::optional<double> quantity = NumberFromText(quantityText);
    if (!quantity || *quantity == 0) {
        m_session.prompter->info(msg::kQuantityInvalid, msg::kSystemPromptCaption);
        return false;
    }
    const QString name = lineText(row, QStringLiteral("名称"));
    QList<std::pair<QString, QVariant>> values{{QStringLiteral("数量"), *quantity},
                                               {QStringLiteral("单位"), unit},
                                               {QStringLiteral("备注"), QString()}};
    // The new unit's prices. When no row exists the user is told, but the quantity and unit still
    // change and the line keeps its old prices. 备注 is cleared either way.
    std::optional<db::RowSet> unitRow = db::QueryRows(
        m_session.connections.MainConnection(),
        QStringLiteral("select top 1 销售价, 特价, 批发价 from 商品单位 where 商品名称 = :n and "
                       "单位名称 = :u order by 比率"),
        {{"n", name}, {"u", unit}});
    if (!unitRow || unitRow->rows.isEmpty()) {
        m_session.prompter->info(msg::kUnitPriceMissing, msg::kSystemPromptCaption);
    } else {
        const SystemSettings &settings = m_session.settings;
        const auto price = [&](const QString &column) {
            return unitRow->value(0, column).toDouble();
        };
        values.append({QStringLiteral("单价"), price(settings.counterPriceColumn)});
        values.append({QStringLiteral("原价"), price(settings.listPriceColumn)});
        RecachePriceStrategy(m_session, name, unit, price(QStringLiteral("特价")),
                             price(QStringLiteral("批发价")), price(QStringLiteral("销售价")));
    }
    // The user who changes a unit becomes the sale's preparer.
    m_preparer = m_session.user.userName;
    const bool saved = updateLine(row, values);
    if (saved)
        reprice();
    refresh();
    return saved;
}

bool TillSession::mayChangePrice()
{
    return RequirePermission(m_session, documents::keys::kEditSalePrice);
}

bool TillSession::changePrice(int row, const QString &text)
{
    // Permission is checked before the price text is parsed.
    if (!hasLine(row) || !mayChangePrice())
        return false;
    const std::optional<double> price = NumberFromText(text);
    if (!price) {
        m_session.prompter->info(msg::kPriceInvalid, msg::kSystemPromptCaption);
        return false;
    }
    const bool saved = updateLine(
        row, {{QStringLiteral("单价"), *price}, {QStringLiteral("备注"), keys::kRepricedRemark}});
    refresh();
    return saved;
}

bool TillSession::makeGift(int row)
{
    if (!hasLine(row)
        || !m_session.prompter->ask(msg::AskGift(lineText(row, QStringLiteral("名称"))),
                                    msg::kPromptCaption))
        return false;
    // Runs after confirmation: the price becomes 0 and the remark becomes the gift mark.
    const bool saved = updateLine(
        row, {{QStringLiteral("单价"), 0.0}, {QStringLiteral("备注"), keys::kGiftRemark}});
    refresh();
    return saved;
}

bool TillSession::deleteLine(int row)
{
    if (!hasLine(row)
        || !m_session.prompter->ask(msg::AskDeleteLine(lineText(row, QStringLiteral("名称"))),
                                    msg::kPromptCaption))
        return false;
    // Deletes the line on its own, without a transaction or a header rewrite.
    const bool deleted = db::Run(m_session.connections.PrintConnection(),
                                 QStringLiteral("delete from 临时数据表 where ID = :id"),
                                 {{"id", m_lines.value(row, QStringLiteral("ID"))}});
    if (!deleted)
        m_session.prompter->info(msg::kTablesUnusable, msg::kPromptCaption);
    refresh();
    return deleted;
}

bool TillSession::clearAll()
{
    if (!m_session.prompter->ask(msg::kAskClearAll, msg::kPromptCaption))
        return false;
    db::Connection &print = m_session.connections.PrintConnection();
    db::Transaction transaction(print);
    const db::Params tag{{"t", Tag()}};
    // Both tables are cleared in one transaction. On failure the sale and its number stay; on
    // success reset starts a new sale.
    const bool cleared =
        transaction.isActive()
        && db::Run(print, QStringLiteral("delete from 临时开单集 where 表类 = :t"), tag)
        && db::Run(print, QStringLiteral("delete from 临时数据表 where 表类 = :t"), tag)
        && transaction.commit();
    if (!cleared) {
        m_session.prompter->info(msg::kTablesUnusable, msg::kPromptCaption);
        refresh();
        return false;
    }
    reset();
    return true;
}

bool TillSession::discountLine(int row)
{
    if (!hasLine(row) || !mayChangePrice())
        return false;
    const std::optional<double> factor = AskFactor(*m_session.prompter, msg::kLineDiscountCaption);
    if (!factor)
        return false;
    // The new price is factor × list price, passed through the money format. For example list
    // price 20 with factor 0.85 gives 17. Text the format gives that is not a number yields 0.
    const double listPrice = m_lines.value(row, QStringLiteral("原价")).toDouble();
    const double price = NumberFromText(Money(m_session, *factor * listPrice)).value_or(0);
    const bool saved = updateLine(
        row, {{QStringLiteral("单价"), price}, {QStringLiteral("备注"), keys::kRepricedRemark}});
    refresh();
    return saved;
}

bool TillSession::discountAll()
{
    if (!mayChangePrice())
        return false;
    const std::optional<double> factor = AskFactor(*m_session.prompter, msg::kBillDiscountCaption);
    if (!factor)
        return false;
    // The factor also becomes the session discount, so later customer-mode repricing (after enter,
    // a unit change or resume) uses it until setCustomer replaces it.
    m_discount = Quantity(m_session, *factor);
    const bool repriced = RepriceSale(m_session, keys::kSaleType, RepriceMode::WholeBill, *factor);
    if (!repriced)
        m_session.prompter->info(msg::kSaleNotKept, msg::kSystemPromptCaption);
    refresh();
    return repriced;
}

QStringList TillSession::colourChoices(int row) const
{
    if (!hasLine(row))
        return {};
    return db::FirstColumnTexts(m_session.connections.MainConnection(),
                                QStringLiteral("select distinct 颜色 from 商品库 where 名称 = :n"),
                                {{"n", lineText(row, QStringLiteral("名称"))}});
}

QStringList TillSession::sizeChoices(int row) const
{
    if (!hasLine(row))
        return {};
    return db::FirstColumnTexts(m_session.connections.MainConnection(),
                                QStringLiteral("select distinct 尺码 from 商品库 where 名称 = :n"),
                                {{"n", lineText(row, QStringLiteral("名称"))}});
}

bool TillSession::changeAttributes(int row, const QString &colour, const QString &size)
{
    if (!hasLine(row))
        return false;
    const bool saved =
        updateLine(row, {{QStringLiteral("颜色"), colour}, {QStringLiteral("尺码"), size}});
    refresh();
    return saved;
}

// Price as a share of the list price: 17 against 20 gives 0.85. A gift (price 0) gives "0", and a
// list price of 0 shows the price itself.
QString TillSession::lineDiscountText(int row) const
{
    const double price = m_lines.value(row, QStringLiteral("单价")).toDouble();
    const double listPrice = m_lines.value(row, QStringLiteral("原价")).toDouble();
    if (price == 0)
        return QStringLiteral("0");
    return Quantity(m_session, listPrice == 0 ? price : price / listPrice);
}

// The user's area condition is appended after the kind condition, and its parameters are merged
// with :k.
db::RowSet TillSession::customerChoices() const
{
    const SqlCondition area = AreaFilter(m_session.user);
    db::Params params = area.params;
    params.insert(QStringLiteral("k"), documents::keys::kCustomerKind);
    return db::QueryRows(m_session.connections.MemberConnection(),
                         QStringLiteral("select * from 对象管理 where 对象类型 = :k") + area.text
                             + QStringLiteral(" order by 名称"),
                         params)
        .value_or(db::RowSet{});
}

bool TillSession::needsConsumptionPassword(const QString &customer) const
{
    return HasConsumptionPassword(m_session, customer);
}

bool TillSession::checkConsumptionPassword(const QString &customer, const QString &typed)
{
    return CheckConsumptionPassword(m_session, customer, typed);
}

// With no lines nothing is written. A failed header write skips repricing, so the lines keep their
// old prices.
void TillSession::setCustomer(const QString &customer)
{
    takeCustomer(customer);
    // Re-pricing reads the customer from the draft header.
    if (!m_lines.rows.isEmpty() && writeHeader())
        reprice();
    refresh();
}

// The lowest-ID customer with that member number is returned. When none matches, a message is
// emitted and the result is empty.
QString TillSession::customerOfMemberNumber(const QString &memberNumber)
{
    db::SqlRun run = db::RunSql(
        m_session.connections.MemberConnection(),
        QStringLiteral("select 名称 from 对象管理 where 对象类型 = :k and 会员号 = :m order by ID"),
        {{"k", documents::keys::kCustomerKind}, {"m", memberNumber}});
    if (run.next())
        return run.value(QStringLiteral("名称")).toString();
    emit message(msg::MemberNotFound(memberNumber));
    return {};
}

// The header is written only when lines exist; otherwise the next added line carries the salesman
// in its header.
void TillSession::setSalesman(const QString &name)
{
    m_salesman = name;
    if (!m_lines.rows.isEmpty())
        writeHeader();
    emit changed();
}

// An index outside the list sets an empty salesman.
void TillSession::setSalesmanByIndex(int index)
{
    setSalesman(m_salesmen.value(index));
}

// A fixed warehouse or an unlisted name is ignored. The draft header picks up the change at its
// next write.
void TillSession::setWarehouse(const QString &name)
{
    if (m_warehouseFixed || !m_warehouses.contains(name))
        return;
    m_warehouse = name;
    emit changed();
}

// The header is written first so the loaded copy carries the current customer and salesman. The
// status is cleared so the recalled mark does not travel into the held or posted document.
std::optional<WorkingDocument> TillSession::draft()
{
    std::optional<WorkingDocument> document;
    if (writeHeader())
        document = LoadWorkingCopy(m_session, keys::kSaleType);
    if (!document) {
        m_session.prompter->info(msg::kSaleNotKept, msg::kSystemPromptCaption);
        return std::nullopt;
    }
    document->header.deliveryStatus.clear();
    return document;
}

bool TillSession::hold()
{
    if (m_lines.rows.isEmpty())
        return false;
    const std::optional<WorkingDocument> document = draft();
    if (!document)
        return false;
    // Two tills starting a sale in the same second share its number; only the sale
    // recalled from a held copy may replace it.
    const auto renumber = [this] { return NextTimeBasedNumber(m_session, keys::kNumberPrefix); };
    // An empty renumber function keeps the number of a recalled sale; any other sale may be
    // renumbered.
    if (!HoldWorkingCopy(m_session, keys::kSaleType, *document,
                         m_number == m_recalled ? std::function<QString()>() : renumber))
        return false;
    reset();
    reloadSalesmen();
    return true;
}

// The preparer is the held copy's author only when keepOriginalAuthor is set and an author is
// stored; otherwise it is the current user. A fixed warehouse is never replaced.
bool TillSession::recall(const QString &number)
{
    const std::optional<DocumentHeader> header =
        RetrieveToWorkingCopy(m_session, keys::kSaleType, number);
    if (!header)
        return false;
    m_number = header->number;
    m_recalled = m_number;
    m_preparer = m_session.settings.keepOriginalAuthor && !header->preparer.isEmpty()
                     ? header->preparer
                     : m_session.user.userName;
    if (!m_warehouseFixed && !header->warehouse.isEmpty())
        m_warehouse = header->warehouse;
    m_salesman.clear();
    takeCustomer(header->counterpart.isEmpty() ? keys::kWalkInCustomer : header->counterpart);
    writeHeader(); // marks the sale as recalled
    reprice();
    refresh();
    return true;
}

bool TillSession::checkDrawerPassword(const QString &typed)
{
    // Compares the MD5 hex of the typed text with the stored digest, ignoring case, so upper- and
    // lower-case digests both match.
    if (Md5Hex(typed).compare(m_session.user.passwordDigest, Qt::CaseInsensitive) == 0)
        return true;
    m_session.prompter->info(msg::kWrongDrawerPassword, msg::kSystemPromptCaption);
    return false;
}

bool TillSession::settle(const SettlementDialog &showDialog)
{
    if (m_lines.rows.isEmpty())
        return false;
    if (m_warehouse.isEmpty()) {
        m_session.prompter->info(msg::kNoWarehouse, msg::kSystemPromptCaption);
        return false;
    }
    const std::optional<WorkingDocument> document = draft();
    if (!document)
        return false;
    const SystemSettings &settings = m_session.settings;
    // The amount due after rounding and 抹零 sets the payment methods together with the member's
    // stored balance.
    const QString due = AmountDue(dueAmount(), settings.counterRounding, settings.dropSmallChange);
    const double storedValue = NumberFromText(m_member.balance).value_or(0);
    SettlementForm form(m_session, SettlementForm::Mode::FrontCounter, listAmount(),
                        CounterPaymentMethods(NumberFromText(due).value_or(0), storedValue));
    form.firstAmount = listTotal();
    form.secondAmount = due;
    form.selectMethod(form.methods().first());
    m_display->show(DisplayKind::Total, dueTotal());
    // Open leaves the sale untouched. Voided deletes the draft and starts a new sale. Only
    // Confirmed goes on to posting.
    switch (showDialog(form)) {
    case SettlementForm::Outcome::Open:
        return false;
    case SettlementForm::Outcome::Voided:
        DeleteWorkingCopy(m_session, keys::kSaleType);
        reset();
        return false;
    case SettlementForm::Outcome::Confirmed:
        break;
    }
    CounterPayment payment;
    payment.settlement = form.settlement();
    payment.tendered = NumberFromText(form.paidAmount).value_or(0);
    payment.discount = m_discount;
    const CounterSaleResult sale = SettleCounterSale(m_session, *document, payment,
                                                     {m_display.get(), m_printer, m_drawer.get()});
    // When posting fails, the draft stays and the screen is reloaded.
    if (!sale.posted) {
        refresh();
        return false;
    }
    m_lastSale = sale;
    // The drafts go once both databases have committed; one left behind on the shared
    // database would only reappear in the held list.
    DeleteWorkingAndHeldCopies(m_session, m_number);
    // The salesman carries over to the next sale; reset would clear it.
    const QString salesman = m_salesman;
    reset();
    reloadSalesmen();
    m_salesman = salesman;
    emit changed();
    return true;
}

void TillSession::setDrawer(std::unique_ptr<ByteSink> drawer)
{
    m_drawer = std::move(drawer);
}

// False when no drawer is set or the pulse could not be written.
bool TillSession::openDrawer()
{
    return m_drawer && m_drawer->write(DrawerPulse());
}

// False when there is no printer.
bool TillSession::reprint()
{
    if (!m_printer)
        return false;
    return ReprintLastReceipt(m_session, *m_printer);
}

// The same non-null rule as the constructor. refresh shows the current total on the new display.
void TillSession::setDisplay(std::unique_ptr<CustomerDisplay> display)
{
    m_display = display ? std::move(display) : std::make_unique<CustomerDisplay>();
    refresh();
}

// Lookups made after this call use the reloaded settings.
void TillSession::reloadLookupSettings()
{
    m_lookupSettings = ReadLookupSettings(m_session);
}

bool TillSession::displayConnected() const
{
    return m_display->connected();
}

QString TillSession::terminalNumber() const
{
    return TerminalNumber(m_session.terminalIdentifier);
}

} // namespace fm::till
