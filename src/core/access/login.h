#pragma once

#include "core/db/connection.h"
#include "core/startup/session.h"

#include <optional>

namespace fm {

class PasswordStore;

struct LoginOutcome
{
    bool ok = false;
    QString message; // shown when not ok
    QString caption;
};

// The member database named by the 会员地址 setting: "ID=user;Password=...;Initial
// Catalog=db;Data Source=host,port" (keys in any order, case-insensitive; the port is
// optional). Empty when the text names no server or database.
std::optional<db::ServerAddress> ParseMemberAddress(const QString &fragment);

// Checks the operator's name and password against 操作员 and, on success, fills the
// session's operator, role permissions and company information, opens the member
// database when one is configured, stamps 最后登陆号, and remembers the login name (and the
// password in `store`, when `remember` is set and a keyring exists; otherwise any
// remembered password is forgotten). A wrong name or password changes nothing.
LoginOutcome Login(Session &session, const QString &name, const QString &password, bool remember,
                   PasswordStore *store);

} // namespace fm
