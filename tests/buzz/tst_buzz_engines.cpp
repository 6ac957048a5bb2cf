// The engines of the answer countdown, the buzz window and its judgement, the
// result presentation plans and the two timing panels, driven by explicit
// calls and ticks.
#include "host/buzz/answer_countdown.h"
#include "host/buzz/buzz_result.h"
#include "host/buzz/buzz_window.h"
#include "host/buzz/multi_timer.h"

#include <QtTest>

using V = BuzzWindow::Verdict;
// Registers the verdict enum with Qt's meta-type system so that modeRules_data can declare a
// column of type V and modeRules can QFETCH it.
Q_DECLARE_METATYPE(BuzzWindow::Verdict)

namespace {
// Open the window in mode m; with signal, bring it to the go signal the way
// the mode does (start countdown to "开始", host key, or at once).
BuzzWindow openWindow(int mode, bool signal, QList<int> earlyPresses = {}, int teams = 12)
{
    // Builds a window in the order setReady, setMode, toggle. In mode 1 the toggle starts no
    // countdown, and in mode 4 no countdown is shown after opening, so the tick loop below only
    // runs in modes 2 and 3.
    BuzzWindow w;
    w.setReady();
    w.setMode(mode);
    w.toggle();
    // Early presses are judged before any go signal with the same team count as the later judge,
    // so in mode 3 they leave foul marks for the row under test.
    for (int s : earlyPresses)
        w.judge(s, teams);
    if (signal) {
        if (mode == 4)
            w.hostKeyButton();
        // Ticks until the start countdown stops, which is three ticks ending on "开始" in
        // startCountdownTimeline.
        while (w.countdownRunning())
            w.countdownTick();
    }
    return w;
}

// Flattens a plan into space-separated kind:name or kind:value tokens, so a whole plan compares as
// one string. For example, a Clip "qdcg" followed by a Wait of 200 becomes "clip:qdcg wait:200".
QString names(const QList<ResultStep> &plan)
{
    QStringList out;
    for (const ResultStep &s : plan) {
        switch (s.kind) {
        case ResultStep::Clip: out << "clip:" + s.name; break;
        case ResultStep::File: out << "file:" + s.name; break;
        case ResultStep::Animation: out << QStringLiteral("anim:%1").arg(s.value); break;
        case ResultStep::Wait: out << QStringLiteral("wait:%1").arg(s.value); break;
        case ResultStep::Select: out << QStringLiteral("select:%1").arg(s.value); break;
        case ResultStep::PauseMedia: out << "pausemedia"; break;
        case ResultStep::Hide: out << "hide"; break;
        case ResultStep::AnimRest: out << "rest"; break;
        }
    }
    return out.join(' ');
}
} // namespace

// The slots fall into four groups: AnswerCountdown, BuzzWindow, the buzzresult plans, and
// MultiTimer with Stopwatch. Each _data slot feeds rows to the slot of the same name without the
// suffix.
class TestBuzzEngines : public QObject {
    Q_OBJECT
private slots:
    void countdownSoundsAndStop_data();
    void countdownSoundsAndStop();
    void countdownPauseRestartAndRestore();
    void countdownPresets();

    void modeRules_data();
    void modeRules();
    void startCountdownTimeline();
    void startCountdownOnlyLeavesWindowAlone();
    void twoPressesInModeOneGiveOneResult();
    void modeThreeEarlyPressIsIgnoredAfterStart();
    void hostKeyInModeFour();
    void spaceClosesAndReopens();

    void resultPlans_data();
    void resultPlans();

    void stopwatchText_data();
    void stopwatchText();
    void multiTimerCountsDownBelowZero();
    void multiTimerStations();
    void stopwatchTicks();
};

void TestBuzzEngines::countdownSoundsAndStop_data()
{
    QTest::addColumn<int>("soundFrom");
    QTest::addColumn<int>("station");
    QTest::addColumn<bool>("sync");
    // Each token is either the tick value or "stop". "t" marks the 倒计时.wav sound, "u" marks
    // 时间到.wav, and "+bc" marks a stop that also asks for broadcastScores and resetButton.
    QTest::addColumn<QString>("sounds"); // per tick: value or value+sound
    QTest::addColumn<int>("djsCount");
    // Starting from 10, the first ten ticks give 9 down to 0 and the eleventh gives the stop. With
    // soundFrom 3, the ticks at 3, 2 and 1 carry the countdown sound. Station 3 with sync gives a
    // djs string on each of the ten counting ticks.
    QTest::newRow("threshold 3, station 3, sync")
        << 3 << 3 << true << "9 8 7 6 5 4 3t 2t 1t 0u stop+bc" << 10;
    // With soundFrom 0 no tick gets the countdown sound, station 0 yields no djs, and the stop
    // comes without "+bc".
    QTest::newRow("threshold 0, no station: no djs")
        << 0 << 0 << true << "9 8 7 6 5 4 3 2 1 0u stop" << 0;
    // With sync off no djs string is produced, even though station 5 is set.
    QTest::newRow("sync off") << 3 << 5 << false << "9 8 7 6 5 4 3t 2t 1t 0u stop+bc" << 0;
}

void TestBuzzEngines::countdownSoundsAndStop()
{
    QFETCH(int, soundFrom);
    QFETCH(int, station);
    QFETCH(bool, sync);
    QFETCH(QString, sounds);
    QFETCH(int, djsCount);
    AnswerCountdown c;
    // The first start is kind 0's value of 10 and the second is kind 1's value of 30, as text(1)
    // confirms later.
    c.setStarts({10, 30, 40, 20, 30});
    c.setSoundFrom(soundFrom);
    c.setSync(sync);
    c.reset();
    c.start();
    QStringList seen;
    int djs = 0;
    // Eleven ticks: ten decrements from 10 to 0, plus one that reports stopped.
    for (int i = 0; i < 11; ++i) {
        const auto t = c.tick(0, station);
        QVERIFY(t.acted);
        if (!t.djs.isEmpty()) {
            // The djs string has the form station|value, so the first tick with station 3 gives
            // "3|9".
            QCOMPARE(t.djs, QStringLiteral("%1|%2").arg(station).arg(t.value));
            ++djs;
        }
        QString item = t.stopped ? QStringLiteral("stop") : QString::number(t.value);
        if (t.sound == QStringLiteral("倒计时.wav"))
            item += 't';
        if (t.sound == QStringLiteral("时间到.wav"))
            item += 'u';
        if (t.stopped && t.broadcastScores && t.resetButton)
            item += "+bc";
        seen << item;
    }
    QCOMPARE(seen.join(' '), sounds);
    QCOMPARE(djs, djsCount);
    QVERIFY(!c.isRunning());
    QCOMPARE(c.text(0), QStringLiteral("0"));
    QCOMPARE(c.text(1), QStringLiteral("30")); // only the kind on screen counts
    // Once stopped, a tick for kind -1 reports that it did nothing.
    QVERIFY(!c.tick(-1, station).acted);
}

void TestBuzzEngines::countdownPauseRestartAndRestore()
{
    AnswerCountdown c;
    c.setStarts({10, 30, 40, 20, 30});
    c.reset();
    c.start();
    for (int i = 0; i < 6; ++i)
        c.tick(1, 0);
    // Six ticks on kind 1 take 30 down to 24.
    QCOMPARE(c.value(1), 24);
    // setValue overwrites label 0 while running, and the next tick continues from the new value: 5
    // becomes 4.
    c.setValue(0, 5);
    c.tick(0, 0);
    QCOMPARE(c.value(0), 4);
    // pause returns whether to broadcast. By key it returns false for station 0 and true for
    // station 2. By button it returns true even with station 0.
    QVERIFY(!c.pause(AnswerCountdown::PauseBy::Key, 0)); // no station: no broadcast
    QVERIFY(c.pause(AnswerCountdown::PauseBy::Key, 2));
    QVERIFY(c.pause(AnswerCountdown::PauseBy::Button, 0));
    QVERIFY(!c.isRunning());
    c.start();
    // Restarting resumes from the paused 4, so the first tick gives 3.
    QCOMPARE(c.tick(0, 0).value, 3);
    // ";" while running: labels back to their starts, still running.
    c.restore();
    QVERIFY(c.isRunning());
    // After restore, both labels are back at 10 and 30, and the following tick counts from 10 to
    // 9.
    QCOMPARE(c.value(0), 10);
    QCOMPARE(c.value(1), 30);
    QCOMPARE(c.tick(0, 0).value, 9);
}

void TestBuzzEngines::countdownPresets()
{
    AnswerCountdown c;
    c.setStarts({10, 30, 40, 20, 30});
    c.setPresets({11, 22, 33, 44, 55});
    c.reset();
    // Clicks walk the preset list in order whichever label is clicked: 11, 22, 33, 44, then 55. A
    // sixth click returns false and leaves 55.
    QVERIFY(c.presetClick(0));
    QCOMPARE(c.value(0), 11);
    QVERIFY(c.presetClick(1)); // the two labels share the counter
    QCOMPARE(c.value(1), 22);
    QVERIFY(c.presetClick(0));
    QVERIFY(c.presetClick(0));
    QVERIFY(c.presetClick(0));
    QCOMPARE(c.value(0), 55);
    QVERIFY(!c.presetClick(0));
    QCOMPARE(c.value(0), 55);
    // resetPresets rewinds the shared position, so the next click on label 1 gives 11 again.
    c.resetPresets();
    QVERIFY(c.presetClick(1));
    QCOMPARE(c.value(1), 11);
}

void TestBuzzEngines::modeRules_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("signal");
    QTest::addColumn<int>("station");
    QTest::addColumn<QList<int>>("early");
    QTest::addColumn<V>("verdict");
    QTest::addColumn<bool>("staysOpen");
    const QList<int> none;
    // Every row uses 6 teams. Mode 1 needs no signal, so station 3 wins at once and the window
    // locks.
    QTest::newRow("1 no signal") << 1 << false << 3 << none << V::Success << false;
    // Station 0 is refused in mode 1, and the window stays open with the lime indicator.
    QTest::newRow("1 host key") << 1 << false << 0 << none << V::Refused << true;
    // In mode 2, a press before the start countdown finishes is a foul, which closes the window.
    QTest::newRow("2 early: foul") << 2 << false << 3 << none << V::Foul << false;
    QTest::newRow("2 after start") << 2 << true << 3 << none << V::Success << false;
    // After the go signal in mode 2, station 0 only affects the indicator and turns lime off,
    // while the window stays open.
    QTest::newRow("2 host key") << 2 << true << 0 << none << V::IndicatorOnly << true;
    // In mode 3, an early press marks the station instead of closing the window.
    QTest::newRow("3 early: mark") << 3 << false << 4 << none << V::Mark << true;
    QTest::newRow("3 other marked") << 3 << true << 6 << QList<int>{4} << V::Success << false;
    // Station 4 was marked before the signal, so its later press is ignored.
    QTest::newRow("3 marked after start") << 3 << true << 4 << QList<int>{4} << V::Ignore << true;
    // In mode 4, a press before the host key is a foul.
    QTest::newRow("4 before host key: foul") << 4 << false << 5 << none << V::Foul << false;
    QTest::newRow("4 after host key") << 4 << true << 5 << none << V::Success << false;
    // Station 7 exceeds the team count of 6 and is refused, like 13 and -1 below.
    QTest::newRow("above team count") << 1 << true << 7 << none << V::Refused << true;
    QTest::newRow("station 13") << 2 << true << 13 << none << V::Refused << true;
    QTest::newRow("negative") << 4 << true << -1 << none << V::Refused << true;
}

void TestBuzzEngines::modeRules()
{
    QFETCH(int, mode);
    QFETCH(bool, signal);
    QFETCH(int, station);
    QFETCH(QList<int>, early);
    QFETCH(V, verdict);
    QFETCH(bool, staysOpen);
    BuzzWindow w = openWindow(mode, signal, early, 6);
    QCOMPARE(w.judge(station, 6), verdict);
    QCOMPARE(w.isOpen(), staysOpen);
    // In every row, the window is either open or locked, never both.
    QCOMPARE(w.isLocked(), !staysOpen);
    // Only Success and Foul decide the round. Lime stays on for Refused, Mark and Ignore, but not
    // for IndicatorOnly.
    const bool decided = verdict == V::Success || verdict == V::Foul;
    QCOMPARE(w.indicatorLime(), !decided && verdict != V::IndicatorOnly);
    // A decided result also hides the start countdown.
    if (decided)
        QVERIFY(!w.countdownShown());
}

void TestBuzzEngines::startCountdownTimeline()
{
    BuzzWindow w;
    w.setReady();
    w.setMode(2);
    QCOMPARE(w.toggle(), BuzzWindow::Toggle::Opened);
    QVERIFY(w.countdownShown() && w.countdownRunning());
    // Before any tick, the countdown already shows "3" with clip djs3.
    QCOMPARE(w.countdownStart().text, QStringLiteral("3"));
    QCOMPARE(w.countdownStart().clip, QStringLiteral("djs3"));
    QStringList timeline;
    // ms advances by kStartStepMs per tick. The expected string below implies 600 ms steps and
    // three ticks.
    for (int ms = BuzzWindow::kStartStepMs; w.countdownRunning(); ms += BuzzWindow::kStartStepMs) {
        QVERIFY(!w.goSignal());
        const auto s = w.countdownTick();
        // Digit steps use big digits, while the final "开始" step is tagged hei.
        timeline << QStringLiteral("%1:%2:%3:%4").arg(ms).arg(s.text, s.clip).arg(s.bigDigits ? "big" : "hei");
    }
    QCOMPARE(timeline.join(' '), QStringLiteral("600:2:djs2:big 1200:1:djs1:big 1800:开始:djs0:hei"));
    QVERIFY(w.goSignal());
    QVERIFY(w.countdownShown()); // stays until a result or the window closes
    // After the signal, countdownShown stays true, but a further tick reports shown false.
    QVERIFY(!w.countdownTick().shown);
    QCOMPARE(w.judge(2, 12), V::Success);
    QVERIFY(!w.countdownShown());
}

void TestBuzzEngines::startCountdownOnlyLeavesWindowAlone()
{
    BuzzWindow w;
    w.setReady();
    w.setMode(2);
    // startCountdownOnly runs the countdown without opening the window, so a press after the go
    // signal is still refused.
    w.startCountdownOnly();
    QVERIFY(!w.isOpen());
    QVERIFY(!w.indicatorLime());
    while (w.countdownRunning())
        w.countdownTick();
    QVERIFY(w.goSignal());
    QCOMPARE(w.judge(1, 12), V::Refused);
}

void TestBuzzEngines::twoPressesInModeOneGiveOneResult()
{
    BuzzWindow w = openWindow(1, false);
    QVERIFY(!w.countdownShown()); // no start countdown in mode 1
    // The first press wins and locks the window, so the second press is refused.
    QCOMPARE(w.judge(3, 12), V::Success);
    QCOMPARE(w.judge(5, 12), V::Refused);
    QVERIFY(w.isLocked());
}

void TestBuzzEngines::modeThreeEarlyPressIsIgnoredAfterStart()
{
    BuzzWindow w = openWindow(3, false);
    // After one tick the countdown is still before the signal, so station 4's press only marks it.
    w.countdownTick(); // "2" at 600 ms
    QCOMPARE(w.judge(4, 12), V::Mark);
    QVERIFY(w.foulMark(4));
    while (w.countdownRunning())
        w.countdownTick();
    QCOMPARE(w.judge(4, 12), V::Ignore);
    QVERIFY(w.isOpen() && w.indicatorLime());
    QCOMPARE(w.judge(6, 12), V::Success);
    // Reopening clears the marks.
    w.toggle();
    QVERIFY(!w.foulMark(4));
}

void TestBuzzEngines::hostKeyInModeFour()
{
    BuzzWindow w = openWindow(4, false);
    QVERIFY(!w.countdownShown());
    // In mode 4, station 0 gives the go signal itself, leaves lime off and keeps the window open.
    QCOMPARE(w.judge(0, 12), V::IndicatorOnly);
    QVERIFY(w.goSignal());
    QVERIFY(!w.indicatorLime());
    QVERIFY(w.isOpen());
    QCOMPARE(w.judge(8, 12), V::Success);
    // The button gives the signal in mode 4 only.
    BuzzWindow w2 = openWindow(2, false);
    // In mode 2, hostKeyButton does not give the go signal.
    w2.hostKeyButton();
    QVERIFY(!w2.goSignal());
}

void TestBuzzEngines::spaceClosesAndReopens()
{
    BuzzWindow w;
    // A default window that has not been set ready refuses presses.
    QCOMPARE(w.judge(1, 12), V::Refused); // never opened
    w.setReady();
    w.setMode(2);
    w.toggle();
    // A second toggle while the window is open closes it and clears the indicator and the
    // countdown.
    QCOMPARE(w.toggle(), BuzzWindow::Toggle::Closed);
    QVERIFY(!w.isOpen() && w.isLocked() && !w.indicatorLime() && !w.countdownShown());
    QCOMPARE(w.judge(1, 12), V::Refused);
    // After a result one Space opens again with a new countdown.
    w.toggle();
    while (w.countdownRunning())
        w.countdownTick();
    QCOMPARE(w.judge(1, 12), V::Success);
    // After a Success, one toggle reports Opened and unlocks the window with a new countdown.
    QCOMPARE(w.toggle(), BuzzWindow::Toggle::Opened);
    QVERIFY(w.countdownRunning() && !w.goSignal() && !w.isLocked());
    // manualResult locks and closes the window and hides both the countdown and the indicator.
    w.manualResult();
    QVERIFY(w.isLocked() && !w.isOpen() && !w.countdownShown() && !w.indicatorLime());
}

void TestBuzzEngines::resultPlans_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("foul");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("sound");
    QTest::addColumn<int>("station");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("plan");
    // The seconds value becomes the last wait in milliseconds, so 5 gives wait:5000.
    QTest::newRow("mode 1 effect") << false << false << 1 << 0 << 3 << 5
                                   << "clip:qdcg wait:200 select:3 wait:5000 hide";
    // Sound 1 plays the station's own clip, such as 7h, in place of qdcg.
    QTest::newRow("mode 1 voice: number, no animation")
        << false << false << 1 << 1 << 7 << 5 << "clip:7h wait:200 select:7 wait:5000 hide";
    // Sound 2 plays both clips, with a 1000 ms wait between them. Seconds 0 gives wait:0.
    QTest::newRow("mode 1 both") << false << false << 1 << 2 << 7 << 0
                                 << "clip:qdcg wait:1000 clip:7h wait:200 select:7 wait:0 hide";
    // Mode 3 adds anim:5 at the front and rest at the end, and uses the clip 4qdcg.
    QTest::newRow("mode 3 voice") << false << false << 3 << 1 << 4 << 2
                                  << "anim:5 clip:4qdcg wait:200 select:4 wait:2000 hide rest";
    // A foul uses anim:20 and the clips qdfg and 12qdsb.
    QTest::newRow("mode 2 foul both")
        << false << true << 2 << 2 << 12 << 1
        << "clip:qdfg anim:20 wait:1000 clip:12qdsb wait:200 select:12 wait:1000 hide rest";
    // Manual plans select the station first, play a file and pause media before the final wait.
    QTest::newRow("shift+F5 mode 1 both")
        << true << false << 1 << 2 << 5 << 3
        << "select:5 file:抢答.wav wait:1000 clip:5h wait:200 pausemedia wait:3000 hide";
    QTest::newRow("shift+F1 mode 4 both")
        << true << false << 4 << 2 << 1 << 3
        << "select:1 file:抢答.wav anim:5 wait:1000 clip:1qdcg wait:200 pausemedia wait:3000 hide rest";
    QTest::newRow("ctrl+F1 both") << true << true << 1 << 2 << 1 << 0
                                  << "select:1 file:抢答犯规.wav anim:20 wait:1000 clip:1qdsb wait:200 "
                                     "pausemedia wait:0 hide rest";
    QTest::newRow("ctrl+F2 voice") << true << true << 2 << 1 << 2 << 0
                                   << "select:2 clip:2qdsb wait:200 pausemedia wait:0 hide";
}

void TestBuzzEngines::resultPlans()
{
    QFETCH(bool, manual);
    QFETCH(bool, foul);
    QFETCH(int, mode);
    QFETCH(int, sound);
    QFETCH(int, station);
    QFETCH(int, seconds);
    QFETCH(QString, plan);
    // Both builders take the same five arguments. Only the manual flag chooses between manualPlan
    // and judgedPlan.
    const auto steps = manual ? buzzresult::manualPlan(foul, mode, sound, station, seconds)
                              : buzzresult::judgedPlan(foul, mode, sound, station, seconds);
    QCOMPARE(names(steps), plan);
}

void TestBuzzEngines::stopwatchText_data()
{
    QTest::addColumn<int>("s");
    QTest::addColumn<QString>("text");
    // Zero fields print as "00" and non-zero fields are unpadded. For example, 3725 is 1 h 2 min 5
    // s, which gives "1:2:5".
    QTest::newRow("0") << 0 << "00:00:00";
    QTest::newRow("65") << 65 << "00:1:5";
    QTest::newRow("600") << 600 << "00:10:00";
    QTest::newRow("3600") << 3600 << "1:00:00";
    QTest::newRow("3725") << 3725 << "1:2:5";
}

void TestBuzzEngines::stopwatchText()
{
    QFETCH(int, s);
    QFETCH(QString, text);
    QCOMPARE(::stopwatchText(s), text);
}

void TestBuzzEngines::multiTimerCountsDownBelowZero()
{
    MultiTimer t;
    // With these arguments and after initialise, station 3 shows 5 and counts down.
    t.configure(6, 1, 0, 5);
    t.open();
    t.initialise();
    QCOMPARE(t.timeText(3), QStringLiteral("5"));
    t.toggleClock();
    QVERIFY(t.clockRunning() && t.painted(1));
    // Five ticks reach 0. The sixth takes master to -1 and stops the clock.
    for (int i = 0; i < 5; ++i)
        t.tick();
    QCOMPARE(t.timeText(3), QStringLiteral("0"));
    t.tick();
    QCOMPARE(t.master(), -1);
    QVERIFY(!t.clockRunning());
    QCOMPARE(t.timeText(3), QStringLiteral("0")); // stations keep their last value
    QCOMPARE(t.clockCaption(), QStringLiteral("停止计时"));
}

void TestBuzzEngines::multiTimerStations()
{
    MultiTimer t;
    // With these arguments, stations read 0 until initialise and afterwards count up from 10.
    t.configure(12, 0, 10, 60);
    t.open();
    QCOMPARE(t.timeText(1), QStringLiteral("0"));
    t.initialise();
    // After initialise, stations run but are not painted until the clock starts.
    QVERIFY(t.running(1) && !t.painted(1));
    t.toggleClock();
    t.tick();
    t.toggleStation(2); // stopped by a click
    t.stopStation(3);   // stopped by the hardware
    t.tick();
    t.tick();
    // Station 1 ran for three ticks and shows 13. Stations 2 and 3 stopped after one tick and show
    // 11, whether stopped by a click or by stopStation.
    QCOMPARE(t.timeText(1), QStringLiteral("13"));
    QCOMPARE(t.timeText(2), QStringLiteral("11"));
    QCOMPARE(t.timeText(3), QStringLiteral("11"));
    QVERIFY(!t.painted(2) && !t.painted(3) && t.painted(4));
    t.toggleStation(2);
    // A second toggleStation resumes station 2 and paints it.
    QVERIFY(t.running(2) && t.painted(2));
    t.toggleClock();
    // Stopping the clock stops and unpaints station 1 and sets the caption back to "开始计时".
    QVERIFY(!t.clockRunning() && !t.running(1) && !t.painted(1));
    QCOMPARE(t.clockCaption(), QStringLiteral("开始计时"));
}

void TestBuzzEngines::stopwatchTicks()
{
    Stopwatch w;
    w.reset();
    // tickSecond has no effect until toggle starts the stopwatch.
    w.tickSecond(); // not running: nothing
    QCOMPARE(w.mainText(), QStringLiteral("00:00:00"));
    w.toggle();
    for (int i = 0; i < 150; ++i)
        w.tickSub();
    // After 150 sub ticks with no second tick, the sub display reads 99.
    QCOMPARE(w.subText(), QStringLiteral("99"));
    for (int i = 0; i < 65; ++i)
        w.tickSecond();
    QCOMPARE(w.mainText(), QStringLiteral("00:1:5"));
    // The 65 second ticks give "00:1:5" and leave the sub display at 0. The next sub tick gives 1.
    QCOMPARE(w.subText(), QStringLiteral("0"));
    w.tickSub();
    QCOMPARE(w.subText(), QStringLiteral("1"));
    w.toggle();
    QCOMPARE(w.caption(), QStringLiteral("开始计时"));
}

// Runs the tests under QCoreApplication. The moc include supplies the Q_OBJECT code for the class
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestBuzzEngines)
#include "tst_buzz_engines.moc"
