/*
 * Checks an operator's name and password against the 操作员 table and, on a match, prepares the
 * session for that operator. Login runs the steps in turn: it fills the user record from the
 * matched row, opens the optional separate member database, loads role permissions, reads the
 * company details and records the login in the database and the settings file. ParseMemberAddress
 * turns a semicolon-separated key=value fragment into the member database's server address. A
 * failed match returns a message before any session field changes.
 */
#include "login.h"

#include "core/common/checksums.h"
#include "core/common/inifile.h"
#include "core/common/prompter.h"
#include "core/db/runner.h"
#include "core/db/transaction.h"
#include "core/startup/messages.h"
#include "core/startup/passwordstore.h"
#include "core/startup/settingkeys.h"
#include "permissions.h"

namespace fm {

namespace {

using namespace startup::messages;

QString Field(const db::SqlRun &row, const char *column)
{
    return row.value(QString::fromUtf8(column)).toString();
}

void FillOperator(TUserInfo &user, const QString &typedName, const db::SqlRun &row)
{
    // The reset clears every field left by a previous operator; userName comes from the typed
    // name, not from a column of the row.
    user = TUserInfo();
    user.userName = typedName;
    user.role = Field(row, "权限1");
    user.areas = Field(row, "权限2");
    user.fullName = Field(row, "姓名");
    user.department = Field(row, "部门");
    user.passwordDigest = Field(row, "密码");
    user.warehouse = Field(row, "操作仓库");
}

void ReadCompany(Session &session)
{
    // Name, phone and address stay empty when 系统设置 has no row, while the receipt footer is always
    // the fixed default.
    session.company = TGongSiInfo();
    session.company.receiptFooter = kReceiptFooter;
    db::Connection &main = session.connections.MainConnection();
    db::SqlRun row = db::RunSql(main, QStringLiteral("select * from 系统设置"));
    if (row.next()) {
        session.company.companyName = Field(row, "公司名称");
        session.company.phone = Field(row, "公司电话");
        session.company.address = Field(row, "公司地址");
    }
    // This update has no where clause, so it writes the last login name into every row of 系统设置.
    db::RunSql(main, QStringLiteral("update 系统设置 set 最后登陆号 = :n"),
               {{QStringLiteral("n"), session.user.userName}});
}

void RememberLogin(Session &session, const QString &password, bool remember, PasswordStore *store)
{
    IniFile settings(session.folder.settingsFile());
    settings.writeString(settings::kSystemSection, settings::kLastLoginKey, session.user.userName);
    // An older installation may have left a scrambled password in the file: it goes.
    settings.deleteKey(settings::kSystemSection, settings::kRememberedPasswordKey);
    // The file is saved before the store check, so the last login name is kept even when no
    // password store is usable.
    settings.save();
    session.settings.lastLoginName = session.user.userName;
    if (!store || !store->available())
        return;
    if (remember)
        store->write(session.user.userName, password);
    else
        store->remove(session.user.userName);
}

// A separate member database replaces the main connection for member rows; when it cannot
// be reached the members stay in the main database.
void OpenMemberDatabase(Session &session)
{
    // Resetting first stops a connection from an earlier login lingering when the address is now
    // absent or cannot be opened.
    session.connections.separateMember.reset();
    const auto address = ParseMemberAddress(session.settings.memberAddress);
    if (!address)
        return;
    QString error;
    session.connections.separateMember =
        db::Connection::OpenPostgres(QStringLiteral("MemberConnection"), *address, &error);
    // Member changes that a commit could not finish last time are finished now.
    if (session.connections.separateMember
        && !db::ApplyPendingMemberChanges(session.connections.MainConnection(),
                                          *session.connections.separateMember))
        session.prompter->info(kMemberChangesStillPending, kCaptionSystem);
}

} // namespace

std::optional<db::ServerAddress> ParseMemberAddress(const QString &fragment)
{
    db::ServerAddress address;
    // For example, "Data Source=db1,5433;Initial Catalog=shop;User ID=u" gives host db1, port
    // 5433, database shop and user u; unknown keys are skipped, and a repeated key overwrites the
    // earlier value.
    for (const QString &part : fragment.split(u';', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0).trimmed().toLower();
        // Only the first '=' splits key from value, so a password containing '=' is kept whole.
        const QString value = part.section(u'=', 1).trimmed();
        if (key == QLatin1String("id") || key == QLatin1String("user id"))
            address.user = value;
        else if (key == QLatin1String("password"))
            address.password = value;
        else if (key == QLatin1String("initial catalog"))
            address.database = value;
        else if (key == QLatin1String("data source")) {
            address.host = value.section(u',', 0, 0).trimmed();
            bool ok = false;
            const int port = value.section(u',', 1).trimmed().toInt(&ok);
            // A missing, non-numeric or non-positive port leaves the address's default port.
            if (ok && port > 0)
                address.port = port;
        }
    }
    if (address.host.isEmpty() || address.database.isEmpty())
        return std::nullopt;
    return address;
}

LoginOutcome Login(Session &session, const QString &name, const QString &password, bool remember,
                   PasswordStore *store)
{
    db::Connection &main = session.connections.MainConnection();
    // The stored 密码 column is compared with the MD5 hex digest of the typed password.
    db::SqlRun row =
        db::RunSql(main, QStringLiteral("select * from 操作员 where 用户名 = :n and 密码 = :p"),
                   {{QStringLiteral("n"), name}, {QStringLiteral("p"), Md5Hex(password)}});
    if (!row.next()) {
        QString message = kLoginFailed;
        if (name == QStringLiteral("管理员"))
            message += QStringLiteral("\n\n") + kDefaultPasswordHint
                       + session.settings.administratorPassword;
        return {false, message, kCaptionLoginFailed};
    }
    session.prompter->status(kStatusLoggingIn);
    FillOperator(session.user, name, row);
    // These steps must follow FillOperator, because the later ones use session.user, and
    // ReadCompany and RememberLogin record its userName.
    OpenMemberDatabase(session);
    LoadRolePermissions(main, session.user);
    ReadCompany(session);
    RememberLogin(session, password, remember, store);
    return {true, {}, {}};
}

} // namespace fm
