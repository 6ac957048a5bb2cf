// The buzz gate: presses judged at their arrival stamps, atomically, with the
// lead of the decision and the buzz log.
#include "host/buzz/buzz_gate.h"
#include "host/buzz/buzz_log.h"
#include "host/config/program_folder.h"

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

using V = BuzzWindow::Verdict;
Q_DECLARE_METATYPE(BuzzWindow::Verdict)

namespace {
// Nanoseconds per millisecond: every stamp here is in nanoseconds, so the lead of -2 * kMs later
// prints as "-0.002 秒".
constexpr qint64 kMs = 1000000;
// 100 * 1000 * kMs is 1e11 ns (100 s), far enough above zero that at() with a small negative
// offset, such as at(-5), stays positive.
constexpr qint64 kT0 = qint64(100) * 1000 * kMs; // the window opens here
// Turns milliseconds after the opening into an absolute stamp, e.g. at(500) = kT0 + 500 000 000
// ns.
qint64 at(int ms) { return kT0 + ms * kMs; }
} // namespace

class TestBuzzGate : public QObject {
    Q_OBJECT
private slots:
    void verdictAtStamp_data();
    void verdictAtStamp();
    void spaceHandsBackADecisionNotYetShown();
    void laterJudgedEarlierStampGivesANegativeLead();
    void concurrentPressesGiveOneWinner();
    void logAndLead();
    void dayFile();
    void notAcceptingRefusesAndLogsNothing();
};

// Each row builds one window state and then judges a single press. The rows imply a go stamp 1800
// ms after opening in modes 2 and 3: 1799 is early and 1801 is on time, whatever the screen
// showed.
void TestBuzzGate::verdictAtStamp_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("state");      // 0 open, 1 decided by station 9, 2 closed by Space
    QTest::addColumn<int>("startShown"); // ms the screen showed "开始" (-1: not yet, screen busy)
    // A value such as -1000 is not a time. It makes station 0 press at 1000 ms, and that press
    // serves as the host key in mode 4.
    QTest::addColumn<int>("hostKey");    // ms of the host key (-1 none); negative below -1: by a client khd0 at -value
    QTest::addColumn<QList<int>>("marks"); // stations that pressed at 500 ms
    QTest::addColumn<int>("station");
    QTest::addColumn<int>("pressMs");
    QTest::addColumn<V>("verdict");
    const QList<int> none;
    QTest::newRow("1 at once") << 1 << 0 << -1 << -1 << none << 3 << 100 << V::Success;
    QTest::newRow("1 stamped before opening") << 1 << 0 << -1 << -1 << none << 3 << -5 << V::Refused;
    // State 1 is set up by station 9 pressing at 100 ms with a team count of 12, so station 9 is
    // in range even though later rows judge with a count of 6.
    QTest::newRow("1 already decided") << 1 << 1 << -1 << -1 << none << 3 << 200 << V::Refused;
    QTest::newRow("1 closed by Space") << 1 << 2 << -1 << -1 << none << 3 << 200 << V::Refused;
    QTest::newRow("2 before 开始, judged after it") << 2 << 0 << 1800 << -1 << none << 3 << 1799 << V::Foul;
    QTest::newRow("2 after 开始, screen still busy") << 2 << 0 << -1 << -1 << none << 3 << 1801 << V::Success;
    // The screen shows 开始 at 2000 ms, but the press at 1900 ms is judged against the go stamp, not
    // the moment of showing, so it succeeds.
    QTest::newRow("2 after 开始, shown late") << 2 << 0 << 2000 << -1 << none << 3 << 1900 << V::Success;
    QTest::newRow("2 early, screen busy") << 2 << 0 << -1 << -1 << none << 3 << 1000 << V::Foul;
    QTest::newRow("3 before 开始, judged after it") << 3 << 0 << 1800 << -1 << none << 4 << 1799 << V::Mark;
    // Station 4 was marked for pressing early, so its press after 开始 is ignored, while station 6
    // in the next row still wins.
    QTest::newRow("3 marked, after 开始") << 3 << 0 << 1800 << -1 << QList<int>{4} << 4 << 1900 << V::Ignore;
    QTest::newRow("3 other station after 开始") << 3 << 0 << 1800 << -1 << QList<int>{4} << 6 << 1900 << V::Success;
    QTest::newRow("3 after 开始, screen still busy") << 3 << 0 << -1 << -1 << QList<int>{4} << 6 << 1850 << V::Success;
    // In mode 4, without any host key every press is a foul, even 5 s after opening.
    QTest::newRow("4 no host key yet") << 4 << 0 << -1 << -1 << none << 5 << 5000 << V::Foul;
    QTest::newRow("4 before the host key button") << 4 << 0 << -1 << 1000 << none << 5 << 999 << V::Foul;
    QTest::newRow("4 after the host key button") << 4 << 0 << -1 << 1000 << none << 5 << 1001 << V::Success;
    QTest::newRow("4 before a client's host key") << 4 << 0 << -1 << -1000 << none << 5 << 999 << V::Foul;
    QTest::newRow("4 after a client's host key") << 4 << 0 << -1 << -1000 << none << 5 << 1000 << V::Success;
    // Station 7 is judged with a team count of 6 and is refused before any timing is looked at.
    QTest::newRow("above the team count") << 1 << 0 << -1 << -1 << none << 7 << 100 << V::Refused;
}

void TestBuzzGate::verdictAtStamp()
{
    QFETCH(int, mode);
    QFETCH(int, state);
    QFETCH(int, startShown);
    QFETCH(int, hostKey);
    QFETCH(QList<int>, marks);
    QFETCH(int, station);
    QFETCH(int, pressMs);
    QFETCH(V, verdict);
    BuzzWindow w;
    // The window must be set ready and given a mode before toggle() can open it at kT0.
    w.setReady();
    w.setMode(mode);
    QCOMPARE(w.toggle(kT0), BuzzWindow::Toggle::Opened);
    for (int m : marks)
        QCOMPARE(w.judge(m, 6, at(500)), V::Mark);
    if (startShown >= 0)
        for (int k = 1; w.countdownRunning(); ++k)
            w.countdownTick(k < 3 ? at(600 * k) : at(startShown));
    if (hostKey > 0)
        w.hostKeyButton(at(hostKey));
    else if (hostKey < -1)
        QCOMPARE(w.judge(0, 6, at(-hostKey)), V::IndicatorOnly);
    if (state == 1)
        QCOMPARE(w.judge(9, 12, at(100)), mode == 1 ? V::Success : V::Foul);
    if (state == 2)
        QCOMPARE(w.toggle(at(150)), BuzzWindow::Toggle::Closed);
    QCOMPARE(w.judge(station, 6, at(pressMs)), verdict);
}

void TestBuzzGate::spaceHandsBackADecisionNotYetShown()
{
    BuzzGate gate;
    gate.setAccepting(true);
    gate.setReady();
    gate.setMode(1);
    gate.setTeamCount(6);
    // toggle() takes the window number the screen currently shows. Here it is 0, and no window
    // exists yet, so the call opens window 1 with no decision.
    auto step = gate.toggle(0);
    QVERIFY(!step.presentDecision);
    QCOMPARE(step.toggled, BuzzWindow::Toggle::Opened);
    QCOMPARE(step.window, 1);
    QCOMPARE(step.decision.station, -1);
    // A press decides window 1; the screen has not shown it (it still shows
    // window 0). Space leaves the window as it is and hands the decision back.
    QCOMPARE(gate.press(4, BuzzSource::Network, 0).verdict, V::Success);
    // Window 1 is decided, but the screen still reports window 0. So this Space returns the
    // decision to present instead of opening a new window, and the window number and log stay as
    // they were.
    step = gate.toggle(0);
    QVERIFY(step.presentDecision);
    QCOMPARE(step.window, 1);
    QCOMPARE(step.decision.station, 4);
    QVERIFY(!step.decision.foul);
    QCOMPARE(gate.windowNumber(), 1);
    QCOMPARE(gate.windowLog().size(), 1);
    // Once shown, Space opens the next window.
    step = gate.toggle(1);
    QVERIFY(!step.presentDecision);
    QCOMPARE(step.toggled, BuzzWindow::Toggle::Opened);
    QCOMPARE(step.window, 2);
    // An undecided open window closes, whatever is shown.
    QCOMPARE(gate.toggle(0).toggled, BuzzWindow::Toggle::Closed);
}

void TestBuzzGate::laterJudgedEarlierStampGivesANegativeLead()
{
    // Two threads: one stamped its press first but reached the gate after the
    // other's decision. The lead says so instead of showing zero.
    BuzzGate gate;
    gate.setAccepting(true);
    gate.setReady();
    gate.setMode(1);
    gate.setTeamCount(6);
    gate.toggle();
    // Both stamps are taken relative to the real monotonic clock, because press() here uses the
    // caller's stamp rather than a fixed opening time.
    const qint64 t = monotonicNs();
    QCOMPARE(gate.press(2, BuzzSource::Network, t + 3 * kMs).verdict, V::Success);
    const BuzzPress late = gate.press(5, BuzzSource::Serial, t + kMs);
    QCOMPARE(late.verdict, V::Refused);
    QCOMPARE(late.leadOf, 2);
    // The lead is the late press's stamp minus the winner's stamp: (t + 1 ms) - (t + 3 ms) = -2
    // ms. The negative sign records that the refused press was stamped earlier.
    QCOMPARE(late.leadNs, -2 * kMs);
    QVERIFY(gate.decision().leadKnown);
    QCOMPARE(gate.decision().leadNs, -2 * kMs);
    QCOMPARE(buzzlog::secondsText(gate.decision().leadNs), QStringLiteral("-0.002 秒"));
    // The refused press's text states the 0.002 s by which it came first, along with the fact that
    // it was judged later.
    QCOMPARE(buzzlog::verdictText(late), QStringLiteral("已有结果（早到 0.002 秒，判定在后）"));
}

void TestBuzzGate::concurrentPressesGiveOneWinner()
{
    // Four threads press together, 100 windows in a row: every window has
    // exactly one success, whoever gets the lock first.
    BuzzGate gate;
    gate.setAccepting(true);
    gate.setReady();
    gate.setMode(1);
    gate.setTeamCount(12);
    constexpr int kThreads = 4, kWindows = 100;
    for (int round = 0; round < kWindows; ++round) {
        gate.toggle();
        // The counters are fresh for each round, so the check of a single success applies to each
        // window on its own.
        std::atomic<int> ready{0}, successes{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                // A spin barrier: no thread presses until all four have started, which makes their
                // presses compete for the gate at about the same moment.
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                    std::this_thread::yield();
                if (gate.press(i + 1, BuzzSource::Network, 0).verdict == V::Success)
                    successes.fetch_add(1);
            });
        for (auto &t : threads)
            t.join();
        QCOMPARE(successes.load(), 1);
        // The log holds all four presses of this window, the refused ones included. Its size stays
        // at 4 each round, so the next toggle must start a fresh log.
        QCOMPARE(gate.windowLog().size(), kThreads);
        QVERIFY(!gate.state().indicatorLime()); // decided: the next Space opens again
    }
    // Every one of the 100 toggles opened a window, because each window was decided by the time of
    // the next toggle.
    QCOMPARE(gate.windowNumber(), kWindows);
}

void TestBuzzGate::logAndLead()
{
    BuzzGate gate;
    QList<BuzzPress> signalled;
    // The judged signal is recorded so it can be checked that each press, logged or not, is
    // signalled exactly once.
    connect(&gate, &BuzzGate::judged, this, [&](const BuzzPress &p) { signalled << p; });
    gate.setAccepting(true);
    gate.setReady();
    gate.setMode(3);
    gate.setTeamCount(6);
    gate.toggle();
    const BuzzWindow w = gate.state();
    const qint64 go = w.goAtNs();
    // In mode 3 the go stamp is always kGoDelayNs after the opening. All the press stamps below
    // are offsets from go.
    QCOMPARE(go - w.openedAtNs(), BuzzWindow::kGoDelayNs);
    gate.press(4, BuzzSource::Network, go - 300 * kMs);  // early: marked
    gate.press(6, BuzzSource::Serial, go + 12 * kMs);    // wins
    // A second press by the winner is refused without a lead. Only a different station gets one:
    // 24 - 12 = 12 ms for station 2.
    gate.press(6, BuzzSource::Network, go + 15 * kMs);   // the winner again: no lead
    gate.press(2, BuzzSource::Network, go + 24 * kMs);   // the next station: 12 ms behind
    gate.press(3, BuzzSource::Debug, go + 40 * kMs);
    const auto log = gate.windowLog();
    QCOMPARE(log.size(), 5);
    QCOMPARE(signalled.size(), 5);
    QStringList lines;
    // viewLine shows the time relative to go ("开始前"/"开始后") and the source, e.g. 有线 for Serial and
    // 调试键 for Debug.
    for (const BuzzPress &p : log)
        lines << buzzlog::viewLine(p);
    QCOMPARE(lines, (QStringList{
                        QStringLiteral("#1  4号  开始前 -0.300 秒  提前按键，已标记  网络"),
                        QStringLiteral("#2  6号  开始后 +0.012 秒  抢答成功  有线"),
                        QStringLiteral("#3  6号  开始后 +0.015 秒  已有结果  网络"),
                        QStringLiteral("#4  2号  开始后 +0.024 秒  已有结果（落后 0.012 秒）  网络"),
                        QStringLiteral("#5  3号  开始后 +0.040 秒  已有结果  调试键"),
                    }));
    QCOMPARE(gate.decision().station, 6);
    QCOMPARE(gate.decision().leadNs, 12 * kMs);
    QCOMPARE(buzzlog::secondsText(gate.decision().leadNs), QStringLiteral("+0.012 秒"));
    // Reopening starts a new window with an empty log.
    gate.toggle();
    gate.toggle();
    // Two toggles leave the gate on window 2, with an empty log and no deciding station.
    QCOMPARE(gate.windowNumber(), 2);
    QVERIFY(gate.windowLog().isEmpty());
    QCOMPARE(gate.decision().station, -1);
    // Mode 1 without a go signal: times count from the opening.
    gate.setMode(1);
    gate.toggle();
    const qint64 opened = gate.state().openedAtNs();
    // With no go signal, the time is counted from openedAtNs: 1250 ms prints as "开窗后 +1.250 秒".
    QCOMPARE(buzzlog::viewLine(gate.press(1, BuzzSource::Network, opened + 1250 * kMs)),
             QStringLiteral("#1  1号  开窗后 +1.250 秒  抢答成功  网络"));
}

void TestBuzzGate::dayFile()
{
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    const QString path = folder.buzzLogFile(QDate(2026, 12, 13));
    // The day file lives in a 抢答记录 folder under the program folder, named by ISO date.
    QCOMPARE(path, dir.path() + QStringLiteral("/抢答记录/2026-12-13.txt"));
    BuzzPress p;
    p.window = 3;
    p.seq = 1;
    p.station = 7;
    p.mode = 2;
    p.openedAtNs = kT0;
    // The go stamp sits at 1800 ms, so a stamp of 1805 ms prints as +0.005 s. The source is never
    // set and the line shows 网络.
    p.goAtNs = at(1800);
    p.stampNs = at(1805);
    p.verdict = V::Success;
    const QDateTime when(QDate(2026, 12, 13), QTime(22, 41, 7, 512));
    BuzzLogFile file;
    QVERIFY(file.append(path, {buzzlog::fileLine(p, when)}));
    p.seq = 2;
    p.station = 0;
    // A stamp at 1700 ms is 100 ms before go. Station 0 is written as khd0. Because afterDecision
    // is set, the verdict reads 已有结果.
    p.stampNs = at(1700);
    p.verdict = V::Refused;
    p.afterDecision = true;
    // append() adds to the existing file instead of replacing it. The second line follows the
    // first, with its clock 3 ms later (.515).
    QVERIFY(file.append(path, {buzzlog::fileLine(p, when.addMSecs(3))}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QStringLiteral("2026-12-13 22:41:07.512  窗口3  模式2  #1  7号  开始后 +0.005 秒  抢答成功  网络\n"
                            "2026-12-13 22:41:07.515  窗口3  模式2  #2  khd0  开始前 -0.100 秒  已有结果  网络\n"));
    // A folder that cannot be made is reported, not thrown.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    // A plain file named "blocked" occupies the folder name, so append() cannot create the folder
    // "blocked/". It must return false with a message rather than throw.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!file.append(dir.filePath(QStringLiteral("blocked/2026-12-13.txt")), {QStringLiteral("x")}));
    QVERIFY(!file.lastError().isEmpty());
}

void TestBuzzGate::notAcceptingRefusesAndLogsNothing()
{
    BuzzGate gate;
    gate.setReady();
    gate.setMode(1);
    gate.toggle();
    // Before setAccepting(true) the press comes back with station -1 and leaves nothing in the
    // log. The same press succeeds once accepting is switched on.
    QCOMPARE(gate.press(1, BuzzSource::Network, 0).station, -1);
    QVERIFY(gate.windowLog().isEmpty());
    gate.setAccepting(true);
    QCOMPARE(gate.press(1, BuzzSource::Network, 0).verdict, V::Success);
}

QTEST_MAIN(TestBuzzGate)
#include "tst_buzz_gate.moc"
