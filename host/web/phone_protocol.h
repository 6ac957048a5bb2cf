#pragma once
// The messages between a phone page (or the scoreboard page) and the host:
// one JSON object per WebSocket text frame, its kind in "t".
//
// Page to host:
//   {"t":"hello","device":"<id>"}     first message: the device's random id
//                                     (kept in local storage; 8..64 of A-Z a-z 0-9 _ -)
//   {"t":"sync","c":<ms>}             clock sync: the page's performance.now()
//   {"t":"sync","c":<ms>,"p":[c,r,s,d]}  the same, also carrying the page's
//                                     previous exchange: its c, the reply's r
//                                     and s, and d = performance.now() when the
//                                     reply arrived (gives that exchange's exact
//                                     round trip; without it the host uses the
//                                     round trip of its WebSocket pings)
//   {"t":"claim","station":N}         take station N
//   {"t":"release"}                   give the station back
//   {"t":"buzz","at":<ms>}            a press: performance.now() of the pointerdown
//   {"t":"answer",...}, {"t":"answerState"}  every team answering at once (answer_frames.h)
//
// Host to page:
//   {"t":"sync","c":<echo>,"r":<host ms at receive>,"s":<host ms at send>}
//   {"t":"stations","list":[{"n":1,"name":"队名","taken":false,"mine":false},...]}
//   {"t":"claimed","station":N,"name":"队名"}
//   {"t":"refused","station":N,"reason":"taken"|"range"|"closed"}  (closed: joining is not open)
//   {"t":"released","station":N}      the station was given back or freed by the operator
//   {"t":"state","state":"waiting"|"open"|"won"|"locked"|"early"|"countdown","winner":N[,"final":true]}
//                                     final: this station cannot press again in this question
//                                     (a foul, or a mark of mode 3)
//   {"t":"score","scores":[12 numbers],"teams":N}
//   {"t":"question","text":"..."}
//   {"t":"answer","text":"..."}
//   {"t":"countdown","s":N}
//   {"t":"names","list":["..",...]}
//   {"t":"replaced"}                  another page of this device took the socket over
// The scoreboard socket gets names, score and state only.
//
// Host ms: the monotonic clock (monotonicNs() / 1e6) as a number with
// fractions. Device ms: the page's performance.now().
#include "common/net_record.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QJsonObject;

namespace phone {

// A frame's text: the object as compact JSON.
QByteArray compact(const QJsonObject &o);

// Frames longer than this close the socket.
constexpr int kMaxFrameBytes = 4096;

struct Incoming {
    enum class Kind { Invalid, Hello, Sync, Claim, Release, Buzz, Answer, AnswerQuery };
    Kind kind = Kind::Invalid;
    QString device;    // Hello
    double ms = 0;     // Sync: c; Buzz: at
    bool hasExchange = false; // Sync with "p"
    double exchange[4] = {0, 0, 0, 0};
    int station = 0;   // Claim (any integer; the range is checked by the caller); Answer: the station named (0 none)
    QString text;      // Answer: the options or the written text (answer_frames.h)
    QString error;     // Invalid: why, for the message log
};

// Parses one text frame. Anything but a well-formed message of a known kind
// with fields of the right types is Invalid.
Incoming parse(const QByteArray &frame);
bool isValidDeviceId(const QString &id);

struct StationItem {
    int n = 0;
    QString name;
    bool taken = false;
    bool mine = false;
};

QByteArray syncReply(double clientMs, double receivedMs, double sentMs);
QByteArray stations(const QList<StationItem> &list);
QByteArray claimed(int station, const QString &name);
enum class Refusal { Taken, Range, Closed };
QByteArray replaced();
QByteArray refused(int station, Refusal reason);
QByteArray released(int station);
// "waiting", "open", "won", "locked", "early", "countdown"; winner 0 = none.
QByteArray state(const QString &state, int winner, bool final = false);
QByteArray score(const QList<int> &scores, int teams);
QByteArray question(const QString &text);
QByteArray answer(const QString &text);
QByteArray countdown(int seconds);
QByteArray names(const QStringList &list);

// What a host broadcast becomes for the pages: "ORDER" -> score, "dwmc" ->
// names, "djs" -> countdown, "timu" -> question, "daan" -> answer (texts as
// the buzzer client shows them). Empty for any other record.
struct Translated {
    enum class Kind { None, Score, Names, Countdown, Question, Answer };
    Kind kind = Kind::None;
    QByteArray frame;
    bool forBoard = false; // also for the scoreboard sockets
    // Parsed Score / Names contents, so the server can keep the latest.
    QList<int> scores;
    int teams = 0;
    QStringList teamNames;
    // Countdown: the station whose answer countdown runs (0 = none given).
    int countdownStation = 0;
};
Translated translate(const NetRecord &record);

} // namespace phone
