#include "host/buzz/score_book.h"

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "host/shell/ui/broadcaster.h"

namespace {
const QString kTeams = QStringLiteral("参赛队伍");
const QString kScores = QStringLiteral("得分");
const QString kBackup = QStringLiteral("得分备份");
} // namespace

void ScoreBook::load(int baseScore, int teamCount, QStringList *errors)
{
    m_base = baseScore;
    m_teams = qBound(0, teamCount, kStations);
    m_highlight = 0;
    IniFile ini(m_path);
    for (int i = 1; i <= m_teams; ++i) {
        const QString stored = ini.read(kScores, stationKey(i), QStringLiteral("0"));
        const auto d = parseIntStrict(stored);
        if (!d && errors)
            *errors << notAnIntegerMessage(stored);
        m_scores[i - 1] = m_base + d.value_or(0);
    }
}

QString ScoreBook::teamName(int station) const
{
    if (station < 1 || station > kStations)
        return {};
    return IniFile(m_path).read(kTeams, stationKey(station), QString()).trimmed();
}

bool ScoreBook::save()
{
    QList<QPair<QString, QString>> pairs;
    for (int i = 1; i <= m_teams; ++i)
        pairs.append({stationKey(i), QString::number(m_scores[i - 1] - m_base)});
    IniFile ini(m_path);
    if (!ini.writeMany(kScores, pairs) || !ini.writeMany(kBackup, pairs)) {
        m_error = ini.lastError();
        return false;
    }
    m_error.clear();
    return true;
}

QString ScoreBook::orderText() const
{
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
    broadcast();
    return ok;
}

std::optional<int> ScoreBook::stepAmount(int round, const QString &pointValue, int step)
{
    if (round != 6)
        return step;
    return parseIntStrict(pointValue);
}

bool ScoreBook::addToHighlighted(int amount)
{
    if (m_highlight < 1)
        return false;
    m_scores[m_highlight - 1] += amount;
    commit();
    return true;
}

bool ScoreBook::addToStation(int station, int amount)
{
    if (station < 1 || station > kStations)
        return false;
    m_scores[station - 1] += amount;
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
    if (m_highlight >= 1)
        addToHighlighted(sign * *v);
    return std::nullopt;
}
