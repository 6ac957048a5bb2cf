#pragma once
// The show engine: the widget-free owner of the live show's facts. It holds
// the score book and its file (fenshu.ini) and feeds the show model's scores;
// the stage's desks, the console, the presenter's phone and the all-teams
// round change scores only through it.
//
// Every change of scores goes through one path, apply(): it checks the
// change, writes fenshu.ini once, sends one "ORDER" to the stations, updates
// the show model and announces what happened (scoreChanged) with its source,
// its command, the round and the question on the stage. A refused change
// (no station, a sum outside the integers, a typed entry that is not a
// number) changes nothing and says why in the returned ScoreChange.
//
// Commands (show_commands.h): run(id, ...) checks a command's rule and runs
// it; views bind to ids only. commandEnabledChanged announces each change of
// a command's enabled state (outside controllers mirror it).
//
// Owned by the shell; GUI thread only.
#include "host/show/score_book.h"
#include "host/show/show_commands.h"
#include "host/show/score_history.h"
#include "common/crew_record.h"
#include "host/show/show_source.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class Broadcaster;
class ShowModel;
class StagePort;


// What one change of scores did.
struct ScoreChange {
    struct Station {
        int station = 0;
        int before = 0;
        int after = 0;
        bool operator==(const Station &o) const { return station == o.station && before == o.before && after == o.after; }
    };
    quint64 serial = 0;      // numbers every change the engine applied, from 1
    ShowSource source = ShowSource::StageKey;
    QString command;         // the command id: "plus", "minus", "points", "typed", "allscore", "restore"
    int round = 0;           // the round on the stage
    int question = 0;        // questions shown in the round so far (0: none on the stage)
    QString questionText;    // the question on the stage ("" none)
    QList<Station> stations; // every station whose score changed
    bool applied = false;    // scores changed
    bool saved = false;      // fenshu.ini holds them (false: the write failed, see error)
    QString error;           // why nothing changed, or why the write failed
    int undoes = 0;          // "撤销计分": the history entry it took back
};
Q_DECLARE_METATYPE(ScoreChange)

class ShowEngine : public QObject {
    Q_OBJECT
public:
    explicit ShowEngine(ShowModel *model = nullptr, QObject *parent = nullptr);

    // ---- Scores.
    const ScoreBook &scores() const { return m_book; }
    // The round's (or the control screen's) show step: the score file, the
    // base score, the teams and their names, and where "ORDER" goes. Errors of
    // stored values that are not integers go to errors (those stations start
    // from the base score).
    void loadScores(const QString &fenshuPath, int baseScore, int teamCount, const QStringList &teamNames,
                    Broadcaster *broadcaster, QStringList *errors = nullptr);
    // The station the stage has selected for points (0 none), as the model shows it.
    void setSelectedStation(int station);

    // One change of scores.
    struct ScoreRequest {
        enum class Kind {
            Add,      // station += amount; a failed write keeps the new score and still sends it
            Typed,    // station += sign * typed (empty = 0), as the score window takes it
            Together, // every (station, amount) at once: a sum that does not fit or a failed
                      // write leaves every score as the file has it, and nothing is sent
        };
        ShowSource source = ShowSource::StageKey;
        QString command;
        Kind kind = Kind::Add;
        int station = 0;
        qint64 amount = 0;
        QString typed;
        int sign = 1;
        QList<QPair<int, qint64>> changes; // Together
    };
    // The one path every change of scores takes.
    ScoreChange apply(const ScoreRequest &request);
    ScoreChange add(ShowSource source, const QString &command, int station, qint64 amount)
    {
        return apply({source, command, ScoreRequest::Kind::Add, station, amount, {}, 1, {}});
    }
    ScoreChange addTyped(ShowSource source, const QString &command, int station, const QString &typed, int sign)
    {
        return apply({source, command, ScoreRequest::Kind::Typed, station, 0, typed, sign, {}});
    }
    ScoreChange addTogether(ShowSource source, const QString &command, const QList<QPair<int, qint64>> &changes)
    {
        return apply({source, command, ScoreRequest::Kind::Together, 0, 0, {}, 1, changes});
    }
    // "恢复分数": [得分备份] back to [得分] (one write), then the book reloads.
    // teams: the configured team count. Nothing is sent to the stations.
    ScoreChange restoreBackup(int teams);
    // "撤销计分": the latest history entry not yet taken back is reversed
    // for every station it moved, as one change (fenshu.ini once, one
    // "ORDER"), command "undo". Nothing to undo, or a failed write: nothing
    // changes (the book stays as the file says) and error says why.
    ScoreChange undo(ShowSource source);
    // The show's score history (every change since the program started;
    // undo goes back through it) and the day's record file it is appended
    // to (a ProgramFolder path for the day; none: no file).
    const ScoreHistory &history() const { return m_history; }
    void setHistoryFile(std::function<QString(const QDate &)> path) { m_historyPath = std::move(path); }
    // The round's name for the history (round 1..10).
    void setRoundNames(std::function<QString(int)> names) { m_roundNames = std::move(names); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Why the latest history row could not be written ("" when it was).
    QString historyError() const { return m_historyError; }
    // Every station's score to the stations again ("ORDER"), nothing changed.
    void broadcastScores() const { m_book.broadcast(); }

    // ---- Commands.
    ShowModel *model() const { return m_model; }
    // The round screen's port while it exists (nullptr: commands of the stage do nothing).
    void setStage(StagePort *stage) { m_stage = stage; }
    StagePort *stage() const { return m_stage; }
    // Checks the command's rule and its station or value, then runs it.
    CommandRun run(const QString &id, CommandArgs args = {});
    // Runs a command its view has already gated (the stage's own button,
    // which cannot be clicked while disabled); false for an unknown id.
    bool perform(const QString &id, const CommandArgs &args = {});
    bool isEnabled(const QString &id) const;
    // Every command's id and enabled state, in the table's order.
    QList<QPair<QString, bool>> commandStates() const;

signals:
    void commandEnabledChanged(const QString &id, bool enabled);
    // A change that moved at least one score (also when the write failed).
    void scoreChanged(const ScoreChange &change);
    // The book was loaded or changed: the scores to show.
    void scoresShown();

private:
    ScoreChange begin(ShowSource source, const QString &command) const;
    void finish(ScoreChange &change, const std::array<int, ScoreBook::kStations> &before);
    void publish();
    void refreshCommandStates();
    void record(ScoreChange &change);

    ShowModel *m_model = nullptr;
    ScoreBook m_book;
    int m_selected = 0;
    quint64 m_serial = 0;
    StagePort *m_stage = nullptr;
    QList<bool> m_enabled; // per row of the table, as announced last
    ScoreHistory m_history;
    CrewRecordFile m_historyFile{QStringLiteral("得分记录"), ScoreHistory::header()};
    std::function<QString(const QDate &)> m_historyPath;
    std::function<QString(int)> m_roundNames;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    QString m_historyError;
    const HistoryEntry *m_undoing = nullptr; // the entry an undo in progress takes back
};
