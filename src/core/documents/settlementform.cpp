/*
 * Keeps the settlement dialog's editable texts and turns them into a Settlement for posting. The
 * constructor fills the defaults; selectMethod, cycleMethod and roundOff keep the paid amount
 * equal to the second amount while the member card pays. confirm parses the texts, tells or asks
 * through the session's prompter, reports the faulty field through m_focus, and on success fills
 * m_result, which settlement() returns.
 */
#include "settlementform.h"

#include "core/access/permissions.h"
#include "core/common/numberformat.h"
#include "core/common/prompter.h"
#include "core/startup/session.h"
#include "keys.h"
#include "messages.h"

namespace fm {

namespace msg = documents::messages;

namespace {

// Two decimals with "元", for the debt and change messages.
QString Money(double value)
{
    return FormatNumber(value, u"0.00元");
}

} // namespace

SettlementForm::SettlementForm(Session &session, Mode mode, double firstAmountValue,
                               QStringList methods)
    : m_session(session)
    , m_mode(mode)
    , m_methods(std::move(methods))
{
    // An empty list falls back to three methods, so first() below always has an entry.
    if (m_methods.isEmpty())
        m_methods = {QStringLiteral("刷卡"), QStringLiteral("银行汇款"), QStringLiteral("现金")};
    firstAmount = QuantityText(firstAmountValue, session.settings.quantityFormat);
    secondAmount = QStringLiteral("0");
    paymentMethod = m_methods.first();
    invoiceKind = QStringLiteral("不开票");
}

const QStringList &SettlementForm::InvoiceKinds()
{
    static const QStringList kinds{QStringLiteral("收据"), QStringLiteral("普通发票"),
                                   QStringLiteral("增值税发票"), QStringLiteral("不开票")};
    return kinds;
}

QString SettlementForm::firstCaption() const
{
    return m_mode == Mode::Document ? QStringLiteral("应付总额：") : QStringLiteral("原价总额：");
}

QString SettlementForm::secondCaption() const
{
    return m_mode == Mode::Document ? QStringLiteral("优惠金额：") : QStringLiteral("折后金额：");
}

bool SettlementForm::paidReadOnly() const
{
    return paymentMethod == documents::keys::kMemberCardPayment;
}

void SettlementForm::cycleMethod()
{
    // A method missing from the list gives -1, so the cycle restarts at the first; the last one
    // wraps to the first too.
    const qsizetype at = m_methods.indexOf(paymentMethod);
    selectMethod(m_methods.value(at + 1 < m_methods.size() ? at + 1 : 0));
}

void SettlementForm::selectMethod(const QString &method)
{
    paymentMethod = method;
    // Leaving the member card clears the paid text, so the operator has to type it.
    paidAmount = method == documents::keys::kMemberCardPayment ? secondAmount : QString();
}

bool SettlementForm::roundOff()
{
    const QString permission = QStringLiteral("销售时允许修改售价");
    if (!HasPermission(m_session.user, permission)) {
        m_session.prompter->info(QStringLiteral("对不起，您的权限不够，使用本功能必须要有“")
                                     + permission + QStringLiteral("”的权限！"),
                                 msg::kNoPermission);
        return false;
    }
    const std::optional<QString> answer =
        m_session.prompter->input(msg::kRoundOffCaption, msg::kRoundOffPrompt, secondAmount);
    // A cancelled input or text that does not parse leaves the second amount unchanged.
    const std::optional<double> value = answer ? NumberFromText(*answer) : std::nullopt;
    if (!value)
        return false;
    secondAmount = QuantityText(*value, m_session.settings.quantityFormat);
    if (paidReadOnly())
        paidAmount = secondAmount;
    return true;
}

QString SettlementForm::changeText() const
{
    // Texts that do not parse count as 0. Example: paid 100 against 85.5 due gives change of 14.5.
    const double paid = NumberFromText(paidAmount).value_or(0);
    const double due = NumberFromText(secondAmount).value_or(0);
    const auto text = [](double value) { return TrimZeros(FormatNumber(value, u"0.00")); };
    if (paid > due)
        return QStringLiteral("应找金额：") + text(paid - due) + QStringLiteral("元");
    if (paid < due)
        return QStringLiteral("欠款金额：") + text(due - paid) + QStringLiteral("元");
    return QStringLiteral("应找金额：0元");
}

SettlementForm::Outcome SettlementForm::confirm()
{
    Prompter &prompter = *m_session.prompter;
    // Reset on every call, so a fault from an earlier attempt is not reported again.
    m_focus = Field::None;
    if (paidAmount.trimmed().isEmpty()) {
        prompter.info(msg::kEnterPaidAmount, msg::kHint);
        m_focus = Field::Paid;
        return Outcome::Open;
    }
    const std::optional<double> second = NumberFromText(secondAmount);
    if (!second) {
        prompter.info(msg::kEnterValidDiscount, msg::kHint);
        m_focus = Field::Second;
        return Outcome::Open;
    }
    const std::optional<double> paidValue = NumberFromText(paidAmount);
    if (!paidValue) {
        prompter.info(msg::kEnterValidPaid, msg::kHint);
        m_focus = Field::Paid;
        return Outcome::Open;
    }
    const double first = NumberFromText(firstAmount).value_or(0);
    double paid = *paidValue;
    // Example: total 200, discount 20 gives 180 net; paying 150 asks to allow a debt of 30, paying
    // 200 tells change of 20 and records 180 as paid.
    if (m_mode == Mode::Document) {
        if (*second > first) {
            prompter.info(msg::kDiscountAboveDue, msg::kHint);
            m_focus = Field::Second;
            return Outcome::Open;
        }
        const double net = first - *second;
        if (net > paid && !prompter.ask(msg::AllowDebt(Money(net - paid)), msg::kChooseCaption))
            return Outcome::Open;
        if (paid > net) {
            prompter.info(msg::Change(Money(paid - net)), msg::kHint);
            paid = net;
        }
        m_result.discount = *second;
        m_result.due = first;
    } else {
        if (paid < *second) {
            prompter.info(msg::kCounterNoDebt, msg::kCancelledCaption);
            m_focus = Field::Paid;
            return Outcome::Open;
        }
        paid = std::min(paid, *second);
        m_result.discount = first - *second;
        m_result.due = first;
    }
    m_result.paid = paid;
    m_result.paymentMethod = paymentMethod;
    m_result.invoiceKind = invoiceKind;
    m_result.remark = remark;
    return Outcome::Confirmed;
}

SettlementForm::Outcome SettlementForm::voidDocument()
{
    return m_session.prompter->ask(msg::kConfirmVoidInEntry, msg::kHint) ? Outcome::Voided
                                                                         : Outcome::Open;
}

} // namespace fm
