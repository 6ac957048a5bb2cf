/*
 * Runs the timing panel's per-station clock and the stopwatch. tick() advances m_master only while
 * the clock runs and copies it into the time text of each running station, so a stopped station
 * keeps its last value. toggleClock() sets the running and painted flags of every station to the
 * new clock state.
 */
#include "host/buzz/multi_timer.h"

void MultiTimer::configure(int shown, int mode, int upStart, int downStart)
{
    // A shown count of 20 is kept as 12.
    m_shown = qBound(0, shown, kStations);
    m_mode = mode;
    m_upStart = upStart;
    m_downStart = downStart;
}

void MultiTimer::open()
{
    m_clock = false;
    m_stopCaption = false;
    m_black.fill(false);
    m_times.fill(QStringLiteral("0"));
}

void MultiTimer::initialise()
{
    m_running.fill(true);
    m_black.fill(false);
    m_clock = false;
    m_master = m_mode == 1 ? m_downStart : m_upStart;
    m_times.fill(QString::number(m_master));
}

void MultiTimer::toggleClock()
{
    // The caption flag flips, not m_clock, so after a countdown has run out the next toggle stops
    // everything instead of restarting.
    m_stopCaption = !m_stopCaption;
    m_clock = m_stopCaption;
    m_running.fill(m_clock);
    m_black.fill(m_clock);
}

void MultiTimer::toggleStation(int k)
{
    if (k < 1 || k > kStations)
        return;
    m_running[k - 1] = !m_running[k - 1];
    m_black[k - 1] = m_running[k - 1];
}

void MultiTimer::stopStation(int k)
{
    if (k < 1 || k > kStations)
        return;
    m_running[k - 1] = false;
    m_black[k - 1] = false;
}

void MultiTimer::tick()
{
    if (!m_clock)
        return;
    if (m_mode == 1) {
        --m_master;
        // From a start of 3 the ticks show 2, 1 and 0; the next tick sets m_master to -1 and stops
        // the clock, leaving the times at "0".
        if (m_master < 0) {
            m_clock = false;
            return;
        }
    } else {
        ++m_master;
    }
    for (int i = 0; i < kStations; ++i)
        if (m_running[i])
            m_times[i] = QString::number(m_master);
}

void Stopwatch::reset()
{
    m_seconds = 0;
    m_running = false;
    m_main = QStringLiteral("00:00:00");
    m_sub = QStringLiteral("00");
}

void Stopwatch::toggle() { m_running = !m_running; }

void Stopwatch::tickSecond()
{
    if (!m_running)
        return;
    ++m_seconds;
    m_main = stopwatchText(m_seconds);
    m_sub = QStringLiteral("0");
}

void Stopwatch::tickSub()
{
    if (!m_running)
        return;
    // Hundredths of the running second; the count restarts every second and
    // never outgrows its two-digit label.
    const int v = m_sub.toInt() + 1;
    m_sub = QString::number(qMin(v, 99));
}

QString stopwatchText(int s)
{
    // 3725 seconds gives "1:2:5".
    const int h = s / 3600, m = (s % 3600) / 60, t = s % 60;
    return (h > 0 ? QString::number(h) + QLatin1Char(':') : QStringLiteral("00:"))
           + (m > 0 ? QString::number(m) + QLatin1Char(':') : QStringLiteral("00:"))
           + (t > 0 ? QString::number(t) : QStringLiteral("00"));
}
