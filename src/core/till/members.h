#pragma once

#include "core/db/rowset.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace fm {

struct Session;

namespace till {

class TextPrinter;

// Consumption passwords of members (对象管理.密码 on the member database), kept as salted
// digests; empty means none. A password kept in clear by older versions still works once
// and is then stored as a digest.
bool HasConsumptionPassword(Session &session, const QString &customer);
// Whether `typed` is the customer's password; a wrong one is told.
bool CheckConsumptionPassword(Session &session, const QString &customer, const QString &typed);

// The password dialog: caption, prompt and the label before the input; empty when
// cancelled.
using SecretAsker = std::function<std::optional<QString>(
    const QString &caption, const QString &prompt, const QString &label)>;
// "设置会员消费密码": the old password first when there is one, then the new one twice.
// Refusals and failures are told; an empty new password clears it. True when stored.
bool SetConsumptionPassword(Session &session, const QString &customer, const SecretAsker &ask);
// "清空会员消费密码" (needs its right); success is told.
bool ClearConsumptionPassword(Session &session, const QString &customer);

// One gift of the catalogue (临时数据表 rows of 表类 "礼品表" in the shared database).
struct Gift
{
    QVariant id;       // null for a new gift
    QString name;      // a goods name
    double points = 0; // 单价: points per unit
    double open = 0;   // 数量: units still open for exchange
    QString unit;
};
std::optional<QList<Gift>> LoadGifts(Session &session);
// The values as typed in "礼品信息" (points and quantity as text); refusals told. True
// when stored.
bool SaveGift(Session &session, const QVariant &id, const QString &name, const QString &pointsText,
              const QString &openText, const QString &unit);
// Asks first; a failure is told.
bool DeleteGift(Session &session, const Gift &gift);
// The units of a goods, for the gift's unit list.
QStringList GoodsUnitNames(Session &session, const QString &goods);

// One line of a points exchange: a gift, how many units, from which stock row.
struct ExchangeLine
{
    QString name;
    double quantity = 0;
    double points = 0; // per unit
    QString unit;
    QString warehouse;
    QString specification, batch, size, colour, category, producer, shelfLife, pieces;
    QDateTime productionDate;
};

struct ExchangeResult
{
    bool ok = false;
    QString number;    // "DH-" + the time
    double points = 0; // the member's points left
};

// "确认兑换": in one transaction on the main and the member database, the member's points
// go down by the whole-number value of the lines, each gift's open quantity and the stock
// row the gift leaves go down by its quantity, and the lines become the exchange record.
// Quantities are whole units. Refused (told, nothing changed) when the points do not
// cover it, a gift has too few units open, or the goods has no stock row with the line's
// warehouse and attributes.
ExchangeResult ExchangePoints(Session &session, const QString &member,
                              const QList<ExchangeLine> &lines);

// The exchange records of [from, to] whose member contains `member`, newest last:
// 操作时间, 单号, 备注 (the member), 名称, 数量, 单位, 总积分, 操作员, 仓库.
std::optional<db::RowSet> ExchangeRecords(Session &session, const QDate &from, const QDate &to,
                                          const QString &member);

// The printed voucher of an exchange. False when the printer failed.
bool PrintExchangeVoucher(TextPrinter &printer, Session &session, const QString &member,
                          const QList<ExchangeLine> &lines, double pointsLeft);

} // namespace till
} // namespace fm
