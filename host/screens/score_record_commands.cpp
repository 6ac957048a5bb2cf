/*
 * Carries out the undo and export commands that the show model requests and reports how they went.
 * The constructor connects the model's commandRequested signal to run, which dispatches on the
 * command kind. undo goes through the engine and then looks up the history entry it produced so it
 * can describe it. exportStandings copies the engine's score book, the configured round names and
 * the history into a Standings value and hands it to StandingsExport. Outcomes go to the message
 * log and to the notice callback; either may be absent, and every use checks for it first.
 */
#include "host/screens/score_record_commands.h"

#include "common/message_log.h"
#include "host/config/program_folder.h"
#include "host/config/settings.h"
#include "host/screens/standings_export.h"
#include "host/show/show_engine.h"
#include "host/show/show_model.h"

#include <QDir>

namespace {
const QString kUndoSource = QStringLiteral("撤销计分");
const QString kExportSource = QStringLiteral("导出成绩");
} // namespace

ScoreRecordCommands::ScoreRecordCommands(ShowModel &model, ShowEngine &engine, const ProgramFolder &folder,
                                         const Settings &settings, MessageLog *messages, Notice notice, QObject *parent)
    : QObject(parent), m_model(model), m_engine(engine), m_folder(folder), m_settings(settings), m_messages(messages),
      m_notice(std::move(notice))
{
    connect(&m_model, &ShowModel::commandRequested, this, &ScoreRecordCommands::run);
}

void ScoreRecordCommands::run(const ShowCommand &c)
{
    if (c.kind == ShowCommand::Kind::UndoScore)
        undo(int(c.source));
    else if (c.kind == ShowCommand::Kind::ExportScores)
        exportStandings();
}

bool ScoreRecordCommands::undo(int source)
{
    const ScoreChange c = m_engine.undo(ShowSource(source));
    if (!c.applied) {
        if (m_notice)
            m_notice(!c.error.startsWith(QStringLiteral("没有")), c.error);
        return false;
    }
    const HistoryEntry *e = nullptr;
    // Keeps the last history entry that undoes the same change as c. Entries with undoes of 0 or
    // less never match, so when nothing matches, no log message is posted.
    for (const HistoryEntry &h : m_engine.history().changes())
        if (h.undoes == c.undoes && h.undoes > 0)
            e = &h;
    if (m_messages && e)
        m_messages->post(ShowMessage::Level::Notice, kUndoSource,
                         QStringLiteral("%1（%2）").arg(ScoreHistory::describe(*e), showSourceName(ShowSource(source))));
    // The undo took effect even when saving it failed, so the method still returns true and only
    // the save's error is shown.
    if (!c.saved && m_notice)
        m_notice(true, c.error);
    if (!m_engine.historyError().isEmpty() && m_notice)
        m_notice(true, m_engine.historyError());
    return true;
}

bool ScoreRecordCommands::exportStandings()
{
    const ScoreBook &book = m_engine.scores();
    Standings s;
    s.baseScore = book.baseScore();
    for (int st = 1; st <= book.teamCount(); ++st)
        s.teams.append({st, book.teamName(st), book.score(st)});
    // Names for rounds 1 to 10 are always sent; StandingsExport uses one only for a round whose
    // history entries carry no name.
    for (int r = 1; r <= 10; ++r)
        s.roundNames.insert(r, m_settings.roundName(r));
    s.history = m_engine.history().changes();
    StandingsExport ex;
    // The program folder builds the stem from the current time, and StandingsExport numbers it
    // when those names are taken.
    if (!ex.write(m_folder.standingsStem(QDateTime::currentDateTime()), s)) {
        // A failed export clears lastExportXlsx, so it never names the file of an earlier export.
        m_xlsx.clear();
        if (m_messages)
            m_messages->post(ShowMessage::Level::Error, kExportSource, ex.lastError());
        if (m_notice)
            m_notice(true, ex.lastError());
        return false;
    }
    m_xlsx = ex.xlsxPath();
    const QString text = QStringLiteral("成绩已导出：%1 和 %2")
                             .arg(QDir::toNativeSeparators(ex.xlsxPath()), QDir::toNativeSeparators(ex.csvPath()));
    if (m_notice)
        m_notice(false, text);
    return true;
}
