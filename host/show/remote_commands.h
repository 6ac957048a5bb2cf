#pragma once
// The presenter's remote as a view of the show model: which commands of the
// show's command table (show_commands.h) a presenter's phone may send, which
// of them it would run now (the page greys out the others), running one
// through the model's door (the same table row a console button or a stage
// key runs), and the cue card the phone shows, all worked out from the model.
//
// Only the round screen's own commands are offered: the remote never opens a
// preparation screen, never closes the program and never reaches the control
// screen's bar.
//
// GUI thread (it reads and drives the show model).
#include "host/show/show_commands.h"
#include "host/show/show_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace remote {

// A press that carries no mark value.
inline constexpr int kNoValue = CommandArgs::kNoValue;

// What a press of the remote comes to.
struct Decision {
    enum class Result { Run, Unknown, NotTaken, BadStation, BadValue };
    Result result = Result::Unknown;
    QString id;        // Run: the command run
    CommandArgs args;  // Run: what it runs with (station resolved, source the presenter)
    QString caption;   // the command's caption ("" for an unknown name)
    int station = 0;   // points and marks: the station concerned
};

// The commands a presenter's phone may send, in the page's order.
QList<const CommandSpec *> commands();

// Decides a press: `station` matters for points (0 = the default one) and for
// "mark" (1..team count, no default); `value` only for "mark" (1 right,
// 0 wrong, -1 not yet; anything else is refused).
Decision decide(const ShowModel &model, const QString &name, int station = 0, int value = kNoValue);

// Decides and, when it runs, runs the command through the model's door and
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
