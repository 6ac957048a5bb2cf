/*
 * Checks page-to-host frames and builds host-to-page frames, all as compact single-line JSON
 * objects whose kind is in "t". parse checks size, JSON shape and each kind's fields in that
 * order, and the first failure returns Invalid with a reason for the log. Every builder goes
 * through frame. translate maps a host NetRecord broadcast to one of these frames and also returns
 * the parsed score and name contents. Time and station bounds in parse keep later arithmetic
 * finite and int conversions in range.
 */
#include "host/web/phone_protocol.h"

#include "common/text_codec.h"
#include "host/web/answer_frames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>

namespace phone {

namespace {

// Kind stays at its default, Invalid, so callers only need to check kind.
Incoming invalid(const QString &why)
{
    Incoming in;
    in.error = why;
    return in;
}

// A time in ms: a finite number within what performance.now() can give
// (about 30 years); anything else is not a time.
bool readMs(const QJsonObject &o, const char *key, double *out)
{
    // A missing key reads as undefined and fails isDouble, so an absent time is rejected like a
    // malformed one; *out is written only on success.
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d < 0 || d > 1e12)
        return false;
    *out = d;
    return true;
}

QByteArray frame(const QJsonObject &o) { return compact(o); }

} // namespace

QByteArray compact(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

bool isValidDeviceId(const QString &id)
{
    // Only ASCII is accepted, so the UTF-16 size equals the character count.
    if (id.size() < 8 || id.size() > 64)
        return false;
    for (QChar c : id) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
                        || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

Incoming parse(const QByteArray &bytes)
{
    // The size is checked before parsing, so an oversized frame never reaches the JSON parser.
    if (bytes.size() > kMaxFrameBytes)
        return invalid(QStringLiteral("frame too long"));
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    // Arrays and scalars parse without error but are still rejected.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return invalid(QStringLiteral("not a JSON object"));
    const QJsonObject o = doc.object();
    const QJsonValue t = o.value(QLatin1String("t"));
    if (!t.isString())
        return invalid(QStringLiteral("no message kind"));
    const QString kind = t.toString();
    Incoming in;
    if (kind == QLatin1String("hello")) {
        const QJsonValue d = o.value(QLatin1String("device"));
        if (!d.isString() || !isValidDeviceId(d.toString()))
            return invalid(QStringLiteral("bad device id"));
        in.kind = Incoming::Kind::Hello;
        in.device = d.toString();
    } else if (kind == QLatin1String("sync")) {
        if (!readMs(o, "c", &in.ms))
            return invalid(QStringLiteral("bad sync time"));
        // "p" is optional, but once present it must be right: a malformed exchange rejects the
        // whole sync rather than being ignored.
        if (o.contains(QLatin1String("p"))) {
            const QJsonValue pv = o.value(QLatin1String("p"));
            // toArray gives an empty array for a non-array, so the isArray test is what rejects a
            // wrong type.
            const QJsonArray a = pv.toArray();
            if (!pv.isArray() || a.size() != 4)
                return invalid(QStringLiteral("bad exchange"));
            for (int i = 0; i < 4; ++i) {
                const double d = a[i].toDouble(NAN);
                if (!a[i].isDouble() || !std::isfinite(d) || d < 0 || d > 1e12)
                    return invalid(QStringLiteral("bad exchange"));
                in.exchange[i] = d;
            }
            // The page's reply time cannot precede its request.
            if (in.exchange[3] < in.exchange[0] || in.exchange[2] < in.exchange[1])
                return invalid(QStringLiteral("bad exchange"));
            in.hasExchange = true;
        }
        in.kind = Incoming::Kind::Sync;
    } else if (kind == QLatin1String("claim")) {
        const QJsonValue s = o.value(QLatin1String("station"));
        const double d = s.toDouble(NAN);
        // The value must be a whole number within a million either way, so 3 passes while 3.5 and
        // 2e6 fail. Negative values pass here and are left to the caller's range check.
        if (!s.isDouble() || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e6)
            return invalid(QStringLiteral("bad station"));
        in.kind = Incoming::Kind::Claim;
        in.station = int(d);
    } else if (kind == QLatin1String("release")) {
        in.kind = Incoming::Kind::Release;
    } else if (kind == QLatin1String("buzz")) {
        if (!readMs(o, "at", &in.ms))
            return invalid(QStringLiteral("bad press time"));
        in.kind = Incoming::Kind::Buzz;
    } else if (kind == QLatin1String("answer")) {
        const auto a = parseAnswer(o);
        // A null result has no reason of its own, so it gets a generic one; an invalid result
        // passes on its own error.
        if (!a || !a->valid)
            return invalid(a ? a->error : QStringLiteral("bad answer"));
        in.kind = Incoming::Kind::Answer;
        in.station = a->station;
        in.text = a->answer;
    } else if (kind == QLatin1String("answerState")) {
        // Kinds without fields ignore any extra keys, as all kinds do.
        in.kind = Incoming::Kind::AnswerQuery;
    } else {
        return invalid(QStringLiteral("unknown message kind"));
    }
    return in;
}

QByteArray syncReply(double clientMs, double receivedMs, double sentMs)
{
    return frame({{"t", "sync"}, {"c", clientMs}, {"r", receivedMs}, {"s", sentMs}});
}

QByteArray stations(const QList<StationItem> &list)
{
    QJsonArray a;
    for (const StationItem &s : list)
        a.append(QJsonObject{{"n", s.n}, {"name", s.name}, {"taken", s.taken}, {"mine", s.mine}});
    return frame({{"t", "stations"}, {"list", a}});
}

QByteArray claimed(int station, const QString &name)
{
    return frame({{"t", "claimed"}, {"station", station}, {"name", name}});
}

QByteArray refused(int station, Refusal reason)
{
    // Any reason other than Taken or Closed is sent as "range".
    return frame({{"t", "refused"},
                  {"station", station},
                  {"reason", reason == Refusal::Taken    ? QStringLiteral("taken")
                             : reason == Refusal::Closed ? QStringLiteral("closed")
                                                         : QStringLiteral("range")}});
}

QByteArray replaced() { return frame({{"t", "replaced"}}); }

QByteArray released(int station) { return frame({{"t", "released"}, {"station", station}}); }

QByteArray state(const QString &s, int winner, bool final)
{
    QJsonObject o{{"t", "state"}, {"state", s}, {"winner", winner}};
    // "final" is left out entirely unless true, rather than sent as false.
    if (final)
        o.insert(QStringLiteral("final"), true);
    return frame(o);
}

QByteArray score(const QList<int> &scores, int teams)
{
    QJsonArray a;
    for (int v : scores)
        a.append(v);
    return frame({{"t", "score"}, {"scores", a}, {"teams", teams}});
}

QByteArray question(const QString &text) { return frame({{"t", "question"}, {"text", text}}); }

QByteArray answer(const QString &text) { return frame({{"t", "answer"}, {"text", text}}); }

QByteArray countdown(int seconds) { return frame({{"t", "countdown"}, {"s", seconds}}); }

QByteArray names(const QStringList &list) { return frame({{"t", "names"}, {"list", QJsonArray::fromStringList(list)}}); }

Translated translate(const NetRecord &r)
{
    Translated out;
    const QString text = r.text(NetRecord::Text);
    // For example, items "3", "10", "x" give 3 teams and scores 10, 0, then ten more zeros, so
    // scores always has twelve entries.
    if (r.isCommand("ORDER")) {
        // N, then twelve scores; a value that is not a number shows as 0.
        const QStringList items = splitItems(text);
        out.kind = Translated::Kind::Score;
        // A team count of 15 is clamped to 12, and a negative count to 0.
        out.teams = qBound(0, items.isEmpty() ? 0 : parseIntStrict(items[0]).value_or(0), 12);
        for (int i = 1; i <= 12; ++i)
            out.scores << (i < items.size() ? parseIntStrict(items[i]).value_or(0) : 0);
        out.frame = score(out.scores, out.teams);
        // Only Score and Names frames go to the scoreboard sockets.
        out.forBoard = true;
    } else if (r.isCommand("dwmc")) {
        const QStringList items = splitItems(text);
        out.kind = Translated::Kind::Names;
        // items[0] is skipped; the list always has twelve names, with a missing name as an empty
        // string.
        for (int i = 1; i <= 12; ++i)
            out.teamNames << (i < items.size() ? items[i].trimmed() : QString());
        out.frame = names(out.teamNames);
        out.forBoard = true;
    } else if (r.isCommand("djs")) {
        const QStringList items = splitItems(text);
        // items[0] is the station and items[1] the seconds. If the seconds are missing or not an
        // integer, no frame is made and kind stays None, even though the record is a countdown.
        if (items.size() >= 2)
            if (const auto s = parseIntStrict(items[1])) {
                out.frame = countdown(*s);
                out.kind = Translated::Kind::Countdown;
                out.countdownStation = qBound(0, parseIntStrict(items[0]).value_or(0), 12);
            }
    } else if (r.isCommand("timu")) {
        // The three slices joined before decoding (a cut may split a character).
        if (text == QLatin1String("1") || text == QLatin1String("2") || text == QLatin1String("3")) {
            // All three values of text decode the same three parts; any other text leaves kind
            // None.
            out.frame = question(gbkDecode(r.raw(NetRecord::Part1) + r.raw(NetRecord::Part2) + r.raw(NetRecord::Part3)));
            out.kind = Translated::Kind::Question;
        }
    } else if (r.isCommand("daan")) {
        // Text "1" or "3" uses only the first answer part, and "2" uses both.
        if (text == QLatin1String("1") || text == QLatin1String("3"))
            out.frame = answer(gbkDecode(r.raw(NetRecord::Answer1)));
        else if (text == QLatin1String("2"))
            out.frame = answer(gbkDecode(r.raw(NetRecord::Answer1) + r.raw(NetRecord::Answer2)));
        // Kind is set only when a frame was built, so an unknown text yields None with an empty
        // frame.
        if (!out.frame.isEmpty())
            out.kind = Translated::Kind::Answer;
    }
    return out;
}

} // namespace phone
