#pragma once

#include <QDateTime>

#include <functional>

namespace fm {

// The session's clock: every time stamp the program writes comes from here, so all
// workstations of a shared installation stamp with the server's time. It reads a base
// time plus the whole seconds a monotonic tick counter advanced since the base was taken;
// a change of the workstation's wall clock does not move it.
class SessionClock
{
public:
    // Milliseconds of a monotonic counter; injectable so tests fix every time stamp.
    using TickSource = std::function<qint64()>;

    // Starts with the local time as base.
    explicit SessionClock(TickSource ticks = {});

    // Takes `base` as the time of the current tick (the server's time after connecting).
    void setBase(const QDateTime &base);

    QDateTime ServerNow() const;

private:
    TickSource m_ticks;
    QDateTime m_base;
    qint64 m_baseTicks = 0;
};

} // namespace fm
