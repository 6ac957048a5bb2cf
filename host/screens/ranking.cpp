/*
 * Turns team totals into the leaderboard's ranked list, and reads those totals from the score
 * file. rankTeams stable-sorts a copy and walks it once, giving each team its predecessor's rank
 * when the totals are equal and the next number otherwise; readStandings lists stations 1 up to
 * the loaded book's team count, in station order.
 */
#include "host/screens/ranking.h"

#include <algorithm>

QList<RankedTeam> rankTeams(const QList<TeamTotal> &teams)
{
    QList<TeamTotal> sorted = teams;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TeamTotal &a, const TeamTotal &b) { return a.total > b.total; });
    QList<RankedTeam> out;
    out.reserve(sorted.size());
    for (const TeamTotal &t : sorted) {
        int rank = 1;
        if (!out.isEmpty())
            rank = out.last().total == t.total ? out.last().rank : out.last().rank + 1;
        out.append({rank, t.station, t.name, t.total});
    }
    return out;
}

#include "host/show/score_book.h"

QList<TeamTotal> readStandings(const QString &scoreFile, int baseScore, int teamCount, QStringList *errors)
{
    ScoreBook book(scoreFile);
    book.load(baseScore, teamCount, errors);
    QList<TeamTotal> out;
    for (int i = 1; i <= book.teamCount(); ++i)
        out.append({i, book.teamName(i), book.score(i)});
    return out;
}
