/*
 * Judges buzz-in presses against one BuzzWindow, with all state behind m_lock and every signal
 * emitted after the lock is let go. While the gate is not accepting, presses of stations 1..12 are
 * only recorded for takeIdlePresses, and idlePressed fires once until they are taken. With a
 * settle time set, presses that come while the window is open, or while others are held, wait and
 * are then judged in stamp order, by settle() or by an optional background thread, so an earlier
 * stamp that arrives late can still win. Each judgement updates the decision and the window's log,
 * which feed the lead and photo-finish figures. Operator steps first judge every held press, so
 * presses made before the operator's key are judged before it.
 */
#include "host/buzz/buzz_gate.h"

#include <algorithm>

BuzzGate::BuzzGate(QObject *parent) : QObject(parent)
{
    // Registering the type lets judged carry a BuzzPress over queued connections, as when it is
    // emitted from the settle thread.
    qRegisterMetaType<BuzzPress>("BuzzPress");
}

BuzzGate::~BuzzGate()
{
    {
        QMutexLocker l(&m_lock);
        // The stop flag is set and the wake sent under the lock, so the loop cannot miss them
        // between its check and its wait; the join comes after the lock is released because the
        // loop needs the lock to finish.
        m_stopSettle = true;
        m_settleWake.wakeAll();
    }
    if (m_settleThread.joinable())
        m_settleThread.join();
}

BuzzPress BuzzGate::press(int station, BuzzSource source, qint64 arrivalNs)
{
    // With no known arrival the press is stamped now; a bound of -1 counts as no uncertainty,
    // since judgeLocked clamps it to 0.
    const qint64 stamp = arrivalNs > 0 ? arrivalNs : monotonicNs();
    return pressAt(station, source, stamp, stamp, -1);
}

BuzzPress BuzzGate::pressAt(int station, BuzzSource source, qint64 stampNs, qint64 arrivalNs, qint64 boundNs,
                            bool untrusted)
{
    const Held h{station, source, stampNs, arrivalNs > 0 ? arrivalNs : stampNs, boundNs, untrusted};
    BuzzPress p;
    bool logged = false;
    {
        QMutexLocker l(&m_lock);
        if (!m_accepting) {
            // Kept for the station check; one hand-over waits at a time.
            if (station >= 1 && station <= 12) {
                // The source is stored plus one so that 0 means no press; a repeat press of the
                // same station replaces the earlier source.
                m_idle[station - 1] = int(source) + 1;
                if (!m_idlePending) {
                    m_idlePending = true;
                    // Unlocking before the emit lets a directly connected slot call
                    // takeIdlePresses, which takes the same lock.
                    l.unlock();
                    emit idlePressed();
                }
            }
            return p;
        }
        // Once one press is held, every later one queues behind it, so judging stays in stamp
        // order.
        if (m_settleNs > 0 && (m_window.isOpen() || !m_held.isEmpty())) {
            // Held until no earlier press can still be on its way.
            m_held.append(h);
            // Without the thread, the caller must drive judging with settle() and nextDueNs().
            if (m_useSettleThread && !m_settleThread.joinable())
                m_settleThread = std::thread([this] { settleLoop(); });
            m_settleWake.wakeAll();
            p.window = m_windowNo;
            p.station = station;
            p.source = source;
            p.stampNs = stampNs;
            p.arrivalNs = h.arrivalNs;
            p.boundNs = boundNs;
            p.untrusted = untrusted;
            p.mode = m_window.mode();
            // This press has no verdict yet; its verdict arrives later through judged.
            p.held = true;
            return p;
        }
        p = judgeLocked(h, &logged);
    }
    if (logged)
        emit judged(p);
    return p;
}

QList<QPair<int, BuzzSource>> BuzzGate::takeIdlePresses()
{
    QMutexLocker l(&m_lock);
    QList<QPair<int, BuzzSource>> out;
    for (int i = 0; i < 12; ++i)
        if (m_idle[i]) {
            out.append({i + 1, BuzzSource(m_idle[i] - 1)});
            m_idle[i] = 0;
        }
    m_idlePending = false;
    return out;
}

BuzzPress BuzzGate::judgeLocked(const Held &h, bool *logged)
{
    BuzzPress p;
    *logged = false;
    // The decision is read before this press is judged, so a press that itself decides is not
    // counted as coming after a decision.
    const bool wasDecided = m_decision.station >= 0;
    p.window = m_windowNo;
    p.station = h.station;
    p.source = h.source;
    p.stampNs = h.stampNs;
    p.arrivalNs = h.arrivalNs;
    p.boundNs = h.boundNs;
    p.untrusted = h.untrusted;
    p.mode = m_window.mode();
    p.verdict = m_window.judge(h.station, m_teams, h.stampNs);
    p.judgedNs = monotonicNs();
    p.afterDecision = wasDecided && p.verdict == BuzzWindow::Verdict::Refused;
    p.openedAtNs = m_window.openedAtNs();
    p.goAtNs = m_window.goAtNs();
    if (p.decisive()) {
        m_decision.station = h.station;
        m_decision.foul = p.verdict == BuzzWindow::Verdict::Foul;
        m_decision.stampNs = h.stampNs;
        m_decision.leadKnown = false;
        m_decision.leadNs = 0;
        m_decision.boundNs = qMax<qint64>(0, h.boundNs);
        m_decision.seq = 0;
    } else if (wasDecided && !m_decision.leadKnown && h.station >= 1 && h.station <= m_teams
               && h.station != m_decision.station) {
        // The lead counts from the decisive press to the next station's
        // press, by their stamps, as they are: a negative lead says this
        // press came first but reached the gate after the decision.
        m_decision.leadKnown = true;
        // Decisive stamp 1,000,000 and this press stamped 999,500 give a lead of -500 ns.
        m_decision.leadNs = h.stampNs - m_decision.stampNs;
        p.leadOf = m_decision.station;
        p.leadNs = m_decision.leadNs;
        // Within the two presses' combined uncertainty: a photo finish.
        const qint64 together = m_decision.boundNs + qMax<qint64>(0, h.boundNs);
        // With bounds 300 and 400 the combined bound is 700; |-500| <= 700, so the press is marked
        // close, and so is the decisive press's log entry when it was logged.
        if (together > 0 && qAbs(m_decision.leadNs) <= together) {
            p.closeNs = together;
            if (m_decision.seq >= 1 && m_decision.seq <= m_log.size())
                m_log[m_decision.seq - 1].closeNs = together;
        }
    }
    // Before any window has been opened, or once the log is full, the press is judged but neither
    // logged nor emitted.
    if (m_windowNo == 0 || m_log.size() >= kLogCap)
        return p;
    p.seq = int(m_log.size()) + 1;
    // The decisive press's position is kept so that a later close finish can mark its entry.
    if (p.decisive())
        m_decision.seq = p.seq;
    m_log.append(p);
    *logged = true;
    return p;
}

QList<BuzzPress> BuzzGate::releaseHeldLocked()
{
    QList<Held> held;
    held.swap(m_held);
    // The stable sort keeps arrival order among equal stamps.
    std::stable_sort(held.begin(), held.end(), [](const Held &a, const Held &b) { return a.stampNs < b.stampNs; });
    QList<BuzzPress> out;
    for (const Held &h : held) {
        bool logged = false;
        const BuzzPress p = judgeLocked(h, &logged);
        if (logged)
            out << p;
    }
    return out;
}

void BuzzGate::emitAll(const QList<BuzzPress> &presses)
{
    for (const BuzzPress &p : presses)
        emit judged(p);
}

qint64 BuzzGate::nextDueLocked() const
{
    if (m_held.isEmpty())
        return -1;
    if (m_decision.station >= 1 && !m_window.isOpen())
        return 0; // decided: nothing held can win any more
    qint64 earliest = m_held.first().stampNs;
    for (const Held &h : m_held)
        earliest = qMin(earliest, h.stampNs);
    // A stamp of 5,000,000 with a settle time of 2,000,000 is due at 7,000,000.
    return earliest + m_settleNs;
}

QList<BuzzPress> BuzzGate::settleLocked(qint64 nowNs, qint64 *nextDue)
{
    QList<BuzzPress> out;
    // One press at a time, earliest stamp first, each when its own settle
    // time has passed; a verdict on the way releases the rest.
    for (qint64 due = nextDueLocked(); due >= 0 && due <= nowNs; due = nextDueLocked()) {
        auto first = std::min_element(m_held.begin(), m_held.end(),
                                      [](const Held &a, const Held &b) { return a.stampNs < b.stampNs; });
        const Held h = *first;
        m_held.erase(first);
        bool logged = false;
        const BuzzPress p = judgeLocked(h, &logged);
        if (logged)
            out << p;
    }
    *nextDue = nextDueLocked();
    return out;
}

QList<BuzzPress> BuzzGate::settle(qint64 nowNs)
{
    QList<BuzzPress> out;
    {
        QMutexLocker l(&m_lock);
        qint64 next = -1;
        out = settleLocked(nowNs, &next);
    }
    emitAll(out);
    return out;
}

qint64 BuzzGate::nextDueNs() const
{
    QMutexLocker l(&m_lock);
    return nextDueLocked();
}

void BuzzGate::settleLoop()
{
    QMutexLocker l(&m_lock);
    // The loop emits without the lock and then checks again at once; with nothing held it waits
    // until pressAt or setSettleNs wakes it, otherwise it waits until the next due time.
    while (!m_stopSettle) {
        qint64 next = -1;
        const QList<BuzzPress> out = settleLocked(monotonicNs(), &next);
        if (!out.isEmpty()) {
            l.unlock();
            emitAll(out);
            l.relock();
            continue;
        }
        if (next < 0)
            m_settleWake.wait(&m_lock);
        else
            m_settleWake.wait(&m_lock, QDeadlineTimer(std::chrono::nanoseconds(qMax<qint64>(0, next - monotonicNs())),
                                                      Qt::PreciseTimer));
    }
}

void BuzzGate::setSettleNs(qint64 ns)
{
    QMutexLocker l(&m_lock);
    // The settle time is kept between 0 and kMaxSettleNs; the wake lets a waiting loop take the
    // new deadline.
    m_settleNs = qBound<qint64>(0, ns, kMaxSettleNs);
    m_settleWake.wakeAll();
}

qint64 BuzzGate::settleNs() const
{
    QMutexLocker l(&m_lock);
    return m_settleNs;
}

void BuzzGate::setSettleThread(bool on)
{
    QMutexLocker l(&m_lock);
    m_useSettleThread = on;
}

int BuzzGate::heldCount() const
{
    QMutexLocker l(&m_lock);
    return int(m_held.size());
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

GatePhase BuzzGate::phase(qint64 nowNs) const
{
    QMutexLocker l(&m_lock);
    GatePhase p;
    p.mode = m_window.mode();
    p.window = m_windowNo;
    p.decidedStation = m_decision.station;
    p.foul = m_decision.foul;
    // Decided takes precedence over Countdown, and Countdown over Open; otherwise the kind keeps
    // its default.
    if (m_decision.station >= 1 && !m_window.isOpen())
        p.kind = GatePhase::Kind::Decided;
    else if (m_window.countdownRunning())
        p.kind = GatePhase::Kind::Countdown;
    else if (m_window.indicatorLime())
        p.kind = GatePhase::Kind::Open;
    if (m_window.isOpen() && p.kind != GatePhase::Kind::Decided) {
        const qint64 now = nowNs > 0 ? nowNs : monotonicNs();
        // Mode 1 can be pressed as soon as the window is open; other modes need the go signal or
        // the go time to have passed.
        p.pressable = m_window.mode() == 1 || m_window.goSignal()
                      || (m_window.goAtNs() > 0 && now >= m_window.goAtNs());
    }
    return p;
}

void BuzzGate::setAccepting(bool on)
{
    QList<BuzzPress> out;
    {
        QMutexLocker l(&m_lock);
        // Held presses are judged against the current window before accepting changes.
        out = releaseHeldLocked();
        m_accepting = on;
    }
    emitAll(out);
    emit windowChanged();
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
    // The team count is kept within 0..12, the station range.
    m_teams = qBound(0, teams, 12);
}

int BuzzGate::teamCount() const
{
    QMutexLocker l(&m_lock);
    return m_teams;
}

// The caller holds m_lock; a new window number begins with an empty log and no decision.
void BuzzGate::beginWindowLog(qint64)
{
    ++m_windowNo;
    m_log.clear();
    m_decision = Decision();
}

BuzzGate::ToggleStep BuzzGate::toggle(int presentedWindow)
{
    QList<BuzzPress> out;
    ToggleStep step;
    {
        QMutexLocker l(&m_lock);
        // Presses that came before the operator's key are judged before it.
        out = releaseHeldLocked();
        // When a decision exists and the caller presented a different window, the step only asks
        // for the decision to be shown and leaves the window as it is; -1 skips this check.
        if (presentedWindow >= 0 && m_decision.station >= 1 && m_windowNo != presentedWindow) {
            step.presentDecision = true;
        } else {
            const qint64 now = monotonicNs();
            // A new window number and log start only when the indicator is not lime.
            if (!m_window.indicatorLime())
                beginWindowLog(now);
            step.toggled = m_window.toggle(now);
        }
        step.window = m_windowNo;
        step.decision = m_decision;
    }
    emitAll(out);
    emit windowChanged();
    return step;
}

void BuzzGate::startCountdownOnly()
{
    QList<BuzzPress> out;
    {
        QMutexLocker l(&m_lock);
        out = releaseHeldLocked();
        m_window.startCountdownOnly(monotonicNs());
    }
    emitAll(out);
    emit windowChanged();
}

void BuzzGate::closeStep()
{
    QList<BuzzPress> out;
    {
        QMutexLocker l(&m_lock);
        out = releaseHeldLocked();
        m_window.closeStep();
    }
    emitAll(out);
    emit windowChanged();
}

BuzzWindow::CountStep BuzzGate::countdownTick()
{
    BuzzWindow::CountStep step;
    {
        QMutexLocker l(&m_lock);
        step = m_window.countdownTick(monotonicNs());
    }
    // windowChanged fires only on the tick that finishes the countdown.
    if (step.finished)
        emit windowChanged();
    return step;
}

BuzzWindow::CountStep BuzzGate::countdownStart() const
{
    QMutexLocker l(&m_lock);
    return m_window.countdownStart();
}

void BuzzGate::hostKeyButton()
{
    {
        QMutexLocker l(&m_lock);
        m_window.hostKeyButton(monotonicNs());
    }
    emit windowChanged();
}

void BuzzGate::manualResult()
{
    QList<BuzzPress> out;
    {
        QMutexLocker l(&m_lock);
        out = releaseHeldLocked();
        m_window.manualResult();
    }
    emitAll(out);
    emit windowChanged();
}
