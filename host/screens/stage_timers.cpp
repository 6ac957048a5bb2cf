/*
 * Implements the two stage clocks: the countdown's preset filter, start value, pause toggle and
 * per-second tick with its sound cues, and the count-up clock's text format. A tick changes the
 * display only while the clock runs, and callers drive tick() once a second.
 */
#include "host/screens/stage_timers.h"

#include "common/text_codec.h"

QStringList StageCountdown::wholePresets(const QStringList &stored)
{
    QStringList out;
    for (const QString &s : stored) {
        const auto v = parseIntStrict(s);
        if (v && *v >= 0)
            out << QString::number(*v);
    }
    return out;
}

void StageCountdown::reset()
{
    m_display.reset();
    m_start = 0;
    m_running = false;
}

void StageCountdown::choose(int seconds)
{
    m_running = false;
    m_start = seconds;
    m_display = seconds;
}

bool StageCountdown::toggle()
{
    if (m_running)
        m_running = false;
    else if (m_display)
        m_running = true;
    return m_running;
}

StageCountdown::Tick StageCountdown::tick()
{
    Tick t;
    if (!m_running || !m_display)
        return t;
    const int n = *m_display - 1;
    // A tick from 0 stops the clock and adds no sound. With soundFrom 3, a countdown from 5 sounds
    // at 3, 2, 1 and 0, adds the end sound at 0, and stops on the following tick.
    if (n < 0) {
        m_running = false;
        t.stopped = true;
        t.value = 0;
        return t;
    }
    m_display = n;
    t.value = n;
    if (n <= m_soundFrom) {
        t.sounds << QStringLiteral("倒计时.wav");
        if (n == 0)
            t.sounds << QStringLiteral("时间到.wav");
    }
    return t;
}

QString StageCountUp::format(int seconds)
{
    const int h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    // 3725 seconds gives 1:02:05, and 65 seconds gives 1:05.
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}
