/*
 * Handles the till's member operations. The consumption password is checked, set and cleared on
 * the customer's 对象管理 row through the member connection. The gift catalogue and exchange records
 * are rows of 临时数据表 on the main connection. ExchangePoints runs its steps in one transaction over
 * the main connection and the separate member connection when there is one. It deducts points,
 * lowers the gifts' open quantities, takes the goods out of stock and only then writes the record
 * rows, so any refusal rolls everything back. ExchangeRecords queries those records for a period
 * and PrintExchangeVoucher prints a voucher for one exchange. Failures and refusals are reported
 * to the user through the session's prompter.
 */
#include "members.h"

#include "core/access/permissions.h"
#include "core/common/messages.h"
#include "core/common/numberformat.h"
#include "core/common/passworddigest.h"
#include "core/common/prompter.h"
#include "core/common/textutil.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/documents/binding.h"
#include "core/documents/keys.h"
#include "core/documents/stock.h"
#include "core/startup/session.h"
#include "countersale.h"
#include "keys.h"
#include "messages.h"
#include "receipt.h"

#include <cmath>

namespace fm::till {

namespace {

const QString kSystemCaption = QStringLiteral("系统提示");
const QString kGiftTag = QStringLiteral("礼品表");
const QString kExchangeTag = QStringLiteral("积分兑换");
const QString kRecordTag = QStringLiteral("积分兑换纪录");
const QString kClearRight = QStringLiteral("清空会员消费密码");
const QString kRule = QStringLiteral("----------------------------");

// The parameters k (customer kind) and n (name) that pick one customer row in 对象管理; several
// statements below share them.
const db::Params CustomerParams(const QString &customer)
{
    return {{"k", documents::keys::kCustomerKind}, {"n", customer}};
}

// When no row comes back the result is nullopt. A row whose 密码 is empty gives an empty string,
// which callers treat as no password.
std::optional<QString> StoredPassword(Session &session, const QString &customer)
{
    db::SqlRun run =
        db::RunSql(session.connections.MemberConnection(),
                   QStringLiteral("select 密码 from 对象管理 where 对象类型 = :k and 名称 = :n"),
                   CustomerParams(customer));
    if (!run.next())
        return std::nullopt;
    return run.value(QStringLiteral("密码")).toString();
}

// A stored value is either a digest, checked with MatchesPasswordDigest, or clear text, compared
// as is.
bool Matches(const QString &stored, const QString &typed)
{
    return IsPasswordDigest(stored) ? MatchesPasswordDigest(stored, typed) : typed == stored;
}

// The result is what db::Run reports. Storing an empty value is how a password is cleared.
bool StorePassword(Session &session, const QString &customer, const QString &value)
{
    return db::Run(
        session.connections.MemberConnection(),
        QStringLiteral("update 对象管理 set 密码 = :p where 对象类型 = :k and 名称 = :n"),
        {{"p", value}, {"k", documents::keys::kCustomerKind}, {"n", customer}});
}

void TellFailure(Session &session)
{
    session.prompter->info(
        db::messages::WriteFailureMessage(session.connections, db::messages::kUpdateFailed),
        kSystemCaption);
}

// Whether a stock row of the goods exists in the warehouse with the line's attributes
// (any unit): a gift leaves only stock that is there.
std::optional<bool> StockRowExists(db::Connection &main, const ExchangeLine &line)
{
    // coalesce makes a NULL column compare equal to '', so a stock row with no batch,
    // specification, size or colour can match.
    QString sql = QStringLiteral(
        "select ID from 商品库 where 名称 = :g and coalesce(仓库, '') = :w and coalesce(批号, '') "
        "= :b and coalesce(规格, '') = :s and coalesce(尺码, '') = :z and coalesce(颜色, '') = :c");
    using documents::Text;
    db::Params params{{"g", Text(line.name)},  {"w", Text(line.warehouse)},
                      {"b", Text(line.batch)}, {"s", Text(line.specification)},
                      {"z", Text(line.size)},  {"c", Text(line.colour)}};
    // The production date is compared only when the line has a valid one; otherwise a stock row
    // with any date matches.
    if (line.productionDate.isValid()) {
        sql += QStringLiteral(" and 生产日期 = :d");
        params.insert(QStringLiteral("d"), line.productionDate);
    }
    db::SqlRun run = db::RunSql(main, sql, params);
    // nullopt marks a failed statement, kept apart from "no such row" (false) so the caller can
    // choose between fail and refuse.
    if (!run.ok())
        return std::nullopt;
    return run.next();
}

// "DH-" and the time, moved on by a second past a number an exchange already has.
QString ExchangeNumber(Session &session)
{
    // If the number for 12:00:00 is already used by an exchange record, the one for 12:00:01 is
    // tried, and so on until a free number is found. Only rows tagged as exchange records are
    // checked.
    QDateTime time = session.ServerNow();
    for (;;) {
        QString number = QStringLiteral("DH-") + time.toString(QStringLiteral("yyMMddhhmmss"));
        db::SqlRun taken = db::RunSql(
            session.connections.MainConnection(),
            QStringLiteral(
                "select top 1 ID from 临时数据表 where 表类 = :t and 单号 = :n order by ID"),
            {{"t", kRecordTag}, {"n", number}});
        if (!taken.next())
            return number;
        time = time.addSecs(1);
    }
}

double ExchangeValue(const QList<ExchangeLine> &lines)
{
    // Total points of the exchange, for example 2 × 50 + 1 × 30 = 130.
    double value = 0;
    for (const ExchangeLine &line : lines)
        value += line.quantity * line.points;
    return value;
}

} // namespace

bool HasConsumptionPassword(Session &session, const QString &customer)
{
    // A missing customer row or a failed read counts as having no password.
    return !StoredPassword(session, customer).value_or(QString()).isEmpty();
}

bool CheckConsumptionPassword(Session &session, const QString &customer, const QString &typed)
{
    const QString stored = StoredPassword(session, customer).value_or(QString());
    // Without a stored password any typed text is accepted.
    if (stored.isEmpty())
        return true;
    if (!Matches(stored, typed)) {
        session.prompter->info(QStringLiteral("对不起，您输入的消费密码有误，操作取消！"),
                               kSystemCaption);
        return false;
    }
    // A password kept in clear by an older version becomes a digest now; should that
    // fail it is tried again at the next check.
    if (!IsPasswordDigest(stored))
        db::Run(
            session.connections.MemberConnection(),
            QStringLiteral("update 对象管理 set 密码 = :d where 对象类型 = :k and 名称 = :n and "
                           "密码 = :old"),
            {{"d", MakePasswordDigest(typed)},
             {"k", documents::keys::kCustomerKind},
             {"n", customer},
             {"old", stored}});
    return true;
}

bool SetConsumptionPassword(Session &session, const QString &customer, const SecretAsker &ask)
{
    Prompter &prompter = *session.prompter;
    const std::optional<QString> stored = StoredPassword(session, customer);
    // With no customer row the change could not be stored, so it stops with the failure message
    // before asking for anything.
    if (!stored) {
        TellFailure(session);
        return false;
    }
    // An existing password must be confirmed first; an empty one goes straight to asking for the
    // new password.
    if (!stored->isEmpty()) {
        const std::optional<QString> old =
            ask(QStringLiteral("会员消费密码设置"), QStringLiteral("修改密码前请输入旧密码"),
                QStringLiteral("密码："));
        // Cancelling any of the three prompts returns false without a message.
        if (!old)
            return false;
        if (!Matches(*stored, *old)) {
            prompter.info(QStringLiteral("对不起，您输入的旧密码不正确，操作取消！"),
                          kSystemCaption);
            return false;
        }
    }
    const std::optional<QString> first =
        ask(QStringLiteral("会员消费密码设置"), QStringLiteral("请输入会员消费时的密码"),
            QStringLiteral("新密码："));
    if (!first)
        return false;
    const std::optional<QString> second =
        ask(QStringLiteral("会员消费密码设置"), QStringLiteral("请再次输入新密码"),
            QStringLiteral("新密码："));
    if (!second)
        return false;
    // The two entries of the new password must be identical, or nothing is stored.
    if (*first != *second) {
        prompter.info(QStringLiteral("对不起，您两次输入的新密码不一致，操作取消！"),
                      kSystemCaption);
        return false;
    }
    // New passwords are always stored as a digest.
    if (!StorePassword(session, customer, MakePasswordDigest(*first))) {
        TellFailure(session);
        return false;
    }
    return true;
}

bool ClearConsumptionPassword(Session &session, const QString &customer)
{
    // Without the clear right nothing is changed.
    if (!RequirePermission(session, kClearRight))
        return false;
    // An empty 密码 is what HasConsumptionPassword and CheckConsumptionPassword treat as no
    // password.
    if (!StorePassword(session, customer, QString())) {
        TellFailure(session);
        return false;
    }
    session.prompter->info(QStringLiteral("操作成功，当前该会员密码为空！"), kSystemCaption);
    return true;
}

// nullopt means the query failed, while an empty list means there are no gifts. 单价 holds the
// points per gift and 数量 the quantity still open for exchange, as SaveGift writes them.
std::optional<QList<Gift>> LoadGifts(Session &session)
{
    const std::optional<db::RowSet> rows = db::QueryRows(
        session.connections.MainConnection(),
        QStringLiteral(
            "select ID, 名称, 单价, 数量, 单位 from 临时数据表 where 表类 = :t order by ID"),
        {{"t", kGiftTag}});
    if (!rows)
        return std::nullopt;
    QList<Gift> gifts;
    for (int row = 0; row < rows->rows.size(); ++row)
        gifts.append({rows->value(row, QStringLiteral("ID")),
                      rows->value(row, QStringLiteral("名称")).toString(),
                      rows->value(row, QStringLiteral("单价")).toDouble(),
                      rows->value(row, QStringLiteral("数量")).toDouble(),
                      rows->value(row, QStringLiteral("单位")).toString()});
    return gifts;
}

bool SaveGift(Session &session, const QVariant &id, const QString &name, const QString &pointsText,
              const QString &openText, const QString &unit)
{
    Prompter &prompter = *session.prompter;
    // Both numbers are parsed first, then checked in the order name, open quantity, points; only
    // the first problem is shown. Zero is allowed for both.
    const std::optional<double> open = NumberFromText(openText);
    const std::optional<double> points = NumberFromText(pointsText);
    if (name.trimmed().isEmpty()) {
        prompter.info(QStringLiteral("请选择要参与兑换的商品名称     "), kSystemCaption);
        return false;
    }
    if (!open || *open < 0) {
        prompter.info(QStringLiteral("请输入开放该礼品兑换的总数量     "), kSystemCaption);
        return false;
    }
    if (!points || *points < 0) {
        prompter.info(QStringLiteral("请输入兑换该礼品所需的积分数量     "), kSystemCaption);
        return false;
    }
    const db::Params values{{"t", kGiftTag}, {"n", name.trimmed()}, {"p", *points},
                            {"q", *open},    {"u", unit},           {"id", id}};
    // A null id inserts a new gift. Otherwise the row with that ID is updated, but only if it
    // carries the gift tag, so other 临时数据表 rows are left alone.
    const bool saved =
        id.isNull() ? db::Run(
            session.connections.MainConnection(),
            QStringLiteral("insert into 临时数据表 (表类, 名称, 单价, 数量, 单位) values (:t, "
                           ":n, :p, :q, :u)"),
            values)
                    : db::Run(session.connections.MainConnection(),
                              QStringLiteral(
                                  "update 临时数据表 set 名称 = :n, 单价 = :p, 数量 = :q, 单位 = "
                                  ":u where ID = :id and 表类 = :t"),
                              values);
    if (!saved)
        TellFailure(session);
    return saved;
}

bool DeleteGift(Session &session, const Gift &gift)
{
    // Declining the confirmation returns false without touching the database.
    if (!session.prompter->ask(QStringLiteral("确定要删除当前“") + gift.name
                                   + QStringLiteral("”的礼品吗？"),
                               QStringLiteral("提示")))
        return false;
    const bool deleted =
        db::Run(session.connections.MainConnection(),
                QStringLiteral("delete from 临时数据表 where ID = :id and 表类 = :t"),
                {{"id", gift.id}, {"t", kGiftTag}});
    if (!deleted)
        session.prompter->info(QStringLiteral("数据为空或数据库已经关闭！  "),
                               QStringLiteral("提示"));
    return deleted;
}

QStringList GoodsUnitNames(Session &session, const QString &goods)
{
    // Ordered by 比率 and then by name.
    return db::FirstColumnTexts(
        session.connections.MainConnection(),
        QStringLiteral("select 单位名称 from 商品单位 where 商品名称 = :n order by 比率, 单位名称"),
        {{"n", goods}});
}

ExchangeResult ExchangePoints(Session &session, const QString &member,
                              const QList<ExchangeLine> &lines)
{
    Prompter &prompter = *session.prompter;
    if (member.trimmed().isEmpty()) {
        prompter.info(msg::kChooseMemberFirst, msg::kPromptCaption);
        return {};
    }
    // Every line is checked before the transaction starts, so a bad quantity such as 0 or 1.5
    // leaves nothing to roll back.
    for (const ExchangeLine &line : lines) {
        // Whole units: fractions with points cut to whole numbers would give more than the
        // points pay for.
        if (line.quantity <= 0 || line.quantity != std::trunc(line.quantity)) {
            prompter.info(line.name + QStringLiteral(" 兑换数量必须是正整数，操作取消！"),
                          kSystemCaption);
            return {};
        }
    }
    // An empty list does nothing and shows no message.
    if (lines.isEmpty())
        return {};
    db::Connection &main = session.connections.MainConnection();
    session.connections.clearFailures();
    // Each exit below goes through refuse or fail, and both roll this transaction back before
    // telling the user.
    db::Transaction transaction(main, session.connections.separateMember.get());
    const auto refuse = [&](const QString &text) {
        transaction.rollback();
        prompter.info(text, kSystemCaption);
        return ExchangeResult{};
    };
    const auto fail = [&] { return refuse(QStringLiteral("更新库存失败，兑换取消！        ")); };
    if (!transaction.isActive())
        return fail();
    db::SqlRun before = db::RunSql(session.connections.MemberConnection(),
                                   QStringLiteral("select 积分 from 对象管理 where 对象类型 = :k "
                                                  "and 名称 = :n"),
                                   CustomerParams(member));
    if (!before.ok())
        return fail();
    // A member without a 对象管理 row starts from 0. This value is written into 原价 of every record
    // row.
    const double pointsBefore = before.next() ? before.value(QStringLiteral("积分")).toDouble() : 0;
    before = {};

    // The spent points are given as document lines, with the line's points as the price. The value
    // AccruePoints returns is taken as the balance left, and a negative one refuses the exchange.
    QList<DocumentLine> spent;
    for (const ExchangeLine &line : lines) {
        DocumentLine document;
        document.name = line.name;
        document.quantity = line.quantity;
        document.price = line.points;
        spent.append(document);
    }
    const std::optional<double> left = AccruePoints(session, kExchangeTag, member, spent);
    if (!left)
        return fail();
    if (*left < 0)
        return refuse(QStringLiteral("当前积分不足，兑换取消！        "));

    for (const ExchangeLine &line : lines) {
        // Lowers the gift's open quantity by the exchanged quantity and reads back the new value:
        // 3 open and 5 exchanged gives -2, which is refused. When no gift row has that name there
        // is no limit to check. The 1e-9 margin allows for rounding.
        const db::AddedValue gift = db::AddAndReturn(
            main, QStringLiteral("临时数据表"), QStringLiteral("数量"), -line.quantity,
            QStringLiteral("表类 = :t and 名称 = :n"), {{"t", kGiftTag}, {"n", line.name}});
        if (!gift.ok)
            return fail();
        if (gift.matched && gift.value < -1e-9)
            return refuse(line.name + QStringLiteral(" 兑换数量超出礼品剩余数量,操作取消！   "));
        // A missing stock row refuses the exchange, so stock is only taken from a row that is
        // already there.
        const std::optional<bool> stocked = StockRowExists(main, line);
        if (!stocked)
            return fail();
        if (!*stocked)
            return refuse(
                QStringLiteral("商品信息库里未找到对应的商品，无法更新库存，兑换取消！        "));
        StockAttributes attributes;
        attributes.batch = line.batch;
        attributes.specification = line.specification;
        attributes.size = line.size;
        attributes.colour = line.colour;
        attributes.productionDate = line.productionDate;
        if (!AdjustStockRow(session, 0, line.warehouse, line.name, -line.quantity, line.unit,
                            attributes))
            return fail();
    }

    // The lines are written only now, inside the transaction, so no other workstation ever
    // sees them before they are the record.
    using documents::Text;
    // The number is taken inside the transaction, just before the record rows that use it are
    // written.
    const QString number = ExchangeNumber(session);
    // Every record row of this exchange carries the same time.
    const QDateTime now = session.ServerNow();
    for (const ExchangeLine &line : lines) {
        if (!db::Run(
                main,
                QStringLiteral(
                    "insert into 临时数据表 (表类, 单号, 商品ID, 名称, 类型, 规格, 批号, 生产单位, "
                    "生产日期, 操作时间, 保质期, 尺码, 颜色, 数量, 单位, 单价, 原价, 件数, 备注, "
                    "操作员, 仓库) values (:t, :no, 0, :n, :cat, :s, :b, :pr, :pd, :now, "
                    ":life, :z, :c, :q, :u, :p, :before, :pieces, :m, :op, :w)"),
                {{"t", kRecordTag},
                 {"no", number},
                 {"n", Text(line.name)},
                 {"cat", Text(line.category)},
                 {"s", Text(line.specification)},
                 {"b", Text(line.batch)},
                 {"pr", Text(line.producer)},
                 {"pd", documents::DateOrNull(line.productionDate)},
                 {"now", now},
                 {"life", Text(line.shelfLife)},
                 {"z", Text(line.size)},
                 {"c", Text(line.colour)},
                 {"q", line.quantity},
                 {"u", Text(line.unit)},
                 {"p", line.points},
                 {"before", pointsBefore},
                 {"pieces", Text(line.pieces)},
                 {"m", member},
                 {"op", session.user.userName},
                 {"w", Text(line.warehouse)}}))
            return fail();
    }
    if (!transaction.commit())
        return fail();
    // The exchange counts as done even when member changes are reported as still pending; the user
    // is only told.
    if (transaction.memberPending())
        prompter.info(db::messages::kMemberChangesPending, kSystemCaption);
    // The number and the points left are returned so the caller can print the voucher.
    return {true, number, *left};
}

std::optional<db::RowSet> ExchangeRecords(Session &session, const QDate &from, const QDate &to,
                                          const QString &member)
{
    // The member is matched as a substring of 备注, where ExchangePoints writes the member's name.
    // The end is the start of the day after to, so both dates are whole days: from = to covers
    // that one day.
    return db::QueryRows(
        session.connections.MainConnection(),
        QStringLiteral("select 操作时间, 单号, 备注, 名称, 数量, 单位, (数量 * 单价) as 总积分, "
                       "操作员, 仓库 from 临时数据表 where 表类 = :t and 备注 like :m and 操作时间 "
                       ">= :from and 操作时间 < :to order by 操作时间, ID"),
        {{"t", kRecordTag},
         {"m", u'%' + member + u'%'},
         {"from", QDateTime(from, QTime(0, 0))},
         {"to", QDateTime(to.addDays(1), QTime(0, 0))}});
}

bool PrintExchangeVoucher(TextPrinter &printer, Session &session, const QString &member,
                          const QList<ExchangeLine> &lines, double pointsLeft)
{
    // If the print job cannot start, nothing is printed.
    if (!printer.begin(QStringLiteral("礼品兑换清单")))
        return false;
    bool ok = true;
    // A failed line makes the result false, but the remaining lines are still sent.
    const auto line = [&](const QString &text) { ok = printer.printLine(text) && ok; };
    const auto quantity = [&](double value) {
        return QuantityText(value, session.settings.quantityFormat);
    };
    printer.setFont(QStringLiteral("黑体"), 9, false);
    const QDateTime now = session.ServerNow();
    line(QStringLiteral("        ") + session.company.companyName);
    line(QStringLiteral("      礼品兑换清单"));
    line({});
    line(QStringLiteral("日期:") + DateText(now) + QStringLiteral(" 时间:")
         + now.toString(QStringLiteral("hh:mm:ss")));
    line(QStringLiteral("兑换清单如下"));
    line(kRule);
    for (const ExchangeLine &gift : lines) {
        line(QStringLiteral("礼品名称        "));
        line(gift.name);
        // The points and quantity columns are each padded to 15 characters.
        line(PadText(QStringLiteral("积分:") + quantity(gift.points) + u'/' + gift.unit, 15, false)
             + PadText(QStringLiteral("兑换数量") + quantity(gift.quantity), 15, false));
    }
    line(kRule);
    line(QStringLiteral("操作员:") + session.user.userName);
    line({});
    printer.setFont(QStringLiteral("黑体"), 12, false);
    // The total is printed without decimals.
    line(QStringLiteral("兑换积分总数:") + FormatNumber(ExchangeValue(lines), u"0"));
    printer.setFont(QStringLiteral("黑体"), 9, false);
    line({});
    line(QStringLiteral("名    称:") + member);
    line(QStringLiteral("剩余积分:") + quantity(pointsLeft));
    // Three blank lines close the voucher.
    for (int i = 0; i < 3; ++i)
        line({});
    return printer.end() && ok;
}

} // namespace fm::till
