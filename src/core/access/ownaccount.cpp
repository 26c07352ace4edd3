/*
 * Lets the logged-in operator change their own password and saves the company details, both on the
 * main connection. The password change asks three times through the prompter, checks the old MD5
 * digest against 操作员, then updates the row only where the old digest still matches and copies the
 * new digest into the session. The company save counts the 系统设置 rows inside a transaction to
 * choose between insert and update, and copies the values into the session only after the commit.
 */
#include "ownaccount.h"

#include "core/common/checksums.h"
#include "core/common/prompter.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "messages.h"

namespace fm {

namespace {

namespace msg = access::messages;

std::optional<QString> AskPassword(Prompter &prompter, const QString &prompt)
{
    // Cancel and an empty answer are treated alike, so ChangeOwnPassword ends quietly on either.
    std::optional<QString> answer = prompter.inputSecret(msg::kPasswordCaption, prompt);
    if (!answer || answer->isEmpty())
        return std::nullopt;
    return answer;
}

} // namespace

bool ChangeOwnPassword(Session &session)
{
    Prompter &prompter = *session.prompter;
    const auto oldPassword = AskPassword(prompter, msg::kOldPasswordPrompt);
    if (!oldPassword)
        return false;
    const auto newPassword = AskPassword(prompter, msg::kNewPasswordPrompt);
    if (!newPassword)
        return false;
    const auto repeated = AskPassword(prompter, msg::kRepeatPasswordPrompt);
    if (!repeated)
        return false;
    // Compared before any database access, so a mismatch costs no query.
    if (*newPassword != *repeated) {
        prompter.info(msg::kPasswordMismatch, msg::kPasswordMismatchCaption);
        return false;
    }
    db::Connection &main = session.connections.MainConnection();
    const db::Params account{{QStringLiteral("login"), session.user.userName},
                             {QStringLiteral("old"), Md5Hex(*oldPassword)}};
    db::SqlRun found = db::RunSql(
        main, QStringLiteral("select 用户名 from 操作员 where (用户名=:login) and (密码=:old)"),
        account);
    // No matching row means the stored digest differs from the digest of the typed old password.
    if (!found.next()) {
        prompter.info(msg::kWrongOldPassword, msg::kPasswordCaption);
        return false;
    }
    // The old digest stays in the condition, so a change made meanwhile on another
    // workstation is not overwritten silently.
    db::Params change = account;
    change.insert(QStringLiteral("digest"), Md5Hex(*newPassword));
    db::SqlRun update = db::RunSql(
        main,
        QStringLiteral("update 操作员 set 密码=:digest where (用户名=:login) and (密码=:old)"),
        change);
    // Zero affected rows means the row no longer held the old digest when the update ran; this is
    // reported as not saved.
    if (!update.ok() || update.rowsAffected() < 1) {
        prompter.info(msg::kPasswordNotSaved, msg::kPasswordCaption);
        return false;
    }
    // The session takes the same digest that was written to the row.
    session.user.passwordDigest = change.value(QStringLiteral("digest")).toString();
    prompter.info(msg::kPasswordChanged, msg::kPasswordCaption);
    return true;
}

bool SaveCompanyInfo(Session &session, const TGongSiInfo &company)
{
    db::Connection &main = session.connections.MainConnection();
    db::Transaction transaction(main);
    if (!transaction.isActive())
        return false;
    const db::Params values{{QStringLiteral("name"), company.companyName},
                            {QStringLiteral("phone"), company.phone},
                            {QStringLiteral("address"), company.address}};
    db::SqlRun existing = db::RunSql(main, QStringLiteral("select count(*) from 系统设置"));
    if (!existing.next())
        return false;
    // Zero rows selects the insert; any count above zero selects the update.
    const bool empty = existing.query()->value(0).toInt() == 0;
    existing = {};
    // The table holds one row; an older database with more rows gets the same values in each.
    const QString sql = empty
                            ? QStringLiteral("insert into 系统设置 (公司名称, 公司电话, 公司地址) "
                                             "values (:name, :phone, :address)")
                            : QStringLiteral("update 系统设置 set 公司名称=:name, "
                                             "公司电话=:phone, 公司地址=:address");
    // The session is changed only after a successful commit, so a failed write leaves it as it
    // was.
    if (!db::RunSql(main, sql, values).ok() || !transaction.commit())
        return false;
    session.company.companyName = company.companyName;
    session.company.phone = company.phone;
    session.company.address = company.address;
    return true;
}

bool CompanyNameMissing(const TGongSiInfo &company)
{
    const QString &name = company.companyName;
    // Exact comparison: a name that differs from a placeholder only in blanks counts as set.
    return name.isEmpty() || name == msg::kCompanyNamePlaceholder1
           || name == msg::kCompanyNamePlaceholder2;
}

} // namespace fm
