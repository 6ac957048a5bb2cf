#include "host/buzz/buzz_window.h"

void BuzzWindow::setReady()
{
    m_ready = true;
    m_lime = false;
}

BuzzWindow::Toggle BuzzWindow::toggle()
{
    m_locked = false;
    if (!m_lime) {
        m_lime = true;
        m_open = true;
        m_go = false;
        if (m_ready) {
            switch (m_mode) {
            case 2:
                m_go = false;
                beginCountdown();
                break;
            case 3:
                m_marks.fill(false);
                beginCountdown();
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
    m_locked = false;
    m_lime = false;
    closeStep();
    return Toggle::Closed;
}

void BuzzWindow::startCountdownOnly()
{
    m_locked = false;
    m_go = false;
    beginCountdown();
}

void BuzzWindow::beginCountdown()
{
    m_panelShown = true;
    m_startCount = 3;
    m_counting = true;
}

BuzzWindow::CountStep BuzzWindow::countdownStart() const
{
    CountStep s;
    s.shown = true;
    s.text = QStringLiteral("3");
    s.clip = QStringLiteral("djs3");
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

BuzzWindow::CountStep BuzzWindow::countdownTick()
{
    CountStep s;
    if (!m_counting)
        return s;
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
        s.clip = QStringLiteral("djs2");
    } else if (m_startCount == 1) {
        s.clip = QStringLiteral("djs1");
    } else if (m_startCount <= 0) {
        m_go = true;
        s.clip = QStringLiteral("djs0");
        s.finished = true;
        m_counting = false;
    }
    return s;
}

void BuzzWindow::hostKeyButton()
{
    if (m_mode == 4)
        m_go = true;
}

BuzzWindow::Verdict BuzzWindow::judge(int station, int teamCount)
{
    if (!m_open || m_locked)
        return Verdict::Refused;
    if (station < 0 || station > teamCount || station > 12)
        return Verdict::Refused;
    if (m_mode == 4 && station == 0)
        m_go = true;

    Verdict v;
    switch (m_mode) {
    case 2:
    case 4:
        v = m_go ? Verdict::Success : Verdict::Foul;
        break;
    case 3:
        if (!m_go) {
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
