// The show engine's scores without a widget: every change goes through one
// path that writes fenshu.ini once, sends one "ORDER", feeds the show model
// and reports what happened (source, command, stations before and after).
#include "common/ini_file.h"
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/show/all_answer_round.h"
#include "host/show/show_commands.h"
#include "host/show/score_file.h"
#include "host/show/show_engine.h"
#include "host/show/show_model.h"
#include "tests/support/fixture.h"
#include "tests/support/recording_broadcaster.h"

#include <QSignalSpy>
#include <QtTest>

// Lets ShowSource values sit in QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(ShowSource)

class TestShowEngine : public QObject {
    Q_OBJECT
private slots:
    void oneChangeOneWriteOneOrder_data();
    void oneChangeOneWriteOneOrder();
    void refusedChangeTouchesNothing_data();
    void refusedChangeTouchesNothing();
    void failedWriteKeepsOrRevertsAsTheRequestSays();
    void allTeamsScoringIsOneChange();
    void restoreReadsTheBackupAndSendsNothing();
    void modelFollowsTheBook();
    void aRoundOfScoresOnTheEngine();
};

namespace {
// Three teams with stored offsets 5, 0 and -5, which the engine loaded with base 100 shows as 105,
// 100 and 95; the recording broadcaster catches each record the engine sends.
struct Fixture {
    ProgramFolderFixture dir;
    RecordingBroadcaster net;
    ShowModel model;
    ShowEngine engine{&model};
    QString ini;
    explicit Fixture(const QString &scores = QStringLiteral("[得分]\n1号=5\n2号=0\n3号=-5\n"))
    {
        dir.writeGbk(QStringLiteral("config/fenshu.ini"), QStringLiteral("[参赛队伍]\n1号=红队\n2号=蓝队\n3号=黄队\n") + scores);
        ini = dir.path(QStringLiteral("config/fenshu.ini"));
        // Base score 100 and three teams: every score the tests expect is this base plus the value
        // stored under 得分.
        engine.loadScores(ini, 100, 3, {QStringLiteral("红队"), QStringLiteral("蓝队"), QStringLiteral("黄队")}, &net);
    }
    // The stored offset as the file now holds it; -9999 marks a station with no stored value.
    int stored(int station) const { return ScoreFile(ini).storedScore(station).value_or(-9999); }
};
} // namespace

void TestShowEngine::oneChangeOneWriteOneOrder_data()
{
    QTest::addColumn<ShowSource>("source");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("entry");   // typed: the entry; else the amount
    QTest::addColumn<int>("sign");
    QTest::addColumn<int>("after");       // station 2 afterwards
    // Expected station 2 score from 100: key +10 gives 110 and a label amount of -10 gives 90.
    QTest::newRow("key") << ShowSource::StageKey << false << "10" << 1 << 110;
    QTest::newRow("label, minus") << ShowSource::ScoreLabel << false << "-10" << 1 << 90;
    QTest::newRow("presenter") << ShowSource::Presenter << false << "30" << 1 << 130;
    // The typed entry is taken with its spaces trimmed and the sign applied: 100 - 15 = 85.
    QTest::newRow("score window, minus") << ShowSource::ScoreWindow << true << " 15 " << -1 << 85;
    // An empty entry counts as 0, so station 2 stays at 100; this row checks the no-change branch
    // below.
    QTest::newRow("console, empty entry adds 0") << ShowSource::Console << true << "" << 1 << 100;
}

void TestShowEngine::oneChangeOneWriteOneOrder()
{
    QFETCH(ShowSource, source);
    QFETCH(bool, typed);
    QFETCH(QString, entry);
    QFETCH(int, sign);
    QFETCH(int, after);
    Fixture f;
    QSignalSpy changed(&f.engine, &ShowEngine::scoreChanged);
    // The replacement counter is global, so only its rise during this one change is compared.
    const int writes = IniFile::replacements();
    const ScoreChange c = typed ? f.engine.addTyped(source, QStringLiteral("typed"), 2, entry, sign)
                                : f.engine.add(source, QStringLiteral("plus"), 2, entry.toInt());
    QVERIFY(c.applied);
    QVERIFY(c.saved);
    QVERIFY(c.error.isEmpty());
    QCOMPARE(c.source, source);
    QCOMPARE(IniFile::replacements() - writes, 1);
    // The file keeps the offset, not the shown score: 110 is stored as 10.
    QCOMPARE(f.stored(2), after - 100);
    // The same offset also lands under 得分备份, within the single counted write.
    QCOMPARE(IniFile(f.ini).read(QStringLiteral("得分备份"), QStringLiteral("2号")), QString::number(after - 100));
    QCOMPARE(f.net.sent.size(), 1);
    QVERIFY(f.net.sent[0].isCommand("ORDER"));
    // The team count comes first, then one field per station: 105, the new score, 95, and 1000 in
    // each of the nine further fields.
    QCOMPARE(f.net.sent[0].text(NetRecord::Text), QStringLiteral("3|105|%1|95|1000|1000|1000|1000|1000|1000|1000|1000|1000").arg(after));
    if (after == 100) {
        // Nothing moved: written and sent as always, but no change to announce.
        QVERIFY(c.stations.isEmpty());
        QCOMPARE(changed.size(), 0);
        return;
    }
    QCOMPARE(changed.size(), 1);
    const auto sent = changed[0][0].value<ScoreChange>();
    QCOMPARE(sent.stations, (QList<ScoreChange::Station>{{2, 100, after}}));
    // A fresh engine numbers its first announced change 1.
    QCOMPARE(sent.serial, quint64(1));
    QCOMPARE(sent.source, source);
}

void TestShowEngine::refusedChangeTouchesNothing_data()
{
    QTest::addColumn<int>("station");
    QTest::addColumn<QString>("typed"); // null: add 2147483647
    QTest::addColumn<bool>("hasReason");
    QTest::newRow("beyond the integers") << 1 << QString() << true;
    QTest::newRow("typed text is no number") << 1 << QStringLiteral("1.5") << true;
    QTest::newRow("no station") << 0 << QString() << false;
}

void TestShowEngine::refusedChangeTouchesNothing()
{
    QFETCH(int, station);
    QFETCH(QString, typed);
    QFETCH(bool, hasReason);
    // Stored 2147483000 plus base 100 gives 2147483100; adding 2147483647 to that would exceed a
    // 32-bit int.
    Fixture f(QStringLiteral("[得分]\n1号=2147483000\n"));
    QSignalSpy changed(&f.engine, &ShowEngine::scoreChanged);
    const QByteArray before = f.dir.readBytes(QStringLiteral("config/fenshu.ini"));
    // A null typed column calls add with the largest int; otherwise addTyped parses the text,
    // which "1.5" fails as an integer.
    const ScoreChange c = typed.isNull() ? f.engine.add(ShowSource::StageKey, QStringLiteral("plus"), station, 2147483647)
                                         : f.engine.addTyped(ShowSource::ScoreWindow, QStringLiteral("typed"), station, typed, 1);
    QVERIFY(!c.applied);
    // Station 0 is refused without a reason; the other two rows must carry one.
    QCOMPARE(!c.error.isEmpty(), hasReason);
    QCOMPARE(f.dir.readBytes(QStringLiteral("config/fenshu.ini")), before);
    QVERIFY(f.net.sent.isEmpty());
    QCOMPARE(changed.size(), 0);
    // The in-memory score is untouched as well as the file bytes.
    QCOMPARE(f.engine.scores().score(1), 2147483100);
}

void TestShowEngine::failedWriteKeepsOrRevertsAsTheRequestSays()
{
    Fixture f;
    QSignalSpy changed(&f.engine, &ShowEngine::scoreChanged);
    // One station: the stage keeps the new score and the stations still get it;
    // the next change writes both.
    IniFile::failNextWriteAfter(0);
    ScoreChange c = f.engine.add(ShowSource::StageKey, QStringLiteral("plus"), 1, 10);
    QVERIFY(c.applied);
    QVERIFY(!c.saved);
    QVERIFY(!c.error.isEmpty());
    // The stage keeps 115 though the file still holds 5, and the ORDER and announcement still go
    // out.
    QCOMPARE(f.engine.scores().score(1), 115);
    QCOMPARE(f.stored(1), 5);
    QCOMPARE(f.net.sent.size(), 1);
    QCOMPARE(changed.size(), 1);
    // Several stations together: nothing changes, nothing is sent.
    IniFile::failNextWriteAfter(0);
    // A failed write of a change for several stations rolls it back wholly: no score moves,
    // nothing is sent, nothing is announced.
    c = f.engine.addTogether(ShowSource::AllTeams, QStringLiteral("allscore"), {{1, 10}, {2, -10}});
    QVERIFY(!c.applied);
    QVERIFY(!c.error.isEmpty());
    QCOMPARE(f.engine.scores().score(1), 115);
    QCOMPARE(f.engine.scores().score(2), 100);
    QCOMPARE(f.net.sent.size(), 1);
    QCOMPARE(changed.size(), 1);
    // This successful write also carries station 1's unsaved 115, so offsets 15 and 10 are stored
    // together.
    c = f.engine.add(ShowSource::StageKey, QStringLiteral("plus"), 2, 10);
    QVERIFY(c.saved);
    QCOMPARE(f.stored(1), 15);
    QCOMPARE(f.stored(2), 10);
    // The refused joint change took no number: only the two applied changes count, so this one is
    // 2.
    QCOMPARE(c.serial, quint64(2));
}

void TestShowEngine::allTeamsScoringIsOneChange()
{
    Fixture f;
    QSignalSpy changed(&f.engine, &ShowEngine::scoreChanged);
    AllAnswerRound &round = f.model.allAnswer();
    round.setTeams(3, {QStringLiteral("红队"), QStringLiteral("蓝队"), QStringLiteral("黄队")});
    AllAnswerQuestion q;
    q.number = 1;
    q.kind = QStringLiteral("选择题");
    for (int i = 0; i < 6; ++i)
        q.options << (i < 4 ? QStringLiteral("选项%1").arg(i + 1) : QString());
    q.correct = QStringLiteral("B");
    QVERIFY(round.open(q));
    // Station 1 answers right and station 3 wrong; station 2 never answers and so is left out of
    // the change.
    round.submit(1, 1, QStringLiteral("B"));
    round.submit(3, 3, QStringLiteral("A"));
    round.reveal();
    const int writes = IniFile::replacements();
    // With the last flag true the wrong answer loses the points: station 3 goes 95 to 85 while
    // station 1 goes 105 to 115, all in one write and one ORDER.
    QCOMPARE(round.score(f.engine, 10, true).result, AllAnswerRound::Score::Result::Done);
    QCOMPARE(IniFile::replacements() - writes, 1);
    QCOMPARE(f.net.sent.size(), 1);
    QCOMPARE(changed.size(), 1);
    const auto c = changed[0][0].value<ScoreChange>();
    QCOMPARE(c.source, ShowSource::AllTeams);
    QCOMPARE(c.command, QStringLiteral("allscore"));
    QCOMPARE(c.stations, (QList<ScoreChange::Station>{{1, 105, 115}, {3, 95, 85}}));
    QCOMPARE(f.stored(1), 15);
    QCOMPARE(f.stored(3), -15);
    // Scored once.
    QCOMPARE(round.score(f.engine, 10, true).result, AllAnswerRound::Score::Result::Already);
    QCOMPARE(changed.size(), 1);
}

void TestShowEngine::restoreReadsTheBackupAndSendsNothing()
{
    Fixture f(QStringLiteral("[得分]\n1号=5\n2号=0\n3号=-5\n[得分备份]\n1号=40\n2号=0\n3号=-5\n"));
    QSignalSpy changed(&f.engine, &ShowEngine::scoreChanged);
    // Only station 1's backup (40) differs from its stored value, so only it is listed: 105 to
    // 140.
    ScoreChange c = f.engine.restoreBackup(3);
    QVERIFY(c.applied);
    QCOMPARE(c.source, ShowSource::Restore);
    QCOMPARE(c.stations, (QList<ScoreChange::Station>{{1, 105, 140}}));
    QCOMPARE(f.stored(1), 40);
    QCOMPARE(f.model.scores().scores[0], 140);
    // A restore updates the file and model but broadcasts no ORDER.
    QVERIFY(f.net.sent.isEmpty());
    QCOMPARE(changed.size(), 1);
    // A backup value that is not an integer: nothing written, the reason told.
    IniFile(f.ini).write(QStringLiteral("得分备份"), QStringLiteral("2号"), QStringLiteral("x"));
    const QByteArray before = f.dir.readBytes(QStringLiteral("config/fenshu.ini"));
    c = f.engine.restoreBackup(3);
    QVERIFY(!c.applied);
    QVERIFY(c.error.contains(QLatin1String("x")));
    QCOMPARE(f.dir.readBytes(QStringLiteral("config/fenshu.ini")), before);
    QCOMPARE(changed.size(), 1);
}

void TestShowEngine::modelFollowsTheBook()
{
    Fixture f;
    QCOMPARE(f.model.scores().teamCount, 3);
    // Team names are indexed from 0, so index 1 is station 2's name.
    QCOMPARE(f.model.scores().teamNames.value(1), QStringLiteral("蓝队"));
    f.engine.setSelectedStation(3);
    f.engine.add(ShowSource::Console, QStringLiteral("minus"), 3, -20);
    // Station 3 at 95 minus 20 gives 75, read from the zero-based scores list.
    QCOMPARE(f.model.scores().scores[2], 75);
    QCOMPARE(f.model.scores().highlighted, 3);
    // The change names the round and the question on the stage.
    f.model.setRound(2, QStringLiteral("必答题"));
    ShownQuestion q;
    q.kind = QStringLiteral("问答题");
    q.question = QStringLiteral("一加一等于几？");
    f.model.setQuestion(q);
    const ScoreChange c = f.engine.add(ShowSource::Console, QStringLiteral("plus"), 1, 10);
    QCOMPARE(c.round, 2);
    // q sets no number, yet the change reports question 1.
    QCOMPARE(c.question, 1);
    QCOMPARE(c.questionText, q.question);
}

// What the engine owns of a round, without a widget: the verdict of the real
// gate (a phone press and a TCP press), the points to the station the command
// table picks, an all-teams question answered from two phones and scored once,
// each change in fenshu.ini and announced once. (Presenting the question, its
// reveal and the countdown still run in the round screen's desks: the stage
// port; the command test drives those on the real round screen.)
void TestShowEngine::aRoundOfScoresOnTheEngine()
{
    Fixture f;
    BuzzGate gate;
    f.model.setParts(&gate, nullptr, nullptr);
    QSignalSpy changed(&f.engine, &ShowEngine::scoreChanged);
    // No round screen on top: the round's commands are not enabled, and run
    // nothing.
    QVERIFY(!f.engine.isEnabled(QStringLiteral("plus")));
    // With no round screen on top the command table refuses before any score is touched.
    QCOMPARE(f.engine.run(QStringLiteral("plus"), {2}).result, CommandResult::NotEnabled);

    // The gate is set up (teams, mode 1, accepting, ready) before toggle opens it for presses.
    gate.setTeamCount(3);
    gate.setMode(1);
    gate.setAccepting(true);
    gate.setReady();
    gate.toggle();
    const qint64 t = monotonicNs();
    // The phone press is stamped 1 ms before the network press, so station 2 wins by stamp.
    gate.press(2, BuzzSource::Phone, t);
    gate.press(3, BuzzSource::Network, t + 1'000'000);
    // Lets the gate's queued results arrive before the model reads the decision.
    QCoreApplication::processEvents();
    f.model.refreshBuzz();
    QCOMPARE(f.model.buzz().decidedStation, 2);
    // 加分 with no station named goes to the winner.
    const int winner = showcommands::defaultStation(f.model);
    QCOMPARE(winner, 2);
    // Station 2 goes from 100 to 110, stored as offset 10.
    QVERIFY(f.engine.add(ShowSource::Presenter, QStringLiteral("plus"), winner, 10).saved);
    QCOMPARE(f.stored(2), 10);

    AllAnswerRound &round = f.model.allAnswer();
    round.setTeams(3, {});
    AllAnswerQuestion q;
    q.number = 2;
    q.kind = QStringLiteral("选择题");
    for (int i = 0; i < 6; ++i)
        q.options << (i < 4 ? QStringLiteral("选项%1").arg(i + 1) : QString());
    q.correct = QStringLiteral("C");
    QVERIFY(round.open(q));
    f.model.submitPhoneAnswer(1, 0, QStringLiteral("C"));
    // The lowercase "c" is judged correct, since station 3 gains 20 below; station 2 gave no
    // answer.
    f.model.submitPhoneAnswer(3, 3, QStringLiteral("c"));
    QVERIFY(round.reveal().acted);
    // With the flag false both right answers gain 20: 105 to 125 and 95 to 115.
    QCOMPARE(round.score(f.engine, 20, false).result, AllAnswerRound::Score::Result::Done);
    QCOMPARE(round.score(f.engine, 20, false).result, AllAnswerRound::Score::Result::Already);

    QCOMPARE(f.stored(1), 25);
    QCOMPARE(f.stored(2), 10);
    QCOMPARE(f.stored(3), 15);
    // One ORDER for the presenter's change and one for the all-teams change; the repeated score
    // call sends nothing.
    QCOMPARE(f.net.sent.size(), 2); // one "ORDER" per change
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed[0][0].value<ScoreChange>().source, ShowSource::Presenter);
    QCOMPARE(changed[1][0].value<ScoreChange>().source, ShowSource::AllTeams);
    QCOMPARE(changed[1][0].value<ScoreChange>().stations,
             (QList<ScoreChange::Station>{{1, 105, 125}, {3, 95, 115}}));
    QCOMPARE(f.model.scores().scores[0], 125);
}

QTEST_GUILESS_MAIN(TestShowEngine)
#include "tst_show_engine.moc"
