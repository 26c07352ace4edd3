/*
 * Keeps one document under entry for an entry window: its header, its lines, the goods picked but
 * not yet added, and the counterpart's stored data, which supplies the member discount factor.
 * Goods flow from searchGoods through takeGoods into the current goods, and from there through
 * chooseUnit and addCurrentLine, or the colour-size grid, into the lines. Quick entry skips the
 * current goods and adds or merges a line at once. Lines can then be edited cell by cell, held,
 * retrieved, or checked and posted with or without settlement. After posting, newDocument starts
 * the next document with a fresh number. Most edits are announced through changed().
 */
#include "documentsession.h"

#include "core/access/keys.h"
#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/common/textutil.h"
#include "core/db/messages.h"
#include "core/masterdata/colourgroups.h"
#include "core/startup/session.h"
#include "keys.h"
#include "messages.h"
#include "numbering.h"
#include "stock.h"
#include "validation.h"

#include <cmath>

namespace fm {

namespace msg = documents::messages;

namespace {

struct CaptionRow
{
    const char *type;
    const char *counterpart;
    const char *price;
    const char *date;
    const char *warehouse;
    const char *handler;
};

// nullptr keeps the default caption; the counterpart of gain and loss is hidden.
constexpr CaptionRow kCaptions[] = {
    {"采购单", "供应商名称:", "采购价:", "采购日期:", "存入仓库:", nullptr},
    {"采购退货单", "供应商名称:", "退货价:", "退货日期:", "出货仓库:", nullptr},
    {"销售退货单", nullptr, "退货价:", "退货日期:", "存入仓库:", nullptr},
    {"报益单", nullptr, "成本价:", "报益日期：", "报益仓库：", nullptr},
    {"报损单", nullptr, "成本价:", "报损日期：", "报损仓库：", nullptr},
    {"生产领料单", "领料部门：", "成本价:", "出库日期：", "出料仓库：", "领 料 人："},
    {"生产退料单", "退料部门：", "成本价:", "入库日期：", "存入仓库：", "退 料 人："},
    {"半成品入库单", "交料部门：", "成本价:", "入库日期：", "存入仓库：", "交 料 人："},
    {"半成品出库单", "领料部门：", "成本价:", "出库日期：", "出料仓库：", "领 料 人："},
    {"成品出库单", "领料部门：", "出库价:", "出库日期：", "出料仓库：", "领 料 人："},
    {"成品入库单", "交料部门：", "成本价:", "入库日期：", "存入仓库：", "交 料 人："},
};

QString Number(const Session &session, double value)
{
    return QuantityText(value, session.settings.quantityFormat);
}

// Reads the first column of every row as text. Date-time values go through DateText so they show
// as elsewhere in the program, and no rows give an empty list.
QStringList Column(db::Connection &connection, const QString &sql, const db::Params &params = {})
{
    QStringList values;
    db::SqlRun run = db::RunSql(connection, sql, params);
    while (run.next()) {
        const QVariant value = run.query()->value(0);
        values.append(value.typeId() == QMetaType::QDateTime ? DateText(value.toDateTime())
                                                             : value.toString());
    }
    return values;
}

} // namespace

EntryCaptions CaptionsFor(const QString &type)
{
    EntryCaptions captions;
    // Types absent from kCaptions, such as 销售单, keep every default caption.
    for (const CaptionRow &row : kCaptions) {
        if (type != QString::fromUtf8(row.type))
            continue;
        const auto set = [](QString &target, const char *text) {
            if (text)
                target = QString::fromUtf8(text);
        };
        set(captions.counterpart, row.counterpart);
        set(captions.price, row.price);
        set(captions.date, row.date);
        set(captions.warehouse, row.warehouse);
        set(captions.handler, row.handler);
    }
    // Set for every type, separately from the table rows.
    captions.counterpartShown =
        type != QStringLiteral("报益单") && type != QStringLiteral("报损单");
    return captions;
}

DocumentSession::DocumentSession(Session &session, const DocumentType &type, Flavor flavor,
                                 QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_type(type)
    , m_flavor(flavor)
{
    if (flavor == Flavor::SalesEntry)
        DeleteWorkingCopy(session, type.name); // the sales entry window starts empty
    // newDocument draws the first number and picks the warehouse, so the session starts with a
    // complete header.
    newDocument();
}

QStringList DocumentSession::warehouses() const
{
    return Column(m_session.connections.MainConnection(),
                  QStringLiteral("select 名称 from 常用对象 where 对象类型 = '仓库' order by ID"));
}

QStringList DocumentSession::vehicles() const
{
    return Column(
        m_session.connections.MainConnection(),
        QStringLiteral("select 名称 from 常用对象 where 对象类型 = '车辆信息' order by ID"));
}

bool DocumentSession::dateEditable() const
{
    return HasPermission(m_session.user, documents::keys::kAllowLateEntry);
}

void DocumentSession::setDate(const QDateTime &date)
{
    // Without the late-entry permission the call is ignored, and the header keeps the date
    // newDocument set.
    if (!dateEditable())
        return;
    m_header.date = date;
    emit changed();
}

void DocumentSession::setWarehouse(const QString &warehouse)
{
    m_header.warehouse = warehouse;
    emit changed();
}

void DocumentSession::setAddress(const QString &address)
{
    m_header.address = address;
}

void DocumentSession::setTelephone(const QString &telephone)
{
    m_header.telephone = telephone;
}

void DocumentSession::setHandler(const QString &handler)
{
    m_header.salesman = handler.trimmed();
}

void DocumentSession::setVehicle(const QString &vehicle)
{
    m_header.vehicle = vehicle.trimmed();
}

void DocumentSession::setDeliveryStatus(const QString &status)
{
    m_header.deliveryStatus = status;
    emit changed();
}

void DocumentSession::setCounterpart(const QString &name)
{
    m_header.counterpart = name.trimmed();
    // loadCustomer clears the previous counterpart's data first, so switching to an unknown name
    // also drops the old discount factor.
    loadCustomer();
    // The note is set only for a nonempty name that 对象管理 does not hold. Clearing the name clears
    // the note.
    if (!m_header.counterpart.isEmpty() && !m_customer.known)
        m_counterpartNote = msg::CounterpartUnknown(m_type.counterpartKind, m_header.counterpart);
    else
        m_counterpartNote.clear();
    emit changed();
}

void DocumentSession::loadCustomer()
{
    // Reset first so that every early return leaves the defaults, including the discount factor.
    m_customer = {};
    if (m_header.counterpart.isEmpty())
        return;
    const bool customer = m_type.customerSide;
    // Customers are read from the member connection and every other kind from the main one;
    // counterpartChoices and printing choose the same way.
    db::Connection &connection = customer ? m_session.connections.MemberConnection()
                                          : m_session.connections.MainConnection();
    db::SqlRun run = db::RunSql(
        connection, QStringLiteral("select * from 对象管理 where 对象类型 = :k and 名称 = :n"),
        {{"k", m_type.counterpartKind}, {"n", m_header.counterpart}});
    if (!run.next())
        return;
    m_customer.known = true;
    m_customer.points = run.value(QStringLiteral("积分")).toDouble();
    m_customer.balance = run.value(QStringLiteral("结余")).toDouble();
    m_customer.contact = run.value(QStringLiteral("联系人")).toString();
    m_customer.address = run.value(QStringLiteral("地址")).toString();
    m_customer.telephone = run.value(QStringLiteral("电话")).toString();
    const QString memberType = run.value(QStringLiteral("会员类型")).toString();
    // Ends this run before the next statement goes to the main connection.
    run = {};
    if (memberType.isEmpty())
        return;
    db::SqlRun factor =
        db::RunSql(m_session.connections.MainConnection(),
                   QStringLiteral("select 内容 from 常用对象 where 对象类型 = '会员类型' "
                                  "and 名称 = :n"),
                   {{"n", memberType}});
    // The factor is the 内容 of the member type's 常用对象 row. Unreadable 内容 gives 1, and a missing row
    // keeps the reset default. With 内容 0.9, takeGoods prices an item listed at 10 at 9.
    if (factor.next())
        m_customer.discountFactor =
            NumberFromText(factor.value(QStringLiteral("内容")).toString()).value_or(1);
}

QString DocumentSession::counterpartChooserCaption() const
{
    return fm::messages::kChooseCaption + m_type.counterpartKind;
}

QString DocumentSession::handlerChooserCaption() const
{
    return fm::messages::kChooseCaption
           + (m_type.production ? documents::keys::kHandlerRole : documents::keys::kSalesmanRole);
}

db::RowSet DocumentSession::counterpartChoices() const
{
    const bool customer = m_type.customerSide;
    QString sql = QStringLiteral("select * from 对象管理 where 对象类型 = :k");
    db::Params params{{"k", m_type.counterpartKind}};
    // Only customer lists are narrowed by the operator's area filter. The filter appends its own
    // condition and parameters before the ordering is added.
    if (customer) {
        const SqlCondition area = AreaFilter(m_session.user);
        sql += area.text;
        params.insert(area.params);
    }
    sql += QStringLiteral(" order by 名称");
    // A failed query gives an empty row set, so the chooser opens empty.
    return db::QueryRows(customer ? m_session.connections.MemberConnection()
                                  : m_session.connections.MainConnection(),
                         sql, params)
        .value_or(db::RowSet{});
}

db::RowSet DocumentSession::handlerChoices() const
{
    // The handler kind is the counterpart kind with the role key appended, so each counterpart
    // kind keeps its own list of handlers.
    const QString role =
        m_type.production ? documents::keys::kHandlerRole : documents::keys::kSalesmanRole;
    return db::QueryRows(m_session.connections.MainConnection(),
                         QStringLiteral("select * from 对象管理 where 对象类型 = :k order by 名称"),
                         {{"k", m_type.counterpartKind + role}})
        .value_or(db::RowSet{});
}

bool DocumentSession::changeNumber(const QString &text)
{
    const QString number = text.trimmed();
    // An empty text or the current number changes nothing and counts as success.
    if (number.isEmpty() || number == m_header.number)
        return true;
    if (DocumentNumberInUse(m_session, number)) {
        m_session.prompter->info(msg::kNumberInUse, fm::messages::kSystemPromptCaption);
        return false;
    }
    m_header.number = number;
    // A typed number is posted as given rather than drawn from the sequence.
    m_numbering = Numbering::AsGiven;
    emit changed();
    return true;
}

db::RowSet DocumentSession::searchGoods(const QString &rawText) const
{
    const QString text = rawText.trimmed();
    db::Connection &main = m_session.connections.MainConnection();
    const bool network = m_session.edition.isNetwork();
    db::Params params{{"like", u'%' + text + u'%'}, {"text", text}};
    GoodsSearchShape shape;
    shape.network = network;
    // A sale restricted to its own warehouse binds :w, and the statement shape must agree with the
    // parameters bound.
    shape.ownWarehouseOnly = isSale() && m_session.settings.searchOwnWarehouseOnly;
    if (shape.ownWarehouseOnly)
        params.insert(QStringLiteral("w"), m_header.warehouse);
    // The substring index is used only when it yields parameters for this text.
    if (const std::optional<QVariantMap> index = SubstringIndexParams(main, text)) {
        params.insert(*index);
        shape.substringIndex = true;
    }
    const QString sql = GoodsSearchStatement(shape);
    db::RowSet rows = db::QueryRows(main, sql, params).value_or(db::RowSet{});
    // Only an empty plain search goes on to read the text as a garment barcode.
    if (!rows.rows.isEmpty())
        return rows;

    // A garment barcode: goods code, then colour and size codes (or size first).
    const std::optional<CombinationBarcode> garment =
        ReadCombinationBarcode(main, text, ReadBarcodeRule(main));
    if (!garment)
        return rows;
    // The barcode's base code may match either 编码 or 条形码.
    rows = db::QueryRows(main,
                         QStringLiteral("select * from 商品基本信息 where 编码 = :s or 条形码 = :s "
                                        "order by 名称"),
                         {{"s", garment->base}})
               .value_or(db::RowSet{});
    // The extra columns carry the barcode's size and colour and the header warehouse, and
    // takeGoods reads them as it reads a stock row. They are appended even when no goods matched.
    rows.columns << QStringLiteral("尺码") << QStringLiteral("颜色") << QStringLiteral("仓库");
    for (QVariantList &row : rows.rows)
        row << garment->size << garment->colour << m_header.warehouse;
    return rows;
}

bool DocumentSession::requireCounterpart()
{
    // Gain and loss documents hide their counterpart and so never need one.
    if (!captions().counterpartShown || !m_header.counterpart.isEmpty())
        return true;
    m_session.prompter->info(msg::FillCounterpartFirst(m_type.counterpartKind),
                             fm::messages::kSystemPromptCaption);
    return false;
}

std::optional<double> DocumentSession::lastPriceTo(const QString &goods, const QString &unit) const
{
    // Finds the latest 销售单 line to this counterpart for these goods in this unit, newest by date
    // and then by ID.
    db::SqlRun run =
        db::RunSql(m_session.connections.MainConnection(),
                   QStringLiteral("select 销售价 from 出入库表 where 对象 = :c and 单据类型 = "
                                  "'销售单' and 名称 = :g and 单位 = :u order by 单据日期 "
                                  "desc, ID desc limit 1"),
                   {{"c", m_header.counterpart}, {"g", goods}, {"u", unit}});
    if (!run.next())
        return std::nullopt;
    return run.value(QStringLiteral("销售价")).toDouble();
}

bool DocumentSession::takeGoods(const db::RowSet &rows, int row)
{
    // The call is refused before anything is read while the counterpart is still empty.
    if (!requireCounterpart())
        return false;
    const SystemSettings &settings = m_session.settings;
    const auto value = [&](const QString &column) { return rows.value(row, column); };
    // The prefix 小 selects the small-unit columns, such as 小单位 and 小采购价. It applies when the unit
    // mode is not 主计量单位 and the goods have a small unit.
    const QString prefix = settings.backOfficeUnitMode != QStringLiteral("主计量单位")
                                   && !value(QStringLiteral("小单位")).toString().isEmpty()
                               ? QStringLiteral("小")
                               : QString();
    CurrentGoods goods;
    DocumentLine &line = goods.line;
    line.code = value(QStringLiteral("编码")).toString();
    line.code2 = value(QStringLiteral("条形码")).toString();
    line.name = value(QStringLiteral("名称")).toString();
    line.category = value(QStringLiteral("类型")).toString();
    // The small-unit columns carry the unit itself as 小单位.
    line.unit =
        value(prefix.isEmpty() ? QStringLiteral("单位") : QStringLiteral("小单位")).toString();
    const QString rowWarehouse = value(QStringLiteral("仓库")).toString();
    // The row's warehouse is used only when the setting allows it and the row names one, as stock
    // rows and garment rows do.
    line.warehouse = settings.searchSelectsWarehouse && !rowWarehouse.isEmpty()
                         ? rowWarehouse
                         : m_header.warehouse;
    // A null flag, as from a row without the column, counts as taking part.
    line.takesDiscount =
        value(QStringLiteral("参与折扣")).isNull() || value(QStringLiteral("参与折扣")).toBool();
    line.earnsPoints =
        value(QStringLiteral("参与积分")).isNull() || value(QStringLiteral("参与积分")).toBool();
    line.specification =
        value(settings.presetSpecification ? QStringLiteral("规格") : QStringLiteral("库存规格"))
            .toString();
    line.size = value(QStringLiteral("尺码")).toString();
    line.colour = value(QStringLiteral("颜色")).toString();
    line.batch = value(QStringLiteral("批号")).toString();
    line.productionDate = StoredDate(value(QStringLiteral("库存日期")));
    line.expiryDate = StoredDate(value(QStringLiteral("有效日期")));
    line.producer = value(QStringLiteral("生产单位")).toString();
    line.shelfLife = value(QStringLiteral("保质期")).toString();

    // Sales and sale returns price from the configured sale column. Other types show the purchase
    // price only to operators who may see cost. Everyone else enters at price 0, with the sale
    // price as the list price.
    if (isSaleOrReturn()) {
        line.listPrice = value(prefix + settings.salesPriceColumn).toDouble();
        line.price = line.listPrice;
    } else if (HasPermission(m_session.user, kShowCostPermission)) {
        line.listPrice = line.price = value(prefix + QStringLiteral("采购价")).toDouble();
    } else {
        line.listPrice = value(prefix + QStringLiteral("销售价")).toDouble();
        line.price = 0;
    }
    if (isSale()) {
        // The member discount applies first: list 10 with factor 0.9 gives 9. A nonzero, different
        // last price to this customer then replaces it, for operators with that permission.
        if (line.takesDiscount)
            line.price = line.listPrice * m_customer.discountFactor;
        if (HasPermission(m_session.user, kLastSalePricePermission))
            if (const std::optional<double> last = lastPriceTo(line.name, line.unit);
                last && *last != 0 && *last != line.price)
                line.price = *last;
        // These choices read the unprefixed columns even when the small unit was taken.
        for (const char *column : {"销售价", "批发价", "特价"})
            goods.priceChoices.append(
                Number(m_session, value(QString::fromUtf8(column)).toDouble()));
    }
    // Units are ordered by 比率 descending. The taken unit is then moved to the front, so it becomes
    // the default choice and is not listed twice.
    goods.units =
        Column(m_session.connections.MainConnection(),
               QStringLiteral("select 单位名称 from 商品单位 where 商品名称 = :g order by 比率 "
                              "desc, 单位名称"),
               {{"g", line.name}});
    goods.units.removeAll(line.unit);
    goods.units.prepend(line.unit);

    // Quick entry adds a line of quantity 1 at once, merging it with an equal line, and leaves no
    // current goods.
    if (m_quickEntry) {
        line.quantity = 1;
        addQuickLine(line);
        return true;
    }
    m_current = goods;
    emit changed();
    return true;
}

void DocumentSession::addQuickLine(const DocumentLine &line)
{
    for (DocumentLine &existing : m_lines) {
        // Lines count as equal when name, unit, specification, size and colour match. Batch, price
        // and warehouse are not compared, so a repeat scan raises the first matching line by one.
        if (existing.name == line.name && existing.unit == line.unit
            && existing.specification == line.specification && existing.size == line.size
            && existing.colour == line.colour) {
            existing.quantity += 1;
            emit changed();
            return;
        }
    }
    m_lines.append(line);
    emit changed();
}

bool DocumentSession::needsColourSizeEntry() const
{
    // Asked only for picked goods, outside quick entry, with the setting on. The goods' own 批量颜色尺码
    // flag then decides.
    if (!m_current || m_quickEntry || !m_session.settings.quickColourSize)
        return false;
    db::SqlRun run =
        db::RunSql(m_session.connections.MainConnection(),
                   QStringLiteral("select 批量颜色尺码 from 商品基本信息 where 名称 = :g"),
                   {{"g", m_current->line.name}});
    return run.next() && run.value(QStringLiteral("批量颜色尺码")).toBool();
}

QString DocumentSession::colourGroupName() const
{
    if (!m_current)
        return {};
    // value(0) gives an empty group name when the goods are not found.
    return Column(m_session.connections.MainConnection(),
                  QStringLiteral("select 颜色组 from 商品基本信息 where 名称 = :g"),
                  {{"g", m_current->line.name}})
        .value(0);
}

QString DocumentSession::sizeGroupName() const
{
    if (!m_current)
        return {};
    return Column(m_session.connections.MainConnection(),
                  QStringLiteral("select 尺码组 from 商品基本信息 where 名称 = :g"),
                  {{"g", m_current->line.name}})
        .value(0);
}

QStringList DocumentSession::colourChoices() const
{
    const QString group = colourGroupName();
    return group.isEmpty() ? QStringList{}
                           : GroupMembers(m_session.connections.MainConnection(),
                                          QStringLiteral("颜色"), group);
}

QStringList DocumentSession::sizeChoices() const
{
    const QString group = sizeGroupName();
    return group.isEmpty() ? QStringList{}
                           : GroupMembers(m_session.connections.MainConnection(),
                                          QStringLiteral("尺码"), group);
}

void DocumentSession::addColourSizeLines(
    const QList<std::tuple<QString, QString, double>> &quantities)
{
    if (!m_current)
        return;
    // Each colour and size pair with a positive quantity becomes its own copy of the current line;
    // zero or negative cells are skipped.
    for (const auto &[colour, size, quantity] : quantities) {
        if (quantity <= 0)
            continue;
        DocumentLine line = m_current->line;
        line.colour = colour;
        line.size = size;
        line.quantity = quantity;
        m_lines.append(line);
    }
    // The current goods are consumed even when no quantity was positive.
    m_current.reset();
    emit changed();
}

QStringList DocumentSession::unitPrices(const QString &goods, const QString &unit) const
{
    db::SqlRun run =
        db::RunSql(m_session.connections.MainConnection(),
                   QStringLiteral("select * from 商品单位 where 商品名称 = :g and 单位名称 = :u"),
                   {{"g", goods}, {"u", unit}});
    // A unit without a 商品单位 row gives no choices, and chooseUnit then keeps the old price.
    if (!run.next())
        return {};
    QStringList columns;
    // Purchase types get only the purchase price. Other types get the configured column first,
    // which chooseUnit takes as the price, followed by the three fixed columns.
    if (isPurchaseOrReturn())
        columns = {QStringLiteral("采购价")};
    else
        columns = {m_session.settings.salesPriceColumn, QStringLiteral("销售价"),
                   QStringLiteral("批发价"), QStringLiteral("特价")};
    QStringList prices;
    for (const QString &column : columns)
        prices.append(Number(m_session, run.value(column).toDouble()));
    return prices;
}

void DocumentSession::chooseUnit(const QString &unit)
{
    if (!m_current)
        return;
    DocumentLine &line = m_current->line;
    line.unit = unit;
    m_current->priceChoices = unitPrices(line.name, unit);
    if (!m_current->priceChoices.isEmpty())
        line.price = line.listPrice = m_current->priceChoices.first().toDouble();
    // Here any nonzero last price is taken, even one equal to the unit's price.
    if (isSale() && HasPermission(m_session.user, kLastSalePricePermission))
        if (const std::optional<double> last = lastPriceTo(line.name, unit); last && *last != 0)
            line.price = *last;
    emit changed();
}

bool DocumentSession::priceEditable() const
{
    // Only sales restrict price editing, to operators holding the edit permission.
    return !isSale() || HasPermission(m_session.user, documents::keys::kEditSalePrice);
}

bool DocumentSession::addCurrentLine(const QString &quantityText, const QString &priceText)
{
    Prompter &prompter = *m_session.prompter;
    if (!m_current) {
        prompter.info(msg::kEnterValidGoods, msg::kInvalidGoodsCaption);
        return false;
    }
    const std::optional<double> quantity = NumberFromText(quantityText);
    // An unreadable quantity keeps the current goods, so the operator can type the quantity again.
    if (!quantity) {
        prompter.info(msg::kEnterValidQuantity, fm::messages::kSystemPromptCaption);
        return false;
    }
    DocumentLine line = m_current->line;
    line.quantity = *quantity;
    // On a sale with a locked price the typed price is ignored. An unreadable price keeps the one
    // set when the goods were picked.
    if (priceEditable() || !isSale())
        line.price = NumberFromText(priceText).value_or(line.price);
    if (m_type.isOutbound()) {
        // Only outbound types check total stock. Declining the shortage question drops the current
        // goods.
        const StockCheck check = CheckTotalStock(m_session, line.name, line.unit, line.quantity);
        if (!check.enough && !prompter.ask(check.question, msg::kStockShortCaption)) {
            m_current.reset(); // back to the goods field
            emit changed();
            return false;
        }
    }
    m_lines.append(line);
    m_current.reset();
    emit changed();
    return true;
}

const QStringList &DocumentSession::LineColumns()
{
    static const QStringList columns{
        QStringLiteral("序号"),     QStringLiteral("编码"),     QStringLiteral("编码2"),
        QStringLiteral("名称"),     QStringLiteral("类型"),     QStringLiteral("规格"),
        QStringLiteral("单价"),     QStringLiteral("数量"),     QStringLiteral("单位"),
        QStringLiteral("金额"),     QStringLiteral("件数"),     QStringLiteral("批号"),
        QStringLiteral("尺码"),     QStringLiteral("颜色"),     QStringLiteral("生产日期"),
        QStringLiteral("有效日期"), QStringLiteral("保质期"),   QStringLiteral("生产单位"),
        QStringLiteral("仓库"),     QStringLiteral("原价"),     QStringLiteral("折扣率"),
        QStringLiteral("参与折扣"), QStringLiteral("参与积分"), QStringLiteral("备注")};
    return columns;
}

bool DocumentSession::isReadOnlyColumn(const QString &column) const
{
    // Computed columns and the two flags cannot be typed into, and neither can 单价 while the price
    // is locked.
    static const QStringList readOnly{QStringLiteral("序号"),     QStringLiteral("金额"),
                                      QStringLiteral("类型"),     QStringLiteral("参与折扣"),
                                      QStringLiteral("参与积分"), QStringLiteral("折扣率")};
    if (readOnly.contains(column))
        return true;
    return column == QStringLiteral("单价") && !priceEditable();
}

QString DocumentSession::lineText(int row, const QString &column) const
{
    if (row < 0 || row >= m_lines.size())
        return {};
    const DocumentLine &line = m_lines[row];
    const auto flag = [](bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); };
    // The table is built once, and the session is passed as a parameter so the lambdas need not
    // capture this.
    static const QHash<QString,
                       std::function<QString(const DocumentSession &, const DocumentLine &)>>
        readers{
            {QStringLiteral("编码"), [](auto &, auto &l) { return l.code; }},
            {QStringLiteral("编码2"), [](auto &, auto &l) { return l.code2; }},
            {QStringLiteral("名称"), [](auto &, auto &l) { return l.name; }},
            {QStringLiteral("类型"), [](auto &, auto &l) { return l.category; }},
            {QStringLiteral("规格"), [](auto &, auto &l) { return l.specification; }},
            {QStringLiteral("单价"), [](auto &s, auto &l) { return Number(s.m_session, l.price); }},
            {QStringLiteral("数量"),
             [](auto &s, auto &l) { return Number(s.m_session, l.quantity); }},
            {QStringLiteral("单位"), [](auto &, auto &l) { return l.unit; }},
            {QStringLiteral("金额"),
             [](auto &s, auto &l) { return Number(s.m_session, l.amount()); }},
            {QStringLiteral("件数"), [](auto &, auto &l) { return l.pieces; }},
            {QStringLiteral("批号"), [](auto &, auto &l) { return l.batch; }},
            {QStringLiteral("尺码"), [](auto &, auto &l) { return l.size; }},
            {QStringLiteral("颜色"), [](auto &, auto &l) { return l.colour; }},
            {QStringLiteral("生产日期"),
             [](auto &, auto &l) { return DateText(l.productionDate); }},
            {QStringLiteral("有效日期"), [](auto &, auto &l) { return DateText(l.expiryDate); }},
            {QStringLiteral("保质期"), [](auto &, auto &l) { return l.shelfLife; }},
            {QStringLiteral("生产单位"), [](auto &, auto &l) { return l.producer; }},
            {QStringLiteral("仓库"), [](auto &, auto &l) { return l.warehouse; }},
            {QStringLiteral("原价"),
             [](auto &s, auto &l) { return Number(s.m_session, l.listPrice); }},
            {QStringLiteral("备注"), [](auto &, auto &l) { return l.remark; }},
        };
    if (column == QStringLiteral("序号"))
        return QString::number(row + 1);
    // This is the price over the list price: 9 on a list of 10 shows 0.90, and a zero on either
    // side shows 0.
    if (column == QStringLiteral("折扣率"))
        return line.price != 0 && line.listPrice != 0
                   ? FormatNumber(line.price / line.listPrice, u"0.00")
                   : QStringLiteral("0");
    if (column == QStringLiteral("参与折扣"))
        return flag(line.takesDiscount);
    if (column == QStringLiteral("参与积分"))
        return flag(line.earnsPoints);
    const auto reader = readers.find(column);
    // Unknown columns read as empty text.
    return reader == readers.end() ? QString() : (*reader)(*this, line);
}

bool DocumentSession::setLineText(int row, const QString &column, const QString &rawText)
{
    if (row < 0 || row >= m_lines.size() || isReadOnlyColumn(column))
        return false;
    DocumentLine &line = m_lines[row];
    const QString text = rawText.trimmed();
    // An unreadable number leaves the field untouched and makes the call return false without
    // changed().
    const auto number = [&](double &target) {
        const std::optional<double> value = NumberFromText(text);
        if (value)
            target = *value;
        return value.has_value();
    };
    // An empty text clears the date; any other text must be yyyy-MM-dd.
    const auto date = [&](QDateTime &target) {
        if (text.isEmpty()) {
            target = {};
            return true;
        }
        const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (day.isValid())
            target = QDateTime(day, QTime());
        return day.isValid();
    };
    bool ok = true;
    if (column == QStringLiteral("数量"))
        ok = number(line.quantity);
    else if (column == QStringLiteral("单价"))
        ok = number(line.price);
    else if (column == QStringLiteral("原价"))
        ok = number(line.listPrice);
    else if (column == QStringLiteral("生产日期"))
        ok = date(line.productionDate);
    else if (column == QStringLiteral("有效日期"))
        ok = date(line.expiryDate);
    else if (column == QStringLiteral("单位")) {
        // Spaces are removed anywhere in the unit, not only at the ends.
        const QString unit = QString(text).remove(u' ');
        // Only the sales entry window reprices on a unit change, and only when the goods have a
        // 商品单位 row for the new unit. The list price is left as it was.
        if (m_flavor == Flavor::SalesEntry && unit != line.unit) {
            // The price follows the unit: purchase price from suppliers, else the sale price
            // with the member discount.
            db::SqlRun run =
                db::RunSql(m_session.connections.MainConnection(),
                           QStringLiteral("select 采购价, 销售价 from 商品单位 where 商品名称 "
                                          "= :g and 单位名称 = :u"),
                           {{"g", line.name}, {"u", unit}});
            if (run.next()) {
                // With 销售价 12 for the new unit and factor 0.9 on a discounted line, the price
                // becomes 10.8.
                line.price = m_type.supplierSide
                                 ? run.value(QStringLiteral("采购价")).toDouble()
                                 : run.value(QStringLiteral("销售价")).toDouble()
                                       * (line.takesDiscount ? m_customer.discountFactor : 1);
            }
        }
        line.unit = unit;
    } else if (column == QStringLiteral("保质期")) {
        // A non-numeric shelf life is cleared, yet the edit still reports success.
        line.shelfLife = NumberFromText(text) ? text : QString();
    } else {
        static const QHash<QString, QString DocumentLine::*> texts{
            {QStringLiteral("编码"), &DocumentLine::code},
            {QStringLiteral("编码2"), &DocumentLine::code2},
            {QStringLiteral("名称"), &DocumentLine::name},
            {QStringLiteral("规格"), &DocumentLine::specification},
            {QStringLiteral("件数"), &DocumentLine::pieces},
            {QStringLiteral("批号"), &DocumentLine::batch},
            {QStringLiteral("尺码"), &DocumentLine::size},
            {QStringLiteral("颜色"), &DocumentLine::colour},
            {QStringLiteral("生产单位"), &DocumentLine::producer},
            {QStringLiteral("仓库"), &DocumentLine::warehouse},
            {QStringLiteral("备注"), &DocumentLine::remark}};
        const auto member = texts.find(column);
        // Any column not handled above is refused.
        if (member == texts.end())
            return false;
        line.*(*member) = text;
        if (column == QStringLiteral("仓库") && text.isEmpty())
            line.warehouse = m_header.warehouse;
    }
    if (ok)
        emit changed();
    return ok;
}

QStringList DocumentSession::cellChoices(int row, const QString &column) const
{
    if (row < 0 || row >= m_lines.size())
        return {};
    const QString &goods = m_lines[row].name;
    db::Connection &main = m_session.connections.MainConnection();
    if (column == QStringLiteral("单位"))
        return Column(
            main,
            QStringLiteral("select 单位名称 from 商品单位 where 商品名称 = :g order by 单位名称"),
            {{"g", goods}});
    if (column == QStringLiteral("仓库"))
        return warehouses();
    // A sale offers only the rows that hold stock.
    QStringList shown;
    // Date values come back formatted as lineText shows them, so the chosen text matches the cell.
    for (const QVariant &value : StockAttributeChoices(main, goods, column, isSale()))
        shown.append(value.typeId() == QMetaType::QDateTime ? DateText(value.toDateTime())
                                                            : value.toString());
    return shown;
}

void DocumentSession::fillLineFromGoods(int row, const db::RowSet &rows, int index)
{
    if (row < 0 || row >= m_lines.size() || index < 0 || index >= rows.rows.size())
        return;
    const auto value = [&](const char *column) {
        return rows.value(index, QString::fromUtf8(column));
    };
    // Replaces the goods identity and prices of an existing line. Quantity, batch, dates, size and
    // colour stay as they were.
    DocumentLine &line = m_lines[row];
    line.name = value("名称").toString();
    line.code = value("编码").toString();
    line.code2 = value("条形码").toString();
    line.category = value("类型").toString();
    line.unit = value("单位").toString();
    line.specification = value("规格").toString();
    line.shelfLife = value("保质期").toString();
    line.warehouse = m_header.warehouse;
    line.takesDiscount = value("参与折扣").isNull() || value("参与折扣").toBool();
    line.earnsPoints = value("参与积分").isNull() || value("参与积分").toBool();
    line.listPrice = value("销售价").toDouble();
    // Supplier-side types price at the purchase price. Other types use the sale price, times the
    // member factor when the line takes discount.
    line.price = m_type.supplierSide
                     ? value("采购价").toDouble()
                     : line.listPrice * (line.takesDiscount ? m_customer.discountFactor : 1);
    emit changed();
}

void DocumentSession::deleteLine(int row)
{
    if (row < 0 || row >= m_lines.size())
        return;
    m_lines.removeAt(row);
    emit changed();
}

void DocumentSession::addLines(const QList<DocumentLine> &lines)
{
    m_lines += lines;
    emit changed();
}

double DocumentSession::totalQuantity() const
{
    double total = 0;
    for (const DocumentLine &line : m_lines)
        total += line.quantity;
    return total;
}

double DocumentSession::totalAmount() const
{
    double total = 0;
    for (const DocumentLine &line : m_lines)
        total += line.amount();
    return total;
}

QString DocumentSession::footerText() const
{
    if (m_flavor == Flavor::SalesEntry)
        return QStringLiteral(" 数量：") + Number(m_session, totalQuantity())
               + QStringLiteral("    金额：") + Number(m_session, totalAmount())
               + QStringLiteral(" 元");
    return QStringLiteral("总数量:") + Number(m_session, totalQuantity())
           + QStringLiteral("      总金额:") + Number(m_session, totalAmount())
           + QStringLiteral("元");
}

void DocumentSession::newDocument()
{
    m_lines.clear();
    m_current.reset();
    DocumentNumber number;
    // The sales entry window draws a time-based number and leaves the sequence at its default.
    // Other windows draw the type's next number and keep its sequence for posting.
    if (m_flavor == Flavor::SalesEntry)
        number.number = NextTimeBasedNumber(m_session, m_type.prefix);
    else
        number = NextDocumentNumber(m_session, m_type.name, m_type.prefix);
    // Read before the header is reset, so the next document can stay in the same warehouse.
    const QString warehouse = m_header.warehouse;
    m_header = {};
    m_header.number = number.number;
    m_sequence = number.sequence;
    m_numbering = Numbering::Automatic;
    m_header.preparer = m_session.user.userName;
    m_header.date = m_session.ServerNow();
    m_header.deliveryStatus = msg::kUndelivered;
    const QStringList known = warehouses();
    // A fixed warehouse on the operator wins. Otherwise the previous warehouse stays if it is
    // still listed, else the first listed one is used. With none listed the previous value stays,
    // and an empty result falls back to the main warehouse key.
    if (m_session.user.warehouse != kAllWarehouses && !m_session.user.warehouse.isEmpty())
        m_header.warehouse = m_session.user.warehouse;
    else
        m_header.warehouse =
            known.contains(warehouse) || known.isEmpty() ? warehouse : known.first();
    if (m_header.warehouse.isEmpty())
        m_header.warehouse = documents::keys::kMainWarehouse;
    m_customer = {};
    m_counterpartNote.clear();
    emit changed();
}

WorkingCopySave DocumentSession::saveWorkingCopy()
{
    return SaveWorkingCopy(m_session, m_type.name, document());
}

bool DocumentSession::hold()
{
    // A failed hold keeps the document in the window.
    if (!HoldWorkingCopy(m_session, m_type.name, document()))
        return false;
    newDocument();
    return true;
}

std::optional<db::RowSet> DocumentSession::heldDocuments() const
{
    // The sales entry window lists the operator's own held documents only.
    return HeldDocumentList(m_session, m_type.name, m_flavor == Flavor::SalesEntry);
}

void DocumentSession::loadDocument(const WorkingDocument &document)
{
    m_header = document.header;
    m_numbering = Numbering::AsGiven; // a retrieved document keeps its number
    m_lines = document.lines;
    m_current.reset();
    // Reloads the counterpart's data so the discount factor and balance fit the loaded
    // counterpart.
    loadCustomer();
    emit changed();
}

bool DocumentSession::retrieve(const QString &number)
{
    if (number.isEmpty())
        return false;
    // Retrieval goes through the working copy: the held document is copied there and then read
    // back. Either step failing leaves the window unchanged.
    if (!RetrieveToWorkingCopy(m_session, m_type.name, number))
        return false;
    const std::optional<WorkingDocument> document = LoadWorkingCopy(m_session, m_type.name);
    if (!document)
        return false;
    loadDocument(*document);
    return true;
}

bool DocumentSession::mayPost(const Settlement *settlement)
{
    if (!MayPost(m_session, m_type))
        return false;
    // Each fault is shown as its own prompt, and posting is allowed only when there is none.
    const QStringList faults = ValidateDocument(m_type, document(), settlement);
    for (const QString &fault : faults)
        m_session.prompter->info(fault, msg::kHint);
    return faults.isEmpty();
}

bool DocumentSession::post(const Settlement *settlement)
{
    // Captured before posting because newDocument below replaces the header and lines, while
    // printing needs the posted content.
    const WorkingDocument posted = document();
    if (!PostWorkingDocument(m_session, m_type, posted, m_sequence, settlement, m_numbering).ok())
        return false;
    // Posted: the working copy has done its job. Should deleting it fail, the next window
    // of the type offers the posted document again, where posting it is refused as a
    // duplicate; that is not worth a message now.
    DeleteWorkingCopy(m_session, m_type.name);
    // Printed only once the document is posted, never for a refused one.
    if (settlement && m_session.settings.printOnPosting && printAfterPosting)
        printAfterPosting(posted);
    newDocument();
    return true;
}

bool DocumentSession::settleAndPost(const SettlementDialog &showDialog)
{
    if (!mayPost(nullptr))
        return false;
    // Kept on the workstation while the dialog is open, so a crash loses nothing. A failure
    // to keep it does not stop the posting, which writes the document from memory.
    saveWorkingCopy();
    const QStringList methods = Column(
        m_session.connections.MainConnection(),
        QStringLiteral("select 名称 from 常用对象 where 对象类型 = '付款方式' order by 名称"));
    // The dialog starts from the lines' total, with payment methods listed by name.
    SettlementForm form(m_session, SettlementForm::Mode::Document, totalAmount(), methods);
    switch (showDialog(form)) {
    // Open leaves the document in place for more editing. Voided removes its working and held
    // copies by number and starts a new document.
    case SettlementForm::Outcome::Open:
        return false;
    case SettlementForm::Outcome::Voided:
        DeleteWorkingAndHeldCopies(m_session, m_header.number);
        newDocument();
        return false;
    case SettlementForm::Outcome::Confirmed:
        break;
    }
    const Settlement settlement = form.settlement();
    return post(&settlement);
}

bool DocumentSession::postWithoutSettlement()
{
    // The same checks and posting without money, for types finished by archive or audit.
    return mayPost(nullptr) && post(nullptr);
}

bool DocumentSession::mayClose()
{
    // An empty document closes without asking.
    if (m_lines.isEmpty())
        return true;
    if (!m_session.prompter->ask(msg::kCloseWithOpenDocument, fm::messages::kChooseCaption))
        return false;
    // The working copy brings the document back next time; when it cannot be kept, closing
    // would lose the document, so the operator decides again.
    if (saveWorkingCopy() != WorkingCopySave::Failed)
        return true;
    // The failure shown is the print connection's last one, together with its location.
    db::Connection &print = m_session.connections.PrintConnection();
    return m_session.prompter->ask(msg::CloseLosesDocument(db::messages::FailureMessage(
                                       print.lastFailure(), print.location())),
                                   fm::messages::kChooseCaption);
}

} // namespace fm
