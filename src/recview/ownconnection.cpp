#include "ownconnection.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

namespace fm::recview {

namespace {

const QString kSqliteDriver = QString::fromUtf8("QSQLITE");

} // namespace

OwnConnection::OwnConnection(const QString &hostConnection)
    // The address of this object is unique among the objects alive at the same time.
    : m_name(QString::fromUtf8("recview-%1").arg(reinterpret_cast<quintptr>(this), 0, 16))
{
    const QSqlDatabase host = QSqlDatabase::database(hostConnection, false);
    if (hostConnection.isEmpty() || !host.isValid()) {
        m_error = QString::fromUtf8("主程序没有提供这个连接");
        return;
    }
    m_location = host.databaseName();
    // SQLite would create a missing file empty and the layouts would go nowhere useful.
    if (host.driverName() == kSqliteDriver && !QFileInfo(m_location).isFile()) {
        m_error = QString::fromUtf8("文件不存在");
        return;
    }
    QSqlDatabase own = QSqlDatabase::cloneDatabase(hostConnection, m_name);
    m_open = own.open();
    if (!m_open)
        m_error = own.lastError().text();
}

OwnConnection::~OwnConnection()
{
    {
        QSqlDatabase own = QSqlDatabase::database(m_name, false);
        if (own.isOpen())
            own.close();
    }
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

} // namespace fm::recview
