#pragma once
// The buzz gate: the one place where every buzz-in is judged, at its arrival
// stamp and on whichever thread it arrives (the network thread for clients,
// the GUI thread for serial and debug presses). It holds the buzz window's
// decision state (a BuzzWindow: open/locked, mode, go-signal time, foul marks)
// behind one lock, so presses are judged atomically against each other and
// against the GUI thread's open, close and countdown calls: one winner per
// window, always, decided the moment the press is read, however busy the
// screen is. The GUI thread drives the window through the same object and
// shows the verdicts it receives (judged() is a signal; Qt queues it to the
// receiver's thread).
//
// Every press of a window is kept in the window's log with its stamp (up to
// kLogCap presses; beyond that presses are still judged but neither logged
// nor signalled, so a flooding client cannot flood the screen). The first
// press of another station after the window's decision carries the lead: by
// how much the decision was made. Presses from different threads are judged
// in the order they take the lock; when a later-judged press carries an
// earlier stamp than the decision (one thread was held up between stamping
// and judging), its lead is negative and shown as it is, never hidden.
//
// Settle time: a phone press carries the time of the touch, mapped to the
// host clock, and can reach the gate after a network or wired press that it
// beat. While a settle time is set (by the web server, from the host-measured
// links of the joined phones; 0 with none), the presses of an open window are
// held, and each is judged once its own stamp is settle time old, in stamp
// order: a press that does not decide the window never lets a later one be
// judged before its own settle time. Once a press has decided the window the
// rest are judged at once (they can only be refused). With 0 every press is
// judged at once. The operator's calls (open, close, results) judge the held
// presses first.
//
// Close calls: when the press that decided the window and the next station's
// press lie within their combined error bounds of each other, both carry
// closeNs (that sum): the order stands, but it was a photo finish.
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_window.h"

#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QWaitCondition>
#include <array>
#include <thread>

struct BuzzPress {
    int window = 0;  // buzz window of the run the press belongs to (1 = first opening)
    int seq = 0;     // position in that window's log, from 1
    int station = -1; // 0 host key, 1..12 stations
    BuzzSource source = BuzzSource::Network;
    qint64 stampNs = 0;  // arrival (monotonicNs clock)
    qint64 judgedNs = 0; // when the gate decided
    BuzzWindow::Verdict verdict = BuzzWindow::Verdict::Refused;
    bool afterDecision = false; // refused because the window was already decided
    int mode = 1;
    qint64 openedAtNs = 0; // the window's opening, as known at the judgement
    qint64 goAtNs = 0;     // its go signal (0: none known yet)
    // The first press of another station after the decision: the station that
    // won (or fouled) and by how much it was ahead (negative: this press was
    // stamped earlier but judged later); leadOf -1 on other presses.
    int leadOf = -1;
    qint64 leadNs = 0;
    // When the press reached the host; stampNs differs from it for a phone
    // press judged at its corrected time (boundNs its error bound; -1: not
    // corrected).
    qint64 arrivalNs = 0;
    qint64 boundNs = -1;
    // Returned by press() while the verdict waits for the settle time; the
    // verdict comes with judged().
    bool held = false;
    // The touch time the page claimed was earlier than the host's own round
    // trip allows: the press was judged at its arrival ("时间不可信").
    bool untrusted = false;
    // A close call (see above): the combined error bound; -1 when not close.
    qint64 closeNs = -1;

    bool decisive() const
    {
        return verdict == BuzzWindow::Verdict::Success || verdict == BuzzWindow::Verdict::Foul;
    }
};
Q_DECLARE_METATYPE(BuzzPress)

// The gate's phase as every view shows it (stage, console, pages), read in
// one step under the gate's lock.
struct GatePhase {
    enum class Kind { Closed, Countdown, Open, Decided };
    Kind kind = Kind::Closed;
    // A press now would be judged against an open window past its go signal
    // (mode 1: as soon as it is open).
    bool pressable = false;
    int mode = 1;
    int window = 0;
    int decidedStation = -1; // -1: undecided
    bool foul = false;
};

class BuzzGate : public QObject, public BuzzSink {
    Q_OBJECT
public:
    static constexpr int kLogCap = 512;
    static constexpr qint64 kMaxSettleNs = qint64(150) * 1000000;

    explicit BuzzGate(QObject *parent = nullptr);
    ~BuzzGate() override;

    // ---- Any thread.
    // Judges a press that arrived at arrivalNs (0: now). Returns the press as
    // judged (station -1 when the gate is not accepting).
    BuzzPress press(int station, BuzzSource source, qint64 arrivalNs);
    void buzzIn(int station, BuzzSource source, qint64 arrivalNs) override { press(station, source, arrivalNs); }
    // A press judged at stampNs (a phone's corrected touch time, error bound
    // boundNs) that reached the host at arrivalNs.
    // untrusted: the page's claim was implausible and stampNs is the arrival.
    BuzzPress pressAt(int station, BuzzSource source, qint64 stampNs, qint64 arrivalNs, qint64 boundNs,
                      bool untrusted = false);
    // The settle time (clamped to 0..kMaxSettleNs).
    void setSettleNs(qint64 ns);
    qint64 settleNs() const;
    // Judges the held presses whose settle time has passed at nowNs and
    // returns them. The gate's own settle thread calls it whenever the next
    // held press is due; with setSettleThread(false) (engine tests) the
    // caller does.
    QList<BuzzPress> settle(qint64 nowNs);
    // When the next held press is due (-1: none held).
    qint64 nextDueNs() const;
    void setSettleThread(bool on);
    int heldCount() const;
    // A copy of the window state.
    BuzzWindow state() const;
    int windowNumber() const;
    // The presses of the current (or last) window, in the order judged.
    QList<BuzzPress> windowLog() const;
    // The current window's decision: the press that decided it (station -1
    // while undecided) and, once the next station has pressed, its lead over
    // that press (signed, see BuzzPress::leadNs).
    struct Decision {
        int station = -1;
        bool foul = false;
        qint64 stampNs = 0;
        bool leadKnown = false;
        qint64 leadNs = 0;
        qint64 boundNs = 0; // the deciding press's error bound (0: exact)
        int seq = 0;        // its place in the log (0: not logged)
    };
    Decision decision() const;
    // The phase at nowNs (0: now).
    GatePhase phase(qint64 nowNs = 0) const;

    // Presses that came while no round accepts any (stations 1..12, with
    // the source of each station's latest), for the station check before the
    // show: idlePressed() is emitted once per hand-over, on the pressing
    // thread, and the receiver takes what came since (a flood of presses
    // makes one hand-over).
    QList<QPair<int, BuzzSource>> takeIdlePresses();

    // ---- The GUI thread drives the window (times are read inside, under the lock).
    // While not accepting (no round screen shown) every press is refused and
    // not logged.
    void setAccepting(bool on);
    bool isAccepting() const;
    void setReady();
    void setMode(int mode);
    void setTeamCount(int teams);
    int teamCount() const;
    // Space, in one step under the lock. presentedWindow: the window whose
    // decision the caller has on screen. When the current window is decided
    // and that decision is not on screen yet, the window is left as it is and
    // the step hands the decision over to be presented first; otherwise the
    // window opens or closes. A press judged while Space is handled is
    // therefore either in the decision returned or judged against the new
    // window, never lost. presentedWindow -1: open or close whatever the state.
    // Held presses (settle time) are judged first: they came before the key.
    struct ToggleStep {
        bool presentDecision = false; // the window was left as it is: present `decision`
        BuzzWindow::Toggle toggled = BuzzWindow::Toggle::Closed; // otherwise: what Space did
        int window = 0;     // the gate's window number after the step
        Decision decision;  // the decision of that window (station -1: none)
    };
    ToggleStep toggle(int presentedWindow = -1);
    void startCountdownOnly();
    void closeStep();
    BuzzWindow::CountStep countdownTick();
    BuzzWindow::CountStep countdownStart() const;
    void hostKeyButton();
    void manualResult();

signals:
    // After every logged press, on the thread that judged it.
    void judged(const BuzzPress &press);
    // The window opened, closed, reached its go signal or was decided by hand.
    void windowChanged();
    // A press came while not accepting (see takeIdlePresses()).
    void idlePressed();

private:
    struct Held {
        int station;
        BuzzSource source;
        qint64 stampNs;
        qint64 arrivalNs;
        qint64 boundNs;
        bool untrusted;
    };
    void beginWindowLog(qint64 nowNs);
    // Under the lock: judges one press now; *logged tells whether to signal it.
    BuzzPress judgeLocked(const Held &h, bool *logged);
    // Under the lock: judges every held press in stamp order.
    QList<BuzzPress> releaseHeldLocked();
    // Under the lock: judges the held presses due at nowNs (all of them once
    // the window is decided); *nextDue: when the next is due (-1: none).
    QList<BuzzPress> settleLocked(qint64 nowNs, qint64 *nextDue);
    qint64 nextDueLocked() const;
    void emitAll(const QList<BuzzPress> &presses);
    void settleLoop();

    mutable QMutex m_lock;
    BuzzWindow m_window;
    bool m_accepting = false;
    int m_teams = 12;
    int m_windowNo = 0;
    QList<BuzzPress> m_log;
    Decision m_decision;
    qint64 m_settleNs = 0;
    QList<Held> m_held;
    std::array<int, 12> m_idle{}; // 0: none, else int(source) + 1
    bool m_idlePending = false;
    bool m_useSettleThread = true;
    bool m_stopSettle = false;
    QWaitCondition m_settleWake;
    std::thread m_settleThread;
};
