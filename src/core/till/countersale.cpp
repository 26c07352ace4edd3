/*
 * Settles till sales. It works out the amount due and the payment methods offered, adds the
 * customer's member points, posts the sale and drives the customer display, cash drawer and
 * receipt printer. All of this runs in one transaction, which is retried under a new number when
 * another till took the number. PostCounterSaleFromJson passes a script's JSON through the same
 * settlement form and then SettleCounterSale, with no devices attached. The three ByteSink classes
 * carry raw bytes to a device file, a network port or the lp print queue, and OpenDrawer picks one
 * of them from the drawer setting.
 */
#include "countersale.h"

#include "core/common/inifile.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/documents/documentjson.h"
#include "core/documents/keys.h"
#include "core/documents/numbering.h"
#include "core/startup/session.h"
#include "core/startup/settingkeys.h"
#include "keys.h"
#include "receipt.h"

#include <QFile>
#include <QProcess>
#include <QTcpSocket>

#include <cmath>

namespace fm::till {

namespace {

// How many numbers one sale tries before it gives up with an update failure.
constexpr int kNumberAttempts = 20;
constexpr int kDrawerPort = 9100;
// Bounds each wait of the network and queue sinks: connecting, writing, and starting and finishing
// lp.
constexpr int kDrawerTimeoutMs = 3000;

const QString kMoreCopies = QStringLiteral("是 否 继 续 打 印 下 一 张 小 票？    ");
const QString kPromptCaption = QStringLiteral("提示");
const QString kPointsExchange = QStringLiteral("积分兑换");

QString Money(const Session &session, double value)
{
    return QuantityText(value, session.settings.moneyFormat);
}

// A device file such as a USB receipt printer (/dev/usb/lp0).
class DeviceSink final : public ByteSink
{
public:
    explicit DeviceSink(QString path)
        : m_path(std::move(path))
    {}
    bool write(const QByteArray &bytes) override
    {
        // Opened anew for each write and closed when it leaves scope. Success needs the unbuffered
        // write to report every byte.
        QFile device(m_path);
        return device.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
               && device.write(bytes) == bytes.size();
    }

private:
    QString m_path;
};

// A network receipt printer's raw port.
class NetworkSink final : public ByteSink
{
public:
    NetworkSink(QString host, quint16 port)
        : m_host(std::move(host))
        , m_port(port)
    {}
    bool write(const QByteArray &bytes) override
    {
        // A new connection for each write, closed afterwards. Success needs every byte queued and
        // then written out within the timeout.
        QTcpSocket socket;
        socket.connectToHost(m_host, m_port);
        if (!socket.waitForConnected(kDrawerTimeoutMs))
            return false;
        const bool written =
            socket.write(bytes) == bytes.size() && socket.waitForBytesWritten(kDrawerTimeoutMs);
        socket.disconnectFromHost();
        return written;
    }

private:
    QString m_host;
    quint16 m_port;
};

// A print queue, the bytes passed through untouched; no shell is involved.
class QueueSink final : public ByteSink
{
public:
    explicit QueueSink(QString queue)
        : m_queue(std::move(queue))
    {}
    bool write(const QByteArray &bytes) override
    {
        // With -o raw, lp passes the bytes on untranslated. Without a queue name, lp uses its
        // default destination.
        QStringList arguments{QStringLiteral("-o"), QStringLiteral("raw")};
        if (!m_queue.isEmpty())
            arguments << QStringLiteral("-d") << m_queue;
        QProcess lp;
        lp.start(QStringLiteral("lp"), arguments);
        if (!lp.waitForStarted(kDrawerTimeoutMs))
            return false;
        // The bytes go through lp's standard input, and closing it ends the input. Only a normal
        // exit with code 0 within the timeout counts as printed.
        lp.write(bytes);
        lp.closeWriteChannel();
        return lp.waitForFinished(kDrawerTimeoutMs) && lp.exitStatus() == QProcess::NormalExit
               && lp.exitCode() == 0;
    }

private:
    QString m_queue;
};

// With pointsOnly, only lines marked to earn points count; otherwise every line's amount is
// summed.
double LinesValue(const QList<DocumentLine> &lines, bool pointsOnly)
{
    double value = 0;
    for (const DocumentLine &line : lines)
        if (!pointsOnly || line.earnsPoints)
            value += line.amount();
    return value;
}

// The lines as the workstation keeps them, with the receipt's computed columns.
db::RowSet ReceiptLines(const QList<DocumentLine> &lines)
{
    db::RowSet rows;
    // Each row below is appended in this column order, so a column added here needs its value at
    // the same place.
    rows.columns = {"编码",     "编码2",    "名称",     "类型",    "规格", "批号",
                    "生产单位", "生产日期", "有效日期", "保质期",  "尺码", "颜色",
                    "数量",     "单位",     "单价",     "原价",    "件数", "备注",
                    "仓库",     "折扣",     "折后总额", "折前总额"};
    for (const DocumentLine &line : lines) {
        const QVariant productionDate =
            line.productionDate.isValid() ? QVariant(line.productionDate) : QVariant();
        const QVariant expiryDate =
            line.expiryDate.isValid() ? QVariant(line.expiryDate) : QVariant();
        // 折扣 is always 1.0. 折后总额 is quantity × price and 折前总额 is quantity × list price, so 3 at
        // 4.50 listed at 5.00 give 13.5 and 15.
        rows.rows.append({line.code,
                          line.code2,
                          line.name,
                          line.category,
                          line.specification,
                          line.batch,
                          line.producer,
                          productionDate,
                          expiryDate,
                          line.shelfLife,
                          line.size,
                          line.colour,
                          line.quantity,
                          line.unit,
                          line.price,
                          line.listPrice,
                          line.pieces,
                          line.remark,
                          line.warehouse,
                          1.0,
                          line.quantity * line.price,
                          line.quantity * line.listPrice});
    }
    return rows;
}

std::optional<double> StoredPoints(Session &session, const QString &customer)
{
    db::SqlRun run =
        db::RunSql(session.connections.MemberConnection(),
                   QStringLiteral("select 积分 from 对象管理 where 对象类型 = :k and 名称 = :n"),
                   {{"k", documents::keys::kCustomerKind}, {"n", customer}});
    // Nullopt only for a failed query. A customer not on file reads 0, as AccruePoints also gives,
    // so the points earned by such a sale come out 0.
    if (!run.ok())
        return std::nullopt;
    return run.next() ? run.value(QStringLiteral("积分")).toDouble() : 0;
}

} // namespace

QString AmountDue(double discountedTotal, const QString &precision, bool dropSmallChange)
{
    // The total as the till shows it, then cut.
    double value = NumberFromText(FormatNumber(discountedTotal, u"0.00")).value_or(0);
    const bool tenths = precision == QStringLiteral("角");
    const bool whole = precision == QStringLiteral("元");
    // Small change is cut toward zero. At 角, 12.67 becomes "12.5" and 12.37 becomes "12.0"; at 元
    // both become "12". The 1e-9 lets a fraction a hair below 0.5 in floating point still count as
    // half. A negative total has a negative fraction, so it never gets the .5.
    if (dropSmallChange) {
        const double integer = std::trunc(value);
        const double fraction = value - integer;
        value = integer + (!whole && fraction >= 0.5 - 1e-9 ? 0.5 : 0);
    }
    return FormatNumber(value, whole ? u"0" : tenths ? u"0.0" : u"0.00");
}

QStringList CounterPaymentMethods(double due, double storedValue)
{
    QStringList methods;
    // The tolerance lets a stored value equal to the amount due pay, even after floating-point
    // arithmetic.
    if (due <= storedValue + 1e-9)
        methods.append(documents::keys::kMemberCardPayment);
    methods << QStringLiteral("现金") << QStringLiteral("银行卡支付");
    return methods;
}

std::optional<double> AccruePoints(Session &session, const QString &type, const QString &customer,
                                   const QList<DocumentLine> &lines)
{
    // A ratio below 1 in the settings is treated as 1, so the division below never uses 0 or a
    // negative.
    const int ratio = std::max(1, session.settings.pointsRatio);
    double amount = 0;
    // Traced with ratio 10: sale lines earning points worth 253 add 25.3, and a return of them
    // subtracts 25.3. An exchange of lines worth 45.8 gives −45 × 10 = −450, divided back to −45
    // points.
    if (type == keys::kSaleType || type == QStringLiteral("销售单"))
        amount = LinesValue(lines, true);
    else if (type == QStringLiteral("销售退货单"))
        amount = -LinesValue(lines, true);
    else if (type == kPointsExchange)
        amount = -std::trunc(LinesValue(lines, false)) * ratio;
    else
        return 0;
    // Adds the points and reads the new value back in one call on the member connection. Other
    // types have already returned 0 above, without a database call.
    const db::AddedValue added = db::AddAndReturn(
        session.connections.MemberConnection(), QStringLiteral("对象管理"), QStringLiteral("积分"),
        amount / ratio, QStringLiteral("对象类型 = :k and 名称 = :n"),
        {{"k", documents::keys::kCustomerKind}, {"n", customer}});
    if (!added.ok)
        return std::nullopt;
    // An update that matched no customer row gives 0 rather than a total.
    return added.matched ? added.value : 0;
}

CounterSaleResult SettleCounterSale(Session &session, const WorkingDocument &sale,
                                    const CounterPayment &payment, const CounterDevices &devices)
{
    Prompter &prompter = *session.prompter;
    db::Connection &main = session.connections.MainConnection();
    const Settlement &settlement = payment.settlement;
    // Trimmed here and written back into the document, so the points lookup, the posting and the
    // receipt all use the same name.
    const QString customer = sale.header.counterpart.trimmed();
    // settlement.due is what the receipt shows as the list total. Less the discount, it is the
    // amount charged and the base of the change.
    const double due = settlement.due - settlement.discount;
    const ReceiptSettings receiptSettings = ReadReceiptSettings(session);
    const bool drawerAfterSettle =
        IniFile(session.folder.settingsFile())
            .readBool(settings::kSystemSection, keys::kDrawerAfterSettle, true);

    WorkingDocument document = sale;
    document.header.counterpart = customer;
    // Every failure path rolls back this attempt's transaction and tells the operator, using the
    // connections' last write failures. It then returns an unposted result.
    const auto failed = [&](db::Transaction &transaction) {
        transaction.rollback();
        prompter.info(
            db::messages::WriteFailureMessage(session.connections, db::messages::kUpdateFailed),
            QString());
        return CounterSaleResult{};
    };
    for (int attempt = 0; attempt < kNumberAttempts; ++attempt) {
        // Failures of an earlier attempt are cleared, so the message reflects only this one.
        session.connections.clearFailures();
        db::Transaction transaction(main, session.connections.separateMember.get());
        if (!transaction.isActive())
            return failed(transaction);
        // Points are read before and after the accrual inside the transaction. Their difference is
        // what the receipt prints as earned by this sale.
        const std::optional<double> before = StoredPoints(session, customer);
        const std::optional<double> after =
            before ? AccruePoints(session, keys::kSaleType, customer, document.lines)
                   : std::nullopt;
        if (!after)
            return failed(transaction);

        PostingRequest request;
        request.operatorName = document.header.preparer;
        request.type = keys::kSaleType;
        request.counterpartKind = documents::keys::kCustomerKind;
        request.remark = settlement.remark;
        request.invoiceKind = QStringLiteral("不开票");
        request.paymentMethod = settlement.paymentMethod;
        request.paid = settlement.paid;
        request.discount = settlement.discount;
        request.due = settlement.due;
        request.number = document.header.number;
        request.direction = QStringLiteral("出");
        const PostingResult posting = PostDocument(session, request, document);
        // The attempt is rolled back, points included, and retried with a fresh time-based number.
        // After 20 such attempts the loop ends and the update failure is told.
        if (posting.status == PostingStatus::NumberTaken) {
            // Another till posted a sale of the same second.
            transaction.rollback();
            document.header.number = NextTimeBasedNumber(session, keys::kNumberPrefix);
            continue;
        }
        // A refused posting is rolled back and returns without the generic failure message.
        if (posting.status == PostingStatus::Refused) {
            transaction.rollback();
            return {};
        }
        if (posting.status != PostingStatus::Posted)
            return failed(transaction);

        CounterSaleResult result;
        result.number = document.header.number;
        result.due = Money(session, due);
        // Due 37.5 with 50 tendered gives 12.5 change. Less tendered than due gives 0, never a
        // negative change.
        result.change = std::max(0.0, payment.tendered - due);
        if (result.change > 0 && devices.display)
            devices.display->show(DisplayKind::Change, Money(session, result.change));
        // A drawer that does not open is seen at once; it never stops the sale.
        if (drawerAfterSettle && devices.drawer)
            devices.drawer->write(DrawerPulse());

        ReceiptData receipt;
        receipt.operatorName = document.header.preparer;
        receipt.salesman = document.header.salesman;
        receipt.now = session.ServerNow();
        receipt.number = result.number;
        receipt.lines = ReceiptLines(document.lines);
        receipt.listTotal = Money(session, settlement.due);
        receipt.due = Money(session, due);
        receipt.method = settlement.paymentMethod;
        receipt.tendered = Money(session, payment.tendered);
        receipt.change = result.change > 0 ? Money(session, result.change) : QStringLiteral("0");
        receipt.customer = customer.isEmpty() ? keys::kWalkInCustomer : customer;
        receipt.member = LoadMemberInfo(session, customer);
        receipt.discount = payment.discount;
        receipt.pointsThisSale = TrimZeros(FormatNumber(*after - *before, u"0.00"));
        // The first copy, whose text is kept in result.receipt. A failure here fails the whole
        // sale before the commit.
        if (!IssueReceipt(session, receipt, receiptSettings, devices.printer, &result.receipt))
            return failed(transaction);
        if (receiptSettings.autoPrint && devices.printer && devices.printer->available()) {
            // Copies start at 1 because one has already been issued. Each further copy is asked
            // for: a no skips only that copy, and a failed print stops the copies without failing
            // the sale.
            for (int copy = 1; copy < receiptSettings.copies; ++copy) {
                if (prompter.ask(kMoreCopies, kPromptCaption)
                    && !IssueReceipt(session, receipt, receiptSettings, devices.printer, nullptr))
                    break;
            }
        }
        // A failed commit is rolled back and told like any other failure.
        if (!transaction.commit())
            return failed(transaction);
        // Member changes still pending after the commit are told to the operator, but the sale
        // still counts as posted.
        if (transaction.memberPending())
            prompter.info(db::messages::kMemberChangesPending, kPromptCaption);
        result.posted = true;
        return result;
    }
    prompter.info(db::messages::kUpdateFailed, QString());
    return {};
}

SettlementForm::Outcome AnswerSettlement(SettlementForm &form, Prompter &prompter,
                                         const QString &method, const QString &tendered)
{
    if (!method.isEmpty()) {
        // A method not offered keeps the dialog open and lists the ones that are. An empty method
        // keeps the selection the caller already made.
        if (!form.methods().contains(method)) {
            prompter.info(QStringLiteral("付款方式“") + method
                              + QStringLiteral("”不可用，可用的付款方式：")
                              + form.methods().join(QStringLiteral("、")),
                          kPromptCaption);
            return SettlementForm::Outcome::Open;
        }
        form.selectMethod(method);
    }
    if (!form.paidReadOnly())
        form.paidAmount = tendered;
    // confirm() applies the form's own checks, so an unacceptable amount returns that outcome
    // instead of Confirmed.
    return form.confirm();
}

CounterSaleResult PostCounterSaleFromJson(Session &session, const QJsonObject &json)
{
    Prompter &prompter = *session.prompter;
    QStringList errors;
    WorkingDocument sale = WorkingDocumentFromJson(json, &errors);
    for (const QString &error : errors)
        prompter.info(error, kPromptCaption);
    if (!errors.isEmpty())
        return {};
    if (sale.header.warehouse.isEmpty()) {
        prompter.info(QStringLiteral("对不起，请在屏幕左下角选择您要操作的仓库"),
                      QStringLiteral("系统提示"));
        return {};
    }
    // A sale without a customer is posted under the walk-in customer's name.
    if (sale.header.counterpart.isEmpty())
        sale.header.counterpart = keys::kWalkInCustomer;
    // A given number is kept; a clash with another till is still handled by SettleCounterSale's
    // retry.
    if (sale.header.number.isEmpty())
        sale.header.number = NextTimeBasedNumber(session, keys::kNumberPrefix);
    // The preparer and the date always come from the session, whatever the JSON holds.
    sale.header.preparer = session.user.userName;
    sale.header.date = session.ServerNow();
    // listTotal uses list prices and is the base the form shows. discounted sums the line amounts
    // and becomes the rounded due text.
    double listTotal = 0, discounted = 0;
    for (const DocumentLine &line : sale.lines) {
        listTotal += line.quantity * line.listPrice;
        discounted += line.amount();
    }
    const SystemSettings &settings = session.settings;
    const QString due = AmountDue(discounted, settings.counterRounding, settings.dropSmallChange);
    const MemberInfo member = LoadMemberInfo(session, sale.header.counterpart);
    // The due text is parsed back, so the member-card choice compares the same rounded amount the
    // operator would see.
    SettlementForm form(session, SettlementForm::Mode::FrontCounter, listTotal,
                        CounterPaymentMethods(NumberFromText(due).value_or(0),
                                              NumberFromText(member.balance).value_or(0)));
    form.secondAmount = due;
    form.selectMethod(form.methods().first());
    const QJsonObject given = json.value(QStringLiteral("settlement")).toObject();
    form.remark = given.value(QStringLiteral("remark")).toString();
    const QJsonValue paid = given.value(QStringLiteral("paid"));
    // A numeric paid value is written with two decimals, so 50 becomes "50.00"; a string passes as
    // given.
    const QString tendered =
        paid.isDouble() ? QString::number(paid.toDouble(), 'f', 2) : paid.toString();
    if (AnswerSettlement(form, prompter,
                         given.value(QStringLiteral("method")).toString(QStringLiteral("现金")),
                         tendered)
        != SettlementForm::Outcome::Confirmed)
        return {};
    CounterPayment payment;
    payment.settlement = form.settlement();
    payment.tendered = NumberFromText(form.paidAmount).value_or(0);
    payment.discount = member.discount;
    // No devices are attached: nothing is shown, the drawer is not opened and the receipt is only
    // returned.
    return SettleCounterSale(session, sale, payment, {});
}

QByteArray DrawerPulse()
{
    return QByteArray::fromHex("1b7000ffff");
}

std::unique_ptr<ByteSink> OpenDrawer(const QString &setting)
{
    // A path starting with a slash opens a device file. "shop" is an lp queue and an empty setting
    // the default queue. "host:9101" and "tcp:host:9101" connect to port 9101, and "tcp:host" uses
    // 9100.
    const QString target = setting.trimmed();
    if (target.startsWith(u'/'))
        return std::make_unique<DeviceSink>(target);
    QString address = target;
    if (address.startsWith(QStringLiteral("tcp:")))
        address = address.mid(4);
    else if (!address.contains(u':'))
        return std::make_unique<QueueSink>(target);
    const qsizetype colon = address.lastIndexOf(u':');
    bool ok = false;
    // The port follows the last colon. A missing, unparsable or non-positive port falls back to
    // 9100, so "host:abc" connects to host on 9100.
    const int port = colon >= 0 ? address.mid(colon + 1).toInt(&ok) : 0;
    return std::make_unique<NetworkSink>(colon >= 0 ? address.left(colon) : address,
                                         quint16(ok && port > 0 ? port : kDrawerPort));
}

} // namespace fm::till
