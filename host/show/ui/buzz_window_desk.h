#pragma once
// Buzz-in on the round screen: the buzz window (Space, Shift+Space, the start
// countdown panel, the indicator), the judgement the gate reports, the result
// presentation run as a list of steps, the buzz mode (combo_qdms, the digit
// lab_qdms_bz, "主持人键"), the buzz log (Shift+V and the day's log file) and
// the debug presses. Part of the buzz desk (buzz_desk.h).
//
// The buzz window itself lives in the buzz gate (the program's, reached
// through the buzz router), which judges every press at its arrival stamp, on
// the network thread for clients; this desk opens, closes and arms it from
// keys and timers and shows the verdicts the gate reports (judged()), with the
// lead of the winner when [抢答设置] "显示抢答时间差" is 1.
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/buzz_log.h"
#include "host/buzz/buzz_result.h"
#include "host/buzz/buzz_window.h"
#include "host/show/ui/round_screen_views.h"

#include <QObject>

class BuzzLogView;
class BuzzResultView;
class BuzzStartView;
class QTimer;
class RoundScreen;
class RoundSession;
class ScoreBook;

class BuzzWindowDesk : public QObject {
    Q_OBJECT
public:
    // teams: the score book whose team names the result shows.
    BuzzWindowDesk(RoundScreen &screen, const BuzzDeskViews &views, const ScoreBook &teams, QObject *parent);
    ~BuzzWindowDesk() override;

    BuzzGate &gate() const { return *m_gate; }
    BuzzWindow state() const { return m_gate->state(); }

    BuzzStartView *startView = nullptr;   // in the panel_qddjs shell
    BuzzResultView *resultView = nullptr; // in the panel_qiangda shell
    BuzzLogView *logView = nullptr;       // Panel_qdjl
    QTimer *startCountdownTimer = nullptr; // "timer_qddjs"

    // ---- Show and close steps.
    void applySettings(); // "显示抢答时间差"
    void resetForShow();  // gate ready in the round's mode, nothing shown, indicator red
    void shown();         // the gate takes every press; the debug keys are on
    void closing();       // the gate stops taking presses, the result runner stops
    void closed();        // result, start countdown and log off screen

    // ---- Operations behind keys and buttons.
    void toggleWindow();       // Space
    void startCountdownOnly(); // Shift+Space
    void hostKeyButton();      // "主持人键"
    void manualResult(int station, bool foul);
    void hideResult();         // Home
    void toggleLogView();      // Shift+V
    void chooseBuzzMode(const QString &mode); // combo_qdms
    void cycleBuzzMode();      // click on lab_qdms_bz
    // Multi-station timing takes over: the window's step is decided and the
    // start countdown goes.
    void endForTiming();

    // A press as the gate judged it (on this thread; queued from the network
    // thread).
    void onJudged(const BuzzPress &press);
    // The debug keys: a press of station (0: host key) through the gate.
    void debugPress(int station);
    // One step of the start countdown (normally from its timer).
    void startCountdownTick();
    // Ends the wait the result presentation is in at once (tests); false when none.
    bool skipWait();
    bool resultRunning() const { return !m_plan.isEmpty(); }

signals:
    // The result panel is on screen with station's name (judged or manual).
    void resultShown(int station, bool foul);
    // Space / Shift+Space passed their gate (the wired box's countdown phase
    // starts with them).
    void windowToggled();
    void startCountdownOnlyRun();
    // Shift+V showed (true) or hid the buzz log.
    void logViewToggled(bool shown);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void syncIndicator();
    void startCountdownPanel();
    void present(int station, bool foul);
    void presentDecision(int window, const BuzzGate::Decision &decision);
    void showLead();
    void refreshLogView();
    void appendToLogView(const BuzzPress &press);
    void appendToDayFile(const BuzzPress &press);
    void runPlan(const QList<ResultStep> &plan);
    void runSteps();
    void showStationResult(int station);
    void applyBuzzModeText(const QString &mode);
    void pauseQuestionMedia();
    void resumeQuestionMedia();
    RoundSession &session();

    RoundScreen &m_screen;
    BuzzDeskViews m_views;
    const ScoreBook &m_teams;
    BuzzGate *m_gate = nullptr;
    BuzzGate *m_ownGate = nullptr; // when the program hands none (tests)
    int m_presentedWindow = 0;     // the gate window whose decision is on screen
    int m_logViewWindow = 0;       // the window and number of presses the log view shows
    int m_logViewLines = 0;
    bool m_showLead = false;       // [抢答设置] "显示抢答时间差"
    BuzzLogFile m_logFile;
    QString m_logError;
    QList<ResultStep> m_plan;
    QTimer *m_stepTimer = nullptr;
    QObject *m_debugKeys = nullptr;
    bool m_installed = false;
};
