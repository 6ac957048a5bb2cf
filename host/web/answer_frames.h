#pragma once
// The phone socket's frames of every team answering at once.
//
// Page to host:
//   {"t":"answer","choice":"AC"}          the chosen options of a choice question
//   {"t":"answer","text":"..."}           a written answer
//   either may carry "station":N (the station the page believes it holds)
//   {"t":"answerState"}                   asks for the "answering" frame of its station
//                                         (a page that joins or reloads mid-question)
//
// Host to page:
//   {"t":"answering","phase":"idle"|"open"|"closed"|"revealed"|"scored",
//    "kind":"choice"|"written","number":N,"options":[{"k":"A","text":".."},..],
//    "multi":true|false,"max":200,"sent":"B","mark":"对"|"错"|""}
//        what answering is now and what this station has handed in ("sent");
//        sent to every phone when answering opens, closes or is revealed, to
//        one station's phones when its answer changes, and to a phone that
//        (re)joins while a question is answered
//   {"t":"answerRefused","reason":".."}  an answer of this phone was not taken
#include "host/show/all_answer_round.h"

#include <QByteArray>
#include <QJsonObject>
#include <optional>

namespace phone {

struct AnswerFrame {
    int station = 0;  // 0: none given
    QString answer;   // the options or the text as sent
    bool valid = false;
    QString error;    // invalid: why, for the message log
};

// nullopt when o is not an answer frame at all; a frame of kind "answer" with
// fields of the wrong types (or both or neither of choice and text) is invalid.
std::optional<AnswerFrame> parseAnswer(const QJsonObject &o);

QString answeringPhaseName(AllAnswerRound::Phase p);
// The "answering" frame for station (0: a phone without a station).
QByteArray answering(const AllAnswerRound::Snapshot &s, int station);
QByteArray answerRefused(const QString &reason);

// Which stations' phones must hear of a change from before to after: all
// (0 in the list) when the phase, the question or the team count changed,
// otherwise the stations whose answer or mark changed.
QList<int> answeringAudience(const AllAnswerRound::Snapshot &before, const AllAnswerRound::Snapshot &after);

} // namespace phone
