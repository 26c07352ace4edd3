#pragma once

#include "core/startup/passwordstore.h"

#include <optional>

namespace fm::ui {

// Remembered login passwords in the desktop keyring (Secret Service and the like). Each
// keyring call waits at most a few seconds, so a missing or hung keyring never blocks
// the login window; without one nothing is remembered.
class KeyringPasswordStore : public PasswordStore
{
public:
    bool available() const override;
    std::optional<QString> read(const QString &account) override;
    void write(const QString &account, const QString &password) override;
    void remove(const QString &account) override;

private:
    mutable std::optional<bool> m_available;
};

} // namespace fm::ui
