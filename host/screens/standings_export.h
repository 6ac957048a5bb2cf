#pragma once
// "导出成绩": the standings of the show as a workbook and a CSV file for the
// jury and the certificates. One row per team: station, team name, the points
// won in each round of the score history (a column per round, named by the
// round's name), a column "其他" for points outside any round's history when
// there are such points (so base + rounds + other = total always holds),
// base score, total and rank (equal totals share a rank, as on the
// leaderboard). The workbook's second sheet is the full score history. The
// CSV file holds the standings sheet (UTF-8 with a byte-order mark); the
// history's own record is the day's 得分记录 file.
//
// Files: <stem>.xlsx and <stem>.csv, stem 成绩/成绩_YYYYMMDD_HHMM; when
// either is taken (a second export in the same minute), _2, _3, ... are
// added: an export never overwrites another. Each file is written beside its
// name and renamed into place, so a half-written workbook never carries the
// name. Widget-free.
#include "host/show/score_history.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

struct StandingsTeam {
    int station = 0;
    QString name;
    int total = 0;
};

struct Standings {
    int baseScore = 0;
    QList<StandingsTeam> teams;     // stations 1..N
    QMap<int, QString> roundNames;  // round -> its configured name (fallback for the column)
    QList<HistoryEntry> history;
};

class StandingsExport {
public:
    // A sheet: header and rows; a cell is an int (a number) or a QString.
    struct Table {
        QStringList header;
        QList<QVariantList> rows;
    };
    static Table standingsTable(const Standings &s);
    static Table historyTable(const QList<HistoryEntry> &history);

    // Writes stem + ".xlsx" and ".csv" (numbered when taken). False with
    // lastError(); nothing is left under the final names then.
    bool write(const QString &stem, const Standings &s);
    QString xlsxPath() const { return m_xlsx; }
    QString csvPath() const { return m_csv; }
    QString lastError() const { return m_error; }

private:
    QString m_xlsx, m_csv, m_error;
};
