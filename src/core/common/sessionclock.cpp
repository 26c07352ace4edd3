#include "sessionclock.h"

#include <QElapsedTimer>

namespace fm {

namespace {

SessionClock::TickSource MonotonicTicks()
{
    QElapsedTimer timer;
    timer.start();
    return [timer] { return timer.elapsed(); };
}

} // namespace

SessionClock::SessionClock(TickSource ticks)
    : m_ticks(ticks ? std::move(ticks) : MonotonicTicks())
{
    setBase(QDateTime::currentDateTime());
}

void SessionClock::setBase(const QDateTime &base)
{
    m_base = base;
    m_baseTicks = m_ticks();
}

QDateTime SessionClock::ServerNow() const
{
    // Whole seconds only: stamps written in the same second compare equal.
    return m_base.addSecs((m_ticks() - m_baseTicks) / 1000);
}

} // namespace fm
