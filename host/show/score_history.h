#pragma once
// The show's score history: every change of the scores is one entry (time,
// where the command came from, the command, the round and the question on
// the stage, and per station the points before and after). An all-teams
// scoring is one entry with a line per team. Undo takes back the latest entry
// not yet taken back, again and again back through the show; the undo is an
// entry of its own that names the entry it took back.
//
// Each entry is appended to the day's history record
// (抢答记录/得分记录_YYYYMMDD.csv, see CrewRecordFile) as one row per station,
// all rows of an entry in one write. Widget-free; the score engine owns one.
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "host/show/show_source.h"


struct HistoryLine {
    int station = 0;
    QString team;
    int before = 0;
    int after = 0;
    int delta() const { return after - before; }
};

struct HistoryEntry {
    int id = 0; // 1, 2, ... within the show
    QDateTime time;
    ShowSource source = ShowSource::StageKey;
    QString command; // the command's id ("add", "subtract", "entry", "undo", ...)
    int round = 0;   // 1..10, 0 outside a round
    QString roundName;
    QString question; // the question on the stage ("" when none)
    QList<HistoryLine> lines;
    int undoes = 0;      // an undo: the entry it took back
    bool undone = false; // taken back by a later undo
};

class ScoreHistory {
public:
    // Keeps the entry (its id is given here) and returns it.
    const HistoryEntry &add(HistoryEntry change);
    // The latest entry that is not an undo and not taken back (null: none).
    const HistoryEntry *latestUndoable() const;
    void markUndone(int id);
    const QList<HistoryEntry> &changes() const { return m_changes; }
    void clear() { m_changes.clear(); }

    // Points each station won per round over these entries, undos included
    // (an undo counts in the round of the entry it took back).
    static QMap<int, QMap<int, int>> pointsByRound(const QList<HistoryEntry> &changes);

    // The record file's header and an entry's rows.
    static QString header();
    static QStringList rows(const HistoryEntry &change);
    // What an entry did, for the message list: "撤销计分：撤销第 3 次计分（2号 120→110）".
    static QString describe(const HistoryEntry &change);

private:
    QList<HistoryEntry> m_changes;
};
