/*
 * Holds the window as plain flags, changed by the GUI calls and by judge. Opening records the
 * opening time, and for a ready window in modes 2 and 3 it starts the countdown, which fixes the
 * go time at opening plus kGoDelayNs. judge compares each press's stamp with that go time, so a
 * late countdown tick cannot change a verdict. Closing, a decisive press and a manual result all
 * end in closeStep, which acts only after setReady.
 */
#include "host/buzz/buzz_window.h"

#include "host/config/clip_names.h"

void BuzzWindow::setReady()
{
    m_ready = true;
    m_lime = false;
}

BuzzWindow::Toggle BuzzWindow::toggle(qint64 nowNs)
{
    // m_lime is set on opening and cleared by a decisive press, a host-key verdict, a close or a
    // manual result; only when it is clear does the next toggle open the window again.
    m_locked = false;
    if (!m_lime) {
        m_lime = true;
        m_open = true;
        m_go = false;
        m_goAtNs = 0;
        m_openedAtNs = nowNs;
        if (m_ready) {
            switch (m_mode) {
            case 2:
                m_go = false;
                beginCountdown(nowNs);
                break;
            case 3:
                m_marks.fill(false);
                beginCountdown(nowNs);
                m_go = false;
                break;
            case 4:
                m_open = true;
                m_go = false;
                break;
            default:
                break;
            }
        }
        return Toggle::Opened;
    }
    m_open = false;
    m_go = false;
    m_goAtNs = 0;
    m_locked = false;
    m_lime = false;
    closeStep();
    return Toggle::Closed;
}

void BuzzWindow::startCountdownOnly(qint64 nowNs)
{
    m_locked = false;
    m_go = false;
    beginCountdown(nowNs);
}

void BuzzWindow::beginCountdown(qint64 nowNs)
{
    m_panelShown = true;
    m_startCount = 3;
    m_counting = true;
    // Opened at 10 s, the go signal is due at 11.8 s (3 × 600 ms). Without a stamp it stays 0, and
    // presses fall back to the m_go flag.
    m_goAtNs = nowNs > 0 ? nowNs + kGoDelayNs : 0;
}

bool BuzzWindow::signalledAt(qint64 stampNs) const
{
    // With both times known, a press stamped at 11.7 s is early even if it is judged after the
    // "开始" tick; otherwise the flag as it stands decides.
    if (stampNs > 0 && m_goAtNs > 0)
        return stampNs >= m_goAtNs;
    return m_go;
}

BuzzWindow::CountStep BuzzWindow::countdownStart() const
{
    CountStep s;
    s.shown = true;
    s.text = QStringLiteral("3");
    s.clip = clip_names::countdown(3);
    return s;
}

void BuzzWindow::closeStep()
{
    if (!m_ready)
        return;
    m_locked = true;
    m_open = false;
    m_panelShown = false;
    m_counting = false;
}

BuzzWindow::CountStep BuzzWindow::countdownTick(qint64 nowNs)
{
    CountStep s;
    if (!m_counting)
        return s;
    // Each tick shows the count after decrementing, so from 3 the ticks show "2", "1" and "开始".
    // The third tick, 1,800 ms after countdownStart's "3", sets the go signal.
    const int k = m_startCount;
    m_startCount = k - 1;
    s.shown = true;
    if (k != 1) {
        s.text = QString::number(k - 1);
    } else {
        s.text = QStringLiteral("开始");
        s.bigDigits = false;
    }
    if (m_startCount == 2) {
        s.clip = clip_names::countdown(2);
    } else if (m_startCount == 1) {
        s.clip = clip_names::countdown(1);
    } else if (m_startCount <= 0) {
        m_go = true;
        // The go time only ever moves earlier, so a tick that runs late keeps the time fixed at
        // the start.
        if (nowNs > 0 && (m_goAtNs == 0 || nowNs < m_goAtNs))
            m_goAtNs = nowNs;
        s.clip = clip_names::countdown(0);
        s.finished = true;
        m_counting = false;
    }
    return s;
}

void BuzzWindow::hostKeyButton(qint64 nowNs)
{
    if (m_mode != 4)
        return;
    if (!m_go && nowNs > 0)
        m_goAtNs = nowNs;
    m_go = true;
}

BuzzWindow::Verdict BuzzWindow::judge(int station, int teamCount, qint64 stampNs)
{
    if (!m_open || m_locked)
        return Verdict::Refused;
    if (station < 0 || station > teamCount || station > 12)
        return Verdict::Refused;
    if (stampNs > 0 && m_openedAtNs > 0 && stampNs < m_openedAtNs)
        return Verdict::Refused; // pressed before this window opened
    if (m_mode == 4 && station == 0) {
        // The host key gives the signal at its own arrival; presses stamped
        // before it stay early even if they are judged after it.
        if (stampNs > 0 && (m_goAtNs == 0 || stampNs < m_goAtNs))
            m_goAtNs = stampNs;
        m_go = true;
    }

    const bool signalled = signalledAt(stampNs);
    Verdict v;
    switch (m_mode) {
    case 2:
    case 4:
        v = signalled ? Verdict::Success : Verdict::Foul;
        break;
    case 3:
        // In mode 3, a station that presses before the signal is only marked. Its press after the
        // signal is then ignored instead of winning.
        if (!signalled) {
            if (station >= 1)
                m_marks[station - 1] = true;
            return station >= 1 ? Verdict::Mark : Verdict::Refused;
        }
        if (foulMark(station))
            return Verdict::Ignore;
        v = Verdict::Success;
        break;
    case 1:
        // The host decides by hand whether it was a foul; the host key has no
        // effect in this mode.
        if (station == 0)
            return Verdict::Refused;
        v = Verdict::Success;
        break;
    default:
        return Verdict::Refused;
    }
    if (station == 0) {
        // Host key in modes 2 to 4: only the indicator turns red.
        m_lime = false;
        return Verdict::IndicatorOnly;
    }
    // Only a station's success or foul reaches here, and it locks and closes the window, so there
    // is one decision per opening.
    m_lime = false;
    m_locked = true;
    closeStep();
    return v;
}

void BuzzWindow::manualResult()
{
    m_panelShown = false;
    m_lime = false;
    closeStep();
}
