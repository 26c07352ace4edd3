#pragma once

#include <QString>
#include <QStringList>

namespace fm::comms {

// The request the gateway reads: "号码=" number "%^&" "内容=" text "%^&".
QString SmsRequest(const QString &number, const QString &text);

// True when the gateway's 状态 is "提交成功"; an empty reply is a failure.
bool SmsAccepted(const QString &reply);

// Digits with "+", "-" and blanks, at least one digit: anything else could carry the
// gateway's field separator into the request.
bool IsPhoneNumber(const QString &text);

// A message may not hold the gateway's field separator, or it could forge fields.
bool IsSendableMessage(const QString &text);

// The numbers of a batch import that are taken: those starting with "1".
QStringList BatchNumbers(const QStringList &phones);

} // namespace fm::comms
