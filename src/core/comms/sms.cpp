/*
 * Builds and checks the text of SMS gateway requests: the request fields, the test for an accepted
 * reply, and filters that keep the gateway's separator out of numbers and messages.
 */
#include "sms.h"

#include "core/common/textutil.h"
#include "messages.h"
#include "wireformat.h"

#include <algorithm>

namespace fm::comms {

QString SmsRequest(const QString &number, const QString &text)
{
    return Field(QStringLiteral("号码"), number, kGatewaySeparator)
           + Field(QStringLiteral("内容"), text, kGatewaySeparator);
}

bool SmsAccepted(const QString &reply)
{
    // Compares the value between "状态=" and the next separator, so a reply without that field gives
    // empty text and counts as refused.
    return ValueBetween(reply, QStringLiteral("状态="), kGatewaySeparator)
           == messages::kGatewayAccepted;
}

bool IsPhoneNumber(const QString &text)
{
    const bool allowed = std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+')
               || c == QLatin1Char('-') || c == QLatin1Char(' ');
    });
    // The digit check stops empty text, and text made only of "+", "-" or blanks, from passing.
    const bool hasDigit = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    return allowed && hasDigit;
}

bool IsSendableMessage(const QString &text)
{
    return !text.contains(kGatewaySeparator);
}

QStringList BatchNumbers(const QStringList &phones)
{
    QStringList numbers;
    std::copy_if(phones.begin(), phones.end(), std::back_inserter(numbers),
                 [](const QString &phone) { return phone.startsWith(QLatin1Char('1')); });
    return numbers;
}

} // namespace fm::comms
