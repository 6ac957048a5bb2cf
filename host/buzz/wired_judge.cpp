/*
 * Every call takes the same mutex, so frame() on the link thread and the phase and stop calls from
 * the screen thread never touch the HardwareBuzzer rules at the same time. frame() reads the
 * gate's lock state, judges the bytes and hands a press to the gate, all under that one lock; the
 * other methods only pass through to the rules.
 */
#include "host/buzz/wired_judge.h"

#include "host/buzz/buzz_gate.h"

void WiredJudge::setGate(BuzzGate *gate)
{
    QMutexLocker l(&m_lock);
    m_gate = gate;
}

void WiredJudge::setPick(HardwareBuzzer::Pick pick)
{
    QMutexLocker l(&m_lock);
    m_rules.setPick(std::move(pick));
}

HardwareBuzzer::Outcome WiredJudge::frame(const buzzer::MatchedFrame &frame)
{
    QMutexLocker l(&m_lock);
    // With no gate set, locked is false and a press is judged but not forwarded.
    const bool locked = m_gate && m_gate->state().isLocked();
    HardwareBuzzer::Outcome o = m_rules.frame(frame.bytes, locked);
    // Judged here, under this lock, so the presses of one read are judged in
    // the order they were read.
    if (o.kind == HardwareBuzzer::Outcome::Press && m_gate)
        m_gate->press(o.station, BuzzSource::Serial, frame.arrivalNs);
    return o;
}

void WiredJudge::reset()
{
    QMutexLocker l(&m_lock);
    m_rules.reset();
}

void WiredJudge::startCountdownPhase()
{
    QMutexLocker l(&m_lock);
    m_rules.startCountdownPhase();
}

bool WiredJudge::countdownPhase() const
{
    QMutexLocker l(&m_lock);
    return m_rules.countdownPhase();
}

QList<int> WiredJudge::flaggedStations() const
{
    QMutexLocker l(&m_lock);
    return m_rules.flaggedStations();
}

void WiredJudge::clearStops()
{
    QMutexLocker l(&m_lock);
    m_rules.clearStops();
}

void WiredJudge::clearStop(int station)
{
    QMutexLocker l(&m_lock);
    m_rules.clearStop(station);
}
