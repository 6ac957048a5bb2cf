#pragma once
// The answer countdown on the round screen: ' and "计时开始"/"计时停止" start
// and pause it, ; restores the round's lengths, Enter and question loading stop
// it (the round session's stop request). It ticks once a second on the screen
// thread; the running values live in the round session, which the countdown
// labels follow. Clicks on the choice and question-and-answer countdown labels
// step through the round's preset lengths. Part of the buzz desk (buzz_desk.h).
#include "host/buzz/answer_countdown.h"

#include <QObject>
#include <array>

class QAbstractButton;
class QTimer;
class RoundScreen;
class RoundSession;
class ShadowLabel;

class AnswerCountdownDesk : public QObject {
    Q_OBJECT
public:
    // button: "计时开始"; choiceLabel, qaLabel: the countdown labels that take
    // preset clicks.
    AnswerCountdownDesk(RoundScreen &screen, QAbstractButton *button, ShadowLabel *choiceLabel, ShadowLabel *qaLabel,
                        QObject *parent);

    AnswerCountdown countdown;
    QTimer *timer = nullptr; // "time_djs", 1000 ms

    // Show step: lengths, tick sound, presets and the client sync of the round.
    void applySettings();
    void toggle(bool byButton); // ' and the button
    void restore();             // ;
    void stop();
    // One tick (normally from the timer; tests call it directly).
    void tick();
    bool running() const;

signals:
    // A pause by the button or the end of the time sends the scores.
    void scoresDue();
    // The countdown of the question on screen ran out.
    void timeUp();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::array<int, 5> starts() const;
    int kindOnScreen() const;
    // The countdown's values to and from the round session.
    void writeValues();
    void readValues();
    RoundSession &session();
    // The value of the kind on screen and whether it runs, to the show model.
    void publish();

    RoundScreen &m_screen;
    QAbstractButton *m_button;
    ShadowLabel *m_choiceLabel;
    ShadowLabel *m_qaLabel;
};
