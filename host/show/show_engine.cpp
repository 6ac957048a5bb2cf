/*
 * Turns score requests into one applied, saved, recorded and announced change, and keeps the
 * commands' enabled states in step with the show model. apply() snapshots every station's score,
 * lets the score book carry out an Add, Typed or Together request, then finish() compares the
 * snapshot with the book. Only when a score moved does finish() number the change, record it in
 * the history and the day's file, push the scores to the model and emit scoreChanged. undo() and
 * restoreBackup() reuse that path; undo() sets m_undoing around its apply() so record() files the
 * entry as a reversal.
 */
#include "host/show/show_engine.h"

#include "common/text_codec.h"
#include "host/show/score_file.h"
#include "host/show/show_model.h"
#include "host/show/stage_port.h"

// Each source maps to its display name; a value outside the enum yields an empty string.
QString showSourceName(ShowSource source)
{
    switch (source) {
    case ShowSource::StageKey:
        return QStringLiteral("按键");
    case ShowSource::RoundBar:
        return QStringLiteral("控制栏");
    case ShowSource::ScoreLabel:
        return QStringLiteral("分数牌");
    case ShowSource::ScoreWindow:
        return QStringLiteral("记分窗口");
    case ShowSource::Console:
        return QStringLiteral("控制台");
    case ShowSource::Presenter:
        return QStringLiteral("主持人手机");
    case ShowSource::AllTeams:
        return QStringLiteral("全员作答");
    case ShowSource::Restore:
        return QStringLiteral("恢复分数");
    case ShowSource::Controller:
        return QStringLiteral("外部控制器");
    }
    return {};
}

ShowEngine::ShowEngine(ShowModel *model, QObject *parent) : QObject(parent), m_model(model)
{
    // Registering ScoreChange lets scoreChanged carry it over queued connections.
    qRegisterMetaType<ScoreChange>();
    if (m_model) {
        // Every fact a command's rule reads.
        connect(m_model, &ShowModel::screenChanged, this, &ShowEngine::refreshCommandStates);
        for (auto sig : {&ShowModel::actionsChanged, &ShowModel::scoresChanged, &ShowModel::buzzChanged,
                         &ShowModel::allAnswerChanged})
            connect(m_model, sig, this, &ShowEngine::refreshCommandStates);
        // The model's door for the views' commands.
        m_model->setCommandRunner([this](const QString &id, const CommandArgs &args) { return run(id, args); });
    }
    // m_enabled gets one flag per row of showcommands::all(), in the same order;
    // refreshCommandStates() and commandStates() index it by that position. Without a model every
    // flag is false.
    for (const CommandSpec &c : showcommands::all())
        m_enabled << (m_model && c.enabled(*m_model));
}

bool ShowEngine::isEnabled(const QString &id) const
{
    const CommandSpec *c = showcommands::find(id);
    // Evaluates the rule now rather than reading m_enabled, so the answer is current even before a
    // refresh has run.
    return c && m_model && c->enabled(*m_model);
}

QList<QPair<QString, bool>> ShowEngine::commandStates() const
{
    QList<QPair<QString, bool>> out;
    const QList<CommandSpec> &all = showcommands::all();
    for (qsizetype i = 0; i < all.size(); ++i)
        out.append({all[i].id, m_enabled.value(i)});
    return out;
}

// Re-evaluates every rule and emits only for rows whose state differs from the one last announced.
// It dereferences m_model, and it is connected only when a model exists.
void ShowEngine::refreshCommandStates()
{
    const QList<CommandSpec> &all = showcommands::all();
    for (qsizetype i = 0; i < all.size(); ++i) {
        const bool on = all[i].enabled(*m_model);
        if (on != m_enabled[i]) {
            m_enabled[i] = on;
            emit commandEnabledChanged(all[i].id, on);
        }
    }
}

// args is taken by value because check() may write the default station into it, and the command
// runs with that filled copy. Without a model the result is the default CommandRun, Unknown.
CommandRun ShowEngine::run(const QString &id, CommandArgs args)
{
    if (!m_model)
        return {};
    CommandRun out = showcommands::check(*m_model, id, args);
    if (out.result == CommandResult::Ran)
        out.spec->run(*this, args);
    return out;
}

// Skips check() entirely: no rule, no station default and no value test.
bool ShowEngine::perform(const QString &id, const CommandArgs &args)
{
    const CommandSpec *c = showcommands::find(id);
    if (!c)
        return false;
    c->run(*this, args);
    return true;
}

void ShowEngine::loadScores(const QString &fenshuPath, int baseScore, int teamCount, const QStringList &teamNames,
                            Broadcaster *broadcaster, QStringList *errors)
{
    m_book.setPath(fenshuPath);
    m_book.setBroadcaster(broadcaster);
    m_book.load(baseScore, teamCount, errors);
    if (m_model)
        m_model->setTeams(teamCount, baseScore, teamNames);
    // The model's scores are pushed only after the book has loaded, so they match the file.
    publish();
}

void ShowEngine::setSelectedStation(int station)
{
    m_selected = station;
    publish();
}

// scoresShown is emitted even when there is no model.
void ShowEngine::publish()
{
    if (m_model) {
        std::array<int, ShowModel::kStations> scores{};
        for (int i = 1; i <= ShowModel::kStations; ++i)
            scores[size_t(i - 1)] = m_book.score(i);
        m_model->setScores(scores, m_selected);
    }
    emit scoresShown();
}

ScoreChange ShowEngine::begin(ShowSource source, const QString &command) const
{
    ScoreChange c;
    c.source = source;
    c.command = command;
    if (m_model) {
        c.round = m_model->round();
        const ShowModel::Question &q = m_model->question();
        // The question number and text are filled only when a question is on the stage (its kind
        // is non-empty).
        if (!q.shown.kind.isEmpty()) {
            c.question = q.number;
            c.questionText = q.shown.question;
        }
    }
    return c;
}

void ShowEngine::finish(ScoreChange &change, const std::array<int, ScoreBook::kStations> &before)
{
    for (int i = 1; i <= ScoreBook::kStations; ++i)
        if (before[size_t(i - 1)] != m_book.score(i))
            change.stations.append({i, before[size_t(i - 1)], m_book.score(i)});
    // A request that moved nothing ends here: no serial, no history row, no publish and no signal.
    // Example: before holds 1000 for station 2 and the book now says 1010, so stations becomes
    // [{2, 1000, 1010}] and m_serial advances.
    if (change.stations.isEmpty())
        return;
    change.serial = ++m_serial;
    record(change);
    publish();
    emit scoreChanged(change);
}

ScoreChange ShowEngine::apply(const ScoreRequest &r)
{
    ScoreChange c = begin(r.source, r.command);
    std::array<int, ScoreBook::kStations> before{};
    for (int i = 1; i <= ScoreBook::kStations; ++i)
        before[size_t(i - 1)] = m_book.score(i);
    using K = ScoreRequest::Kind;
    switch (r.kind) {
    case K::Add:
        // Refused: nothing changed, the reason (if any) in the book's error.
        c.applied = m_book.addToStation(r.station, r.amount);
        // A refused add copies the book's reason as well, so error is empty only when the add was
        // applied and written.
        c.saved = c.applied && m_book.lastError().isEmpty();
        if (!c.saved)
            c.error = m_book.lastError();
        break;
    case K::Typed: {
        // An out-of-range station returns before finish(): applied stays false and error stays
        // empty.
        if (r.station < 1 || r.station > ScoreBook::kStations)
            return c;
        // applyTyped() is given no station, so r.station is set as the book's highlighted station
        // first.
        m_book.setHighlighted(r.station);
        const int was = m_book.score(r.station);
        if (const auto err = m_book.applyTyped(r.typed, r.sign)) {
            c.error = *err;
            // The entry can fail after the score moved (a failed write), so applied is judged
            // against the score before.
            c.applied = m_book.score(r.station) != was;
        } else {
            // Applied (an empty entry adds 0); a failed write keeps the new score.
            c.applied = true;
            c.error = m_book.lastError();
        }
        c.saved = c.applied && c.error.isEmpty();
        break;
    }
    case K::Together:
        // An empty list counts as applied but moves nothing, so finish() announces nothing.
        c.applied = r.changes.isEmpty() || m_book.commitChanges(r.changes);
        c.saved = c.applied;
        if (!c.applied)
            c.error = m_book.lastError();
        break;
    }
    finish(c, before);
    return c;
}

void ShowEngine::record(ScoreChange &change)
{
    HistoryEntry e;
    e.time = m_clock();
    e.source = change.source;
    e.command = change.command;
    e.round = change.round;
    // A round name is looked up only for round 1 or higher and only when a name function is set.
    e.roundName = change.round >= 1 && m_roundNames ? m_roundNames(change.round) : QString();
    e.question = change.questionText;
    // Clearing m_undoing here means only the first row the undo writes takes the original's round
    // and question and links both ways.
    if (m_undoing) {
        // An undo counts in the round of what it took back.
        e.round = m_undoing->round;
        e.roundName = m_undoing->roundName;
        e.question = m_undoing->question;
        e.undoes = m_undoing->id;
        change.undoes = m_undoing->id;
        m_history.markUndone(m_undoing->id);
        m_undoing = nullptr;
    }
    for (const ScoreChange::Station &s : change.stations)
        e.lines.append({s.station, m_book.teamName(s.station), s.before, s.after});
    const HistoryEntry &kept = m_history.add(std::move(e));
    // historyError reflects only this row. With no path function, or an empty path, nothing is
    // written and no error is set.
    m_historyError.clear();
    const QString path = m_historyPath ? m_historyPath(kept.time.date()) : QString();
    if (!path.isEmpty() && !m_historyFile.append(path, ScoreHistory::rows(kept)))
        m_historyError = m_historyFile.lastError();
}

ScoreChange ShowEngine::undo(ShowSource source)
{
    const HistoryEntry *target = m_history.latestUndoable();
    if (!target) {
        ScoreChange c = begin(source, QStringLiteral("undo"));
        c.error = QStringLiteral("没有可撤销的计分。");
        return c;
    }
    QList<QPair<int, qint64>> changes;
    for (const HistoryLine &l : target->lines)
        changes.append({l.station, qint64(l.before) - l.after});
    m_undoing = target;
    ScoreChange c = apply({source, QStringLiteral("undo"), ScoreRequest::Kind::Together, 0, 0, {}, 1, changes});
    // Cleared here as well, because an apply() that moved nothing never reaches record().
    m_undoing = nullptr;
    if (!c.applied && !c.error.isEmpty())
        c.error = QStringLiteral("撤销计分失败：%1").arg(c.error);
    return c;
}

ScoreChange ShowEngine::restoreBackup(int teams)
{
    ScoreChange c = begin(ShowSource::Restore, QStringLiteral("restore"));
    std::array<int, ScoreBook::kStations> before{};
    for (int i = 1; i <= ScoreBook::kStations; ++i)
        before[size_t(i - 1)] = m_book.score(i);
    try {
        ScoreFile file(m_book.path());
        if (!file.restoreBackup(teams)) {
            c.error = file.lastError();
            return c;
        }
    } catch (const ConversionError &e) {
        c.error = e.message;
        return c;
    }
    // applied and saved are set even when the restored file equals the book; finish() then
    // announces nothing.
    c.applied = c.saved = true;
    m_book.load(m_book.baseScore(), teams);
    publish();
    finish(c, before);
    return c;
}
