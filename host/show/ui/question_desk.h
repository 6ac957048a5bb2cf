#pragma once
// Questions and answers on the round screen: fills the screen's question
// panels (adding the matching board), keeps the presenter and the answer side
// in step with the screen's show step, wires "出题" and "显示答案", and adds the
// keys that drive them to the round key map: Up-arrow release (next question,
// not in round 3), Enter (reveal), Delete (matching background), 1..6 (option
// marks), Shift+U/I/O/P and Shift+Q/W/E/R (result animation after the sound).
#include "host/show/ui/answer_presenter.h"
#include "host/stageviews/question_panels.h"
#include "host/stageviews/question_presenter.h"
#include "host/show/ui/round_screen_views.h"

#include <QObject>
#include <memory>

class RoundScreen;

class QuestionDesk : public QObject {
    Q_OBJECT
public:
    // The control-bar buttons the desk answers: "出题" and "显示答案".
    struct Buttons {
        QAbstractButton *nextQuestion = nullptr;
        QAbstractButton *revealAnswer = nullptr;
    };
    // panels: the screen's question panels (the desk keeps its own copy, with
    // the players filled in at each show); players: the screen's, kept up to date.
    QuestionDesk(RoundScreen &screen, const QuestionPanels &panels, const RoundPlayers &players, Buttons buttons);
    ~QuestionDesk() override;

    QuestionPresenter &presenter() { return *m_presenter; }
    AnswerPresenter &answers() { return *m_answers; }
    QuestionPanels &panels() { return m_panels; }

    // What the boards, the draw and the buzz code call.
    bool nextQuestion();
    bool openGroupQuestion(int n);
    bool openValueQuestion(int value, int tile, int level = 0);
    bool openDrawnQuestion(int n);
    void revealAnswer();

signals:
    // The reveal ran (Enter or "显示答案"), after the panels show it.
    void answerRevealed();

protected:
    // Shows and hides of the question panels: whether the question is on the stage.
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void registerKeys();
    // The question on screen and the next one, to the show model.
    void publishQuestion();
    void publishNext();
    void refreshPlayers();
    RoundScreen &m_screen;
    const RoundPlayers &m_players;
    QuestionPanels m_panels;
    std::unique_ptr<QuestionPresenter> m_presenter;
    std::unique_ptr<AnswerPresenter> m_answers;
};
