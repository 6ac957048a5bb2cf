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
            m_decision.leadNs = -1;
        } else if (wasDecided && m_decision.leadNs < 0 && station >= 1 && station <= m_teams
                   && station != m_decision.station) {
            // The lead counts from the decisive press to the next station's
            // press, by arrival stamps.
            m_decision.leadNs = qMax<qint64>(0, stamp - m_decision.stampNs);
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

QList<BuzzPress> BuzzGate::pressBatch(QList<Arrival> presses)
{
    std::stable_sort(presses.begin(), presses.end(),
                     [](const Arrival &a, const Arrival &b) { return a.stampNs < b.stampNs; });
    QList<BuzzPress> judgedPresses;
    for (const Arrival &a : presses)
        judgedPresses << press(a.station, a.source, a.stampNs);
    return judgedPresses;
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

BuzzWindow::Toggle BuzzGate::toggle()
{
    QMutexLocker l(&m_lock);
    const qint64 now = monotonicNs();
    const bool opening = !m_window.indicatorLime();
    if (opening)
        beginWindowLog(now);
    return m_window.toggle(now);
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
