#pragma once
// The presenter's remote as a view of the show model: which commands a
// presenter's phone may send, what each one asks of the model's one door
// (so a remote button runs exactly what the stage's key or the console's
// copy runs), which of them the screen on top would take now, and the cue
// card the phone shows, all worked out from the model alone.
//
// Only the round screen's own commands are offered: the remote never opens a
// preparation screen, never closes the program and never reaches the control
// screen's bar (whose buttons reuse some of the round's object names).
//
// GUI thread (it reads and drives the show model).
#include "host/show/show_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace remote {

// One button of the remote: its wire name (the page's data-cmd), its caption
// on the page and in the message list, and what it asks of the model.
struct Command {
    enum class Door {
        Action,     // the round screen's control-bar button `action`
        BuzzWindow, // Space
        HideResult, // Home
        AddPoints,  // the station's F-key, then =
        TakePoints, // the station's F-key, then -
        AllAnswerScore, // "记分": the revealed answers of every team are scored
        CloseDisplay,   // "返回": the leaderboard or team display over the round closes (Esc)
        AllAnswerMark,  // a team's answer marked right (1), wrong (0) or not yet (-1), as the console's "对"/"错"
    };
    QString name;
    QString caption;
    Door door = Door::Action;
    QString action; // Door::Action: the stage button's object name
    int row = 1;    // 1: the large buttons, 2: the round's sounds and screens, 0: not on the pad
};

// Every command of the remote, in the page's order.
const QList<Command> &commands();
std::optional<Command> command(const QString &name);

// A press that carries no mark value.
inline constexpr int kNoValue = -99;

// What a press of the remote comes to.
struct Decision {
    enum class Result { Run, Unknown, NotTaken, BadStation, BadValue };
    Result result = Result::Unknown;
    ShowCommand request; // Run: what goes through the model's door
    QString caption;     // the command's caption ("" for an unknown name)
    int station = 0;     // points and marks: the station concerned
};

// The station points go to when the page names none (0): the station that
// decided the buzz window, else the one selected on the stage.
int defaultStation(const ShowModel &model);

// Whether the screen on top would take the command now (the page greys out
// the others); points commands also need a team to give them to.
bool takes(const ShowModel &model, const Command &c);

// Whether the remote may mark station's answer in the all-teams round now:
// the rule the console's "对"/"错" follow, with the round screen on top.
bool canMarkAllAnswer(const ShowModel &model, int station);

// Decides a press: `station` matters for points (0 = the default one) and for
// "mark" (1..team count, no default); `value` only for "mark" (1 right,
// 0 wrong, -1 not yet; anything else is refused).
Decision decide(const ShowModel &model, const QString &name, int station = 0, int value = kNoValue);

// Decides and, when it runs, sends the request through the model's door and
// lists "主持人手机：出题" (etc.) in the show's message log. A refused press
// changes nothing and is only written to the program's log.
Decision run(ShowModel &model, const QString &name, int station = 0, int value = kNoValue);

// The message list's source for the remote's entries.
inline const QString kSource = QStringLiteral("主持人手机");

// The cue card: everything the presenter's page shows, from the model only.
//   round, roundName, number (questions shown in this round), screen,
//   question {kind, text, options [{letter, text}], left, right, answer,
//             revealed, hidden},
//   next {state, kind, title},
//   buzz {phase, text, mode, winner, winnerName, foul, leadMs, countdownText},
//   countdown {seconds, running},
//   allAnswer {phase, count, answers [{station, name, answer, mark (1 right,
//              0 wrong, -1 none), canMark}]} (every team answers: phase ""
//              and no answers when idle),
//   teams [{station, name, score}], selected, pointsStation,
//   commands [{name, caption, row, enabled}] (the pad's buttons only).
QJsonObject cueCard(const ShowModel &model);

} // namespace remote
