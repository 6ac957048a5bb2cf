// The serial link to the buzzer box over a real pseudo-terminal, with the
// simulator on the box's end: frames both ways, a missing and a busy port
// reported once, the line lost and back.
#include "host/buzz/buzz_entry.h"
#include "host/buzz/serial_link.h"
#include "tests/support/buzzbox_sim.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace buzzer;

namespace {
// Polls the link's state with QTest::qWaitFor, which keeps the event loop running so the link's
// timers and socket notifiers can fire; returns false if state s is not reached within ms
// milliseconds.
bool waitState(SerialLink &link, SerialLink::State s, int ms = 5000)
{
    return QTest::qWaitFor([&] { return link.state() == s; }, ms);
}
// Collects the first argument of every recorded stateChanged emission, in emission order, so a
// test can compare the whole sequence of reported states; the message argument is read from the
// spy directly where needed.
QList<SerialLink::State> states(const QSignalSpy &spy)
{
    QList<SerialLink::State> out;
    for (const auto &args : spy)
        out << args.at(0).value<SerialLink::State>();
    return out;
}
} // namespace

class TestSerialLink : public QObject {
    Q_OBJECT
private slots:
    void framesBothWays();
    void missingPortReportedOnceThenFound();
    void busyPort();
    void lineLostAndBack();
    void offWhenNoDevice();

private:
    // One temporary directory serves every test, each using its own name inside it (box1 to box4)
    // for the simulator's link path; it is removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestSerialLink::framesBothWays()
{
    BuzzboxSim sim(m_dir.filePath("box1"));
    QVERIFY(sim.start());
    SerialLink link(FrameMatcher::roundScreen());
    QSignalSpy frames(&link, &SerialLink::frameReceived);
    QSignalSpy changes(&link, &SerialLink::stateChanged);
    link.open(sim.linkPath(), SerialLink::kRoundScreenBaud);
    QVERIFY(waitState(link, SerialLink::State::Open));
    // Exactly one state change by now: opening goes straight to Open with no other state reported
    // on the way.
    QVERIFY(QTest::qWaitFor([&] { return changes.size() == 1; }, 2000));
    QCOMPARE(changes[0][1].toString(), QStringLiteral("串口 %1 已连接").arg(sim.linkPath()));

    const qint64 before = monotonicNs();
    sim.send("press 3");
    sim.send("raw 00FF5151");  // garbage between frames
    sim.send("press 1 3");
    // frames.wait returns false if the first frame was emitted before it began waiting, so an
    // already filled spy also passes.
    QVERIFY(frames.wait(3000) || frames.size() > 0);
    QVERIFY(QTest::qWaitFor([&] { return frames.size() >= 2; }, 3000));
    const auto first = frames[0][0].value<MatchedFrame>();
    QCOMPARE(hexText(first.bytes), QStringLiteral("5101040000000000000005"));
    // The arrival stamp must fall between the time read before sending and now, so it is taken on
    // the same monotonicNs clock.
    QVERIFY(first.arrivalNs >= before && first.arrivalNs <= monotonicNs());
    const auto second = frames[1][0].value<MatchedFrame>();
    // The second frame is the one from "press 1 3", which shows that the garbage bytes sent in
    // between produced no frame of their own.
    QCOMPARE(stationsOf(stationMask(second.bytes)), (QList<int>{1, 3}));

    // Host -> box: scan frames and the score board, as the simulator sees them.
    QVERIFY(link.write(scanStartFrame()));
    QVERIFY(!sim.waitLine("SCAN START").isEmpty());
    QVERIFY(link.write(scoreBoardFrame(1, "45")));
    QCOMPARE(sim.waitLine("BOARD"), QStringLiteral("BOARD 1  45"));
    QVERIFY(sim.waitLine("记分屏").startsWith(QStringLiteral("记分屏 1[ 45] 2[   ]")));
    // A flood of presses arrives whole.
    frames.clear();
    sim.send("flood 1000 7");
    // Waiting for at least 1000 and then comparing for exactly 1000 shows that no press was lost,
    // split into two frames or duplicated.
    QVERIFY(QTest::qWaitFor([&] { return frames.size() >= 1000; }, 10000));
    QCOMPARE(frames.size(), 1000);
    link.close();
    // close takes effect at once: the state is Off without waiting on the event loop, and write is
    // refused from then on.
    QCOMPARE(link.state(), SerialLink::State::Off);
    QVERIFY(!link.write(scanStopFrame()));
}

void TestSerialLink::missingPortReportedOnceThenFound()
{
    const QString path = m_dir.filePath("box2");
    SerialLink link(FrameMatcher::roundScreen());
    // A 30 ms retry gives several failed attempts during the 200 ms wait below, yet the spy must
    // still hold a single Missing, so repeated failures are not reported again.
    link.setRetryMs(30);
    QSignalSpy changes(&link, &SerialLink::stateChanged);
    link.open(path, SerialLink::kRoundScreenBaud);
    QVERIFY(waitState(link, SerialLink::State::Missing));
    QTest::qWait(200); // several retries
    QCOMPARE(states(changes), QList<SerialLink::State>{SerialLink::State::Missing});
    QVERIFY(changes[0][1].toString().contains(QStringLiteral("不存在")));
    QVERIFY(!link.write(scanStartFrame()));
    // The box is plugged in: the link opens by itself.
    BuzzboxSim sim(path);
    QVERIFY(sim.start());
    QVERIFY(waitState(link, SerialLink::State::Open));
    QVERIFY(link.write(scanStartFrame()));
    QVERIFY(!sim.waitLine("SCAN START").isEmpty());
}

void TestSerialLink::busyPort()
{
    BuzzboxSim sim(m_dir.filePath("box3"));
    QVERIFY(sim.start());
    SerialLink first(FrameMatcher::roundScreen());
    first.open(sim.linkPath(), SerialLink::kRoundScreenBaud);
    QVERIFY(waitState(first, SerialLink::State::Open));
    // A second link with another matcher and baud rate on the same path finds the port held by the
    // first and reports Busy.
    SerialLink second(FrameMatcher::testScreen());
    second.setRetryMs(30);
    QSignalSpy changes(&second, &SerialLink::stateChanged);
    second.open(sim.linkPath(), SerialLink::kTestScreenBaud);
    QVERIFY(waitState(second, SerialLink::State::Busy));
    QTest::qWait(150);
    // Still one change after about five retries at 30 ms, so a port that stays busy is reported
    // only once.
    QCOMPARE(changes.size(), 1);
    QVERIFY(changes[0][1].toString().contains(QStringLiteral("被占用")));
    // Freed by the first: the second gets it.
    first.close();
    QVERIFY(waitState(second, SerialLink::State::Open));
}

void TestSerialLink::lineLostAndBack()
{
    const QString path = m_dir.filePath("box4");
    // Held by pointer so the simulator can be destroyed and a new one started at the same path.
    auto sim = std::make_unique<BuzzboxSim>(path);
    QVERIFY(sim->start());
    SerialLink link(FrameMatcher::roundScreen());
    link.setRetryMs(30);
    QSignalSpy frames(&link, &SerialLink::frameReceived);
    QSignalSpy changes(&link, &SerialLink::stateChanged);
    link.open(path, SerialLink::kRoundScreenBaud);
    QVERIFY(waitState(link, SerialLink::State::Open));
    sim->stop(); // the adapter is pulled
    QVERIFY(waitState(link, SerialLink::State::Lost));
    QTest::qWait(200);
    // Open then Lost and nothing more, although retries ran throughout the 200 ms wait.
    QCOMPARE(states(changes), (QList<SerialLink::State>{SerialLink::State::Open, SerialLink::State::Lost}));
    QVERIFY(changes[1][1].toString().contains(QStringLiteral("已断开")));
    QVERIFY(!link.write(scanStartFrame()));
    // Back: open again, and presses arrive.
    sim = std::make_unique<BuzzboxSim>(path);
    QVERIFY(sim->start());
    QVERIFY(waitState(link, SerialLink::State::Open));
    QCOMPARE(states(changes).last(), SerialLink::State::Open);
    frames.clear();
    sim->send("press 12");
    QVERIFY(frames.wait(3000));
    QCOMPARE(stationsOf(stationMask(frames[0][0].value<MatchedFrame>().bytes)), QList<int>{12});
}

void TestSerialLink::offWhenNoDevice()
{
    SerialLink link(FrameMatcher::roundScreen());
    QSignalSpy changes(&link, &SerialLink::stateChanged);
    // Neither an empty path nor "0" starts the link: it stays Off, emits no state change and
    // refuses writes.
    link.open(QString(), SerialLink::kRoundScreenBaud);
    link.open(QStringLiteral("0"), SerialLink::kRoundScreenBaud);
    QTest::qWait(50);
    QCOMPARE(link.state(), SerialLink::State::Off);
    QVERIFY(changes.isEmpty());
    QVERIFY(!link.write(scanStartFrame()));
}

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_serial_link.moc"
