#include "host/show/remote_commands.h"

#include "common/message_log.h"

#include <QJsonArray>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRemote, "qd.remote")

namespace remote {

namespace {
using D = Command::Door;

QList<Command> buildCommands()
{
    QList<Command> out = {
        {QStringLiteral("next"), QStringLiteral("出题"), D::Action, QStringLiteral("but_chuti"), 1},
        {QStringLiteral("reveal"), QStringLiteral("显示答案"), D::Action, QStringLiteral("SpeedButton7"), 1},
        {QStringLiteral("buzz"), QStringLiteral("开/关抢答"), D::BuzzWindow, {}, 1},
        {QStringLiteral("plus"), QStringLiteral("加分"), D::AddPoints, {}, 1},
        {QStringLiteral("minus"), QStringLiteral("减分"), D::TakePoints, {}, 1},
        {QStringLiteral("hide"), QStringLiteral("隐藏结果"), D::HideResult, {}, 1},
        {QStringLiteral("timer"), QStringLiteral("计时"), D::Action, QStringLiteral("but_time"), 2},
    };
    // The round's sounds (as the bar's "正确1".."错误4", which also play the
    // animations), the music stop and the leaderboard.
    const char *right[4] = {"SpeedButton9", "SpeedButton10", "SpeedButton11", "SpeedButton12"};
    const char *wrong[4] = {"SpeedButton17", "SpeedButton14", "SpeedButton18", "SpeedButton19"};
    for (int i = 0; i < 4; ++i)
        out << Command{QStringLiteral("right%1").arg(i + 1), QStringLiteral("正确%1").arg(i + 1), D::Action, QLatin1String(right[i]), 2};
    for (int i = 0; i < 4; ++i)
        out << Command{QStringLiteral("wrong%1").arg(i + 1), QStringLiteral("错误%1").arg(i + 1), D::Action, QLatin1String(wrong[i]), 2};
    out << Command{QStringLiteral("musicstop"), QStringLiteral("音乐停止"), D::Action, QStringLiteral("SpeedButton16"), 2};
    out << Command{QStringLiteral("leaderboard"), QStringLiteral("排行榜"), D::Action, QStringLiteral("but_paihangbang"), 2};
    out << Command{QStringLiteral("back"), QStringLiteral("返回"), D::CloseDisplay, {}, 2};
    // Every team answers at once: open and close answering, and score the
    // revealed answers.
    out << Command{QStringLiteral("allanswer"), QStringLiteral("全员作答"), D::Action, QStringLiteral("AllAnswerButton"), 2};
    out << Command{QStringLiteral("allscore"), QStringLiteral("记分"), D::AllAnswerScore, {}, 2};
    // A team's answer marked from the answers panel, not from the pad.
    out << Command{QStringLiteral("mark"), QStringLiteral("判定"), D::AllAnswerMark, {}, 0};
    return out;
}

const ShowAction *actionOf(const ShowModel &model, const QString &name)
{
    for (const ShowAction &a : model.actions())
        if (a.name == name)
            return &a;
    return nullptr;
}

bool isPoints(const Command &c) { return c.door == D::AddPoints || c.door == D::TakePoints; }

QString levelText(ShowModel::BuzzPhase phase) { return ShowModel::buzzPhaseText(phase); }
} // namespace

const QList<Command> &commands()
{
    static const QList<Command> all = buildCommands();
    return all;
}

std::optional<Command> command(const QString &name)
{
    for (const Command &c : commands())
        if (c.name == name)
            return c;
    return std::nullopt;
}

int defaultStation(const ShowModel &model)
{
    const int winner = model.buzz().decidedStation;
    if (winner >= 1 && winner <= model.scores().teamCount)
        return winner;
    const int selected = model.scores().highlighted;
    if (selected >= 1 && selected <= model.scores().teamCount)
        return selected;
    return 0;
}

bool canMarkAllAnswer(const ShowModel &model, int station)
{
    return model.roundOnTop() && model.allAnswer().canMark(station);
}

bool takes(const ShowModel &model, const Command &c)
{
    // The display screens the round opens (排行榜, Page Up's team display)
    // close again from the remote; nothing else does.
    if (c.door == D::CloseDisplay)
        return model.screen() == QLatin1String("Tfrm_paihangbang") || model.screen() == QLatin1String("Tfrm_xsdw");
    // Everything the remote does belongs to the round screen.
    if (!model.roundOnTop())
        return false;
    switch (c.door) {
    case D::Action: {
        const ShowAction *a = actionOf(model, c.action);
        return a && a->enabled && a->kind == ShowAction::Kind::Button;
    }
    case D::BuzzWindow:
    case D::HideResult:
        return true;
    case D::AddPoints:
    case D::TakePoints:
        return model.scores().teamCount >= 1;
    case D::AllAnswerScore: {
        const AllAnswerRound &r = model.allAnswer();
        return r.active() && r.revealed() && !r.scored();
    }
    case D::AllAnswerMark: {
        const AllAnswerRound::Phase p = model.allAnswer().phase();
        return p == AllAnswerRound::Phase::Closed || p == AllAnswerRound::Phase::Revealed;
    }
    case D::CloseDisplay:
        break;
    }
    return false;
}

Decision decide(const ShowModel &model, const QString &name, int station, int value)
{
    Decision d;
    const std::optional<Command> c = command(name);
    if (!c)
        return d; // Unknown
    d.caption = c->caption;
    if (!takes(model, *c)) {
        d.result = Decision::Result::NotTaken;
        return d;
    }
    using K = ShowCommand::Kind;
    switch (c->door) {
    case D::Action:
        d.request = {K::Action, c->action, 0, {}};
        break;
    case D::BuzzWindow:
        d.request = {K::ToggleBuzzWindow, {}, 0, {}};
        break;
    case D::HideResult:
        d.request = {K::HideBuzzResult, {}, 0, {}};
        break;
    case D::AllAnswerScore:
        d.request = {K::AllAnswerScore, {}, 0, {}};
        break;
    case D::CloseDisplay:
        d.request = {K::CloseDisplay, {}, 0, {}};
        break;
    case D::AllAnswerMark:
        d.station = station;
        if (station < 1 || station > model.allAnswer().teamCount()) {
            d.result = Decision::Result::BadStation;
            return d;
        }
        if (value < -1 || value > 1) {
            d.result = Decision::Result::BadValue;
            return d;
        }
        // A station without an answer, or a choice question its reveal marks.
        if (!canMarkAllAnswer(model, station)) {
            d.result = Decision::Result::NotTaken;
            return d;
        }
        d.caption = value == 1 ? QStringLiteral("判对") : value == 0 ? QStringLiteral("判错") : QStringLiteral("撤销判定");
        d.request = {K::AllAnswerMark, {}, station, {}, value};
        break;
    case D::AddPoints:
    case D::TakePoints: {
        const int s = station == 0 ? defaultStation(model) : station;
        if (s < 1 || s > model.scores().teamCount) {
            d.result = Decision::Result::BadStation;
            d.station = s;
            return d;
        }
        d.station = s;
        d.request = {c->door == D::AddPoints ? K::AddPoints : K::TakePoints, {}, s, {}};
        break;
    }
    }
    d.result = Decision::Result::Run;
    return d;
}

Decision run(ShowModel &model, const QString &name, int station, int value)
{
    const Decision d = decide(model, name, station, value);
    switch (d.result) {
    case Decision::Result::Unknown:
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
        QString text = kSource + QStringLiteral("：") + d.caption;
        if (d.station >= 1)
            text += QStringLiteral(" %1号").arg(d.station);
        log->postQueued(ShowMessage::Level::Notice, kSource, text);
    }
    using K = ShowCommand::Kind;
    const ShowCommand &r = d.request;
    switch (r.kind) {
    case K::Action:
        model.trigger(r.action);
        break;
    case K::ToggleBuzzWindow:
        model.toggleBuzzWindow();
        break;
    case K::HideBuzzResult:
        model.hideBuzzResult();
        break;
    case K::AddPoints:
        model.addPoints(r.station, ShowSource::Presenter);
        break;
    case K::TakePoints:
        model.takePoints(r.station, ShowSource::Presenter);
        break;
    case K::AllAnswerScore:
        model.scoreAllAnswer();
        break;
    case K::CloseDisplay:
        model.closeDisplay();
        break;
    case K::AllAnswerMark:
        model.markAllAnswer(r.station, r.value);
        break;
    default:
        break;
    }
    return d;
}

QJsonObject cueCard(const ShowModel &model)
{
    QJsonObject card;
    card.insert(QStringLiteral("round"), model.round());
    card.insert(QStringLiteral("roundName"), model.roundName().trimmed());
    card.insert(QStringLiteral("screen"), model.screenCaption().isEmpty() ? model.screen() : model.screenCaption());

    const ShowModel::Question &q = model.question();
    const ShownQuestion &s = q.shown;
    card.insert(QStringLiteral("number"), s.kind.isEmpty() ? 0 : q.number);
    QJsonObject question{{QStringLiteral("kind"), s.kind},
                         {QStringLiteral("text"), s.question},
                         {QStringLiteral("revealed"), q.revealed},
                         {QStringLiteral("hidden"), q.hidden}};
    QJsonArray options;
    for (int i = 0; i < s.options.size() && i < 6; ++i)
        if (!s.options[i].isEmpty())
            options.append(QJsonObject{{QStringLiteral("letter"), QString(QChar(u'A' + i))}, {QStringLiteral("text"), s.options[i]}});
    question.insert(QStringLiteral("options"), options);
    question.insert(QStringLiteral("left"), QJsonArray::fromStringList(s.left));
    question.insert(QStringLiteral("right"), QJsonArray::fromStringList(s.right));
    question.insert(QStringLiteral("answer"), s.kind.isEmpty() ? QString() : answerWireText(s));
    card.insert(QStringLiteral("question"), question);

    const ShowModel::NextQuestion &n = model.nextQuestion();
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
    if (b.decidedStation >= 1 && b.decidedStation <= ShowModel::kStations)
        buzz.insert(QStringLiteral("winnerName"), sc.teamNames.value(b.decidedStation - 1));
    // The lead: how far the winner was ahead of the first other station.
    double leadMs = -1;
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
    static const char *phases[] = {"", "open", "closed", "revealed", "scored"};
    QJsonArray answers;
    if (all.active())
        for (int i = 1; i <= all.teamCount(); ++i) {
            const AllAnswerRound::Entry &e = all.entry(i);
            answers.append(QJsonObject{{QStringLiteral("station"), i},
                                       {QStringLiteral("name"), sc.teamNames.value(i - 1)},
                                       {QStringLiteral("answer"), e.answer},
                                       {QStringLiteral("mark"), e.mark == AllAnswerRound::Mark::Right   ? 1
                                                                : e.mark == AllAnswerRound::Mark::Wrong ? 0
                                                                                                        : -1},
                                       {QStringLiteral("canMark"), canMarkAllAnswer(model, i)}});
        }
    card.insert(QStringLiteral("allAnswer"), QJsonObject{{QStringLiteral("phase"), QLatin1String(phases[int(all.phase())])},
                                                         {QStringLiteral("count"), all.active() ? all.countText() : QString()},
                                                         {QStringLiteral("answers"), answers}});

    QJsonArray teams;
    for (int i = 0; i < sc.teamCount; ++i)
        teams.append(QJsonObject{{QStringLiteral("station"), i + 1},
                                 {QStringLiteral("name"), sc.teamNames.value(i)},
                                 {QStringLiteral("score"), sc.scores[size_t(i)]}});
    card.insert(QStringLiteral("teams"), teams);
    card.insert(QStringLiteral("selected"), sc.highlighted);
    card.insert(QStringLiteral("pointsStation"), defaultStation(model));

    QJsonArray cmds;
    for (const Command &cmd : commands()) {
        if (cmd.row == 0)
            continue;
        QString caption = cmd.caption;
        // The countdown button says what it would do ("计时开始"/"计时停止").
        if (cmd.door == D::Action)
            if (const ShowAction *a = actionOf(model, cmd.action); a && cmd.name == QLatin1String("timer"))
                caption = a->caption;
        cmds.append(QJsonObject{{QStringLiteral("name"), cmd.name},
                                {QStringLiteral("caption"), caption},
                                {QStringLiteral("row"), cmd.row},
                                {QStringLiteral("enabled"), takes(model, cmd)}});
    }
    card.insert(QStringLiteral("commands"), cmds);
    return card;
}

} // namespace remote
