/*
 * Turns presses from the presenter's phone into runs of the show's command table, and builds the
 * JSON cue card the phone shows. decide looks the name up in showcommands and keeps only presenter
 * rows. It maps the table's check result onto a Decision without changing the model. run calls
 * decide and writes refusals to the lcRemote category; for a runnable press it posts a message-log
 * entry, then calls the model's run with the decided id and arguments. cueCard only reads the
 * model: round, question, next question, buzz, countdown, all-answer state, teams and the pad's
 * commands with their current enabled state.
 */
#include "host/show/remote_commands.h"

#include "common/message_log.h"

#include <QJsonArray>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRemote, "qd.remote")

namespace remote {

namespace {
// Linear scan of the model's stage actions by name; gives a pointer into that list, or nullptr
// when no action has the name.
const ShowAction *actionOf(const ShowModel &model, const QString &name)
{
    for (const ShowAction &a : model.actions())
        if (a.name == name)
            return &a;
    return nullptr;
}

QString levelText(ShowModel::BuzzPhase phase) { return ShowModel::buzzPhaseText(phase); }
} // namespace

QList<const CommandSpec *> commands()
{
    // Keeps the table's own order and drops each row without the presenter flag.
    QList<const CommandSpec *> out;
    for (const CommandSpec &c : showcommands::all())
        if (c.presenter)
            out << &c;
    return out;
}

Decision decide(const ShowModel &model, const QString &name, int station, int value)
{
    Decision d;
    const CommandSpec *spec = showcommands::find(name);
    // A name the table lacks, or a row not offered to the presenter, returns the default Decision:
    // Unknown, with an empty caption and station 0.
    if (!spec || !spec->presenter)
        return d; // Unknown
    d.caption = spec->caption;
    CommandArgs args{station, value, ShowSource::Presenter};
    // check decides without running anything. Its station is copied even when the press is
    // refused, so a refused press still reports the station check gave.
    const CommandRun r = showcommands::check(model, name, args);
    d.station = r.station;
    switch (r.result) {
    case CommandResult::Unknown:
        return d;
    case CommandResult::NotEnabled:
        d.result = Decision::Result::NotTaken;
        return d;
    case CommandResult::BadStation:
        d.result = Decision::Result::BadStation;
        return d;
    case CommandResult::BadValue:
        d.result = Decision::Result::BadValue;
        return d;
    case CommandResult::Ran:
        break;
    }
    // For mark rows the caption follows the value check accepted: 1 gives 判对, 0 gives 判错, and any
    // other accepted value gives 撤销判定.
    if (spec->needs == CommandSpec::Needs::Mark)
        d.caption = value == 1 ? QStringLiteral("判对") : value == 0 ? QStringLiteral("判错") : QStringLiteral("撤销判定");
    d.id = spec->id;
    // args keeps the station as pressed, with the presenter as source; the station check settled
    // on is in d.station.
    d.args = args;
    d.result = Decision::Result::Run;
    return d;
}

Decision run(ShowModel &model, const QString &name, int station, int value)
{
    const Decision d = decide(model, name, station, value);
    switch (d.result) {
    case Decision::Result::Unknown:
        // Only the first 40 characters of an unknown name are logged.
        qCWarning(lcRemote) << "remote: unknown command ignored:" << name.left(40);
        return d;
    case Decision::Result::NotTaken:
        qCInfo(lcRemote) << "remote: command not taken now:" << name << "on" << model.screen();
        return d;
    case Decision::Result::BadStation:
        qCWarning(lcRemote) << "remote: station out of range ignored:" << name << station;
        return d;
    case Decision::Result::BadValue:
        qCWarning(lcRemote) << "remote: mark value out of range ignored:" << name << value;
        return d;
    case Decision::Result::Run:
        break;
    }
    // Listed once the stage has run it and the page has its answer: the
    // message list's redraw never delays the command.
    if (MessageLog *log = model.messages()) {
        // For example, a command captioned 出题 run for station 3 lists 主持人手机：出题 3号; station 0 adds
        // no suffix.
        QString text = kSource + QStringLiteral("：") + d.caption;
        if (d.station >= 1)
            text += QStringLiteral(" %1号").arg(d.station);
        log->postQueued(ShowMessage::Level::Notice, kSource, text);
    }
    // Runs after the message is queued. The returned Decision is the one decide produced.
    model.run(d.id, d.args);
    return d;
}

QJsonObject cueCard(const ShowModel &model)
{
    QJsonObject card;
    card.insert(QStringLiteral("round"), model.round());
    card.insert(QStringLiteral("roundName"), model.roundName().trimmed());
    // A screen without a caption is reported by its plain name.
    card.insert(QStringLiteral("screen"), model.screenCaption().isEmpty() ? model.screen() : model.screenCaption());

    const ShowModel::Question &q = model.question();
    const ShownQuestion &s = q.shown;
    // 0 when no question is on screen (empty kind), whatever number the model holds.
    card.insert(QStringLiteral("number"), s.kind.isEmpty() ? 0 : q.number);
    QJsonObject question{{QStringLiteral("kind"), s.kind},
                         {QStringLiteral("text"), s.question},
                         {QStringLiteral("revealed"), q.revealed},
                         {QStringLiteral("hidden"), q.hidden}};
    QJsonArray options;
    // At most six options. Empty ones are skipped, but letters keep their position, so options x,
    // empty, y give A x and C y.
    for (int i = 0; i < s.options.size() && i < 6; ++i)
        if (!s.options[i].isEmpty())
            options.append(QJsonObject{{QStringLiteral("letter"), QString(QChar(u'A' + i))}, {QStringLiteral("text"), s.options[i]}});
    question.insert(QStringLiteral("options"), options);
    question.insert(QStringLiteral("left"), QJsonArray::fromStringList(s.left));
    question.insert(QStringLiteral("right"), QJsonArray::fromStringList(s.right));
    // No answer text while no question is shown; otherwise the same text answerWireText gives for
    // the daan record.
    question.insert(QStringLiteral("answer"), s.kind.isEmpty() ? QString() : answerWireText(s));
    card.insert(QStringLiteral("question"), question);

    const ShowModel::NextQuestion &n = model.nextQuestion();
    // Indexed by the next-question state's enum value, so this order has to follow that enum's.
    static const char *states[] = {"none", "known", "random", "chosen", "empty"};
    // The first line of the next question only.
    const QString title = n.title.section(QLatin1Char('\n'), 0, 0).trimmed();
    card.insert(QStringLiteral("next"), QJsonObject{{QStringLiteral("state"), QLatin1String(states[int(n.state)])},
                                                    {QStringLiteral("kind"), n.kind},
                                                    {QStringLiteral("title"), title}});

    const ShowModel::Buzz &b = model.buzz();
    const ShowModel::Scores &sc = model.scores();
    QJsonObject buzz{{QStringLiteral("phase"), int(b.phase)},
                     {QStringLiteral("text"), levelText(b.phase)},
                     {QStringLiteral("mode"), b.mode},
                     {QStringLiteral("winner"), b.decidedStation},
                     {QStringLiteral("foul"), b.foul},
                     {QStringLiteral("countdownText"), b.countdownText}};
    // winnerName is added only for a station inside 1..kStations; value() yields an empty name for
    // a station beyond the names list.
    if (b.decidedStation >= 1 && b.decidedStation <= ShowModel::kStations)
        buzz.insert(QStringLiteral("winnerName"), sc.teamNames.value(b.decidedStation - 1));
    // The lead: how far the winner was ahead of the first other station.
    double leadMs = -1;
    // Takes the first buzz-log press whose leadOf is the winner and turns its nanoseconds into
    // milliseconds: 2500000 ns gives 2.5. With no winner or no such press, leadMs stays -1.
    for (const BuzzPress &p : model.buzzLog())
        if (b.decidedStation >= 1 && p.leadOf == b.decidedStation) {
            leadMs = double(p.leadNs) / 1e6;
            break;
        }
    buzz.insert(QStringLiteral("leadMs"), leadMs);
    card.insert(QStringLiteral("buzz"), buzz);

    const ShowModel::Countdown &c = model.countdown();
    card.insert(QStringLiteral("countdown"), QJsonObject{{QStringLiteral("seconds"), c.seconds}, {QStringLiteral("running"), c.running}});

    const AllAnswerRound &all = model.allAnswer();
    // Indexed by the all-answer phase's enum value; the first phase maps to the empty text.
    static const char *phases[] = {"", "open", "closed", "revealed", "scored"};
    QJsonArray answers;
    // Answers are listed only while the all-answer round is active, one per station 1..teamCount.
    if (all.active())
        for (int i = 1; i <= all.teamCount(); ++i) {
            const AllAnswerRound::Entry &e = all.entry(i);
            // mark is 1 for right, 0 for wrong and -1 for any other mark; canMark asks the command
            // table whether station i can be marked now.
            answers.append(QJsonObject{{QStringLiteral("station"), i},
                                       {QStringLiteral("name"), sc.teamNames.value(i - 1)},
                                       {QStringLiteral("answer"), e.answer},
                                       {QStringLiteral("mark"), e.mark == AllAnswerRound::Mark::Right   ? 1
                                                                : e.mark == AllAnswerRound::Mark::Wrong ? 0
                                                                                                        : -1},
                                       {QStringLiteral("canMark"), showcommands::canMarkAllAnswer(model, i)}});
        }
    // count is empty while the all-answer round is not active.
    card.insert(QStringLiteral("allAnswer"), QJsonObject{{QStringLiteral("phase"), QLatin1String(phases[int(all.phase())])},
                                                         {QStringLiteral("count"), all.active() ? all.countText() : QString()},
                                                         {QStringLiteral("answers"), answers}});

    QJsonArray teams;
    // Stations are 1-based on the card; names and scores are read at index station minus 1.
    for (int i = 0; i < sc.teamCount; ++i)
        teams.append(QJsonObject{{QStringLiteral("station"), i + 1},
                                 {QStringLiteral("name"), sc.teamNames.value(i)},
                                 {QStringLiteral("score"), sc.scores[size_t(i)]}});
    card.insert(QStringLiteral("teams"), teams);
    card.insert(QStringLiteral("selected"), sc.highlighted);
    // pointsStation is the default station showcommands picks for the current model.
    card.insert(QStringLiteral("pointsStation"), showcommands::defaultStation(model));

    QJsonArray cmds;
    for (const CommandSpec *cmd : commands()) {
        // Rows with padRow 0 are not pad buttons and are left off the card.
        if (cmd->padRow == 0)
            continue;
        QString caption = cmd->caption;
        // The countdown button says what it would do ("计时开始"/"计时停止").
        if (cmd->id == QLatin1String("timer"))
            if (const ShowAction *a = actionOf(model, cmd->stageName))
                caption = a->caption;
        // enabled is the row's own test against the current model.
        cmds.append(QJsonObject{{QStringLiteral("name"), cmd->id},
                                {QStringLiteral("caption"), caption},
                                {QStringLiteral("row"), cmd->padRow},
                                {QStringLiteral("enabled"), cmd->enabled(model)}});
    }
    card.insert(QStringLiteral("commands"), cmds);
    return card;
}

} // namespace remote
