// The presenter's remote: its command table against the show model's door
// (what each press asks for, which are greyed out on which screen), the
// commands run by the real round screen of a running program, and the cue
// card worked out from the model.
#include "common/ini_file.h"
#include "common/message_log.h"
#include "host/bank/bank.h"
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/show/show_engine.h"
#include "host/kit/shadow_label.h"
#include "host/show/remote_commands.h"
#include "host/show/show_model.h"
#include "host/show/ui/buzz_desk.h"
#include "tests/show/tst_show_main_harness.h"

#include <QJsonArray>
#include <QSignalSpy>

namespace {
using R = remote::Decision::Result;

// The round screen's bar as the stage link publishes it.
QList<ShowAction> roundBar(bool nextEnabled = true)
{
    // Builds the 18 stage button names, each enabled, with its name as both id and caption.
    // nextEnabled greys out only the first one, "but_chuti".
    QList<ShowAction> bar;
    for (const char *name : {"but_chuti", "but_time", "SpeedButton7", "SpeedButton5", "but_jiafen", "but_jianfen",
                             "but_defen", "but_paihangbang", "SpeedButton9", "SpeedButton10", "SpeedButton11",
                             "SpeedButton12", "SpeedButton17", "SpeedButton14", "SpeedButton18", "SpeedButton19",
                             "SpeedButton16", "AllAnswerButton"})
        bar << ShowAction{QLatin1String(name), QLatin1String(name), true};
    bar[0].enabled = nextEnabled;
    return bar;
}

// The control screen's bar: "SpeedButton7" there is "刷新基础分数".
QList<ShowAction> controlBar()
{
    // Six enabled buttons. "SpeedButton7" is on the round bar as well.
    QList<ShowAction> bar;
    for (const char *name : {"SpeedButton8", "SpeedButton3", "but_defen", "but_paihangbang", "SpeedButton7", "SpeedButton6"})
        bar << ShowAction{QLatin1String(name), QLatin1String(name), true};
    return bar;
}

Question make(const QString &kind, int ctsx, const QString &round, const QString &text)
{
    Question q;
    q.bshj = round;
    q.ctsx = ctsx;
    q.tmlx = kind;
    q.tmmc = text;
    q.tmfont = q.dafont = QStringLiteral("黑体");
    q.tmsize = q.dasize = QStringLiteral("24");
    q.tmcolor = q.dacolor = QStringLiteral("16777215");
    q.tmbjs = q.dabjs = QStringLiteral("0");
    return q;
}

// Keeps only the texts of messages logged under the remote's source.
QStringList remoteMessages(const MessageLog &log)
{
    QStringList out;
    for (const ShowMessage &m : log.messages())
        if (m.source == remote::kSource)
            out << m.text;
    return out;
}

// Returns the "enabled" flag of the named command on the card. qFatal aborts the run when the name
// is absent, so the return after it is never reached.
bool enabledOnCard(const QJsonObject &card, const QString &name)
{
    for (const QJsonValue v : card.value(QLatin1String("commands")).toArray())
        if (v[QLatin1String("name")].toString() == name)
            return v[QLatin1String("enabled")].toBool();
    qFatal("no command %s on the card", qPrintable(name));
    return false;
}
} // namespace

class TestRemoteCommands : public QObject {
    Q_OBJECT
private slots:
    void mappingTable_data();
    void mappingTable();
    void pointsGoToTheWinnerOrTheChosenStation();
    void allAnswerScoreOnlyBetweenRevealAndScoring();
    void markOnlyAnAnswerTheConsoleCouldMark_data();
    void markOnlyAnAnswerTheConsoleCouldMark();
    void roundScreenRunsTheRemotesCommands();
    void cueCardFollowsTheShow();
};

void TestRemoteCommands::mappingTable_data()
{
    // toStation is the station expected in the command's arguments, and result holds a
    // Decision::Result as an int.
    QTest::addColumn<QString>("screen"); // "round", "round-no-next", "control", "leaderboard"
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("station");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("toStation");

    auto row = [](const char *tag, const char *screen, const char *name, int station, R r, int to = 0) {
        QTest::newRow(tag) << QString::fromUtf8(screen) << QString::fromUtf8(name) << station << int(r) << to;
    };
    // Each row gives a screen, a command name and a station, with the expected result and, for Run
    // rows, the station the command receives (0 by default).
    row("next", "round", "next", 0, R::Run);
    row("next greyed", "round-no-next", "next", 0, R::NotTaken);
    row("reveal", "round", "reveal", 0, R::Run);
    row("buzz", "round", "buzz", 0, R::Run);
    row("hide", "round", "hide", 0, R::Run);
    row("timer", "round", "timer", 0, R::Run);
    row("plus 2", "round", "plus", 2, R::Run, 2);
    row("minus 6", "round", "minus", 6, R::Run, 6);
    // Six teams are set, so 7 and -1 are out of range. With no station named, none selected and no
    // buzz winner, 0 is refused as well.
    row("plus 7 of 6", "round", "plus", 7, R::BadStation);
    row("minus -1", "round", "minus", -1, R::BadStation);
    row("plus none chosen", "round", "plus", 0, R::BadStation);
    row("right1", "round", "right1", 0, R::Run);
    row("wrong2", "round", "wrong2", 0, R::Run);
    row("music stop", "round", "musicstop", 0, R::Run);
    row("leaderboard", "round", "leaderboard", 0, R::Run);
    row("all answer", "round", "allanswer", 0, R::Run);
    // "allscore" is refused before any all-answer question has been revealed.
    row("all score before any answer", "round", "allscore", 0, R::NotTaken);
    row("undo", "round", "undo", 0, R::Run);
    row("export is not the presenter's", "round", "export", 0, R::Unknown);
    // The control screen reuses "SpeedButton7" for "刷新基础分数": the remote
    // takes nothing there.
    row("reveal on control", "control", "reveal", 0, R::NotTaken);
    row("leaderboard on control", "control", "leaderboard", 0, R::NotTaken);
    row("buzz on control", "control", "buzz", 0, R::NotTaken);
    row("plus on leaderboard", "leaderboard", "plus", 2, R::NotTaken);
    row("back on leaderboard", "leaderboard", "back", 0, R::Run);
    row("back on round", "round", "back", 0, R::NotTaken);
    row("back on control", "control", "back", 0, R::NotTaken);
    // Names the remote does not send: a stage name, the station choice of
    // the console's keys, no preparation screen, no quit.
    row("stage name", "round", "SpeedButton7", 0, R::Unknown);
    row("station choice", "round", "station", 2, R::Unknown);
    row("bank", "round", "bank", 0, R::Unknown);
    row("quit", "round", "quit", 0, R::Unknown);
    row("empty", "round", "", 0, R::Unknown);
}

void TestRemoteCommands::mappingTable()
{
    QFETCH(QString, screen);
    QFETCH(QString, name);
    QFETCH(int, station);
    QFETCH(int, result);
    QFETCH(int, toStation);

    ShowModel model;
    MessageLog log;
    // The model has only a message log: no buzz gate and no score engine.
    model.setParts(nullptr, nullptr, &log);
    model.setTeams(6, 100, {});
    // Both round rows use "Tfrm_grbdt". The leaderboard screen gets no action bar at all.
    model.setScreen(screen.startsWith(QLatin1String("round")) ? QStringLiteral("Tfrm_grbdt")
                    : screen == QLatin1String("leaderboard")   ? QStringLiteral("Tfrm_paihangbang")
                                                               : QStringLiteral("Tshow_main"),
                    {});
    if (screen.startsWith(QLatin1String("round")))
        model.setActions(model.screen(), roundBar(screen == QLatin1String("round")));
    else if (screen == QLatin1String("control"))
        model.setActions(model.screen(), controlBar());

    // What runs goes through the model's door to the command table.
    QStringList ran;
    // The runner records the id, the station and the source of each command, and reports every one
    // as ran.
    model.setCommandRunner([&ran](const QString &id, const CommandArgs &a) {
        ran << QStringLiteral("%1 %2 %3").arg(id).arg(a.station).arg(int(a.source));
        return CommandRun{CommandResult::Ran, showcommands::find(id), a.station};
    });
    const remote::Decision d = remote::run(model, name, station);
    QCoreApplication::processEvents(); // the message list's entry is queued
    QCOMPARE(int(d.result), result);
    // A refused press runs nothing and logs nothing.
    if (d.result != R::Run) {
        QVERIFY(ran.isEmpty());
        QVERIFY(log.messages().isEmpty());
        return;
    }
    // Exactly one command of the table, by the name the page sent, from the
    // presenter; and its entry in the message list.
    QCOMPARE(ran, QStringList{QStringLiteral("%1 %2 %3").arg(name).arg(toStation).arg(int(ShowSource::Presenter))});
    QCOMPARE(remoteMessages(log).size(), 1);
    // The log entry is "主持人手机：" followed by the decision's caption.
    QVERIFY2(remoteMessages(log).first().startsWith(QStringLiteral("主持人手机：") + d.caption), qPrintable(remoteMessages(log).first()));
}

void TestRemoteCommands::pointsGoToTheWinnerOrTheChosenStation()
{
    ShowModel model;
    BuzzGate gate;
    MessageLog log;
    model.setParts(&gate, nullptr, &log);
    model.setTeams(6, 100, {});
    model.setScreen(QStringLiteral("Tfrm_grbdt"), {});
    model.setActions(model.screen(), roundBar());
    std::array<int, 12> scores{};
    // All scores are zero and station 3 is the one selected.
    model.setScores(scores, 3); // station 3 selected on the stage
    QCOMPARE(remote::decide(model, QStringLiteral("plus")).station, 3);

    // Six teams, mode 1, accepting and ready; toggle then opens the window, and station 5 presses
    // first over the network.
    gate.setTeamCount(6);
    gate.setMode(1);
    gate.setAccepting(true);
    gate.setReady();
    gate.toggle();
    gate.press(5, BuzzSource::Network, 0);
    QCoreApplication::processEvents();
    // The model reads the gate's decided station only after refreshBuzz.
    model.refreshBuzz();
    QCOMPARE(model.buzz().decidedStation, 5);
    // The winner before the selection; a station named on the page before both.
    QCOMPARE(remote::decide(model, QStringLiteral("plus")).station, 5);
    QCOMPARE(remote::decide(model, QStringLiteral("minus"), 2).station, 2);
    const remote::Decision d = remote::run(model, QStringLiteral("plus"));
    QCOMPARE(d.args.station, 5);
    QCoreApplication::processEvents();
    // The caption is "加分" followed by the station, "5号".
    QCOMPARE(remoteMessages(log), QStringList{QStringLiteral("主持人手机：加分 5号")});
}

void TestRemoteCommands::allAnswerScoreOnlyBetweenRevealAndScoring()
{
    ShowModel model;
    model.setTeams(4, 100, {});
    model.setScreen(QStringLiteral("Tfrm_grbdt"), {});
    model.setActions(model.screen(), roundBar());
    AllAnswerRound &all = model.allAnswer();
    all.setTeams(4, {});
    // One question-and-answer question is opened for four teams, and station 2 enters an answer.
    QVERIFY(all.open(AllAnswerQuestion{cfg::kQA, {}, {}, 1}));
    QCOMPARE(all.enter(2, QStringLiteral("喜马拉雅山脉")), AllAnswerRound::Refusal::None);
    QCOMPARE(remote::decide(model, QStringLiteral("allscore")).result, R::NotTaken); // still open
    QVERIFY(all.reveal().acted);
    const remote::Decision d = remote::decide(model, QStringLiteral("allscore"));
    QCOMPARE(d.result, R::Run);
    QCOMPARE(d.id, QStringLiteral("allscore"));
    // The card's count text is the all-answer round's own countText.
    QCOMPARE(remote::cueCard(model)["allAnswer"].toObject()["count"].toString(), all.countText());
    QVERIFY(all.mark(2, AllAnswerRound::Mark::Right));
    QTemporaryDir dir;
    ShowEngine engine;
    // The engine loads its scores from a file in an empty temporary folder, which is enough for
    // score to run.
    engine.loadScores(dir.filePath(QStringLiteral("fenshu.ini")), 0, 0, {}, nullptr);
    QCOMPARE(all.score(engine, 10, false).result, AllAnswerRound::Score::Result::Done);
    // A round already scored refuses a second "allscore".
    QCOMPARE(remote::decide(model, QStringLiteral("allscore")).result, R::NotTaken); // scored once
}

void TestRemoteCommands::markOnlyAnAnswerTheConsoleCouldMark_data()
{
    QTest::addColumn<QString>("phase"); // "open", "closed", "revealed", "scored"
    QTest::addColumn<bool>("choice");   // a choice question with stored letters
    QTest::addColumn<int>("station");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");

    // choice defaults to false and message to empty, for rows that expect no log entry.
    auto row = [](const char *tag, const char *phase, int station, int value, R r, const char *message = "", bool choice = false) {
        QTest::newRow(tag) << QString::fromUtf8(phase) << choice << station << value << int(r) << QString::fromUtf8(message);
    };
    row("right after close", "closed", 2, 1, R::Run, "主持人手机：判对 2号");
    row("wrong after reveal", "revealed", 2, 0, R::Run, "主持人手机：判错 2号");
    row("taken back", "revealed", 2, -1, R::Run, "主持人手机：撤销判定 2号");
    row("while open", "open", 2, 1, R::NotTaken);
    row("after scoring", "scored", 2, 0, R::NotTaken);
    row("station without an answer", "revealed", 3, 1, R::NotTaken);
    // A choice question whose letters are stored is marked by its reveal, so the remote may not
    // mark it.
    row("choice marked by its reveal", "revealed", 2, 1, R::NotTaken, "", true);
    row("station 5 of 4", "revealed", 5, 1, R::BadStation);
    row("station 0", "revealed", 0, 1, R::BadStation);
    row("value 2", "revealed", 2, 2, R::BadValue);
    // kNoValue stands for a press with no value at all.
    row("no value", "revealed", 2, remote::kNoValue, R::BadValue);
}

void TestRemoteCommands::markOnlyAnAnswerTheConsoleCouldMark()
{
    QFETCH(QString, phase);
    QFETCH(bool, choice);
    QFETCH(int, station);
    QFETCH(int, value);
    QFETCH(int, result);
    QFETCH(QString, message);

    ShowModel model;
    MessageLog log;
    model.setParts(nullptr, nullptr, &log);
    model.setTeams(4, 100, {});
    model.setScreen(QStringLiteral("Tfrm_grbdt"), {});
    model.setActions(model.screen(), roundBar());
    AllAnswerRound &all = model.allAnswer();
    all.setTeams(4, {});
    // Stations 2 and 1 enter answers and station 3 enters none, which the "station without an
    // answer" row relies on.
    const AllAnswerQuestion q = choice ? AllAnswerQuestion{cfg::kChoice, {QStringLiteral("九个"), QStringLiteral("十一个"), {}, {}, {}, {}}, QStringLiteral("B"), 1}
                                       : AllAnswerQuestion{cfg::kQA, {}, {}, 1};
    QVERIFY(all.open(q));
    QCOMPARE(all.enter(2, choice ? QStringLiteral("B") : QStringLiteral("喜马拉雅山脉")), AllAnswerRound::Refusal::None);
    QCOMPARE(all.enter(1, choice ? QStringLiteral("A") : QStringLiteral("昆仑山")), AllAnswerRound::Refusal::None);
    // Phases build on each other: "closed" closes the round, "revealed" also reveals it, and
    // "scored" also marks both answers and scores.
    if (phase != QLatin1String("open"))
        QVERIFY(all.close());
    if (phase == QLatin1String("revealed") || phase == QLatin1String("scored"))
        QVERIFY(all.reveal().acted);
    QTemporaryDir dir;
    ShowEngine engine;
    engine.loadScores(dir.filePath(QStringLiteral("fenshu.ini")), 0, 0, {}, nullptr);
    if (phase == QLatin1String("scored")) {
        QVERIFY(all.mark(1, AllAnswerRound::Mark::Wrong));
        QVERIFY(all.mark(2, AllAnswerRound::Mark::Right));
        QCOMPARE(all.score(engine, 10, false).result, AllAnswerRound::Score::Result::Done);
    }

    // The card offers the mark exactly where the remote takes it; the pad
    // has no "mark" button of its own.
    const QJsonObject card = remote::cueCard(model);
    const QJsonArray answers = card["allAnswer"].toObject()["answers"].toArray();
    QCOMPARE(answers.size(), 4);
    // Only rows with an in-range station and value can be looked up on the card. The answers array
    // is indexed from 0, so station 2 is entry 1.
    if (station >= 1 && station <= 4 && value >= -1 && value <= 1)
        QCOMPARE(answers[station - 1]["canMark"].toBool(), result == int(R::Run));
    for (const QJsonValue c : card["commands"].toArray())
        QVERIFY(c["name"].toString() != QLatin1String("mark"));

    QList<CommandArgs> ran;
    // Only "mark" commands are recorded; any other command still reports ran.
    model.setCommandRunner([&ran](const QString &id, const CommandArgs &a) {
        if (id == QLatin1String("mark"))
            ran << a;
        return CommandRun{CommandResult::Ran, showcommands::find(id), a.station};
    });
    const remote::Decision d = remote::run(model, QStringLiteral("mark"), station, value);
    QCoreApplication::processEvents();
    QCOMPARE(int(d.result), result);
    if (d.result != R::Run) {
        QVERIFY(ran.isEmpty());
        QVERIFY(remoteMessages(log).isEmpty());
        return;
    }
    QCOMPARE(ran.size(), 1);
    QCOMPARE(ran[0].station, station);
    QCOMPARE(ran[0].value, value);
    // The message names the mark and the station, e.g. "主持人手机：判对 2号" for value 1 at station 2.
    QCOMPARE(remoteMessages(log), QStringList{message});
}

void TestRemoteCommands::roundScreenRunsTheRemotesCommands()
{
    ShowHarness h;
    Bank &bank = *h.ctx().bank;
    // The harness may already have opened the bank.
    if (!bank.isOpen())
        QVERIFY(bank.open(h.ctx().folder.database()));
    const QString r1 = h.ctx().settings.roundName(1).trimmed();
    Question c = make(cfg::kChoice, 1, r1, QStringLiteral("长江流经几个省级行政区？"));
    c.da[0] = QStringLiteral("九个");
    c.da[1] = QStringLiteral("十一个");
    c.zqda = QStringLiteral("B");
    QVERIFY(bank.append(c));
    ShowModel &model = *h.ctx().show;

    // On the control screen the remote does nothing, not even the control
    // screen's own "SpeedButton7".
    QVERIFY(h.openControl());
    QCoreApplication::processEvents();
    // The sent records are cleared after the control screen opens, so any broadcast from the
    // remote's press would show.
    h.broadcaster.sent.clear();
    QCOMPARE(remote::run(model, QStringLiteral("reveal")).result, R::NotTaken);
    QVERIFY(h.broadcaster.sent.isEmpty());

    QVERIFY(h.enterRound(1));
    QCoreApplication::processEvents();
    QVERIFY(model.roundOnTop());
    // 出题: the round's next question on the stage, marked used, sent.
    QCOMPARE(remote::run(model, QStringLiteral("next")).result, R::Run);
    // "lab_xzttm" is the label that shows the choice question's title on the round screen.
    QCOMPARE(h.ui().find<ShadowLabel>(QStringLiteral("lab_xzttm"))->text(), QStringLiteral("长江流经几个省级行政区？"));
    QVERIFY(bank.byRowid(c.rowid)->tmyes);
    QCOMPARE(model.question().shown.question, QStringLiteral("长江流经几个省级行政区？"));
    // 显示答案: "daan" to the stations.
    h.broadcaster.sent.clear();
    QCOMPARE(remote::run(model, QStringLiteral("reveal")).result, R::Run);
    QVERIFY(model.question().revealed);
    QCOMPARE(h.broadcaster.sent.size(), 1);
    QCOMPARE(h.broadcaster.sent.first().text(NetRecord::Cmd), QStringLiteral("daan"));
    // 开/关抢答: the window opens; station 4 buzzes in and wins.
    QCOMPARE(remote::run(model, QStringLiteral("buzz")).result, R::Run);
    QCOMPARE(model.buzz().phase, ShowModel::BuzzPhase::Open);
    h.ctx().gate->press(4, BuzzSource::Network, 0);
    QCoreApplication::processEvents();
    // Calls skipWait until it returns false, at most 50 times, so the test cannot hang on the buzz
    // desk.
    for (int guard = 0; h.ui().part<BuzzDesk>()->skipWait() && guard < 50; ++guard) {
    }
    QCOMPARE(model.buzz().decidedStation, 4);
    // 加分 with no station named: the winner gets the round's points, in
    // the score file too.
    const int before = model.scores().scores[3];
    QCOMPARE(remote::run(model, QStringLiteral("plus")).result, R::Run);
    QCOMPARE(model.scores().scores[3], before + 10);
    // The score file's "得分" entry for "4号" holds the score less 100.
    QCOMPARE(IniFile(h.fx.path("config/fenshu.ini")).read("得分", "4号"), QString::number(before + 10 - 100));
    // 隐藏结果.
    QCOMPARE(remote::run(model, QStringLiteral("hide")).result, R::Run);

    QCoreApplication::processEvents();
    // Each of the five commands run from the round screen logged one entry, in the order it ran.
    QCOMPARE(remoteMessages(*h.ctx().messages),
             (QStringList{QStringLiteral("主持人手机：出题"), QStringLiteral("主持人手机：显示答案"),
                          QStringLiteral("主持人手机：开/关抢答"), QStringLiteral("主持人手机：加分 4号"),
                          QStringLiteral("主持人手机：隐藏结果")}));

    // 排行榜 covers the round: the remote's round commands grey out.
    QCOMPARE(remote::run(model, QStringLiteral("leaderboard")).result, R::Run);
    QCoreApplication::processEvents();
    QVERIFY(h.top() != h.round());
    // The card is taken while the leaderboard is on top, and the "back" check below reads this
    // same card.
    const QJsonObject card = remote::cueCard(model);
    for (const char *name : {"next", "reveal", "buzz", "plus", "leaderboard"})
        QVERIFY2(!enabledOnCard(card, QLatin1String(name)), name);
    // Even with station 4 named, "plus" is refused under the leaderboard, and the score does not
    // change.
    QCOMPARE(remote::run(model, QStringLiteral("plus"), 4).result, R::NotTaken);
    QCOMPARE(model.scores().scores[3], before + 10);
    // 返回 closes it, as Esc does; the round's commands come back.
    QVERIFY(enabledOnCard(card, QStringLiteral("back")));
    QCOMPARE(remote::run(model, QStringLiteral("back")).result, R::Run);
    QCoreApplication::processEvents();
    QCOMPARE(h.top(), h.round());
    QVERIFY(enabledOnCard(remote::cueCard(model), QStringLiteral("next")));
    // Once the round screen is on top again, "back" is refused.
    QCOMPARE(remote::run(model, QStringLiteral("back")).result, R::NotTaken);
}

void TestRemoteCommands::cueCardFollowsTheShow()
{
    ShowModel model;
    BuzzGate gate;
    model.setParts(&gate, nullptr, nullptr);
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("队%1").arg(i);
    // Twelve names are given for four teams; the card lists only four teams.
    model.setTeams(4, 100, names);
    std::array<int, 12> scores{};
    scores.fill(100);
    scores[1] = 120;
    // Station 2 is selected and has the highest score, 120.
    model.setScores(scores, 2);
    model.setScreen(QStringLiteral("Tfrm_grbdt"), QStringLiteral("第一环节"));
    model.setActions(model.screen(), roundBar());
    // The round name's trailing space is dropped on the card.
    model.setRound(1, QStringLiteral("必答题 "));

    ShownQuestion q;
    q.kind = cfg::kChoice;
    q.question = QStringLiteral("长江流经几个省级行政区？");
    q.options = QStringList{QStringLiteral("九个"), QStringLiteral("十一个"), {}, {}, {}, {}};
    q.correctOptions = QStringLiteral("B");
    model.setQuestion(q);
    // Publishing the same question again does not advance the number, which stays at 1.
    model.setQuestion(q); // published again while it goes on the stage
    // Only the first line of the next question's text becomes its title.
    model.setNextQuestion({ShowModel::NextQuestion::State::Known, cfg::kQA, QStringLiteral("珠穆朗玛峰在哪条山脉？\n第二行")});

    QJsonObject card = remote::cueCard(model);
    QCOMPARE(card["round"].toInt(), 1);
    QCOMPARE(card["roundName"].toString(), QStringLiteral("必答题"));
    QCOMPARE(card["number"].toInt(), 1);
    const QJsonObject question = card["question"].toObject();
    QCOMPARE(question["text"].toString(), q.question);
    // The empty option slots are left out, leaving two options.
    QCOMPARE(question["options"].toArray().size(), 2);
    QCOMPARE(question["options"][1]["letter"].toString(), QStringLiteral("B"));
    QCOMPARE(question["options"][1]["text"].toString(), QStringLiteral("十一个"));
    QCOMPARE(question["answer"].toString(), QStringLiteral("正确答案： B"));
    QCOMPARE(question["revealed"].toBool(), false);
    // std::as_const selects the const operator[], which only reads. The non-const operator[] of
    // QJsonObject inserts a missing key.
    QCOMPARE(std::as_const(card)["next"]["title"].toString(), QStringLiteral("珠穆朗玛峰在哪条山脉？"));
    const QJsonArray teams = card["teams"].toArray();
    QCOMPARE(teams.size(), 4);
    QCOMPARE(teams[1]["name"].toString(), QStringLiteral("队2"));
    QCOMPARE(teams[1]["score"].toInt(), 120);
    QCOMPARE(card["pointsStation"].toInt(), 2); // the selected station, no winner yet
    QVERIFY(enabledOnCard(card, QStringLiteral("next")));

    // A second question counts; a new round starts again at 1.
    ShownQuestion q2 = q;
    q2.question = QStringLiteral("第二题");
    // A different question advances the number to 2.
    model.setQuestion(q2);
    QCOMPARE(remote::cueCard(model)["number"].toInt(), 2);
    model.setAnswerRevealed(true);
    QVERIFY(std::as_const(card = remote::cueCard(model))["question"]["revealed"].toBool());

    // The buzz window: winner 3, station 1 behind it by its lead.
    gate.setTeamCount(4);
    gate.setMode(1);
    gate.setAccepting(true);
    gate.setReady();
    gate.toggle();
    const qint64 t = monotonicNs();
    // The presses come 1 ms and 26 ms after t, so station 1 is behind by 26 - 1 = 25 ms.
    gate.press(3, BuzzSource::Network, t + 1'000'000);
    gate.press(1, BuzzSource::Network, t + 26'000'000);
    QCoreApplication::processEvents();
    model.refreshBuzz();
    card = remote::cueCard(model);
    QCOMPARE(std::as_const(card)["buzz"]["winner"].toInt(), 3);
    QCOMPARE(std::as_const(card)["buzz"]["winnerName"].toString(), QStringLiteral("队3"));
    QCOMPARE(std::as_const(card)["buzz"]["text"].toString(), QStringLiteral("抢答已决出"));
    QCOMPARE(std::as_const(card)["buzz"]["leadMs"].toDouble(), 25.0);
    QCOMPARE(card["pointsStation"].toInt(), 3);

    model.setRound(2, QStringLiteral("抢答题"));
    // After a new round, the same question counts as number 1 again.
    model.setQuestion(q);
    QCOMPARE(remote::cueCard(model)["number"].toInt(), 1);
    // The control screen on top: everything greyed out but "撤销计分", which
    // takes back a score on any screen.
    model.setScreen(QStringLiteral("Tshow_main"), {});
    model.setActions(model.screen(), controlBar());
    card = remote::cueCard(model);
    // Every command on the card is greyed out except "undo".
    for (const QJsonValue v : card["commands"].toArray())
        QVERIFY2(v["enabled"].toBool() == (v["name"].toString() == QLatin1String("undo")), qPrintable(v["name"].toString()));
}

QTEST_MAIN(TestRemoteCommands)
#include "tst_remote_commands.moc"
