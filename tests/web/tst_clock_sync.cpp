// Clock sync of one phone over simulated links: the offset found must lie
// within its error bound of the truth, the bound must be about half the best
// round trip, and a stepped device clock must be followed.
#include "host/web/clock_sync.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>

namespace {

struct Link {
    double up = 0, down = 0;      // one-way times (ms)
    double jitter = 0;            // extra, uniform in [0, jitter), each direction
};

// A device whose clock reads host - origin (+ drift), syncing every 2 s.
struct Sim {
    double origin = 0;
    double driftPpm = 0;
    Link link;
    QRandomGenerator rng{7};
    double hostNow = 1000000; // ms

    double device(double host) const { return host - origin + (host - 1000000) * driftPpm * 1e-6; }
    double trueOffset(double host) const { return host - device(host); }

    void exchange(ClockSync &s)
    {
        const double c = device(hostNow);
        const double r = hostNow + link.up + (link.jitter > 0 ? rng.bounded(link.jitter) : 0);
        const double sent = r + 0.2; // the host's own handling
        const double d = device(sent + link.down + (link.jitter > 0 ? rng.bounded(link.jitter) : 0));
        s.addExchange(c, r, sent, d);
        hostNow += 2000;
    }
};

} // namespace

class ClockSyncTest : public QObject {
    Q_OBJECT
private slots:
    void links_data()
    {
        QTest::addColumn<double>("up");
        QTest::addColumn<double>("down");
        QTest::addColumn<double>("jitter");
        QTest::addColumn<double>("driftPpm");
        QTest::addColumn<double>("maxBound"); // the bound must not exceed this
        QTest::newRow("symmetric 5 ms") << 5.0 << 5.0 << 0.0 << 0.0 << 5.2;
        QTest::newRow("symmetric 60 ms") << 60.0 << 60.0 << 0.0 << 0.0 << 60.2;
        QTest::newRow("asymmetric 2/80 ms") << 2.0 << 80.0 << 0.0 << 0.0 << 41.2;
        QTest::newRow("asymmetric 90/3 ms") << 90.0 << 3.0 << 0.0 << 0.0 << 46.7;
        QTest::newRow("jitter 10+0..80 ms") << 10.0 << 10.0 << 80.0 << 0.0 << 40.0;
        QTest::newRow("drift 50 ppm") << 8.0 << 8.0 << 4.0 << 50.0 << 12.5;
    }
    void links()
    {
        QFETCH(double, up);
        QFETCH(double, down);
        QFETCH(double, jitter);
        QFETCH(double, driftPpm);
        QFETCH(double, maxBound);
        Sim sim;
        sim.origin = 987654.321;
        sim.driftPpm = driftPpm;
        sim.link = {up, down, jitter};
        ClockSync s;
        QVERIFY(!s.synced());
        for (int i = 0; i < 20; ++i) {
            sim.exchange(s);
            // Every estimate lies within its bound of the truth (plus the
            // slack that drift between samples may take).
            QVERIFY2(std::fabs(s.offsetMs() - sim.trueOffset(sim.hostNow)) <= s.boundMs() + ClockSync::kSlackMs,
                     qPrintable(QStringLiteral("exchange %1: offset %2, truth %3, bound %4")
                                    .arg(i)
                                    .arg(s.offsetMs(), 0, 'f', 3)
                                    .arg(sim.trueOffset(sim.hostNow), 0, 'f', 3)
                                    .arg(s.boundMs(), 0, 'f', 3)));
        }
        QVERIFY(s.synced());
        QVERIFY2(s.boundMs() <= maxBound, qPrintable(QString::number(s.boundMs())));
        // A press mapped to host time lands within the bound of when it happened.
        const double pressHost = sim.hostNow + 3;
        const double arrival = pressHost + up + jitter;
        const ClockSync::Mapping m = s.toHost(sim.device(pressHost), arrival);
        QVERIFY(m.corrected);
        QVERIFY(std::fabs(m.hostMs - pressHost) <= m.boundMs + ClockSync::kSlackMs);
    }

    void followsAStepOfTheDeviceClock_data()
    {
        QTest::addColumn<double>("step");
        QTest::newRow("forward 3 s") << 3000.0;
        QTest::newRow("back 40 ms") << -40.0;
    }
    void followsAStepOfTheDeviceClock()
    {
        QFETCH(double, step);
        Sim sim;
        sim.origin = 5000;
        sim.link = {6, 6, 2};
        ClockSync s;
        for (int i = 0; i < 8; ++i)
            sim.exchange(s);
        const double before = s.offsetMs();
        sim.origin -= step; // the device clock jumps by step
        sim.exchange(s);
        // One sample against all the others is not trusted yet...
        QCOMPARE(s.offsetMs(), before);
        sim.exchange(s);
        // ...a second that agrees with it is.
        QVERIFY(std::fabs(s.offsetMs() - sim.trueOffset(sim.hostNow)) <= s.boundMs() + ClockSync::kSlackMs);
        QCOMPARE(s.sampleCount(), 2);
    }

    void aStraySampleDoesNotMoveTheOffset()
    {
        Sim sim;
        sim.link = {5, 5, 0};
        ClockSync s;
        for (int i = 0; i < 5; ++i)
            sim.exchange(s);
        const double before = s.offsetMs();
        QCOMPARE(s.sampleCount(), 5);
        // A sample whose times claim an impossible offset with a better round
        // trip than any kept (it would be taken as the best if kept)...
        s.addSample(sim.device(sim.hostNow), sim.hostNow + 400, 2);
        QCOMPARE(s.sampleCount(), 5);
        QCOMPARE(s.offsetMs(), before);
        // ...and normal ones after it: the stray is forgotten, they are kept.
        sim.exchange(s);
        sim.exchange(s);
        QCOMPARE(s.sampleCount(), 7);
        QVERIFY(std::fabs(s.offsetMs() - before) <= 0.5);
    }

    void pressMapping_data()
    {
        // Synced with offset 1000 (host = device + 1000), bound 5. Whether a
        // time is plausible against the host's own round trips, and where it
        // lies against a window's opening, is for the server and the gate.
        QTest::addColumn<bool>("synced");
        QTest::addColumn<double>("device");
        QTest::addColumn<double>("arrival");
        QTest::addColumn<bool>("corrected");
        QTest::addColumn<double>("host");
        QTest::newRow("plain") << true << 9000.0 << 10030.0 << true << 10000.0;
        QTest::newRow("no sync: arrival") << false << 9000.0 << 10030.0 << false << 10030.0;
        QTest::newRow("later than its arrival") << true << 9100.0 << 10030.0 << false << 10030.0;
        QTest::newRow("within slack of arrival") << true << 9031.0 << 10030.0 << true << 10030.0;
        QTest::newRow("long before: not moved") << true << 8000.0 << 10030.0 << true << 9000.0;
    }
    void pressMapping()
    {
        QFETCH(bool, synced);
        QFETCH(double, device);
        QFETCH(double, arrival);
        QFETCH(bool, corrected);
        QFETCH(double, host);
        ClockSync s;
        if (synced)
            s.addSample(5000, 6005, 10); // offset 6005 - 5000 - 5 = 1000, bound 5
        const ClockSync::Mapping m = s.toHost(device, arrival);
        QCOMPARE(m.corrected, corrected);
        QCOMPARE(m.hostMs, host);
        QCOMPARE(m.boundMs, corrected ? 5.0 : 0.0);
    }

    void aLowQueueingSampleIsKeptOverALongHorizon()
    {
        // One quiet exchange among queued ones: it stays the best for
        // minutes, and its bound grows only by the drift allowance.
        Sim sim;
        sim.link = {30, 30, 0};
        ClockSync s;
        sim.link = {3, 3, 0};
        sim.exchange(s);
        const double quiet = s.offsetMs();
        sim.link = {30, 30, 40}; // busy air from now on
        for (int i = 0; i < 40; ++i)
            sim.exchange(s); // 80 s
        QCOMPARE(s.offsetMs(), quiet);
        QVERIFY2(s.boundMs() <= 3.2 + 80000 * ClockSync::kDriftPerMs + 0.01, qPrintable(QString::number(s.boundMs())));
        QVERIFY(std::fabs(s.offsetMs() - sim.trueOffset(sim.hostNow)) <= s.boundMs());
    }

    void resetForgetsTheOldClock()
    {
        ClockSync s;
        s.addSample(5000, 6005, 10);
        s.reset();
        QVERIFY(!s.synced());
        QVERIFY(!s.toHost(9000, 10030).corrected);
        // Nonsense round trips are not samples.
        s.addSample(1, 2, -1);
        s.addSample(1, 2, std::nan(""));
        s.addSample(1, 2, 20000);
        QVERIFY(!s.synced());
    }
};

QTEST_GUILESS_MAIN(ClockSyncTest)
#include "tst_clock_sync.moc"
