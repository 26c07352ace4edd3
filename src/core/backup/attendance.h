#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace fm {
struct Session;
}

// Clocking in and out at the workstation (考勤记录) and a month of an operator's times.
namespace fm::backup {

// "签退" when the operator's last event was a clock-in, else "签到".
QString NextClockEvent(Session &session);

// Records the event for the logged-in operator at the server's time and tells it
// ("签到成功!"); a failed write is told. Only "签到" and "签退" are events.
bool ClockEvent(Session &session, const QString &event);

struct AttendanceDay
{
    QString day;       // "01" ...
    QString weekday;   // "星期日" ... "星期六"
    QStringList times; // the first four events of the day, "hh:mm:ss", in time order
};

// The days of a month with the operator's events. The year and month are the texts typed:
// 2014 and 12 when they are not numbers. Nullopt on a failed read (told).
std::optional<QList<AttendanceDay>> AttendanceMonth(Session &session, const QString &operatorName,
                                                    const QString &yearText,
                                                    const QString &monthText);

} // namespace fm::backup
