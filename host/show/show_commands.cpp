/*
 * Builds one static table of the show's commands, each with an id, caption, an optional stage
 * button name, a pad row, a flag, the argument it needs, an enabled test on the ShowModel and a
 * run function on the ShowEngine. Bar commands share their enabled state with the round bar's
 * button of the same stage name, and their run goes through the StagePort when there is one. find
 * and byStageName look entries up by id or button name. check tests a command against the model
 * and the given arguments, filling in a default station for point commands, and reports the
 * outcome; it does not call run itself.
 */
#include "host/show/show_commands.h"

#include "host/show/all_answer_round.h"
#include "host/show/show_engine.h"
#include "host/show/show_model.h"
#include "host/show/stage_port.h"

namespace showcommands {

namespace {
using N = CommandSpec::Needs;

// The round bar's button `name` is on the round screen's bar and enabled.
bool barTakes(const ShowModel &m, const QString &name)
{
    // Off the round screen every bar command is disabled.
    if (!m.roundOnTop())
        return false;
    // The first action with the name decides; it must be an enabled button.
    for (const ShowAction &a : m.actions())
        if (a.name == name)
            return a.enabled && a.kind == ShowAction::Kind::Button;
    // No such action on the bar.
    return false;
}

// A command of the round screen's bar: enabled as its button is, run through the stage.
CommandSpec barCommand(const char *id, const QString &caption, const char *stageName, int padRow,
                       std::function<void(StagePort &)> run)
{
    // The same name is the command's stage name, so byStageName maps the button back to this
    // command.
    const QString name = QLatin1String(stageName);
    return {QLatin1String(id), caption, name, padRow, true, N::Nothing, [name](const ShowModel &m) { return barTakes(m, name); },
            [run](ShowEngine &e, const CommandArgs &) {
                // Without a stage the command does nothing.
                if (StagePort *s = e.stage())
                    run(*s);
            }};
}

QList<CommandSpec> build()
{
    auto onRound = [](const ShowModel &m) { return m.roundOnTop(); };
    // Points need at least one team so a station can be chosen.
    auto withTeams = [](const ShowModel &m) { return m.roundOnTop() && m.scores().teamCount >= 1; };
    // Wraps a StagePort function into a run function that does nothing when there is no stage.
    auto stage = [](std::function<void(StagePort &, const CommandArgs &)> f) {
        return [f](ShowEngine &e, const CommandArgs &a) {
            if (StagePort *s = e.stage())
                f(*s, a);
        };
    };
    QList<CommandSpec> out;
    // The first bar commands sit on pad row 1, the sounds and screens from "timer" on row 2.
    out << barCommand("next", QStringLiteral("出题"), "but_chuti", 1, [](StagePort &s) { s.presentNext(); });
    out << barCommand("reveal", QStringLiteral("显示答案"), "SpeedButton7", 1, [](StagePort &s) { s.revealAnswer(); });
    out << CommandSpec{QStringLiteral("buzz"), QStringLiteral("开/关抢答"), {}, 1, true, N::Nothing, onRound,
                       stage([](StagePort &s, const CommandArgs &) { s.toggleBuzzWindow(); })};
    out << CommandSpec{QStringLiteral("plus"), QStringLiteral("加分"), {}, 1, true, N::Points, withTeams,
                       stage([](StagePort &s, const CommandArgs &a) { s.addPoints(a.station, +1, a.source); })};
    out << CommandSpec{QStringLiteral("minus"), QStringLiteral("减分"), {}, 1, true, N::Points, withTeams,
                       stage([](StagePort &s, const CommandArgs &a) { s.addPoints(a.station, -1, a.source); })};
    out << CommandSpec{QStringLiteral("hide"), QStringLiteral("隐藏结果"), {}, 1, true, N::Nothing, onRound,
                       stage([](StagePort &s, const CommandArgs &) { s.hideBuzzResult(); })};
    out << barCommand("timer", QStringLiteral("计时"), "but_time", 2, [](StagePort &s) { s.toggleCountdown(); });
    // The round's sounds (with their animations), the music stop and the leaderboard.
    const char *right[4] = {"SpeedButton9", "SpeedButton10", "SpeedButton11", "SpeedButton12"};
    const char *wrong[4] = {"SpeedButton17", "SpeedButton14", "SpeedButton18", "SpeedButton19"};
    static const QByteArray rightIds[4] = {"right1", "right2", "right3", "right4"};
    static const QByteArray wrongIds[4] = {"wrong1", "wrong2", "wrong3", "wrong4"};
    // Built in order, so right1..right4 go with SpeedButton9..SpeedButton12 and play cues 1..4.
    for (int i = 0; i < 4; ++i)
        out << barCommand(rightIds[i].constData(), QStringLiteral("正确%1").arg(i + 1), right[i], 2,
                          [n = i + 1](StagePort &s) { s.playCue(true, n); });
    for (int i = 0; i < 4; ++i)
        out << barCommand(wrongIds[i].constData(), QStringLiteral("错误%1").arg(i + 1), wrong[i], 2,
                          [n = i + 1](StagePort &s) { s.playCue(false, n); });
    out << barCommand("musicstop", QStringLiteral("音乐停止"), "SpeedButton16", 2, [](StagePort &s) { s.stopMusic(); });
    out << barCommand("leaderboard", QStringLiteral("排行榜"), "but_paihangbang", 2, [](StagePort &s) { s.openLeaderboard(); });
    // The display screens the round opens (排行榜, Page Up's team display) close again.
    out << CommandSpec{QStringLiteral("back"), QStringLiteral("返回"), {}, 2, true, N::Nothing,
                       [](const ShowModel &m) {
                           // Enabled only on these two display screens, whatever the round.
                           return m.screen() == QLatin1String("Tfrm_paihangbang") || m.screen() == QLatin1String("Tfrm_xsdw");
                       },
                       [](ShowEngine &e, const CommandArgs &) {
                           if (ShowModel *m = e.model())
                               m->closeDisplay();
                       }};
    // Every team answers at once: open and close answering, score the revealed answers.
    out << barCommand("allanswer", QStringLiteral("全员作答"), "AllAnswerButton", 2, [](StagePort &s) { s.toggleAllAnswer(); });
    // Enabled once the all-answer round is active and revealed and until it has been scored.
    out << CommandSpec{QStringLiteral("allscore"), QStringLiteral("记分"), {}, 2, true, N::Nothing,
                       [](const ShowModel &m) {
                           const AllAnswerRound &r = m.allAnswer();
                           return m.roundOnTop() && r.active() && r.revealed() && !r.scored();
                       },
                       stage([](StagePort &s, const CommandArgs &) { s.scoreAllAnswer(); })};
    // A team's answer marked from the answers panel, not from the pad.
    out << CommandSpec{QStringLiteral("mark"), QStringLiteral("判定"), {}, 0, true, N::Mark,
                       [](const ShowModel &m) {
                           // Marking is open in the Closed and Revealed phases only.
                           const AllAnswerRound::Phase p = m.allAnswer().phase();
                           return m.roundOnTop() && (p == AllAnswerRound::Phase::Closed || p == AllAnswerRound::Phase::Revealed);
                       },
                       stage([](StagePort &s, const CommandArgs &a) { s.markAllAnswer(a.station, a.value); })};
    // "撤销计分": the latest score change taken back (Backspace, the console,
    // the pad); "导出成绩": the standings written out (the console, the
    // control screen). Both on any screen: the crew's record commands run them.
    out << CommandSpec{QStringLiteral("undo"), QStringLiteral("撤销计分"), {}, 2, true, N::Nothing,
                       [](const ShowModel &m) { return m.scores().teamCount >= 1; },
                       [](ShowEngine &e, const CommandArgs &a) {
                           if (ShowModel *m = e.model())
                               m->undoScore(a.source);
                       }};
    // Always enabled.
    out << CommandSpec{QStringLiteral("export"), QStringLiteral("导出成绩"), {}, 0, false, N::Nothing,
                       [](const ShowModel &) { return true; },
                       [](ShowEngine &e, const CommandArgs &a) {
                           if (ShowModel *m = e.model())
                               m->exportScores(a.source);
                       }};
    // The station points go to (F1..F12).
    out << CommandSpec{QStringLiteral("station"), QStringLiteral("选择台号"), {}, 0, false, N::Station, withTeams,
                       stage([](StagePort &s, const CommandArgs &a) { s.selectStation(a.station); })};
    return out;
}
} // namespace

const QList<CommandSpec> &all()
{
    // Built once on first use and never changed, so pointers from find and byStageName stay valid.
    static const QList<CommandSpec> table = build();
    return table;
}

const CommandSpec *find(const QString &id)
{
    // Linear search; the first entry with the id wins.
    for (const CommandSpec &c : all())
        if (c.id == id)
            return &c;
    return nullptr;
}

const CommandSpec *byStageName(const QString &name)
{
    // Commands without a stage name hold an empty one, so an empty name must not match them.
    if (name.isEmpty())
        return nullptr;
    for (const CommandSpec &c : all())
        if (c.stageName == name)
            return &c;
    return nullptr;
}

CommandRun check(const ShowModel &model, const QString &id, CommandArgs &args)
{
    using R = CommandResult;
    CommandRun out;
    out.spec = find(id);
    // Unknown id: spec stays null.
    if (!out.spec)
        return out;
    // A disabled command is refused before its arguments are looked at.
    if (!out.spec->enabled(model)) {
        out.result = R::NotEnabled;
        return out;
    }
    using N = CommandSpec::Needs;
    switch (out.spec->needs) {
    case N::Nothing:
        break;
    case N::Points:
        // Station 0 means none given and is replaced by the buzz winner or highlight; if neither
        // exists it stays 0 and is rejected below.
        if (args.station == 0)
            args.station = defaultStation(model);
        [[fallthrough]];
    case N::Station:
        out.station = args.station;
        // Checked against the team count, so with six teams station 7 gives BadStation.
        if (args.station < 1 || args.station > model.scores().teamCount) {
            out.result = R::BadStation;
            return out;
        }
        break;
    case N::Mark:
        out.station = args.station;
        // Checked against the all-answer round's own team count.
        if (args.station < 1 || args.station > model.allAnswer().teamCount()) {
            out.result = R::BadStation;
            return out;
        }
        // Only -1, 0 and 1 are accepted.
        if (args.value < -1 || args.value > 1) {
            out.result = R::BadValue;
            return out;
        }
        // A station without an answer, or a choice question its reveal marks.
        if (!canMarkAllAnswer(model, args.station)) {
            out.result = R::NotEnabled;
            return out;
        }
        break;
    }
    // Ran here means the command passed every check.
    out.result = R::Ran;
    return out;
}

int defaultStation(const ShowModel &model)
{
    // The decided buzz winner comes first: winner 3 with station 5 highlighted gives 3.
    const int winner = model.buzz().decidedStation;
    if (winner >= 1 && winner <= model.scores().teamCount)
        return winner;
    const int selected = model.scores().highlighted;
    if (selected >= 1 && selected <= model.scores().teamCount)
        return selected;
    // Neither is a playing station.
    return 0;
}

bool canMarkAllAnswer(const ShowModel &model, int station)
{
    // Marking also needs the round screen on top.
    return model.roundOnTop() && model.allAnswer().canMark(station);
}

} // namespace showcommands
