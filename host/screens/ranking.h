#pragma once
// The leaderboard's order: teams sorted by total, highest first, with equal
// totals kept in station order (a stable sort), and dense ranks: equal totals
// share a rank and the next total takes the following number (100, 100, 90
// rank 1, 1, 2).
#include <QList>
#include <QString>

struct TeamTotal {
    int station = 0;
    QString name;
    int total = 0;
};

struct RankedTeam {
    int rank = 0;
    int station = 0;
    QString name;
    int total = 0;
};

QList<RankedTeam> rankTeams(const QList<TeamTotal> &teams);

// Names and totals (stored score + base) of stations 1..teamCount from the
// score file. A stored score that is not an integer counts as 0 and its
// message goes to errors.
QList<TeamTotal> readStandings(const QString &scoreFile, int baseScore, int teamCount, QStringList *errors = nullptr);
