#include "host/buzz/buzz_gate.h"

#include <algorithm>

BuzzGate::BuzzGate(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<BuzzPress>("BuzzPress");
}

BuzzPress BuzzGate::press(int station, BuzzSource source, qint64 arrivalNs)
{
    BuzzPress p;
    const qint64 stamp = arrivalNs > 0 ? arrivalNs : monotonicNs();
    {
        QMutexLocker l(&m_lock);
        if (!m_accepting)
            return p;
        const bool wasDecided = m_decision.station >= 0;
        p.window = m_windowNo;
        p.station = station;
        p.source = source;
        p.stampNs = stamp;
        p.mode = m_window.mode();
        p.verdict = m_window.judge(station, m_teams, stamp);
        p.judgedNs = monotonicNs();
        p.afterDecision = wasDecided && p.verdict == BuzzWindow::Verdict::Refused;
        p.openedAtNs = m_window.openedAtNs();
        p.goAtNs = m_window.goAtNs();
        if (p.decisive()) {
            m_decision.station = station;
            m_decision.foul = p.verdict == BuzzWindow::Verdict::Foul;
            m_decision.stampNs = stamp;
            m_decision.leadKnown = false;
            m_decision.leadNs = 0;
        } else if (wasDecided && !m_decision.leadKnown && station >= 1 && station <= m_teams
                   && station != m_decision.station) {
            // The lead counts from the decisive press to the next station's
            // press, by arrival stamps, as they are: a negative lead says this
            // press came first but reached the gate after the decision.
            m_decision.leadKnown = true;
            m_decision.leadNs = stamp - m_decision.stampNs;
            p.leadOf = m_decision.station;
            p.leadNs = m_decision.leadNs;
        }
        if (m_windowNo == 0 || m_log.size() >= kLogCap)
            return p;
        p.seq = int(m_log.size()) + 1;
        m_log.append(p);
    }
    emit judged(p);
    return p;
}

BuzzWindow BuzzGate::state() const
{
    QMutexLocker l(&m_lock);
    return m_window;
}

int BuzzGate::windowNumber() const
{
    QMutexLocker l(&m_lock);
    return m_windowNo;
}

QList<BuzzPress> BuzzGate::windowLog() const
{
    QMutexLocker l(&m_lock);
    return m_log;
}

BuzzGate::Decision BuzzGate::decision() const
{
    QMutexLocker l(&m_lock);
    return m_decision;
}

void BuzzGate::setAccepting(bool on)
{
    QMutexLocker l(&m_lock);
    m_accepting = on;
}

bool BuzzGate::isAccepting() const
{
    QMutexLocker l(&m_lock);
    return m_accepting;
}

void BuzzGate::setReady()
{
    QMutexLocker l(&m_lock);
    m_window.setReady();
}

void BuzzGate::setMode(int mode)
{
    QMutexLocker l(&m_lock);
    m_window.setMode(mode);
}

void BuzzGate::setTeamCount(int teams)
{
    QMutexLocker l(&m_lock);
    m_teams = qBound(0, teams, 12);
}

int BuzzGate::teamCount() const
{
    QMutexLocker l(&m_lock);
    return m_teams;
}

void BuzzGate::beginWindowLog(qint64)
{
    ++m_windowNo;
    m_log.clear();
    m_decision = Decision();
}

BuzzGate::ToggleStep BuzzGate::toggle(int presentedWindow)
{
    QMutexLocker l(&m_lock);
    ToggleStep step;
    if (presentedWindow >= 0 && m_decision.station >= 1 && m_windowNo != presentedWindow) {
        step.presentDecision = true;
    } else {
        const qint64 now = monotonicNs();
        if (!m_window.indicatorLime())
            beginWindowLog(now);
        step.toggled = m_window.toggle(now);
    }
    step.window = m_windowNo;
    step.decision = m_decision;
    return step;
}

void BuzzGate::startCountdownOnly()
{
    QMutexLocker l(&m_lock);
    m_window.startCountdownOnly(monotonicNs());
}

void BuzzGate::closeStep()
{
    QMutexLocker l(&m_lock);
    m_window.closeStep();
}

BuzzWindow::CountStep BuzzGate::countdownTick()
{
    QMutexLocker l(&m_lock);
    return m_window.countdownTick(monotonicNs());
}

BuzzWindow::CountStep BuzzGate::countdownStart() const
{
    QMutexLocker l(&m_lock);
    return m_window.countdownStart();
}

void BuzzGate::hostKeyButton()
{
    QMutexLocker l(&m_lock);
    m_window.hostKeyButton(monotonicNs());
}

void BuzzGate::manualResult()
{
    QMutexLocker l(&m_lock);
    m_window.manualResult();
}
