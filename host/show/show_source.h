#pragma once
#include <QString>

// Where a command or a change of scores came from.
enum class ShowSource {
    StageKey,    // a key on the round screen (=, -, + on the score window)
    RoundBar,    // a button of the round screen's control bar ("加分", "减分")
    ScoreLabel,  // a click on a score label of the score bar
    ScoreWindow, // points typed into the score window
    Console,     // the operator console
    Presenter,   // the presenter's phone
    AllTeams,    // the all-teams round's "记分"
    Restore,     // "恢复分数" on the control screen
    Controller,  // an outside controller
};
QString showSourceName(ShowSource source);
