// The show screens' engines: leaderboard ranking, the lottery draw and its
// files, the stand-alone countdown and count-up clocks.
#include "common/text_codec.h"
#include "host/screens/lottery_draw.h"
#include "host/screens/ranking.h"
#include "host/screens/stage_timers.h"
#include "tests/support/fixture.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

// Collects the engines' tests in four groups: ranking, standings read from fenshu.ini, the lottery
// draw and its files, and the countdown and count-up clocks. Each slot builds its own objects and
// folder fixture, so no state passes from one slot to the next.
class TestScreenEngines : public QObject {
    Q_OBJECT
private slots:
    void ranking_data();
    void ranking();
    void standingsFromScoreFile();

    void seededDrawsRemoveWinnersEvenly();
    void levelsNeedEnoughCandidates();
    void rollingShowsNamesWithoutRemoving();
    void nameListEncodingsAndBlankLines();
    void resultFileAppendsAcrossRestart();
    void failedResultWriteLosesNoWinner();
    void unsavedListStandsInForTheFile();
    void listSavedBackWithoutWinners();

    void countdownFromPresetToZero();
    void countdownKeys();
    void wholePresetsOnly();
    void countUp();
};

// ---------------------------------------------------------------------------
// Ranking

void TestScreenEngines::ranking_data()
{
    // Index i holds the total of station i + 1; the two expected columns run in ranking order,
    // best first.
    QTest::addColumn<QList<int>>("totals");        // by station 1..N
    QTest::addColumn<QList<int>>("stationsInOrder");
    QTest::addColumn<QList<int>>("ranks");
    // 70 is shared by stations 2 and 3, so both rank 1 and keep station order, and station 1 with
    // 50 ranks 2.
    QTest::newRow("ties share a rank") << QList<int>{50, 70, 70} << QList<int>{2, 3, 1} << QList<int>{1, 1, 2};
    // Ranks are dense: 100 (stations 2, 4) is rank 1, 90 (station 3) is rank 2, and 80 (stations
    // 1, 5) is rank 3, not 4.
    QTest::newRow("dense ranks") << QList<int>{80, 100, 90, 100, 80} << QList<int>{2, 4, 3, 1, 5}
                                 << QList<int>{1, 1, 2, 3, 3};
    QTest::newRow("all equal keep station order") << QList<int>{5, 5, 5, 5} << QList<int>{1, 2, 3, 4}
                                                  << QList<int>{1, 1, 1, 1};
    // Negatives sort below zero: 20 (station 3), 0 (station 2), -10 (station 1), -30 (station 4).
    QTest::newRow("negative below zero") << QList<int>{-10, 0, 20, -30} << QList<int>{3, 2, 1, 4}
                                         << QList<int>{1, 2, 3, 4};
    QTest::newRow("one team") << QList<int>{-5} << QList<int>{1} << QList<int>{1};
    // An empty team list gives an empty ranking, with no rows and no ranks.
    QTest::newRow("no team") << QList<int>{} << QList<int>{} << QList<int>{};
    QList<int> twelve, order12, ranks12;
    for (int i = 1; i <= 12; ++i) {
        // With i % 3 the totals are 20 at stations 2, 5, 8, 11, then 10 at 1, 4, 7, 10, and 0 at
        // 3, 6, 9, 12, which gives the three ranks of four below.
        twelve << (i % 3) * 10; // 10 20 0 10 20 0 ...
    }
    order12 = {2, 5, 8, 11, 1, 4, 7, 10, 3, 6, 9, 12};
    ranks12 = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    QTest::newRow("twelve teams") << twelve << order12 << ranks12;
}

void TestScreenEngines::ranking()
{
    QFETCH(QList<int>, totals);
    QFETCH(QList<int>, stationsInOrder);
    QFETCH(QList<int>, ranks);
    QList<TeamTotal> teams;
    // Station numbers start at 1 and each name carries its station, so each row can be checked
    // against its input.
    for (int i = 0; i < totals.size(); ++i)
        teams.append({i + 1, QStringLiteral("队%1").arg(i + 1), totals[i]});
    const QList<RankedTeam> rows = rankTeams(teams);
    QList<int> stations, gotRanks;
    for (const RankedTeam &r : rows) {
        stations << r.station;
        gotRanks << r.rank;
        // The total and name must follow the station, so the ranker moves whole records and not
        // single fields.
        QCOMPARE(r.total, totals[r.station - 1]);
        QCOMPARE(r.name, QStringLiteral("队%1").arg(r.station));
    }
    QCOMPARE(stations, stationsInOrder);
    QCOMPARE(gotRanks, ranks);
}

void TestScreenEngines::standingsFromScoreFile()
{
    ProgramFolderFixture f;
    // The file is GBK; 红队 has spaces around it, 2号 is not a number, and 3号 has no score line.
    f.writeGbk("config/fenshu.ini", "[参赛队伍]\n1号= 红队 \n2号=蓝队\n3号=黄队\n[得分]\n1号=20\n2号=abc\n");
    QStringList errors;
    // The second argument is added to each stored score: 20 becomes 120. A bad or missing score
    // counts as 0, giving 100, and only the bad one is reported.
    const QList<TeamTotal> s = readStandings(f.path("config/fenshu.ini"), 100, 3, &errors);
    QCOMPARE(s.size(), 3);
    QCOMPARE(s[0].name, QStringLiteral("红队"));
    QCOMPARE(s[0].total, 120);
    QCOMPARE(s[1].total, 100); // not an integer: counted as 0 and reported
    QCOMPARE(s[2].total, 100); // missing: 0
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].contains("abc"));
    // No teams asked for gives an empty list. Asking for 13 gives 12, so the count is capped
    // there.
    QCOMPARE(readStandings(f.path("config/fenshu.ini"), 0, 0).size(), 0);
    QCOMPARE(readStandings(f.path("config/fenshu.ini"), 0, 13).size(), 12);
}

// ---------------------------------------------------------------------------
// Lottery

namespace {
// Builds n entries of the form "number 选手number", so every entry is distinct.
QStringList names(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("%1 选手%1").arg(i);
    return out;
}
} // namespace

void TestScreenEngines::seededDrawsRemoveWinnersEvenly()
{
    // Fewer winners than names (3 + 2 + 1 draws take 13 of 23): every winner
    // is a candidate and leaves the list with its draw, nobody wins twice,
    // and nobody is lost or doubled. Over many seeds each name wins about as
    // often as any other (13/23 of the seeds): a draw that favoured some
    // positions, or picked the same names under every seed, fails here.
    const QStringList all = names(23);
    // Counts how often each name wins across all seeds.
    QMap<QString, int> wins;
    const int seeds = 400;
    for (quint32 seed = 1; seed <= quint32(seeds); ++seed) {
        QRandomGenerator rng(seed);
        LotteryDraw d;
        // The draw takes its randomness from this hook; bounded(n) returns a value in [0, n).
        d.setGenerator([&rng](quint32 n) { return rng.bounded(n); });
        d.setCandidates(all);
        QSet<QString> won;
        // Levels 3, 2 and 1 take 10, 2 and 1 winners, which is the 13 of 23, leaving 10.
        for (int level : {3, 2, 1}) {
            const int before = d.remaining();
            QCOMPARE(d.start(level), LotteryDraw::Refusal::None);
            const QStringList w = d.stop();
            QCOMPARE(w.size(), LotteryDraw::winnersPerDraw(level));
            QCOMPARE(d.remaining(), before - w.size());
            for (const QString &x : w) {
                QVERIFY2(!won.contains(x), qPrintable(x));
                QVERIFY(all.contains(x));
                QVERIFY(!d.candidates().contains(x));
                won.insert(x);
                ++wins[x];
            }
        }
        QSet<QString> rest(d.candidates().cbegin(), d.candidates().cend());
        QCOMPARE(rest.size(), 10);
        QVERIFY(!rest.intersects(won));
        QCOMPARE(rest.unite(won), QSet<QString>(all.cbegin(), all.cend()));
    }
    // 400 × 13 / 23 ≈ 226.1; the bound of 50 is about five standard deviations.
    const double expected = seeds * 13.0 / 23.0; // about 226, sd about 10
    QCOMPARE(wins.size(), 23);
    for (auto it = wins.cbegin(); it != wins.cend(); ++it)
        QVERIFY2(qAbs(it.value() - expected) < 50, qPrintable(it.key() + QStringLiteral(": %1").arg(it.value())));
    // Uniform: the first winner of a level-1 draw over 3 names, many seeds.
    QMap<QString, int> first;
    // One generator shared by all 3000 draws, so each draw gets fresh numbers; each name should
    // lead about 1000 times.
    QRandomGenerator rng(7);
    for (int i = 0; i < 3000; ++i) {
        LotteryDraw d;
        d.setGenerator([&rng](quint32 n) { return rng.bounded(n); });
        d.setCandidates(names(3));
        d.start(1);
        // An empty stop would add an empty key, and the size check below would fail.
        ++first[d.stop().value(0)];
    }
    QCOMPARE(first.size(), 3);
    for (int c : first)
        QVERIFY2(c > 850 && c < 1150, qPrintable(QString::number(c)));
}

void TestScreenEngines::levelsNeedEnoughCandidates()
{
    LotteryDraw d;
    d.setCandidates(names(12));
    // Only levels 1 to 3 exist.
    QCOMPARE(d.start(0), LotteryDraw::Refusal::NoLevel);
    QCOMPARE(d.start(4), LotteryDraw::Refusal::NoLevel);
    QCOMPARE(d.start(3), LotteryDraw::Refusal::None);
    // A start while a draw rolls is refused, and the level-3 draw goes on, so stop returns its 10
    // winners.
    QCOMPARE(d.start(1), LotteryDraw::Refusal::Rolling);
    QCOMPARE(d.stop().size(), 10);
    QCOMPARE(d.remaining(), 2);
    QVERIFY(d.drawn());
    // A TooFew refusal starts nothing, so the draw is not rolling afterwards.
    QCOMPARE(d.start(3), LotteryDraw::Refusal::TooFew); // 10 from 2 refused
    QVERIFY(!d.rolling());
    QVERIFY(d.stop().isEmpty()); // stop only while rolling
    QCOMPARE(d.start(2), LotteryDraw::Refusal::None);
    QCOMPARE(d.stop().size(), 2);
    // With no names left the refusal is NoCandidates, not TooFew.
    QCOMPARE(d.start(1), LotteryDraw::Refusal::NoCandidates);

    LotteryDraw nine;
    nine.setCandidates(names(9));
    // A refused start removes no names and does not mark the draw as drawn.
    QCOMPARE(nine.start(3), LotteryDraw::Refusal::TooFew); // 10 winners from 9 names
    QCOMPARE(nine.remaining(), 9);
    QVERIFY(!nine.drawn());
}

void TestScreenEngines::rollingShowsNamesWithoutRemoving()
{
    LotteryDraw d;
    quint32 next = 0;
    // The counter makes each pick known: the values run 0, 1, 2 and onward, taken modulo the n the
    // draw asks for.
    d.setGenerator([&next](quint32 n) { return next++ % n; });
    // The spaces on 甲 are stripped for display but kept in the stored list, as the check at the
    // end shows.
    d.setCandidates({QStringLiteral("  甲  "), QStringLiteral("乙"), QStringLiteral("丙")});
    QVERIFY(d.rollTick().isEmpty()); // not rolling
    d.start(2);
    // Rolling ticks use up generator values, but no name leaves the list; these names match the
    // values 0 to 3 each taken modulo 3.
    QCOMPARE(d.rollTick(), (QStringList{"甲", "乙"})); // trimmed
    QCOMPARE(d.rollTick(), (QStringList{"丙", "甲"}));
    QCOMPARE(d.remaining(), 3);
    QVERIFY(!d.drawn());
    // Resets the counter so the two winners stop picks are known.
    next = 2;
    QCOMPARE(d.stop(), (QStringList{"丙", "乙"})); // 2 % 3 = 丙, then 3 % 2 = 乙
    QCOMPARE(d.candidates(), QStringList{"  甲  "});
}

void TestScreenEngines::nameListEncodingsAndBlankLines()
{
    ProgramFolderFixture f;
    LotteryFiles files(f.path("抽奖/抽奖名单.txt"), f.path("抽奖/抽奖结果.txt"));
    // Before the file exists, loading reports exists as false.
    QVERIFY(!files.loadList().exists);

    // An empty line and a line of spaces both count as blank lines and are dropped.
    f.writeGbk("抽奖/抽奖名单.txt", "001 张三\n\n  \n002 李四\n003 王五\n");
    LotteryFiles::NameList l = files.loadList();
    QVERIFY(l.exists);
    // A GBK file is detected as not UTF-8.
    QVERIFY(!l.utf8);
    QCOMPARE(l.names, (QStringList{"001 张三", "002 李四", "003 王五"}));
    QCOMPARE(l.blankLines, 2);

    f.writeBytes("抽奖/抽奖名单.txt", QStringLiteral("张三\n李四").toUtf8());
    l = files.loadList();
    QVERIFY(l.utf8);
    QCOMPARE(l.names, (QStringList{"张三", "李四"}));
    QVERIFY(files.saveList({"李四"}));
    // Saving keeps the encoding that was loaded and ends each line with CRLF.
    QCOMPARE(f.readBytes("抽奖/抽奖名单.txt"), QStringLiteral("李四\r\n").toUtf8()); // kept in UTF-8

    // A UTF-8 byte-order mark is dropped from the names and written back on save.
    f.writeBytes("抽奖/抽奖名单.txt", QByteArray("\xEF\xBB\xBF") + QStringLiteral("甲\r\n乙\r\n").toUtf8());
    l = files.loadList();
    QCOMPARE(l.names, (QStringList{"甲", "乙"}));
    QVERIFY(files.saveList({"乙"}));
    QCOMPARE(f.readBytes("抽奖/抽奖名单.txt"), QByteArray("\xEF\xBB\xBF") + QStringLiteral("乙\r\n").toUtf8());

    // An empty file exists but holds no names.
    f.writeBytes("抽奖/抽奖名单.txt", "");
    l = files.loadList();
    QVERIFY(l.exists);
    QVERIFY(l.names.isEmpty());
}

void TestScreenEngines::resultFileAppendsAcrossRestart()
{
    ProgramFolderFixture f;
    // The header prints month, day and hour without leading zeros but pads minutes and seconds, as
    // the expected text shows.
    const QDateTime when(QDate(2026, 3, 5), QTime(9, 7, 3));
    {
        LotteryFiles files(f.path("抽奖/抽奖名单.txt"), f.path("抽奖/抽奖结果.txt"));
        // The level " 二等奖 " is written trimmed.
        QVERIFY(files.appendResult(LotteryFiles::resultLines(when, " 二等奖 ", {"001 张三", "002 李四"})));
    }
    {
        // A new run of the program appends after the earlier winners.
        LotteryFiles files(f.path("抽奖/抽奖名单.txt"), f.path("抽奖/抽奖结果.txt"));
        // Sixty seconds later the header reads 9:08:03; the second object appends and does not
        // overwrite.
        QVERIFY(files.appendResult(LotteryFiles::resultLines(when.addSecs(60), "一等奖", {"003 王五"})));
    }
    QCOMPARE(gbkDecode(f.readBytes("抽奖/抽奖结果.txt")),
             QStringLiteral("----2026/3/5 9:07:03-----\r\n二等奖\r\n001 张三\r\n002 李四\r\n"
                            "----2026/3/5 9:08:03-----\r\n一等奖\r\n003 王五\r\n"));
}

void TestScreenEngines::failedResultWriteLosesNoWinner()
{
    ProgramFolderFixture f;
    LotteryFiles files(f.path("抽奖/抽奖名单.txt"), f.path("抽奖/抽奖结果.txt"));
    QVERIFY(files.appendResult({"A", "1号"}));
    const QByteArray before = f.readBytes("抽奖/抽奖结果.txt");
    // The hook is static, so it acts on the next write of any LotteryFiles object.
    LotteryFiles::failNextWriteAfter(3); // a crash in the middle of the write
    QVERIFY(!files.appendResult({"B", "2号"}));
    QVERIFY(!files.lastError().isEmpty());
    // The failed append leaves the file byte for byte as it was.
    QCOMPARE(f.readBytes("抽奖/抽奖结果.txt"), before); // the earlier winner is intact
    QCOMPARE(files.pending(), (QStringList{"B", "2号"}));
    // The pending lines B, 2号 are written before C, 3号, and the pending list then empties.
    QVERIFY(files.appendResult({"C", "3号"})); // the pending draw goes out first
    QCOMPARE(gbkDecode(f.readBytes("抽奖/抽奖结果.txt")),
             QStringLiteral("A\r\n1号\r\nB\r\n2号\r\nC\r\n3号\r\n"));
    QVERIFY(files.pending().isEmpty());

    // A result path that cannot be a file (a folder of that name).
    QDir().mkpath(f.path("坏/抽奖结果.txt"));
    LotteryFiles bad(f.path("坏/名单.txt"), f.path("坏/抽奖结果.txt"));
    QVERIFY(!bad.appendResult({"D"}));
    QCOMPARE(bad.pending(), QStringList{"D"});
}

void TestScreenEngines::unsavedListStandsInForTheFile()
{
    // The list file cannot be written after a draw: the list without the
    // winner stays in memory, stands in for the (stale) file on the next
    // load and blocks the next draw until it is written.
    ProgramFolderFixture f;
    f.writeGbk("抽奖/抽奖名单.txt", "甲\n乙\n丙\n");
    LotteryFiles files(f.path("抽奖/抽奖名单.txt"), f.path("抽奖/抽奖结果.txt"));
    QCOMPARE(files.loadList().names, (QStringList{"甲", "乙", "丙"}));
    QVERIFY(files.readyToDraw());
    const QByteArray stale = f.readBytes("抽奖/抽奖名单.txt");
    // A static hook that makes every write to this path fail until it is cleared.
    LotteryFiles::failWritesTo(f.path("抽奖/抽奖名单.txt"));
    QVERIFY(!files.saveList({"乙", "丙"}));
    QVERIFY(files.listUnsaved());
    QVERIFY(!files.listError().isEmpty());
    LotteryFiles::NameList l = files.loadList();
    // The load returns the list held in memory and flags it unsaved, not the stale file.
    QVERIFY(l.unsaved);
    QCOMPARE(l.names, (QStringList{"乙", "丙"}));
    QVERIFY(!files.readyToDraw());
    QCOMPARE(f.readBytes("抽奖/抽奖名单.txt"), stale);

    // An empty path clears the hook; readyToDraw then writes the held list itself, so the file
    // holds 乙 and 丙 right after.
    LotteryFiles::failWritesTo({});
    QVERIFY(files.readyToDraw());
    QVERIFY(!files.listUnsaved());
    QCOMPARE(gbkDecode(f.readBytes("抽奖/抽奖名单.txt")), QStringLiteral("乙\r\n丙\r\n"));
    l = files.loadList();
    QVERIFY(!l.unsaved);
    QCOMPARE(l.names, (QStringList{"乙", "丙"}));
}

void TestScreenEngines::listSavedBackWithoutWinners()
{
    ProgramFolderFixture f;
    f.writeGbk("抽奖/抽奖名单.txt", "甲\n乙\n丙\n");
    LotteryFiles files(f.path("抽奖/抽奖名单.txt"), f.path("抽奖/抽奖结果.txt"));
    LotteryDraw d;
    // The generator always returns 0, so the first candidate, 甲, wins.
    d.setGenerator([](quint32) { return 0u; });
    d.setCandidates(files.loadList().names);
    d.start(1);
    QCOMPARE(d.stop(), QStringList{"甲"});
    // The remaining names are saved in GBK, the encoding the list was loaded in.
    QVERIFY(files.saveList(d.candidates()));
    QCOMPARE(gbkDecode(f.readBytes("抽奖/抽奖名单.txt")), QStringLiteral("乙\r\n丙\r\n"));
    QCOMPARE(files.loadList().names, (QStringList{"乙", "丙"}));
}

// ---------------------------------------------------------------------------
// Countdown and count-up

void TestScreenEngines::countdownFromPresetToZero()
{
    // soundFrom is the value at and below which each tick beeps; silent lists the values that must
    // make no sound.
    struct Case {
        int soundFrom;
        QList<int> silent;
    };
    // With 5, the ticks 9 to 6 are silent and 5 to 1 beep; with 0, only the last tick sounds. The
    // tick that reaches 0 always adds 时间到.wav.
    for (const Case &c : {Case{5, {9, 8, 7, 6}}, Case{0, {9, 8, 7, 6, 5, 4, 3, 2, 1}}}) {
        StageCountdown cd;
        cd.reset();
        cd.setSoundFrom(c.soundFrom);
        // Choosing a preset shows its value; toggle then returns true when the clock starts.
        cd.choose(10);
        QCOMPARE(cd.displayText(), QStringLiteral("10"));
        QVERIFY(cd.toggle());
        for (int n = 9; n >= 0; --n) {
            const StageCountdown::Tick t = cd.tick();
            QCOMPARE(t.value, n);
            QVERIFY(!t.stopped);
            if (c.silent.contains(n))
                QVERIFY2(t.sounds.isEmpty(), qPrintable(QString::number(n)));
            else if (n > 0)
                QCOMPARE(t.sounds, QStringList{"倒计时.wav"});
            else
                QCOMPARE(t.sounds, (QStringList{"倒计时.wav", "时间到.wav"}));
        }
        // The tick after 0 reports stopped and makes no sound, and any later tick stays silent.
        const StageCountdown::Tick end = cd.tick();
        QVERIFY(end.stopped);
        QVERIFY(end.sounds.isEmpty());
        QCOMPARE(cd.displayText(), QStringLiteral("0"));
        QVERIFY(!cd.running());
        QVERIFY(cd.tick().sounds.isEmpty());
    }
}

void TestScreenEngines::countdownKeys()
{
    StageCountdown cd;
    cd.reset();
    // After reset the display is blank.
    QCOMPARE(cd.displayText(), QString()); // blank on show
    QVERIFY(!cd.toggle());                 // "'" with a blank display does nothing
    QVERIFY(!cd.running());
    cd.choose(30);
    QVERIFY(cd.toggle());
    cd.tick();
    cd.tick();
    QCOMPARE(cd.displayText(), QStringLiteral("28"));
    cd.restore(); // ";" while running: back to the start, still running
    QCOMPARE(cd.displayText(), QStringLiteral("30"));
    QVERIFY(cd.running());
    cd.tick();
    QCOMPARE(cd.displayText(), QStringLiteral("29"));
    // Toggle returns the new running state, so false means paused, and a tick while paused changes
    // nothing.
    QVERIFY(!cd.toggle()); // pause
    cd.tick();
    QCOMPARE(cd.displayText(), QStringLiteral("29"));
    cd.choose(60); // a preset stops and shows its value
    QVERIFY(!cd.running());
    QCOMPARE(cd.displayText(), QStringLiteral("60"));
}

void TestScreenEngines::wholePresetsOnly()
{
    // Trims each entry, keeps whole positive numbers in their order, and drops decimals, text,
    // negatives and empty entries.
    QCOMPARE(StageCountdown::wholePresets({"30", " 60 ", "1.5", "abc", "-3", "", "120"}),
             (QStringList{"30", "60", "120"}));
}

void TestScreenEngines::countUp()
{
    StageCountUp c;
    c.reset();
    // A tick before the clock is started adds nothing.
    c.tick();
    QCOMPARE(c.seconds(), 0); // not running
    QVERIFY(c.toggle());
    for (int i = 0; i < 75; ++i)
        c.tick();
    // 75 ticks are 75 s, shown as m:ss, so 1:15.
    QCOMPARE(c.text(), QStringLiteral("1:15"));
    QVERIFY(!c.toggle());
    c.tick();
    QCOMPARE(c.seconds(), 75);
    // Restore sets the clock back to zero, shown as 0:00.
    c.restore();
    QCOMPARE(c.text(), QStringLiteral("0:00"));
    // 3725 s is 1 h 2 min 5 s; from an hour up the format is h:mm:ss.
    QCOMPARE(StageCountUp::format(3725), QStringLiteral("1:02:05"));
}

// No window is shown, so the test needs only a core application.
QTEST_GUILESS_MAIN(TestScreenEngines)
#include "tst_screen_engines.moc"
