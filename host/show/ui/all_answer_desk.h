#pragma once
// Every team answers at once, on the round screen: key T and the control
// bar's "全员作答" (`AllAnswerButton`) open and close answering for the
// question on the stage (so does the show model's command from any view); the
// end of the answer countdown closes it; the reveal (Enter, "显示答案") puts
// every team's answer on the stage and scores a choice question; "记分" from
// the console scores marked written answers. The rules live in the show
// model's AllAnswerRound; this desk feeds it the question and the round's
// points, applies its scoring to the score book, writes the day's answer
// record and shows its state on the stage.
#include "host/show/all_answer_round.h"

#include <QObject>
#include <QPointer>
#include <functional>

class AllAnswerPanel;
class BuzzDesk;
class QAbstractButton;
class QuestionDesk;
class RoundScreen;
class ShadowLabel;
struct ShowCommand;

class AllAnswerDesk : public QObject {
    Q_OBJECT
public:
    AllAnswerDesk(RoundScreen &screen, QAbstractButton *button, QuestionDesk &questions, BuzzDesk &buzz);

    // The engine: the show model's, or the desk's own without a model.
    AllAnswerRound &round();

    void toggle();              // T, the button
    void reveal();              // after the question's reveal
    void mark(int station, int value); // 1 right, 0 wrong, -1 not yet
    AllAnswerRound::Score score(); // "记分"
    bool hidePanel();           // Esc while the panel shows

    AllAnswerPanel *panel() const { return m_panel; }
    ShadowLabel *countLabel() const { return m_count; }
    // The clock of the answer record (tests fix it).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

private:
    void runCommand(const ShowCommand &c);
    void refresh();
    void notice(const QString &text, bool error = false);
    AllAnswerQuestion questionOnStage() const;

    RoundScreen &m_screen;
    QuestionDesk &m_questions;
    BuzzDesk &m_buzz;
    AllAnswerRound m_own;
    AllAnswerPanel *m_panel = nullptr;
    bool m_panelDismissed = false; // Esc took the panel off; Enter brings it back
    ShadowLabel *m_count = nullptr;
};
