#pragma once

#include <QString>

namespace fm::recview {

// A connection of the library's own to the database of one of the host's connections,
// made from the host's connection values (file or server, account, password, options), so
// that nothing of the kind is fixed in the library. Its name is used by no one else and is
// removed again when the object is destroyed, before the entry returns; every query on it
// must be gone by then.
class OwnConnection
{
public:
    explicit OwnConnection(const QString &hostConnection);
    ~OwnConnection();
    OwnConnection(const OwnConnection &) = delete;
    OwnConnection &operator=(const OwnConnection &) = delete;

    bool isOpen() const { return m_open; }
    const QString &name() const { return m_name; }
    // The database (file or server database) of the host's connection.
    const QString &location() const { return m_location; }
    // Why it did not open; empty when it is open.
    const QString &error() const { return m_error; }

private:
    QString m_name;
    QString m_location;
    QString m_error;
    bool m_open = false;
};

} // namespace fm::recview
