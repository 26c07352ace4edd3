/*
 * Records an operator's clock-in and clock-out events in 考勤记录 and lays out a month of them for
 * display. NextClockEvent reads only the newest row to choose the next event. ClockEvent writes
 * one row stamped with the server's time and tells the outcome through the session's prompter.
 * AttendanceMonth reads the month's rows in one query and files them under one entry per calendar
 * day.
 */
#include "attendance.h"

#include "core/common/messages.h"
#include "core/common/prompter.h"
#include "core/db/messages.h"
#include "core/db/runner.h"
#include "core/startup/session.h"
#include "keys.h"
#include "messages.h"

#include <QDate>

namespace fm::backup {

namespace {

namespace msg = backup::messages;

// A day's events beyond these are not listed.
constexpr int kTimesShown = 4;

QString WeekdayName(const QDate &date)
{
    static const QStringList names{QStringLiteral("星期一"), QStringLiteral("星期二"),
                                   QStringLiteral("星期三"), QStringLiteral("星期四"),
                                   QStringLiteral("星期五"), QStringLiteral("星期六"),
                                   QStringLiteral("星期日")};
    // Qt numbers Monday 1 to Sunday 7, so dayOfWeek() - 1 indexes the list; an invalid date gives
    // 0, and value(-1) returns an empty name.
    return names.value(date.dayOfWeek() - 1);
}

} // namespace

QString NextClockEvent(Session &session)
{
    db::SqlRun last = db::RunSql(session.connections.MainConnection(),
                                 QStringLiteral("select 考勤类型 from 考勤记录 where 操作员 = :op "
                                                "order by 时间 desc, ID desc limit 1"),
                                 {{"op", session.user.userName}});
    // A failed query or an operator with no rows leaves next() false, so the default is a
    // clock-in; a last type other than kClockIn also leads to one.
    const bool clockedIn =
        last.next() && last.value(QStringLiteral("考勤类型")).toString() == keys::kClockIn;
    return clockedIn ? keys::kClockOut : keys::kClockIn;
}

bool ClockEvent(Session &session, const QString &event)
{
    // Only these two texts are ever written by this function; anything else is refused before the
    // database is touched.
    if (event != keys::kClockIn && event != keys::kClockOut)
        return false;
    db::Connection &main = session.connections.MainConnection();
    if (!db::Run(main,
                 QStringLiteral(
                     "insert into 考勤记录 (操作员, 时间, 考勤类型) values (:op, :now, :type)"),
                 {{"op", session.user.userName}, {"now", session.ServerNow()}, {"type", event}})) {
        session.prompter->info(db::messages::LastFailureMessage(main), msg::kSystemPrompt);
        return false;
    }
    session.prompter->info(msg::Clocked(event), msg::kSystemPrompt);
    return true;
}

std::optional<QList<AttendanceDay>> AttendanceMonth(Session &session, const QString &operatorName,
                                                    const QString &yearText,
                                                    const QString &monthText)
{
    bool yearOk = false;
    bool monthOk = false;
    int year = yearText.trimmed().toInt(&yearOk);
    int month = monthText.trimmed().toInt(&monthOk);
    // Unparsed or out-of-range input falls back per field, e.g. year "abc" with month "3" gives
    // March 2014, and month "13" gives December.
    if (!yearOk || year < 1 || year > 9999)
        year = 2014;
    if (!monthOk || month < 1 || month > 12)
        month = 12;
    // The query runs from midnight of the 1st up to, not including, midnight of the next month's
    // 1st; addMonths(1) rolls December into January of the next year.
    const QDate first(year, month, 1);
    // One read for the month; the days are told apart in memory.
    const std::optional<db::RowSet> rows = db::QueryRows(
        session.connections.MainConnection(),
        QStringLiteral("select 时间, 考勤类型 from 考勤记录 where 操作员 = :op and 时间 >= :from "
                       "and 时间 < :to order by 时间, ID"),
        {{"op", operatorName},
         {"from", QDateTime(first, QTime(0, 0))},
         {"to", QDateTime(first.addMonths(1), QTime(0, 0))}});
    if (!rows) {
        session.prompter->info(msg::kDataEmptyOrClosed, msg::kSystemPrompt);
        return std::nullopt;
    }
    QList<AttendanceDay> days;
    // Day N sits at index N - 1, labelled with two digits, e.g. day 7 is "07".
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const QDate date(year, month, d);
        days.append({QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')), WeekdayName(date), {}});
    }
    for (int row = 0; row < rows->rows.size(); ++row) {
        const QDateTime time = rows->value(row, QStringLiteral("时间")).toDateTime();
        const QString type = rows->value(row, QStringLiteral("考勤类型")).toString();
        // The query keeps rows inside the month, so day() - 1 stays in range. Rows arrive in time
        // order, so the cap keeps the earliest kTimesShown events; rows of other types take no
        // slot.
        AttendanceDay &day = days[time.date().day() - 1];
        if ((type == keys::kClockIn || type == keys::kClockOut) && day.times.size() < kTimesShown)
            day.times.append(time.toString(QStringLiteral("hh:mm:ss")));
    }
    return days;
}

} // namespace fm::backup
