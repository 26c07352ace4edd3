#pragma once

#include "core/documents/posting.h"
#include "core/documents/settlementform.h"
#include "core/documents/workingcopy.h"
#include "display.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace fm {

struct Session;
class Prompter;

namespace till {

class TextPrinter;

// The amount due of a discounted total: to 分, 角 or 元 (the precision setting), and with
// 抹零 the small change dropped (to the integer, or to .5 at 分 and 角 when it is at least
// half). The text the settlement shows.
QString AmountDue(double discountedTotal, const QString &precision, bool dropSmallChange);

// The payment methods of the till's settlement: "会员卡支付" first when the stored value
// covers the amount due, then "现金" and "银行卡支付".
QStringList CounterPaymentMethods(double due, double storedValue);

// The member points a document earns or gives back: the value of its lines that take part
// in points over the points ratio, added to the customer's points (a return subtracts, a
// points exchange of `lines` spends their whole-number value times the ratio). Types other
// than 销售单, 销售退货单, 前台销售单 and 积分兑换 change nothing. The new points total; 0 when
// the customer is not on file (the walk-in customer); empty on a database error. Runs
// inside the caller's transaction.
std::optional<double> AccruePoints(Session &session, const QString &type, const QString &customer,
                                   const QList<DocumentLine> &lines);

// What a confirmed till settlement needs besides the sale.
struct CounterPayment
{
    Settlement settlement; // as the settlement dialog confirmed it
    double tendered = 0;   // the amount handed over
    QString discount;      // the sale's discount factor as shown, for the receipt
};

// The devices a settlement drives; any may be absent.
struct CounterDevices
{
    CustomerDisplay *display = nullptr;
    TextPrinter *printer = nullptr;
    ByteSink *drawer = nullptr;
};

struct CounterSaleResult
{
    bool posted = false;
    QString number;    // the number posted under
    double change = 0; // tendered − due, when positive
    QString receipt;   // the receipt as printed, line by line
    QString due;       // the amount due as settled
};

// Posts a till sale in this order, in one transaction on the main and (separate) member
// database: points, the posting, the change on the display, the drawer (its failure only
// ignored), the receipt and its copies; then the commit, main first. Any failure rolls
// everything back and is told; the sale stays. A number another till used meanwhile is
// replaced by the next free one. The caller removes the sale's drafts afterwards.
CounterSaleResult SettleCounterSale(Session &session, const WorkingDocument &sale,
                                    const CounterPayment &payment, const CounterDevices &devices);

// Answers the settlement dialog as a script does: the payment method (empty: the one
// offered first; one not offered is refused and told) and the amount tendered (ignored
// when the member card pays), then confirms with the dialog's own checks.
SettlementForm::Outcome AnswerSettlement(SettlementForm &form, Prompter &prompter,
                                         const QString &method, const QString &tendered);

// A 前台销售单 handed in by a script, as JSON of the posting command ({"header": {"对象",
// "仓库", "业务员"}, "lines": [...], "settlement": {"paid", "method", "remark"}}), settled
// as at the till: its "P-" number (unless one is given), the amount due rounded as set,
// the member card only for a stored value that covers it, no debt, points, and a receipt
// (returned, not printed). Refusals are told through the prompter.
CounterSaleResult PostCounterSaleFromJson(Session &session, const QJsonObject &json);

// The raw bytes that open a cash drawer hung on a receipt printer (ESC p 0 255 255).
QByteArray DrawerPulse();

// The drawer's connection from the setting 钱箱设备: a device file ("/dev/..."), a network
// printer ("host:port", port 9100 when left out, as "tcp:host[:port]"), or a printer
// queue name for `lp -o raw -d NAME` (empty: the default queue).
std::unique_ptr<ByteSink> OpenDrawer(const QString &setting);

} // namespace till
} // namespace fm
