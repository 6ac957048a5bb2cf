#pragma once
// The question on the stage (or loaded but hidden from the audience) with its
// answer before the audience sees it, the round's board while it is shown,
// and the title of the next question.
#include "host/console/console_section.h"

class QuestionSection : public ConsoleSection {
    Q_OBJECT
public:
    explicit QuestionSection(ShowModel &model, QWidget *parent = nullptr);

private:
    void showQuestion();
    void showNext();

    QLabel *m_kind;
    QLabel *m_hiddenMark;
    QLabel *m_question;
    QLabel *m_options;
    QLabel *m_answer;
    QLabel *m_next;
};
