#pragma once
// The buzz window of the round screen: its open/locked state, the start
// countdown (3, 2, 1, "开始" at 600 ms steps) of buzz modes 2 and 3, the host
// key of mode 4 and the foul marks of mode 3. Driven by explicit calls and
// countdown ticks; the screen shows the indicator and the countdown panel and
// plays the clips this engine names.
//
// Time: the calls that open the window, start the countdown, give the go
// signal and judge a press take a monotonic time stamp in nanoseconds (the
// clock of monotonicNs(), buzz_entry.h). Opening with a start countdown fixes
// the go signal's time at once (opening + 3 steps), so a press is judged by
// when it arrived, not by when the screen got round to the countdown tick: a
// press stamped before "开始" is early even if it is judged after it. A stamp
// of 0 means "unknown": the press is judged by the signal as it stands.
#include <QString>
#include <QtGlobal>
#include <array>

class BuzzWindow {
public:
    static constexpr int kStartStepMs = 600;
    // From opening (or Shift+Space) to "开始": three countdown steps.
    static constexpr qint64 kGoDelayNs = qint64(3) * kStartStepMs * 1000000;

    // Show step of the round screen: indicator red, ready for the window.
    void setReady();
    bool isReady() const { return m_ready; }
    // 1..4; any other value refuses every buzz-in.
    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }

    bool isOpen() const { return m_open; }
    bool isLocked() const { return m_locked; }
    bool goSignal() const { return m_go; }
    // When the go signal is (or will be) given; 0 while no time is known
    // (mode 1, mode 4 before the host key, stamp-less calls).
    qint64 goAtNs() const { return m_goAtNs; }
    // When the window was last opened (0: unknown).
    qint64 openedAtNs() const { return m_openedAtNs; }
    bool indicatorLime() const { return m_lime; }
    int startCount() const { return m_startCount; }
    bool foulMark(int station) const { return station >= 1 && station <= 12 && m_marks[station - 1]; }
    // The start-countdown panel is on screen / its timer runs.
    bool countdownShown() const { return m_panelShown; }
    bool countdownRunning() const { return m_counting; }

    // What the start countdown shows and plays at one step.
    struct CountStep {
        bool shown = false;  // false: nothing happened (timer not running)
        QString text;        // "3", "2", "1" or "开始"
        bool bigDigits = true; // digits: "times new roman" 350; "开始": "黑体" 200
        QString clip;        // "djs3".."djs0"
        bool finished = false; // "开始" reached, go signal set, timer stopped
    };

    enum class Toggle { Opened, Closed };
    // Space (the caller checks that no result or timing panel is on screen).
    // On opening in modes 2 and 3 the start countdown begins: countdown() then
    // holds its first step.
    Toggle toggle(qint64 nowNs = 0);
    // Shift+Space: only the start countdown; the window stays as it is.
    void startCountdownOnly(qint64 nowNs = 0);
    // The close step: lock, close, hide and stop the start countdown.
    void closeStep();
    // One 600 ms tick of the start countdown.
    // At "开始" the go signal is set; its time becomes the earlier of the time
    // fixed at the start and nowNs.
    CountStep countdownTick(qint64 nowNs = 0);
    // The first step of the countdown last started ("3", "djs3").
    CountStep countdownStart() const;
    // The host-key button: gives the signal in mode 4 only.
    void hostKeyButton(qint64 nowNs = 0);

    enum class Verdict {
        Refused,       // closed or locked window, unknown station, mode 1 host key
        Success,
        Foul,
        Mark,          // mode 3 before the signal: the station is marked
        Ignore,        // mode 3 after the signal: a marked station
        IndicatorOnly, // host key (station 0) in modes 2 to 4: indicator red, window stays open
    };
    // Judge a buzz-in of station (0 = host key) that arrived at stampNs.
    // Stations outside 0..teamCount are refused, and so is a press stamped
    // before the window opened. A success or a foul decides the window:
    // indicator red, locked, closed.
    Verdict judge(int station, int teamCount, qint64 stampNs = 0);

    // A result shown by hand (Shift+F1..F12, Ctrl+F1/F2) in any window state,
    // and opening a timing panel: indicator red, the close step.
    void manualResult();
    void forceClosed() { manualResult(); }

private:
    void beginCountdown(qint64 nowNs);
    // The go signal as it stood when a press stamped stampNs arrived.
    bool signalledAt(qint64 stampNs) const;
    int m_mode = 1;
    bool m_ready = false;
    bool m_open = false;
    bool m_locked = false;
    bool m_go = false;
    bool m_lime = false;
    bool m_panelShown = false;
    bool m_counting = false;
    int m_startCount = 0;
    qint64 m_goAtNs = 0;
    qint64 m_openedAtNs = 0;
    std::array<bool, 12> m_marks{};
};
