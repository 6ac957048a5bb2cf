/*
 * Turns a committed score change into a history entry by comparing the book against a snapshot
 * taken before it, and undoes an entry by handing its reversed deltas to ScoreBook::commitChanges.
 * Each kept entry is appended to the day's record file; a record failure is kept in m_recordError,
 * which each call clears first.
 */
#include "host/show/score_ledger.h"

ScoreLedger::Scores ScoreLedger::scoresOf(const ScoreBook &book)
{
    Scores s;
    for (int i = 1; i <= ScoreBook::kStations; ++i)
        s[i - 1] = book.score(i);
    return s;
}

void ScoreLedger::append(const HistoryEntry &c)
{
    m_recordError.clear();
    // No path function set: entries are kept in memory only.
    if (!m_path)
        return;
    const QString path = m_path(c.time.date());
    // An empty path for the day also keeps no file.
    if (!path.isEmpty() && !m_file.append(path, ScoreHistory::rows(c)))
        m_recordError = m_file.lastError();
}

std::optional<HistoryEntry> ScoreLedger::record(const ScoreBook &book, const Scores &before, ShowSource source,
                                               const QString &command, const Stage &stage)
{
    m_recordError.clear();
    HistoryEntry c;
    // Only stations whose score moved get a line; the team name is read from the score file at
    // this moment.
    for (int s = 1; s <= ScoreBook::kStations; ++s)
        if (book.score(s) != before[s - 1])
            c.lines.append({s, book.teamName(s), before[s - 1], book.score(s)});
    if (c.lines.isEmpty())
        return std::nullopt;
    c.time = m_clock();
    c.source = source;
    c.command = command;
    c.round = stage.round;
    c.roundName = stage.roundName;
    c.question = stage.question;
    // Kept as a copy because the reference add returns can be moved by a later add.
    const HistoryEntry kept = m_history.add(std::move(c));
    append(kept);
    return kept;
}

ScoreLedger::Undo ScoreLedger::undo(ScoreBook &book, ShowSource source)
{
    Undo out;
    m_recordError.clear();
    const HistoryEntry *target = m_history.latestUndoable();
    if (!target) {
        out.message = QStringLiteral("没有可撤销的计分。");
        return out;
    }
    QList<QPair<int, qint64>> changes;
    for (const HistoryLine &l : target->lines)
        changes.append({l.station, qint64(l.before) - l.after});
    // Snapshot before the undo, so its lines show the scores as they stood just before it.
    const Scores before = scoresOf(book);
    // The book restores itself on failure, so nothing is recorded and the target stays undoable.
    if (!book.commitChanges(changes)) {
        out.result = Undo::Result::Failed;
        out.message = QStringLiteral("撤销计分失败：%1").arg(book.lastError());
        return out;
    }
    HistoryEntry c;
    c.time = m_clock();
    c.source = source;
    c.command = QStringLiteral("undo");
    c.round = target->round;
    c.roundName = target->roundName;
    c.question = target->question;
    c.undoes = target->id;
    for (const HistoryLine &l : target->lines)
        c.lines.append({l.station, l.team, before[l.station - 1], book.score(l.station)});
    // Marked only after the save succeeded.
    m_history.markUndone(target->id);
    out.entry = m_history.add(std::move(c));
    out.result = Undo::Result::Done;
    out.message = ScoreHistory::describe(out.entry);
    append(out.entry);
    return out;
}
