/*
 * Handles customers as 对象管理 rows of the customer kind on the member connection. LoadCustomers
 * narrows the rows in SQL by the operator's area grant and the chosen area, then applies free-text
 * search in memory. SaveCustomer and ImportCustomers check their input, open one db::Transaction
 * over the main connection and the separate member connection, and hand the writing to
 * WriteCustomer. WriteCustomer returns a Written outcome that the callers turn into prompts, a
 * CustomerSave result or a count. A rename also rewrites ledger rows and sales documents, and area
 * and member-type names are added to 常用对象 lists on a best-effort basis.
 */
#include "counterparties.h"

#include "core/access/keys.h"
#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/common/pinyin.h"
#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/printing/spreadsheetreader.h"
#include "core/startup/session.h"
#include "keys.h"
#include "messages.h"

#include <QFileInfo>

namespace fm::masterdata {

namespace {

namespace msg = masterdata::messages;
using keys::kCustomerKind;

// The document types whose 对象 follows a customer's rename; the till's sales keep the name
// they were rung up under.
const QStringList kRenamedDocumentTypes{QStringLiteral("销售单"), QStringLiteral("销售退货单")};

// Customer rows, ledger rows and the area and member-type lists are all read and written through
// this connection.
db::Connection &Members(Session &session)
{
    return session.connections.MemberConnection();
}

// The match is a case-insensitive substring test. A null cell converts to "", so it never contains
// non-empty search text.
bool ContainsText(const db::RowSet &rows, int row, const QString &column, const QString &text)
{
    return rows.value(row, column).toString().contains(text, Qt::CaseInsensitive);
}

// Name, phone and contact match as substrings, the member number only as the whole text, and the
// name also matches through its pinyin initials.
bool MatchesSearch(const db::RowSet &rows, int row, const QString &text)
{
    return ContainsText(rows, row, QStringLiteral("名称"), text)
           || ContainsText(rows, row, QStringLiteral("电话"), text)
           || ContainsText(rows, row, QStringLiteral("联系人"), text)
           || rows.value(row, QStringLiteral("会员号")).toString() == text
           || PinyinInitials(rows.value(row, QStringLiteral("名称")).toString())
                  .contains(text, Qt::CaseInsensitive);
}

// Compares the exact name. A failed query reads as "not present".
bool CustomerExists(db::Connection &members, const QString &name)
{
    db::SqlRun run = db::RunSql(
        members, QStringLiteral("select 1 from 对象管理 where 对象类型 = :k and 名称 = :n"),
        {{"k", kCustomerKind}, {"n", name}});
    return run.next();
}

// Accepts only yyyy-MM-dd after trimming. " 1990-05-01 " becomes midnight of that day, while "" or
// "1990/05/01" gives a null QVariant, which is written as NULL.
QVariant BirthdayValue(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant();
}

// Adds a name to a list of 常用对象 on the member connection unless present. A failure is
// undone alone and ignored: the customer is saved without its list entry.
void EnsureListEntry(db::Connection &members, const QString &type, const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    // The insert-select with "not exists" keeps duplicates out of the list in a single statement.
    db::RunIgnoringFailure(members, [&] {
        return db::Run(members,
                       QStringLiteral("insert into 常用对象 (对象类型, 名称) select :t, :n where "
                                      "not exists (select 1 from 常用对象 where 对象类型 = :t and "
                                      "名称 = :n)"),
                       {{"t", type}, {"n", name.trimmed()}});
    });
}

// The new name of a customer in its ledger rows, its own row and its sales documents.
bool CarryRename(Session &session, const QString &oldName, const QString &newName)
{
    // Only %1 is filled here, so the tag still holds %2 for the name. Ledger 对象 values use this
    // tagged form, while 对象管理 and the documents hold the plain name. After the ledger and the
    // customer row, four updates follow on the main connection: both tables, each with both
    // document types. The first failure returns false and leaves the earlier updates to the
    // enclosing transaction.
    const QString tag = QStringLiteral("[%1:%2]").arg(kCustomerKind);
    if (!db::Run(Members(session),
                 QStringLiteral("update 财务记录 set 对象 = :new where 对象 = :old"),
                 {{"new", tag.arg(newName)}, {"old", tag.arg(oldName)}})
        || !db::Run(Members(session),
                    QStringLiteral("update 对象管理 set 名称 = :new where 对象类型 = :k and 名称 "
                                   "= :old"),
                    {{"new", newName}, {"old", oldName}, {"k", kCustomerKind}}))
        return false;
    for (const QString &table : {QStringLiteral("出入库集"), QStringLiteral("出入库表")}) {
        for (const QString &type : kRenamedDocumentTypes) {
            if (!db::Run(session.connections.MainConnection(),
                         QStringLiteral("update %1 set 对象 = :new where 单据类型 = :t and 对象 = "
                                        ":old")
                             .arg(table),
                         {{"new", newName}, {"old", oldName}, {"t", type}}))
                return false;
        }
    }
    return true;
}

// An operator whose area grant names areas rather than all of them.
bool AreaLimited(const TUserInfo &user)
{
    return user.areas != kAllAreasGrant && !HasPermission(user, kViewAllAreas);
}

// Vanished means that no customer row existed under the name being updated.
enum class Written { Done, NameInUse, Vanished, Failed };

// Writes one customer inside the caller's transaction, telling nothing.
Written WriteCustomer(Session &session, const CustomerRecord &record)
{
    db::Connection &members = Members(session);
    const QString name = record.name.trimmed();
    const QString previous = record.previousName.trimmed();
    const bool isNew = previous.isEmpty();
    db::Params values{{"k", kCustomerKind},
                      {"n", name},
                      {"contact", record.contact},
                      {"phone", record.telephone},
                      {"address", record.address},
                      {"area", record.area.trimmed()},
                      {"type", record.memberType},
                      {"number", record.memberNumber},
                      {"points", NumberFromText(record.pointsText).value_or(0)},
                      {"birthday", BirthdayValue(record.birthday)}};
    if ((isNew || name != previous) && CustomerExists(members, name))
        return Written::NameInUse;
    if (isNew) {
        values.insert(QStringLiteral("balance"),
                      NumberFromText(record.openingBalanceText).value_or(0));
        if (!db::Run(members,
                     QStringLiteral("insert into 对象管理 (对象类型, 名称, 联系人, 电话, 地址, "
                                    "所属区域, 会员类型, 会员号, 积分, 结余, 生日) values (:k, :n, "
                                    ":contact, :phone, :address, :area, :type, :number, :points, "
                                    ":balance, :birthday)"),
                     values))
            return Written::Failed;
    } else {
        // The rename runs before the update. The customer row then already carries the new name
        // that the update's "名称 = :n" looks for.
        if (name != previous && !CarryRename(session, previous, name))
            return Written::Failed;
        db::SqlRun update =
            db::RunSql(members,
                       QStringLiteral("update 对象管理 set 联系人 = :contact, 电话 = :phone, 地址 "
                                      "= :address, 所属区域 = :area, 会员类型 = :type, 会员号 = "
                                      ":number, 积分 = :points, 生日 = :birthday where 对象类型 = "
                                      ":k and 名称 = :n"),
                       values);
        if (!update.ok())
            return Written::Failed;
        // This happens when the row was deleted or renamed elsewhere after the editor opened. In
        // that case the rename above also matched no customer row.
        if (update.rowsAffected() == 0)
            return Written::Vanished;
    }
    // The list entries are added only after the customer write succeeded, and a failure here does
    // not change the outcome.
    EnsureListEntry(members, keys::kAreaType, record.area);
    EnsureListEntry(members, keys::kMemberType, record.memberType);
    return Written::Done;
}

} // namespace

// The SQL adds the operator's area filter, the area choice, the ordering and an optional limit,
// and the text search then runs in memory. The search therefore only looks within the first
// `limit` rows. 帐户结余 is 结余 with its sign flipped.
std::optional<db::RowSet> LoadCustomers(Session &session, const CustomerQuery &query)
{
    const SqlCondition area = AreaFilter(session.user);
    db::Params params = area.params;
    params.insert(QStringLiteral("k"), kCustomerKind);
    QString sql =
        QStringLiteral("select *, (0 - 结余) as 帐户结余 from 对象管理 where 对象类型 = :k")
        + area.text;
    switch (query.area) {
    case CustomerQuery::Area::Any:
        break;
    case CustomerQuery::Area::Unassigned:
        // Null and empty areas both count as unassigned.
        sql += QStringLiteral(" and (所属区域 is null or 所属区域 = '')");
        break;
    case CustomerQuery::Area::Named:
        sql += QStringLiteral(" and 所属区域 = :node");
        params.insert(QStringLiteral("node"), query.areaName);
        break;
    }
    sql += QStringLiteral(" order by ID");
    if (query.limit > 0)
        sql += QStringLiteral(" limit %1").arg(query.limit);
    std::optional<db::RowSet> rows = db::QueryRows(Members(session), sql, params);
    if (!rows) {
        session.prompter->info(msg::kDataEmptyOrClosed, msg::kHint);
        return std::nullopt;
    }
    const QString text = query.text.trimmed();
    if (text.isEmpty())
        return rows;
    db::RowSet found;
    // Copying the columns keeps a filtered set with the same layout, even when no row matches.
    found.columns = rows->columns;
    for (int row = 0; row < rows->rows.size(); ++row) {
        if (MatchesSearch(*rows, row, text))
            found.rows.append(rows->rows[row]);
    }
    return found;
}

// The "no area" node is always allowed. Any other area needs InArea, and a refusal is prompted
// before returning false.
bool MayOpenArea(Session &session, const QString &area)
{
    if (area == keys::kNoArea || InArea(session.user, area))
        return true;
    session.prompter->info(msg::kAreaRefused, msg::kSystemHint);
    return false;
}

// The "no area" entry comes first, followed by each distinct non-empty area that customers
// actually use, sorted. The <> '' test also leaves out null areas.
QStringList CustomerAreaNodes(Session &session)
{
    return QStringList{keys::kNoArea}
           + db::FirstColumnTexts(
               Members(session),
               QStringLiteral("select distinct 所属区域 from 对象管理 where "
                              "对象类型 = :k and 所属区域 <> '' order by 所属区域"),
               {{"k", kCustomerKind}});
}

// An area-limited operator gets the names parsed from their grant and false. Everyone else gets
// every area in the 常用对象 list and true.
AreaChoices EditorAreas(Session &session)
{
    if (AreaLimited(session.user))
        return {ParseAreaGrant(session.user.areas), false};
    return {db::FirstColumnTexts(Members(session),
                                 QStringLiteral("select distinct 名称 from 常用对象 where 对象类型 "
                                                "= :t and 名称 <> '' order by 名称"),
                                 {{"t", keys::kAreaType}}),
            true};
}

QStringList MemberTypeNames(Session &session)
{
    return db::FirstColumnTexts(
        Members(session),
        QStringLiteral("select distinct 名称 from 常用对象 where 对象类型 = "
                       ":t and 名称 <> '' order by 名称"),
        {{"t", keys::kMemberType}});
}

// The checks run in order: empty name, a rate that is missing or negative, then an existing name.
// The first one that fails is prompted. The rate is stored as the text entered, not as the parsed
// number.
bool AddMemberType(Session &session, const QString &name, const QString &rateText)
{
    const QString trimmed = name.trimmed();
    const std::optional<double> rate = NumberFromText(rateText);
    const QString refusal = trimmed.isEmpty()                            ? msg::kNameTheMemberType
                            : !rate || *rate < 0                         ? msg::kEnterMemberTypeRate
                            : MemberTypeNames(session).contains(trimmed) ? msg::kMemberTypeExists
                                                                         : QString();
    if (!refusal.isEmpty()) {
        session.prompter->info(refusal, msg::kSystemHint);
        return false;
    }
    if (!db::Run(Members(session),
                 QStringLiteral("insert into 常用对象 (对象类型, 名称, 内容) values (:t, :n, :r)"),
                 {{"t", keys::kMemberType}, {"n", trimmed}, {"r", rateText}})) {
        session.prompter->info(
            db::messages::WriteFailureMessage(session.connections, db::messages::kUpdateFailed),
            msg::kSystemHint);
        return false;
    }
    return true;
}

// All checks run before any transaction. An empty birthday is allowed, but non-empty text must
// parse. A non-empty area outside an area-limited operator's grant is refused.
CustomerSave SaveCustomer(Session &session, const CustomerRecord &record)
{
    Prompter &prompter = *session.prompter;
    const QString name = record.name.trimmed();
    const bool isNew = record.previousName.trimmed().isEmpty();
    QString refusal;
    if (name.isEmpty())
        refusal = msg::kEnterCustomerName;
    else if (!record.birthday.trimmed().isEmpty() && BirthdayValue(record.birthday).isNull())
        refusal = msg::kBirthdayFormat;
    if (!refusal.isEmpty()) {
        prompter.info(refusal, msg::kCancelled);
        return CustomerSave::Refused;
    }
    // The editor offers an area-limited operator only the granted areas.
    if (!record.area.trimmed().isEmpty() && AreaLimited(session.user)
        && !InArea(session.user, record.area.trimmed())) {
        prompter.info(msg::kAreaRefused, msg::kSystemHint);
        return CustomerSave::Refused;
    }

    // Recorded failures are cleared before writing, so the failure message built below comes from
    // this save's attempt.
    session.connections.clearFailures();
    db::Transaction transaction(session.connections.MainConnection(),
                                session.connections.separateMember.get());
    const Written written =
        transaction.isActive() ? WriteCustomer(session, record) : Written::Failed;
    // The commit is tried only when the write succeeded.
    if (written == Written::Done && transaction.commit()) {
        if (transaction.memberPending())
            prompter.info(db::messages::kMemberChangesPending, msg::kHint);
        return CustomerSave::Saved;
    }
    // Every other outcome rolls back, including a successful write whose commit failed. That case
    // falls to the default branch below.
    transaction.rollback();
    switch (written) {
    case Written::NameInUse:
        // A clash on a new customer gets one message. A clash on a rename also gets a second
        // message saying the update failed.
        if (isNew) {
            prompter.info(msg::CustomerExists(name), msg::kCancelled);
        } else {
            prompter.info(msg::CounterpartNameInUse(name), msg::kCancelled);
            prompter.info(msg::kCustomerUpdateFailed, msg::kCancelled);
        }
        return CustomerSave::Refused;
    case Written::Vanished:
        prompter.info(msg::kCustomerUpdateFailed, msg::kCancelled);
        return CustomerSave::Failed;
    default:
        prompter.info(
            db::messages::WriteFailureMessage(session.connections, msg::kCustomerUpdateFailed),
            msg::kCancelled);
        return CustomerSave::Failed;
    }
}

// Asks for confirmation first, then deletes by exact name. Ledger rows and documents that name the
// customer are not touched.
bool DeleteCustomer(Session &session, const QString &name)
{
    if (!session.prompter->ask(msg::ConfirmDeleteCustomer(name), msg::kHint))
        return false;
    if (!db::Run(Members(session),
                 QStringLiteral("delete from 对象管理 where 对象类型 = :k and 名称 = :n"),
                 {{"k", kCustomerKind}, {"n", name}})) {
        session.prompter->info(msg::kDataEmptyOrClosed, msg::kHint);
        return false;
    }
    return true;
}

// Row 0 of the sheet is the header, so data starts at row 1. Each row gets its own transaction, so
// rows already imported stay when a later one fails. Names already present are skipped silently
// and not counted, and the first write failure stops the import. Unlike SaveCustomer, neither the
// birthday format nor the area grant is checked, so a bad birthday is stored as NULL.
int ImportCustomers(Session &session, const QString &path, const QString &memberType,
                    const std::function<void(int, int, const QString &)> &progress)
{
    Prompter &prompter = *session.prompter;
    int created = 0;
    // Clears the status line, shows any problem, and then always reports how many customers were
    // created.
    const auto finish = [&](const QString &problem) {
        prompter.status(QString());
        if (!problem.isEmpty())
            prompter.info(problem, msg::kHint);
        prompter.info(msg::CustomersImported(created), msg::kImportDoneCaption);
        return created;
    };
    prompter.status(msg::kImporting);
    session.connections.clearFailures();
    printing::SpreadsheetReader sheet;
    if (!sheet.open(path))
        return finish(msg::FileUnreadable(QFileInfo(path).fileName()));
    if (sheet.columnIndex(QStringLiteral("名称")) < 0)
        return finish(msg::kImportNoNameColumn);
    // The column index is looked up by header name for each cell read.
    const auto text = [&](int row, const QString &column) {
        return sheet.cell(row, sheet.columnIndex(column));
    };
    const int rows = sheet.rowCount();
    for (int row = 1; row < rows; ++row) {
        CustomerRecord record;
        record.name = text(row, QStringLiteral("名称")).trimmed();
        if (record.name.isEmpty())
            continue;
        record.memberNumber = text(row, QStringLiteral("会员号")).trimmed();
        record.contact = text(row, QStringLiteral("联系人"));
        record.telephone = text(row, QStringLiteral("电话"));
        record.address = text(row, QStringLiteral("地址"));
        record.pointsText = text(row, QStringLiteral("积分"));
        // The 生日 column is preferred, with 会员生日 used when it is absent.
        record.birthday = sheet.columnIndex(QStringLiteral("生日")) >= 0
                              ? text(row, QStringLiteral("生日"))
                              : text(row, QStringLiteral("会员生日"));
        record.area = text(row, QStringLiteral("所属区域"));
        record.memberType = memberType;
        // The sheet gives the stored value; the balance carries it as money owed to them.
        const std::optional<double> stored = NumberFromText(text(row, QStringLiteral("帐户结余")));
        // A sheet value of 50 is stored as 结余 -50, and LoadCustomers shows it again as 帐户结余 50.
        // 'g' with 17 digits keeps the full double. A missing or unparsable value gives "0".
        record.openingBalanceText = QString::number(stored ? -*stored : 0.0, 'g', 17);
        db::Transaction transaction(session.connections.MainConnection(),
                                    session.connections.separateMember.get());
        const Written written =
            transaction.isActive() ? WriteCustomer(session, record) : Written::Failed;
        // A name clash leaves this row's transaction uncommitted and moves on to the next row.
        if (written == Written::NameInUse)
            continue;
        if (written != Written::Done || !transaction.commit())
            return finish(db::messages::WriteFailureMessage(session.connections,
                                                            db::messages::kUpdateFailed));
        ++created;
        // Progress is reported as the 1-based sheet row out of all rows including the header. For
        // example, the second data row of a 10-row sheet reports 3 of 10.
        prompter.status(msg::ImportProgress(row + 1, rows, record.name));
        if (progress)
            progress(row + 1, rows, record.name);
    }
    return finish(QString());
}

// An empty memberType returns every customer. No area filter is applied here, and a failure
// returns std::nullopt without a prompt.
std::optional<db::RowSet> CustomersOfType(Session &session, const QString &memberType)
{
    db::Params params{{"k", kCustomerKind}};
    QString sql = QStringLiteral("select * from 对象管理 where 对象类型 = :k");
    if (!memberType.isEmpty()) {
        sql += QStringLiteral(" and 会员类型 = :t");
        params.insert(QStringLiteral("t"), memberType);
    }
    return db::QueryRows(Members(session), sql + QStringLiteral(" order by ID"), params);
}

} // namespace fm::masterdata
