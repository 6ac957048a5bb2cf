#pragma once
// The buzz-in, timing and scoring side of the round screen: it fills the
// screen's buzz, timer and score panel shells, binds the keys and buttons of
// these features, runs the engines (answer countdown, buzz window, judgement,
// score book, timing clocks) on screen-thread timers, and is the buzz sink of
// the program while the round screen is shown.
//
// Files: buzz_desk.cpp (window, judgement, result steps, buzz mode, Esc),
// buzz_desk_countdown.cpp, buzz_desk_scores.cpp, buzz_desk_timing.cpp.
//
// The buzz window itself lives in the buzz gate (the program's, reached through the buzz router), which
// judges every press at its arrival stamp, on the network thread for clients;
// the desk opens, closes and arms it from keys and timers and shows the
// verdicts the gate reports (judged()), with the lead of the winner when
// [抢答设置] "显示抢答时间差" is 1. Every press is appended to the day's buzz
// log file; Shift+V shows the presses of the current window.
//
// Debug entry: while the round screen is shown, Ctrl+Alt+F1..F12 hand a
// buzz-in of station 1..12 to the gate exactly as a network client would,
// and Ctrl+Alt+0 the host key ("khd0"); these strokes reach no other key.
#include "host/buzz/answer_countdown.h"
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/buzz_log.h"
#include "host/buzz/buzz_result.h"
#include "host/buzz/buzz_window.h"
#include "host/buzz/multi_timer.h"
#include "host/buzz/score_book.h"
#include "host/show/ui/round_screen_views.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>

class BuzzLogView;
class QAbstractButton;
class BuzzResultView;
class BuzzStartView;
class MultiTimerView;
class QTimer;
class ScoreWindowView;
class StopwatchView;
class RoundScreen;
class RoundSession;

class BuzzDesk : public QObject {
    Q_OBJECT
public:
    BuzzDesk(RoundScreen &screen, const BuzzDeskViews &views);
    ~BuzzDesk() override;

    // ---- Engines.
    BuzzGate &gate() const { return *m_gate; }
    BuzzWindow windowState() const { return m_gate->state(); }
    AnswerCountdown countdown;
    ScoreBook scores;
    MultiTimer multiTimer;
    Stopwatch stopwatch;

    // ---- Views in the round screen's shells.
    BuzzStartView *startView = nullptr;
    BuzzResultView *resultView = nullptr;
    ScoreWindowView *scoreWindow = nullptr;
    MultiTimerView *multiView = nullptr;
    StopwatchView *watchView = nullptr;
    BuzzLogView *logView = nullptr;

    // ---- Timers (screen thread).
    QTimer *time_djs = nullptr;    // answer countdown, 1000 ms
    QTimer *timer_qddjs = nullptr; // start countdown, 600 ms
    QTimer *Timer1 = nullptr;      // multi-station timing, 1000 ms
    QTimer *Timer_dg1 = nullptr;   // stopwatch seconds
    QTimer *Timer_dg2 = nullptr;   // stopwatch sub-second count

    // ---- A press as the gate judged it (on this thread; queued from the
    // network thread).
    void onJudged(const BuzzPress &press);
    // The debug keys: a press of station (0: host key) through the gate.
    void debugPress(int station);

    // ---- Operations behind keys and buttons.
    void toggleWindow();        // Space
    void startCountdownOnly();  // Shift+Space
    void hostKeyButton();       // "主持人键"
    void toggleCountdown(bool byButton); // ' and but_time
    void restoreCountdown();    // ;
    void stopCountdown();       // Enter, question loading, Esc on boards
    void manualResult(int station, bool foul); // Shift+Fn, Ctrl+F1/F2
    void hideResult();          // Home
    void toggleLogView();       // Shift+V
    void addPoints(int sign, bool withSound); // =/+ and -/_
    void scoreButton(int sign); // "加分" / "减分"
    void openMultiTimer();      // B
    void openStopwatch();       // N
    bool escape();              // the Esc rules of the score window and the timing panels
    void chooseBuzzMode(const QString &mode); // combo_qdms
    void cycleBuzzMode();       // click on lab_qdms_bz
    void chooseScoringMode(const QString &mode); // combo_jfms
    void scoreLabelReleased(int station, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    // Hardware stop frame for station k (serial link).
    void hardwareStop(int station);

    // One tick of the answer countdown / the start countdown (normally from
    // time_djs / timer_qddjs; tests call them directly).
    void answerTick();
    void startCountdownTick();
    void multiTimerTick(); // Timer1
    // Ends the wait the result presentation or the mode-3 score window is in
    // at once (tests; the product waits for the timers). False when none.
    bool skipWait();

    bool resultRunning() const { return !m_plan.isEmpty(); }
    int scoringMode() const { return m_scoringMode; }

signals:
    // The result panel is on screen with station's name (judged or manual).
    void resultShown(int station, bool foul);
    // Space / Shift+Space passed their gate (the wired box's countdown phase
    // starts with them).
    void windowToggled();
    void startCountdownOnlyRun();
    // Shift+V showed (true) or hid the buzz log; the wired box's frame log
    // follows it.
    void logViewToggled(bool shown);
    // A timing panel opened: its scan button is back at "开始扫描" (not
    // scanning).
    void scanButtonReset(QAbstractButton *button);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void onShowSettings();
    void onShowScores();
    void onShowIndicator();
    void onShown();
    void onClosed();
    void registerKeys();
    void wireControls();
    void syncIndicator();
    void syncScoreLabels();
    void reportSave();
    void startCountdownPanel();
    void present(int station, bool foul);
    bool presentPendingDecision();
    void showLead();
    void refreshLogView();
    void appendToDayFile(const BuzzPress &press);
    void runPlan(const QList<ResultStep> &plan);
    void runSteps();
    void showStationResult(int station);
    int kindOnScreen() const;
    // The answer countdown's values to and from the round session (the
    // countdown labels follow the session).
    void writeCountdownValues();
    void readCountdownValues();
    RoundSession &session();
    std::array<int, 5> countdownStarts() const;
    void broadcastScores();
    void applyBuzzModeText(const QString &mode);
    void openScoreWindow(int sign);
    void applyTyped(const QString &text);
    void closeScoreWindow();
    void defaultPauseMedia();
    void defaultResumeMedia();

    RoundScreen &m_screen;
    BuzzDeskViews m_views;
    BuzzGate *m_gate = nullptr;
    BuzzGate *m_ownGate = nullptr; // when the program hands none (tests)
    int m_presentedWindow = 0;     // the gate window whose decision is on screen
    bool m_showLead = false;       // [抢答设置] "显示抢答时间差"
    BuzzLogFile m_logFile;
    QString m_logError;
    int m_scoringMode = 1;
    int m_scoreSign = 1;
    QList<ResultStep> m_plan;
    QTimer *m_stepTimer = nullptr;
    QTimer *m_scoreTimer = nullptr; // waits of the mode-3 score window
    std::function<void()> m_scoreNext;
    void scoreWait(int ms, std::function<void()> next);
    void finishScoreWait();
    QObject *m_debugKeys = nullptr;
    bool m_installed = false;
};
