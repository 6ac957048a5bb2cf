#pragma once
// The crew's record commands of the show, whatever view asks for them (a key
// on the round screen, a button of the console or the control screen, the
// presenter's phone): "撤销计分" (ShowCommand::Kind::UndoScore) takes the
// latest score change back through the show engine and "导出成绩"
// (ShowCommand::Kind::ExportScores) writes the standings (StandingsExport).
// What they did goes to the message list; what a user must see (nothing to
// undo, a failed write, where the export went) also goes to notice(), which
// the shell routes to its dialogs. Widget-free; GUI thread.
#include <QObject>
#include <QString>
#include <functional>

class MessageLog;
class ProgramFolder;
class Settings;
class ShowEngine;
class ShowModel;
struct ShowCommand;

class ScoreRecordCommands : public QObject {
    Q_OBJECT
public:
    using Notice = std::function<void(bool error, const QString &text)>;
    ScoreRecordCommands(ShowModel &model, ShowEngine &engine, const ProgramFolder &folder, const Settings &settings,
                        MessageLog *messages, Notice notice, QObject *parent = nullptr);

    // The commands themselves (also what the model's requests run).
    bool undo(int source);
    // True when written; the paths are in the message.
    bool exportStandings();
    QString lastExportXlsx() const { return m_xlsx; }

private:
    void run(const ShowCommand &c);
    ShowModel &m_model;
    ShowEngine &m_engine;
    const ProgramFolder &m_folder;
    const Settings &m_settings;
    MessageLog *m_messages;
    Notice m_notice;
    QString m_xlsx;
};
