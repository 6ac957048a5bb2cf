#pragma once
// The buzz-in, timing and scoring side of the round screen. It is a thin
// coordinator of four parts, each with its own widgets:
//   BuzzWindowDesk      buzz window, judgement, result presentation, buzz mode, buzz log
//   AnswerCountdownDesk the answer countdown
//   ScoreDesk           scores, the score window and the scoring modes
//   TimingDesk          the multi-station timer and the stopwatch
// The desk binds the keys of these features, runs the parts' show and close
// steps in their order, decides between them where one feature waits for
// another (Space does nothing over a timing panel; opening a timing panel ends
// the buzz step; a countdown pause sends the scores) and handles their Esc
// rules. While the round screen is shown its buzz window part is the buzz sink
// of the program; every press is appended to the day's buzz log file.
//
// Debug entry: while the round screen is shown, Ctrl+Alt+F1..F12 hand a
// buzz-in of station 1..12 to the gate exactly as a network client would,
// and Ctrl+Alt+0 the host key ("khd0"); these strokes reach no other key.
#include "host/show/ui/answer_countdown_desk.h"
#include "host/show/ui/buzz_window_desk.h"
#include "host/show/ui/round_screen_views.h"
#include "host/show/ui/score_desk.h"
#include "host/show/ui/timing_desk.h"

#include <QObject>

struct ShowCommand;

class RoundScreen;

class BuzzDesk : public QObject {
    Q_OBJECT
public:
    BuzzDesk(RoundScreen &screen, const BuzzDeskViews &views);

    BuzzWindowDesk &window() { return *m_window; }
    AnswerCountdownDesk &countdown() { return *m_countdown; }
    ScoreDesk &scores() { return *m_scores; }
    TimingDesk &timing() { return *m_timing; }

    // The buzz window as the gate holds it.
    BuzzWindow windowState() const { return m_window->state(); }
    BuzzGate &gate() const { return m_window->gate(); }

    // ---- Operations behind keys and buttons.
    void toggleWindow();        // Space
    void startCountdownOnly();  // Shift+Space
    void openMultiTimer();      // B
    void openStopwatch();       // N
    bool escape();              // the Esc rules of the score window and the timing panels
    // Ends the wait the result presentation or the mode-3 score window is in
    // at once (tests; the product waits for the timers). False when none.
    bool skipWait();

private:
    void registerKeys();
    // A command of a view (the console) while the round screen is on top: run
    // through the key map, as the key of the same action runs.
    void runCommand(const ShowCommand &c);
    // The control bar's station box, mode boxes and volume to the show model,
    // from the round's own state.
    void publishBar();
    void onShowSettings();
    void onShown();
    void onClosed();

    RoundScreen &m_screen;
    BuzzDeskViews m_views;
    ScoreDesk *m_scores = nullptr;
    BuzzWindowDesk *m_window = nullptr;
    AnswerCountdownDesk *m_countdown = nullptr;
    TimingDesk *m_timing = nullptr;
};
