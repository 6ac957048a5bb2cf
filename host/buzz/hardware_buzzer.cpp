/*
 * Turns each matched box frame into an outcome for the round screen, keeping the countdown phase
 * flag and twelve stop flags across calls. frame() checks validity first, then stop reports, then
 * the lock, then the countdown phase, and finally picks one pressed station.
 */
#include "host/buzz/hardware_buzzer.h"

#include "host/config/clip_names.h"

#include <QDateTime>
#include <QRandomGenerator>

using namespace buzzer;

HardwareBuzzer::HardwareBuzzer()
{
    auto gen = std::make_shared<QRandomGenerator>(quint32(QDateTime::currentMSecsSinceEpoch()));
    // bounded(10000) draws a value in 0..9999, and the remainder maps it into 0..count-1; with
    // three stations pressed, a draw of 5 gives index 2.
    m_pick = [gen](int count) { return int(gen->bounded(10000) % quint32(count)); };
}

HardwareBuzzer::Outcome HardwareBuzzer::frame(const Frame &f, bool locked)
{
    Outcome o;
    o.hex = hexText(f);
    if (!isValid(f))
        return o;
    const quint8 type = f[1];
    // Stop reports are handled before the lock check, so they count even while the window is
    // locked.
    if (type == kStopReport) {
        const QList<int> st = stationsOf(stationMask(f));
        for (int k : st)
            m_stops[k - 1] = true;
        o.kind = Outcome::Stops;
        return o;
    }
    if (type != kPress && type != kPressOrCount)
        return o;
    if (locked)
        return o;
    // During the phase, a type 0x02 frame is never taken as a press, but a type 0x01 frame still
    // is.
    if (type == kPressOrCount && m_phase) {
        const int v = f[7];
        if (v < 0 || v > 3)
            return o;
        o.kind = Outcome::Countdown;
        o.clip = clip_names::countdown(v);
        if (v == 0) {
            o.text = QStringLiteral("开始");
            o.bigDigits = false;
            o.phaseEnded = true;
            m_phase = false;
        } else {
            o.text = QString::number(v);
        }
        return o;
    }
    const QList<int> st = stationsOf(stationMask(f));
    if (st.isEmpty())
        return o;
    int i = st.size() == 1 ? 0 : m_pick(int(st.size()));
    // If a pick set with setPick() returns an index outside the list, the first station is used.
    if (i < 0 || i >= st.size())
        i = 0;
    o.kind = Outcome::Press;
    o.station = st.at(i);
    return o;
}

QList<int> HardwareBuzzer::flaggedStations() const
{
    QList<int> out;
    for (int k = 1; k <= 12; ++k)
        if (m_stops[k - 1])
            out << k;
    return out;
}

void HardwareBuzzer::clearStop(int station)
{
    if (station >= 1 && station <= 12)
        m_stops[station - 1] = false;
}
