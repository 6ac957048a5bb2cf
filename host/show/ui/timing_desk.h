#pragma once
// The two timing panels of the round screen: the multi-station timer (B) and
// the stopwatch (N), their buttons and clocks, and the stops the wired buzzer
// box reports. Part of the buzz desk (buzz_desk.h): opening a panel ends the
// buzz step first, which the buzz desk does before it calls open*().
#include "host/buzz/multi_timer.h"
#include "host/show/ui/round_screen_views.h"

#include <QObject>

class MultiTimerView;
class QAbstractButton;
class QTimer;
class RoundScreen;
class StopwatchView;

class TimingDesk : public QObject {
    Q_OBJECT
public:
    TimingDesk(RoundScreen &screen, const BuzzDeskViews &views, QObject *parent);

    MultiTimer multiTimer;
    Stopwatch stopwatch;
    MultiTimerView *multiView = nullptr; // in the Panel_jishi shell
    StopwatchView *watchView = nullptr;  // in the Panel_dgjishi shell
    QTimer *multiTimerClock = nullptr;   // "Timer1", 1000 ms
    QTimer *stopwatchSeconds = nullptr;  // "Timer_dg1"
    QTimer *stopwatchSubSeconds = nullptr; // "Timer_dg2"

    // Show step: the round's multi-station timer settings.
    void applySettings();
    void openMultiTimer();
    void openStopwatch();
    // One tick of the multi-station clock (normally from its timer).
    void multiTimerTick();
    // A stop frame of station k from the wired box.
    void hardwareStop(int station);
    bool anyPanelShown() const;
    bool stopwatchShown() const;

    // Esc on a timing panel: Kept while its clock runs, Closed when the panel
    // was closed (the buzz step ends with it), NotShown without a panel.
    enum class Escape { NotShown, Kept, Closed };
    Escape escape();
    void stopClocks();

signals:
    // A timing panel opened: its scan button is back at "开始扫描".
    void scanButtonReset(QAbstractButton *button);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    RoundScreen &m_screen;
    const RoundPlayers *m_players;
};
