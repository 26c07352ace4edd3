#pragma once

#include <QString>

#include <optional>

namespace fm {

// Where a remembered login password is kept: the desktop's keyring when it has one. With
// no keyring only the login name is remembered; the password is never written to a file.
class PasswordStore
{
public:
    virtual ~PasswordStore() = default;
    virtual bool available() const = 0;
    virtual std::optional<QString> read(const QString &account) = 0;
    virtual void write(const QString &account, const QString &password) = 0;
    virtual void remove(const QString &account) = 0;
};

} // namespace fm
