#pragma once
// Scores on the round screen, a view of the show engine's score book (which
// owns fenshu.ini and "ORDER"): the score bar's labels, the three scoring modes (1: at once, 2: typed into the score
// window, 3: the score window shows the change), the "加分"/"减分" buttons and
// keys, clicks on the score labels, "刷新记分屏分数" and the scoring-mode box.
// Part of the buzz desk (buzz_desk.h), which calls it from its keys and steps.
#include "host/show/show_engine.h"
#include "host/show/ui/round_screen_views.h"

#include <QObject>
#include <functional>

class RoundScreen;
class ScoreWindowView;
class QTimer;

class ScoreDesk : public QObject {
    Q_OBJECT
public:
    ScoreDesk(RoundScreen &screen, const BuzzDeskViews &views, QObject *parent);

    ScoreWindowView *window = nullptr; // in the Panel_jifen shell

    // Show step: the scoring mode of the round, then the saved scores.
    void applySettings();
    void load();

    // =/+ and -/_ (source: who pressed them: the key, or a view's command).
    void addPoints(int sign, bool withSound, ShowSource source = ShowSource::StageKey);
    void scoreButton(int sign);                // "加分" / "减分"
    void labelReleased(int station, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void chooseMode(const QString &mode);      // combo_jfms
    // Points typed for one station (signed; empty = 0), applied as the score
    // window's entry applies them: the station is selected first.
    void enterPoints(int station, const QString &typed, ShowSource source = ShowSource::Console);
    void broadcast();                          // every station's score to the clients
    void closeWindow();                        // "隐 藏" and Esc
    // Completes a mode-3 change that waits (the close step, a second add).
    void finishWait();
    // Ends the current wait of a mode-3 change at once (tests); false when none.
    bool skipWait();
    int mode() const { return m_mode; }
    ShowEngine &engine() const;

signals:
    void modeChanged(int mode);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void syncLabels();
    void report(const ScoreChange &change); // a refusal or a failed write as an error box
    void openWindow(int sign);
    void applyTyped(const QString &text);
    void wait(int ms, std::function<void()> next);

    RoundScreen &m_screen;
    BuzzDeskViews m_views;
    int m_mode = 1;
    int m_sign = 1;
    int m_windowStation = 0;          // the station the score window's entry goes to
    QTimer *m_waitTimer = nullptr;    // waits of the mode-3 score window
    std::function<void()> m_next;     // what the wait ends in
};
