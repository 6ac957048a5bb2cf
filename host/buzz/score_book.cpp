/*
 * Keeps one score per station for the teams in play, stores each in an INI file as its difference
 * from the base score, and broadcasts the whole list as an "ORDER" record. load() rebuilds the
 * scores held in memory from the file. Every change goes through checkedSum(), which refuses sums
 * outside int range, and then through commit(), which saves and broadcasts. m_error holds the text
 * of the last refused change or failed save.
 */
#include "host/buzz/score_book.h"

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "host/shell/ui/broadcaster.h"

#include <climits>

namespace {
const QString kTeams = QStringLiteral("参赛队伍");
const QString kScores = QStringLiteral("得分");
const QString kBackup = QStringLiteral("得分备份");
} // namespace

// A missing key reads as "0", so that station starts at the base score; for example, with base 100
// a stored "-30" gives 70. An entry that does not parse, or that overflows, falls back to the base
// score and adds a message to errors when errors is given.
void ScoreBook::load(int baseScore, int teamCount, QStringList *errors)
{
    m_base = baseScore;
    // The clamp keeps each m_scores[i - 1] below inside the array of kStations entries.
    m_teams = qBound(0, teamCount, kStations);
    m_highlight = 0;
    IniFile ini(m_path);
    for (int i = 1; i <= m_teams; ++i) {
        const QString stored = ini.read(kScores, stationKey(i), QStringLiteral("0"));
        const auto d = parseIntStrict(stored);
        const qint64 total = qint64(m_base) + d.value_or(0);
        if (!d && errors)
            *errors << QStringLiteral("%1 [%2] %3=%4：%5").arg(m_path, kScores, stationKey(i), stored, notAnIntegerMessage(stored));
        else if ((total < INT_MIN || total > INT_MAX) && errors)
            *errors << QStringLiteral("%1 [%2] %3=%4：加上基础分 %5 后超出整数范围，按基础分显示")
                           .arg(m_path, kScores, stationKey(i), stored)
                           .arg(m_base);
        m_scores[i - 1] = (d && total >= INT_MIN && total <= INT_MAX) ? int(total) : m_base;
    }
}

QString ScoreBook::teamName(int station) const
{
    if (station < 1 || station > kStations)
        return {};
    // Reads the file again on every call, so a name edited on disk shows up without a reload.
    return IniFile(m_path).read(kTeams, stationKey(station), QString()).trimmed();
}

bool ScoreBook::save()
{
    QList<QPair<QString, QString>> pairs;
    // Stores each score relative to the base, so 70 with base 100 is saved as "-30"; a later load
    // with another base shifts every total.
    for (int i = 1; i <= m_teams; ++i)
        pairs.append({stationKey(i), QString::number(m_scores[i - 1] - m_base)});
    IniFile ini(m_path);
    // Both sections in one replacement: a crash leaves both old or both new.
    if (!ini.writeSections({{kScores, pairs}, {kBackup, pairs}})) {
        // An undecodable file was already reported once; say it again only
        // when something else went wrong.
        m_error = ini.lastErrorRepeats() ? QString() : ini.lastError();
        return false;
    }
    m_error.clear();
    return true;
}

QString ScoreBook::orderText() const
{
    QStringList items{QString::number(m_teams)};
    // Writes the team count and then every entry of m_scores, not only the first m_teams; for
    // example, "2|70|100|...".
    for (int s : m_scores)
        items << QString::number(s);
    return items.join(QLatin1Char('|'));
}

void ScoreBook::broadcast() const
{
    if (m_broadcaster)
        m_broadcaster->broadcast(NetRecord::command(QStringLiteral("ORDER"), orderText()));
}

bool ScoreBook::commit()
{
    const bool ok = save();
    // Broadcasts even when the save failed, so clients still see the score held in memory.
    broadcast();
    return ok;
}

std::optional<int> ScoreBook::stepAmount(int round, const QString &pointValue, int step)
{
    // Only round 6 takes its amount from the point value text, and gives nullopt when that text is
    // not an integer.
    if (round != 6)
        return step;
    return parseIntStrict(pointValue);
}

std::optional<int> ScoreBook::checkedSum(int station, qint64 amount)
{
    const qint64 now = m_scores[station - 1];
    const qint64 sum = now + amount; // |amount| < 2^33: no 64-bit overflow
    // The sum must fit an int both as a total and as its difference from the base, because save()
    // writes the difference; with base -100, a total of INT_MAX would be stored as INT_MAX + 100.
    if (sum >= INT_MIN && sum <= INT_MAX && sum - m_base >= INT_MIN && sum - m_base <= INT_MAX)
        return int(sum);
    m_error = QStringLiteral("%1号的分数 %2 %3 %4 超出了整数范围（-2147483648 .. 2147483647），分数未改变。")
                  .arg(station)
                  .arg(now)
                  .arg(amount < 0 ? QStringLiteral("-") : QStringLiteral("+"))
                  .arg(amount < 0 ? -amount : amount);
    return std::nullopt;
}

bool ScoreBook::addToHighlighted(qint64 amount)
{
    // m_highlight 0 means no station is highlighted.
    if (m_highlight < 1)
        return false;
    const auto sum = checkedSum(m_highlight, amount);
    if (!sum)
        return false;
    m_scores[m_highlight - 1] = *sum;
    commit();
    return true;
}

bool ScoreBook::addToStation(int station, qint64 amount)
{
    if (station < 1 || station > kStations)
        return false;
    const auto sum = checkedSum(station, amount);
    if (!sum)
        return false;
    m_scores[station - 1] = *sum;
    commit();
    return true;
}

std::optional<QString> ScoreBook::applyTyped(const QString &typed, int sign)
{
    QString t = typed.trimmed();
    if (t.isEmpty())
        t = QStringLiteral("0");
    const auto v = parseIntStrict(t);
    if (!v)
        return notAnIntegerMessage(t);
    // With nothing highlighted, nothing is applied and nullopt is returned; a sum that
    // checkedSum() refuses returns its message.
    if (m_highlight >= 1 && !addToHighlighted(qint64(sign) * *v) && !m_error.isEmpty())
        return m_error;
    return std::nullopt;
}
