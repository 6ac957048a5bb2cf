#pragma once
// The score history of the running show and its undo, kept beside the score
// book: the score engine hands every change it committed here (with where
// the command came from and what is on the stage), and asks here to take
// the latest one back. Widget-free.
//
// Record: the stations whose score moved become one entry (an all-teams
// scoring is one entry), appended to the day's history file at once. A
// history file that cannot be written is reported (lastRecordError) and the
// entry is still kept for undo: the scores themselves are in fenshu.ini.
//
// Undo ("撤销计分"): the latest entry not yet taken back is reversed for
// every station it moved, through the score book's one checked save (one
// write of fenshu.ini, one "ORDER"). The undo is itself an entry (its
// command "undo", its source where the undo came from, the round and the
// question of the entry it took back, and that entry's number), so the
// per-round sums of the history stay right. Nothing to undo: a notice,
// nothing written. A failed save leaves the book as the file says and the
// entry undoable.
#include "host/show/score_book.h"
#include "host/show/score_history.h"

#include "common/crew_record.h"

#include <QDateTime>
#include <array>
#include <functional>
#include <optional>

class ScoreLedger {
public:
    // What is on the stage when a change is made.
    struct Stage {
        int round = 0;
        QString roundName;
        QString question;
    };
    using Scores = std::array<int, ScoreBook::kStations>;
    static Scores scoresOf(const ScoreBook &book);

    // The day's history file (a ProgramFolder path for the day; "" keeps no
    // file) and the clock (tests and benches set both).
    void setRecordPath(std::function<QString(const QDate &)> path) { m_path = std::move(path); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // After the book committed a change: the stations whose score differs
    // from before become one entry (none moved: no entry).
    std::optional<HistoryEntry> record(const ScoreBook &book, const Scores &before, ShowSource source,
                                      const QString &command, const Stage &stage);
    QString lastRecordError() const { return m_recordError; }

    struct Undo {
        enum class Result { Done, Nothing, Failed };
        Result result = Result::Nothing;
        QString message; // for the message list (Done), the notice (Nothing, Failed)
        HistoryEntry entry;
    };
    Undo undo(ScoreBook &book, ShowSource source);

    const ScoreHistory &history() const { return m_history; }
    // A new show (the launcher's show step set the scores to zero).
    void clear() { m_history.clear(); }

private:
    void append(const HistoryEntry &c);
    ScoreHistory m_history;
    CrewRecordFile m_file{QStringLiteral("得分记录"), ScoreHistory::header()};
    std::function<QString(const QDate &)> m_path;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    QString m_recordError;
};
