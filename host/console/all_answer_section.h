#pragma once
// Every team answering at once, in the console: open and close answering
// ("开始作答"/"结束作答", as T on the stage), the count "已作答 4/6", a row per
// station with its answer (typed by the operator for a station without a
// phone while answering is open: letters for a choice question, the text
// otherwise, or a click on its option letters), "对"/"错" for each answer the operator marks (written answers,
// or a choice question without stored letters) and "记分"
// (`AllAnswerScoreButton`). Everything goes through the show model's
// commands; the rows show the model's round.
#include "host/console/console_section.h"

#include <QMetaObject>
#include <array>

class QLineEdit;

class AllAnswerSection : public ConsoleSection {
    Q_OBJECT
public:
    explicit AllAnswerSection(ShowModel &model, QWidget *parent = nullptr);

    static constexpr int kStations = 12;

private:
    struct Row {
        QLabel *number = nullptr;
        QLabel *team = nullptr;
        QLineEdit *answer = nullptr;
        QWidget *options = nullptr;                // a choice question: A..F to click
        std::array<QToolButton *, 6> letters{};
        QToolButton *right = nullptr;
        QToolButton *wrong = nullptr;
    };
    void followStations();
    void showRound();
    void mark(int station, QToolButton *button, int value);
    // A click on option letter index (0..5) of station's row.
    void clickOption(int station, int index);

    QLabel *m_state = nullptr;
    QToolButton *m_open = nullptr;
    QToolButton *m_score = nullptr;
    std::array<Row, kStations> m_rows{};
    QMetaObject::Connection m_registry;
};
