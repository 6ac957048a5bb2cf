/*
 * Keeps the twelve station scores in memory as points, while the score file holds each station's
 * difference from the base score: load adds the base back and save subtracts it. The add methods
 * and commitChanges pass every change through checkedSum, which refuses a sum that, or whose
 * difference to the base, no longer fits an int. Single changes go through commit (save, then
 * broadcast "ORDER"); commitChanges applies a batch all-or-nothing and rolls the array back on any
 * failure. m_error is shared by checkedSum, save and commitChanges and read through lastError().
 */
#include "host/show/score_book.h"

#include "common/broadcaster.h"
#include "common/text_codec.h"
#include "host/show/score_file.h"

#include <climits>

void ScoreBook::load(int baseScore, int teamCount, QStringList *errors)
{
    m_base = baseScore;
    // Clamped so the loop below never indexes past the twelve-entry array; stations above N keep
    // their earlier values.
    m_teams = qBound(0, teamCount, kStations);
    m_highlight = 0;
    const ScoreFile file(m_path);
    for (int i = 1; i <= m_teams; ++i) {
        const QString stored = file.storedScoreText(i);
        const auto d = parseIntStrict(stored);
        // Added in 64 bits so an overflowing total is caught, not wrapped: base 2147483000 plus a
        // stored 1000 gives 2147484000, above INT_MAX.
        const qint64 total = qint64(m_base) + d.value_or(0);
        if (!d && errors)
            *errors << QStringLiteral("%1 [%2] %3=%4：%5").arg(m_path, ScoreFile::kScoresSection, stationKey(i), stored, notAnIntegerMessage(stored));
        else if ((total < INT_MIN || total > INT_MAX) && errors)
            *errors << QStringLiteral("%1 [%2] %3=%4：加上基础分 %5 后超出整数范围，按基础分显示")
                           .arg(m_path, ScoreFile::kScoresSection, stationKey(i), stored)
                           .arg(m_base);
        // A non-integer or out-of-range entry falls back to the base score, so a bad file never
        // stops the show from loading.
        m_scores[i - 1] = (d && total >= INT_MIN && total <= INT_MAX) ? int(total) : m_base;
    }
}

QString ScoreBook::teamName(int station) const
{
    return ScoreFile(m_path).teamName(station);
}

bool ScoreBook::save()
{
    QList<int> differences;
    // Only stations 1..N are written.
    for (int i = 1; i <= m_teams; ++i)
        differences << m_scores[i - 1] - m_base;
    ScoreFile file(m_path);
    if (!file.saveScores(differences)) {
        m_error = file.lastError();
        return false;
    }
    m_error.clear();
    return true;
}

QString ScoreBook::orderText() const
{
    // A fresh book loaded with base 100, three teams and stored differences 20, -5, 0 gives
    // "3|120|95|100|1000|1000|…", still listing all twelve.
    QStringList items{QString::number(m_teams)};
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
    // Runs even when the save failed, so the clients show the scores held here; the save error
    // stays in m_error.
    broadcast();
    return ok;
}

std::optional<int> ScoreBook::stepAmount(int round, const QString &pointValue, int step)
{
    // Every round except 6 returns the fixed step unchanged.
    if (round != 6)
        return step;
    return parseIntStrict(pointValue);
}

std::optional<int> ScoreBook::checkedSum(int station, qint64 amount)
{
    const qint64 now = m_scores[station - 1];
    const qint64 sum = now + amount; // |amount| < 2^33: no 64-bit overflow
    // The difference is checked too because save stores score minus base; a score that fits but
    // whose difference does not would be written wrongly.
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
    // No highlight: false without touching m_error.
    if (m_highlight < 1)
        return false;
    const auto sum = checkedSum(m_highlight, amount);
    if (!sum)
        return false;
    m_scores[m_highlight - 1] = *sum;
    // The add itself counts as done even if the save inside commit fails; that failure is left in
    // lastError().
    commit();
    return true;
}

bool ScoreBook::addToStation(int station, qint64 amount)
{
    // Checked against the twelve stations, not the team count; a station above N still changes but
    // is not saved.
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
    // An empty entry adds 0, which still saves and broadcasts.
    if (t.isEmpty())
        t = QStringLiteral("0");
    const auto v = parseIntStrict(t);
    if (!v)
        return notAnIntegerMessage(t);
    // With no highlight a valid entry changes nothing and returns no error.
    if (m_highlight >= 1 && !addToHighlighted(qint64(sign) * *v) && !m_error.isEmpty())
        return m_error;
    return std::nullopt;
}

bool ScoreBook::commitChanges(const QList<QPair<int, qint64>> &changes)
{
    // Copy of the array to roll back to.
    const auto before = m_scores;
    for (const auto &c : changes) {
        if (c.first < 1 || c.first > kStations) {
            m_scores = before;
            m_error = QStringLiteral("台号 %1 超出 1..12，分数未改变。").arg(c.first);
            return false;
        }
        // checkedSum reads the array already updated by earlier pairs, so two changes to one
        // station add up and are checked together.
        const auto sum = checkedSum(c.first, c.second);
        if (!sum) {
            m_scores = before;
            return false;
        }
        m_scores[c.first - 1] = *sum;
    }
    // Unlike commit, a failed save puts the memory back as the file has it; the fallback text
    // covers a save that left m_error empty.
    if (!save()) {
        m_scores = before;
        if (m_error.isEmpty())
            m_error = QStringLiteral("分数文件无法写入：%1").arg(m_path);
        return false;
    }
    // Broadcast only after a successful save.
    broadcast();
    return true;
}
