/*
 * Turns the phone socket's answer frames into AnswerFrame values and builds the host's "answering"
 * and "answerRefused" frames. parseAnswer tells frames of another kind (nullopt) apart from
 * malformed answer frames (returned invalid, with an error). answering reads one round snapshot
 * and gives a station only its own sent answer and mark. answeringAudience compares two snapshots
 * so the hub can send a changed answer to its own station alone.
 */
#include "host/web/answer_frames.h"
#include "host/web/phone_protocol.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace phone {

namespace {
constexpr int kMaxAnswerChars = 1000; // anything longer is not an answer at all
} // namespace

std::optional<AnswerFrame> parseAnswer(const QJsonObject &o)
{
    if (o.value(QLatin1String("t")).toString() != QLatin1String("answer"))
        return std::nullopt;
    AnswerFrame f;
    const QJsonValue choice = o.value(QLatin1String("choice"));
    const QJsonValue text = o.value(QLatin1String("text"));
    const QJsonValue station = o.value(QLatin1String("station"));
    // True when both are strings or neither is: exactly one must be a string, so
    // {"choice":"A","text":"x"} and {} are both invalid.
    if (choice.isString() == text.isString()) {
        f.error = QStringLiteral("answer: one of choice and text expected");
        return f;
    }
    if (!station.isUndefined()) {
        const double d = station.toDouble(-1);
        // Only whole JSON numbers 1..99 pass: 3 gives station 3, while 3.5, 0, 100 and "3" are
        // refused.
        if (!station.isDouble() || d < 1 || d > 99 || d != std::floor(d)) {
            f.error = QStringLiteral("answer: station is not a station number");
            return f;
        }
        f.station = int(d);
    }
    f.answer = choice.isString() ? choice.toString() : text.toString();
    // Far beyond any answer: kept only as long as the round needs to refuse it.
    if (f.answer.size() > kMaxAnswerChars)
        f.answer = f.answer.left(kMaxAnswerChars);
    f.valid = true;
    return f;
}

QString answeringPhaseName(AllAnswerRound::Phase p)
{
    using P = AllAnswerRound::Phase;
    switch (p) {
    case P::Idle:
        return QStringLiteral("idle");
    case P::Open:
        return QStringLiteral("open");
    case P::Closed:
        return QStringLiteral("closed");
    case P::Revealed:
        return QStringLiteral("revealed");
    case P::Scored:
        return QStringLiteral("scored");
    }
    // Reached only by a value outside the enum's named cases.
    return QStringLiteral("idle");
}

QByteArray answering(const AllAnswerRound::Snapshot &s, int station)
{
    QJsonObject o{{"t", "answering"}, {"phase", answeringPhaseName(s.phase)}};
    if (s.phase != AllAnswerRound::Phase::Idle) {
        const AllAnswerQuestion &q = s.question;
        o.insert("kind", q.isChoice() ? "choice" : "written");
        o.insert("number", q.number);
        if (q.isChoice()) {
            QJsonArray options;
            // At most six options, A..F. A blank option is skipped but its letter stays tied to
            // its index, so a blank third option yields A, B, D.
            for (int i = 0; i < 6 && i < q.options.size(); ++i)
                if (!q.options[i].trimmed().isEmpty())
                    options.append(QJsonObject{{"k", QString(QChar(u'A' + i))}, {"text", q.options[i].trimmed()}});
            o.insert("options", options);
            o.insert("multi", q.multiple());
        } else {
            o.insert("max", AllAnswerRound::kMaxWritten);
        }
        // Station 0, or one beyond the team count, gets empty "sent" and "mark": such a phone sees
        // the question but no answer.
        const bool mine = station >= 1 && station <= s.teams;
        o.insert("sent", mine ? s.answers.value(station - 1) : QString());
        o.insert("mark", mine ? AllAnswerRound::markText(s.marks.value(station - 1)) : QString());
    }
    return compact(o);
}

QByteArray answerRefused(const QString &reason) { return compact(QJsonObject{{"t", "answerRefused"}, {"reason", reason}}); }

QList<int> answeringAudience(const AllAnswerRound::Snapshot &a, const AllAnswerRound::Snapshot &b)
{
    // Answers and marks are left out of this test: they alone decide the per-station list below.
    const bool same = a.phase == b.phase && a.teams == b.teams && a.question.kind == b.question.kind
                      && a.question.options == b.question.options && a.question.correct == b.question.correct
                      && a.question.number == b.question.number;
    if (!same)
        return {0};
    QList<int> out;
    // Index i is station i + 1.
    for (int i = 0; i < AllAnswerRound::kStations; ++i)
        if (a.answers[i] != b.answers[i] || a.marks[i] != b.marks[i])
            out << i + 1;
    return out;
}

} // namespace phone
