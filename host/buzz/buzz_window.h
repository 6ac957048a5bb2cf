#pragma once
// The buzz window of the round screen: its open/locked state, the start
// countdown (3, 2, 1, "开始" at 600 ms steps) of buzz modes 2 and 3, the host
// key of mode 4 and the foul marks of mode 3. Driven by explicit calls and
// countdown ticks; the screen shows the indicator and the countdown panel and
// plays the clips this engine names.
#include <QString>
#include <array>

class BuzzWindow {
public:
    static constexpr int kStartStepMs = 600;

    // Show step of the round screen: indicator red, ready for the window.
    void setReady();
    bool isReady() const { return m_ready; }
    // 1..4; any other value refuses every buzz-in.
    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }

    bool isOpen() const { return m_open; }
    bool isLocked() const { return m_locked; }
    bool goSignal() const { return m_go; }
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
    Toggle toggle();
    // Shift+Space: only the start countdown; the window stays as it is.
    void startCountdownOnly();
    // The close step: lock, close, hide and stop the start countdown.
    void closeStep();
    // One 600 ms tick of the start countdown.
    CountStep countdownTick();
    // The first step of the countdown last started ("3", "djs3").
    CountStep countdownStart() const;
    // The host-key button: gives the signal in mode 4 only.
    void hostKeyButton();

    enum class Verdict {
        Refused,       // closed or locked window, unknown station, mode 1 host key
        Success,
        Foul,
        Mark,          // mode 3 before the signal: the station is marked
        Ignore,        // mode 3 after the signal: a marked station
        IndicatorOnly, // host key (station 0) in modes 2 to 4: indicator red, window stays open
    };
    // Judge a buzz-in of station (0 = host key) at the moment it is handed
    // over. Stations outside 0..teamCount are refused. A success or a foul
    // decides the window: indicator red, locked, closed.
    Verdict judge(int station, int teamCount);

    // A result shown by hand (Shift+F1..F12, Ctrl+F1/F2) in any window state,
    // and opening a timing panel: indicator red, the close step.
    void manualResult();
    void forceClosed() { manualResult(); }

private:
    void beginCountdown();
    int m_mode = 1;
    bool m_ready = false;
    bool m_open = false;
    bool m_locked = false;
    bool m_go = false;
    bool m_lime = false;
    bool m_panelShown = false;
    bool m_counting = false;
    int m_startCount = 0;
    std::array<bool, 12> m_marks{};
};
