#pragma once
// Scores on the round screen: the score book behind the score bar's labels
// (fenshu.ini), the three scoring modes (1: at once, 2: typed into the score
// window, 3: the score window shows the change), the "加分"/"减分" buttons and
// keys, clicks on the score labels, "刷新记分屏分数" and the scoring-mode box.
// Part of the buzz desk (buzz_desk.h), which calls it from its keys and steps.
#include "host/buzz/score_book.h"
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

    ScoreBook book;
    ScoreWindowView *window = nullptr; // in the Panel_jifen shell

    // Show step: the scoring mode of the round, then the saved scores.
    void applySettings();
    void load();

    void addPoints(int sign, bool withSound);  // =/+ and -/_
    void scoreButton(int sign);                // "加分" / "减分"
    void labelReleased(int station, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void chooseMode(const QString &mode);      // combo_jfms
    // Points typed for one station (signed; empty = 0), applied as the score
    // window's entry applies them: the station is selected first.
    void enterPoints(int station, const QString &typed);
    void broadcast();                          // every station's score to the clients
    void closeWindow();                        // "隐 藏" and Esc
    // Completes a mode-3 change that waits (the close step, a second add).
    void finishWait();
    // Ends the current wait of a mode-3 change at once (tests); false when none.
    bool skipWait();
    int mode() const { return m_mode; }
    // The book's scores to the labels and the show model (after the book
    // changed outside the desk).
    void showScores() { syncLabels(); }

signals:
    void modeChanged(int mode);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void syncLabels();
    void publish(); // the scores and the highlight to the show model
    void reportSave();
    void openWindow(int sign);
    void applyTyped(const QString &text);
    void wait(int ms, std::function<void()> next);

    RoundScreen &m_screen;
    BuzzDeskViews m_views;
    int m_mode = 1;
    int m_sign = 1;
    QTimer *m_waitTimer = nullptr;    // waits of the mode-3 score window
    std::function<void()> m_next;     // what the wait ends in
};
