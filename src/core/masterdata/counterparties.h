#pragma once

#include "core/db/rowset.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace fm {
struct Session;
}

// Customers as the customer window and the counterparty editor keep them. Customer rows
// (对象管理 with 对象类型 "顾客"), their ledger and the area and member-type lists live on
// the member connection; the documents that name a customer on the main connection. Every
// operation tells the operator through session.prompter.
namespace fm::masterdata {

// Which customers the list shows.
struct CustomerQuery
{
    // Name, telephone or contact containing the text, the member number equal to it, or the
    // pinyin initials of the name containing it ("zsh" finds 张三虎); empty: everyone.
    QString text;
    enum class Area { Any, Unassigned, Named } area = Area::Any;
    QString areaName; // with Area::Named
    int limit = 0;    // the first rows in ID order only (the list shown on opening); 0: all
};

// The customers the operator's area grant lets through, in ID order, with every column of
// 对象管理 and "帐户结余" (0 − 结余, the stored value). Nullopt on a failed read (told).
std::optional<db::RowSet> LoadCustomers(Session &session, const CustomerQuery &query);

// Whether the operator may list the customers of an area node: "未划分" always, another
// area only within the operator's grant; a refusal is told ("对不起,您无权操作本区域!").
bool MayOpenArea(Session &session, const QString &area);

// The area tree's children below "所有区域": "未划分", then the distinct non-empty areas of
// the customers.
QStringList CustomerAreaNodes(Session &session);

// The areas the editor offers and whether it accepts a typed one: the granted areas only
// for an operator limited to areas, else every area of the area list, typing allowed.
struct AreaChoices
{
    QStringList areas;
    bool typingAllowed = true;
};
AreaChoices EditorAreas(Session &session);

// Member types (常用对象 of type 会员类型 on the member connection), distinct, non-empty.
QStringList MemberTypeNames(Session &session);

// Adds a member type (the new member type dialog): the name trimmed and not yet present,
// the discount factor a number of at least 0 (stored as typed). False when refused (told)
// or failed.
bool AddMemberType(Session &session, const QString &name, const QString &rateText);

// One customer as the editor and the import give it. Texts are as typed.
struct CustomerRecord
{
    QString name;
    QString previousName; // the name before an edit; empty for a new customer
    QString contact;
    QString telephone;
    QString address;
    QString area;
    QString memberType;
    QString memberNumber;
    QString pointsText;         // 积分: a number, else 0
    QString birthday;           // "yyyy-MM-dd" or empty
    QString openingBalanceText; // 结余 of a new customer: a number, else 0
};

enum class CustomerSave {
    Saved,
    Refused, // told: no name, a bad birthday, an area outside the grant, a name in use
    Failed,  // told: the database failed, or the edited customer vanished
};

// Creates (previousName empty) or changes one customer. A new name of a changed customer is
// carried into its ledger rows and into the 对象 of its 销售单 and 销售退货单 (headers and
// lines) in one transaction over the main and the member database; documents of other types
// keep the old name. A new area or member type is added to its list. Everything of one save
// is written, or nothing.
CustomerSave SaveCustomer(Session &session, const CustomerRecord &record);

// Asks, then deletes the customer; its ledger rows and documents stay. False when not
// confirmed or failed (told).
bool DeleteCustomer(Session &session, const QString &name);

// Reads customers from the first sheet of an .xls or .xlsx file: row 1 names the columns
// (会员号, 名称, 联系人, 电话, 地址, 积分, 生日 or 会员生日, 所属区域, 帐户结余), every later
// row with a name is created with `memberType`, its stored value 帐户结余 becoming the
// balance −帐户结余. Existing and unnamed customers are skipped silently. `progress` gets
// (row, rows, name) for each created customer. The count created is told at the end, also
// after an unreadable file or a sheet without 名称.
int ImportCustomers(Session &session, const QString &path, const QString &memberType,
                    const std::function<void(int, int, const QString &)> &progress = {});

// The customers of a member type (all when empty) on the main connection, in ID order, for
// the batch chooser.
std::optional<db::RowSet> CustomersOfType(Session &session, const QString &memberType);

} // namespace fm::masterdata
