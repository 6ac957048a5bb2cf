/*
 * Keeps the show's score entries in order, numbers each one after the last, and finds the newest
 * entry an undo may take back. The static helpers turn a list of entries into per-round sums,
 * record rows and message text; they read only the entries passed to them.
 */
#include "host/show/score_history.h"

#include "common/crew_record.h"

const HistoryEntry &ScoreHistory::add(HistoryEntry change)
{
    // Numbering follows the last entry, so after clear() it starts at 1 again.
    change.id = m_changes.isEmpty() ? 1 : m_changes.last().id + 1;
    m_changes.append(std::move(change));
    // A reference into the list; a later add may move the entries, so callers copy it.
    return m_changes.last();
}

const HistoryEntry *ScoreHistory::latestUndoable() const
{
    // Scans from the newest, skipping undos and undone entries, so repeated undos walk back: after
    // entries 1 and 2 and undo 3 of entry 2, the next target is 1.
    for (auto it = m_changes.crbegin(); it != m_changes.crend(); ++it)
        if (!it->undone && it->undoes == 0)
            return &*it;
    return nullptr;
}

void ScoreHistory::markUndone(int id)
{
    for (HistoryEntry &c : m_changes)
        if (c.id == id)
            c.undone = true;
}

QMap<int, QMap<int, int>> ScoreHistory::pointsByRound(const QList<HistoryEntry> &changes)
{
    QMap<int, QMap<int, int>> out;
    for (const HistoryEntry &c : changes)
        for (const HistoryLine &l : c.lines)
            out[c.round][l.station] += l.delta();
    return out;
}

QString ScoreHistory::header()
{
    return QStringLiteral("时间,序号,来源,命令,环节,环节名称,题目,台号,队名,原分,新分,变化,撤销序号");
}

QStringList ScoreHistory::rows(const HistoryEntry &c)
{
    using crewrecord::lineField;
    QStringList out;
    for (const HistoryLine &l : c.lines) {
        // Thirteen fields in the order of header(); each of the entry's lines becomes one row.
        const QStringList f = {c.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                               QString::number(c.id),
                               showSourceName(c.source),
                               lineField(c.command),
                               QString::number(c.round),
                               lineField(c.roundName),
                               lineField(c.question),
                               QString::number(l.station),
                               lineField(l.team),
                               QString::number(l.before),
                               QString::number(l.after),
                               QString::number(l.delta()),
                               c.undoes > 0 ? QString::number(c.undoes) : QString()};
        // Fields are joined with bare commas; the text fields go through lineField first.
        out << f.join(QLatin1Char(','));
    }
    return out;
}

QString ScoreHistory::describe(const HistoryEntry &c)
{
    QStringList parts;
    for (const HistoryLine &l : c.lines)
        parts << QStringLiteral("%1号 %2→%3").arg(l.station).arg(l.before).arg(l.after);
    const QString what = parts.join(QStringLiteral("，"));
    // Undo entries are worded by the number they took back, other entries by their own number and
    // source.
    if (c.undoes > 0)
        return QStringLiteral("撤销计分：撤销第 %1 次计分（%2）").arg(c.undoes).arg(what);
    return QStringLiteral("第 %1 次计分（%2）：%3").arg(c.id).arg(showSourceName(c.source), what);
}
