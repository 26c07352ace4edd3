#pragma once

#include <QList>
#include <QString>

namespace fm {
struct Session;
}

namespace fm::backup {

// The groups of data the system initialisation can empty, in the order it empties them.
enum class DataGroup { CompanyInfo, Documents, Stock, Finance, Suppliers, Customers, Goods };

struct DataGroupInfo
{
    DataGroup group;
    QString option; // the window's "保留…" check box
    QString name;   // foodctl's name of the group
};
const QList<DataGroupInfo> &DataGroups();

// Empties each group of `clear`, each in one transaction (over the main and the member
// database for customers); a table the database lacks is skipped in a savepoint of its own.
// Operators, roles and every other table stay. Tells "系统初始化成功" or the failure; false
// when a group could not be emptied (the groups before it stay emptied).
bool InitialiseData(Session &session, const QList<DataGroup> &clear);

} // namespace fm::backup
