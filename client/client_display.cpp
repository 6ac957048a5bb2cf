/*
 * Turns host records into ClientDisplay state. handle dispatches on the command name to one
 * handler each, and every handler returns whether it acted, which the window uses to decide on a
 * refresh. Text payloads are split into items with splitItems, and the question and answer parts
 * are decoded with gbkDecode.
 */
#include "client/client_display.h"
#include "common/text_codec.h"

void ClientDisplay::clear()
{
    m_shown = 0;
    m_teamName.clear();
    m_teamFigure.clear();
    m_countdown.clear();
    m_question.clear();
    m_answer.clear();
}

bool ClientDisplay::handle(const NetRecord &r)
{
    if (r.isCommand("ORDER"))
        return order(r.text(NetRecord::Text));
    if (r.isCommand("dwmc"))
        return teamNames(r.text(NetRecord::Text));
    if (r.isCommand("djs"))
        return countdownTick(r.text(NetRecord::Text));
    if (r.isCommand("timu"))
        return question(r);
    if (r.isCommand("daan"))
        return answer(r);
    return false;
}

// Items keep their positions: an empty team name stays an empty item, so the
// names never shift to the wrong station.
bool ClientDisplay::order(const QString &text)
{
    const QStringList items = splitItems(text);
    const auto count = parseIntStrict(items.value(0));
    if (!count)
        return false;
    // The count cannot exceed the items present or the twelve labels.
    const int c = qBound(0, *count, qMin(12, int(items.size()) - 1));
    for (int i = 1; i <= c; ++i)
        m_scores[i - 1] = items[i];
    m_shown = c;
    const int k = teamStation();
    // Station 0 follows station 1. With c = 3 the figure is the score of station 1, and when the
    // station lies past c the figure is emptied.
    m_teamFigure = k <= c ? m_scores[k - 1] : QString();
    // A new score order ends any countdown on show.
    m_countdown.clear();
    return true;
}

bool ClientDisplay::teamNames(const QString &text)
{
    const QStringList items = splitItems(text);
    // items.value returns an empty string when there are not enough items, so a missing name
    // clears the team screen.
    m_teamName = items.value(teamStation());
    return true;
}

bool ClientDisplay::countdownTick(const QString &text)
{
    const QStringList items = splitItems(text);
    if (items.size() < 2)
        return false;
    const QString seconds = items[1];
    // The plain client shows every tick whatever its station field says; a station build acts only
    // on ticks whose first item is its own number.
    if (m_station == 0) {
        m_countdown = seconds + QStringLiteral(" 秒");
        return true;
    }
    const auto st = parseIntStrict(items[0]);
    if (!st || *st != m_station)
        return false;
    m_countdown = seconds + QStringLiteral(" 秒");
    // A station's tick also replaces its team-screen figure with the remaining seconds.
    m_teamFigure = seconds + QStringLiteral("秒");
    return true;
}

static bool knownKind(const QString &kind)
{
    return kind == QLatin1String("1") || kind == QLatin1String("2") || kind == QLatin1String("3");
}

bool ClientDisplay::question(const NetRecord &r)
{
    if (!knownKind(r.text(NetRecord::Text)))
        return false;
    // The parts were cut byte-wise; join them before decoding so a character
    // split over two parts comes back whole.
    const QByteArray joined = r.raw(NetRecord::Part1) + r.raw(NetRecord::Part2) + r.raw(NetRecord::Part3);
    m_question = QStringLiteral("    ") + gbkDecode(joined);
    // A new question clears the previous answer.
    m_answer.clear();
    return true;
}

bool ClientDisplay::answer(const NetRecord &r)
{
    const QString kind = r.text(NetRecord::Text);
    if (!knownKind(kind))
        return false;
    // Kind 2 puts its answer parts into the question text and leaves m_answer as it was; kinds 1
    // and 3 set the answer label.
    if (kind == QLatin1String("2"))
        m_question = gbkDecode(r.raw(NetRecord::Answer1) + r.raw(NetRecord::Answer2));
    else
        m_answer = r.text(NetRecord::Answer1);
    return true;
}
