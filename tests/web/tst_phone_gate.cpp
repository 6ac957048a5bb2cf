// The buzz gate with a settle time: each held press judged once its own stamp
// (a phone's corrected touch time) is settle time old, in stamp order, so a
// press that does not decide never lets a later one decide early; with no
// settle time every press is judged at once. The gate's clock is driven
// explicitly (no settle thread).
#include "host/buzz/buzz_gate.h"
#include "host/buzz/buzz_log.h"

#include <QSignalSpy>
#include <QTest>

namespace {
constexpr qint64 ms = 1000000;

struct Press {
    qint64 stampMs;   // from the window's opening
    qint64 arrivalMs; // from the window's opening
    int station;
    BuzzSource source;
};
} // namespace
Q_DECLARE_METATYPE(Press)

class PhoneGateTest : public QObject {
    Q_OBJECT
    // A gate with an open window in mode 1 (or mode), presses judged by hand.
    static void openGate(BuzzGate &g, int mode = 1)
    {
        g.setSettleThread(false);
        g.setAccepting(true);
        g.setReady();
        g.setMode(mode);
        g.setTeamCount(12);
        g.toggle();
    }

private slots:
    void orderBySettle_data()
    {
        QTest::addColumn<qint64>("settleMs");
        QTest::addColumn<QList<Press>>("presses"); // any order
        QTest::addColumn<int>("winner");
        const auto tcp = BuzzSource::Network, ph = BuzzSource::Phone, wired = BuzzSource::Serial;
        QTest::newRow("no settle: arrival decides")
            << qint64(0) << QList<Press>{{100, 100, 1, tcp}, {80, 130, 2, ph}} << 1;
        QTest::newRow("phone touched first, arrived later, within settle")
            << qint64(100) << QList<Press>{{100, 100, 1, tcp}, {80, 130, 2, ph}} << 2;
        QTest::newRow("phone touched later")
            << qint64(100) << QList<Press>{{100, 100, 1, tcp}, {110, 150, 2, ph}} << 1;
        QTest::newRow("wired beats two phones")
            << qint64(120) << QList<Press>{{95, 140, 3, ph}, {90, 90, 1, wired}, {92, 160, 2, ph}} << 1;
        QTest::newRow("phones only, earliest touch wins")
            << qint64(60) << QList<Press>{{50, 100, 4, ph}, {40, 101, 5, ph}} << 5;
        // The earliest held press cannot decide (station 9 of 6 teams): the
        // TCP press held behind it must still wait its own settle time, so
        // the phone touch on its way (it arrives after the refused press's
        // settle time has passed) is judged first.
        QTest::newRow("a refused earliest press lets no later one decide early")
            << qint64(100) << QList<Press>{{10, 20, 9, ph}, {50, 50, 1, tcp}, {40, 120, 2, ph}} << 2;
        QTest::newRow("two refused presses ahead do not hurry the next")
            << qint64(100) << QList<Press>{{10, 20, 9, ph}, {10, 25, 9, ph}, {60, 60, 3, tcp}, {55, 150, 4, ph}}
            << 4;
    }
    void orderBySettle()
    {
        QFETCH(qint64, settleMs);
        QFETCH(QList<Press>, presses);
        QFETCH(int, winner);
        BuzzGate g;
        openGate(g);
        g.setTeamCount(6);
        g.setSettleNs(settleMs * ms);
        const qint64 t0 = g.state().openedAtNs();
        // Each press reaches the gate at its arrival; the clock steps 1 ms at
        // a time and the gate settles whatever is due.
        QList<BuzzPress> judged;
        for (qint64 t = 0; t <= 400; ++t) {
            for (const Press &p : presses)
                if (p.arrivalMs == t) {
                    const BuzzPress r = g.pressAt(p.station, p.source, t0 + p.stampMs * ms, t0 + t * ms, -1);
                    QCOMPARE(r.held, settleMs > 0);
                    if (!r.held)
                        judged << r;
                }
            for (const BuzzPress &r : g.settle(t0 + t * ms)) {
                judged << r;
                // Never before its own settle time, unless the window was
                // already decided.
                QVERIFY2(r.afterDecision || r.stampNs + settleMs * ms <= t0 + t * ms,
                         qPrintable(QStringLiteral("station %1 judged at %2 ms").arg(r.station).arg(t)));
            }
        }
        QCOMPARE(g.heldCount(), 0);
        QCOMPARE(g.decision().station, winner);
        QCOMPARE(judged.size(), presses.size());
        // Held presses are logged in stamp order.
        const QList<BuzzPress> log = g.windowLog();
        for (int i = 1; i < log.size() && settleMs > 0; ++i)
            QVERIFY(log[i - 1].stampNs <= log[i].stampNs);
    }

    void earlyTouchesAreEarlyForEverySource_data()
    {
        // The same touch time judged as a TCP press (at once) and as a phone
        // press that arrives 40 ms later and waits its settle time: the same
        // verdict, by the mode's own rule for an early press.
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("touchMs"); // from the opening
        QTest::addColumn<int>("verdict");
        using V = BuzzWindow::Verdict;
        for (int mode = 1; mode <= 4; ++mode)
            QTest::addRow("mode %d: before the opening", mode) << mode << qint64(-5) << int(V::Refused);
        QTest::newRow("mode 1: just after the opening") << 1 << qint64(1) << int(V::Success);
        QTest::newRow("mode 2: before the go signal") << 2 << qint64(100) << int(V::Foul);
        QTest::newRow("mode 3: before the go signal") << 3 << qint64(100) << int(V::Mark);
        QTest::newRow("mode 4: before the host key") << 4 << qint64(100) << int(V::Foul);
    }
    void earlyTouchesAreEarlyForEverySource()
    {
        QFETCH(int, mode);
        QFETCH(qint64, touchMs);
        QFETCH(int, verdict);
        for (const BuzzSource source : {BuzzSource::Network, BuzzSource::Phone}) {
            BuzzGate g;
            openGate(g, mode);
            const bool phone = source == BuzzSource::Phone;
            g.setSettleNs(phone ? 100 * ms : 0);
            const qint64 t0 = g.state().openedAtNs();
            const qint64 stamp = t0 + touchMs * ms;
            BuzzPress p = g.pressAt(1, source, stamp, phone ? qMax(t0, stamp) + 40 * ms : stamp, phone ? 3 * ms : -1);
            if (phone) {
                QVERIFY(p.held);
                const QList<BuzzPress> out = g.settle(stamp + 100 * ms);
                QCOMPARE(out.size(), 1);
                p = out.first();
            }
            QCOMPARE(int(p.verdict), verdict);
            QCOMPARE(p.stampNs, stamp); // never moved to the opening
        }
    }

    void aPressAfterTheVerdictIsLocked()
    {
        BuzzGate g;
        openGate(g);
        g.setSettleNs(50 * ms);
        const qint64 t0 = g.state().openedAtNs();
        g.pressAt(1, BuzzSource::Network, t0 + 100 * ms, t0 + 100 * ms, -1);
        g.settle(t0 + 150 * ms);
        QCOMPARE(g.decision().station, 1);
        // Earlier touch, but it came after the verdict: too late.
        const BuzzPress late = g.pressAt(2, BuzzSource::Phone, t0 + 90 * ms, t0 + 170 * ms, 5 * ms);
        QVERIFY(!late.held);
        QCOMPARE(late.verdict, BuzzWindow::Verdict::Refused);
        QVERIFY(late.afterDecision);
        QCOMPARE(late.boundNs, 5 * ms);
        // The log line shows the bound and the time on the way.
        const QString line = buzzlog::viewLine(g.windowLog().last());
        QVERIFY2(line.contains(QStringLiteral("误差 ±0.005 秒  到达 +0.080 秒")), qPrintable(line));
        QVERIFY(!buzzlog::viewLine(g.windowLog().first()).contains(QStringLiteral("误差")));
        QCOMPARE(g.decision().station, 1);
    }

    void closeCallsAreMarkedAndTheOrderStands_data()
    {
        // Two stations' presses: the decisive one and the next, with their
        // stamps (ms) and error bounds (ms, -1: exact).
        QTest::addColumn<qint64>("firstMs");
        QTest::addColumn<qint64>("firstBound");
        QTest::addColumn<qint64>("secondMs");
        QTest::addColumn<qint64>("secondBound");
        QTest::addColumn<qint64>("closeMs"); // -1: not close
        QTest::newRow("bounds overlap") << qint64(50) << qint64(6) << qint64(58) << qint64(4) << qint64(10);
        QTest::newRow("phone against an exact press") << qint64(50) << qint64(-1) << qint64(53) << qint64(4) << qint64(4);
        QTest::newRow("apart by more than both bounds") << qint64(50) << qint64(3) << qint64(60) << qint64(4) << qint64(-1);
        QTest::newRow("two exact presses are never close") << qint64(50) << qint64(-1) << qint64(51) << qint64(-1) << qint64(-1);
    }
    void closeCallsAreMarkedAndTheOrderStands()
    {
        QFETCH(qint64, firstMs);
        QFETCH(qint64, firstBound);
        QFETCH(qint64, secondMs);
        QFETCH(qint64, secondBound);
        QFETCH(qint64, closeMs);
        BuzzGate g;
        openGate(g);
        g.setSettleNs(100 * ms);
        const qint64 t0 = g.state().openedAtNs();
        const auto bound = [](qint64 b) { return b < 0 ? qint64(-1) : b * ms; };
        g.pressAt(2, BuzzSource::Phone, t0 + secondMs * ms, t0 + 70 * ms, bound(secondBound));
        g.pressAt(1, BuzzSource::Phone, t0 + firstMs * ms, t0 + 80 * ms, bound(firstBound));
        g.settle(t0 + 300 * ms);
        QCOMPARE(g.decision().station, 1); // corrected-time order
        const QList<BuzzPress> log = g.windowLog();
        QCOMPARE(log.size(), 2);
        const qint64 expected = closeMs < 0 ? -1 : closeMs * ms;
        QCOMPARE(log[0].closeNs, expected);
        QCOMPARE(log[1].closeNs, expected);
        const QString mark = QStringLiteral("接近（±%1 ms）").arg(closeMs);
        QCOMPARE(buzzlog::viewLine(log[1]).contains(mark), closeMs >= 0);
        QCOMPARE(buzzlog::viewLine(log[0]).contains(QStringLiteral("接近")), closeMs >= 0);
    }

    void theOperatorJudgesHeldPressesFirst()
    {
        BuzzGate g;
        openGate(g);
        g.setSettleNs(100 * ms);
        QSignalSpy changed(&g, &BuzzGate::windowChanged);
        const qint64 t0 = g.state().openedAtNs();
        g.pressAt(3, BuzzSource::Phone, t0 + 10 * ms, t0 + 20 * ms, 4 * ms);
        QCOMPARE(g.heldCount(), 1);
        g.closeStep(); // the press that came before the close is judged first
        QCOMPARE(g.heldCount(), 0);
        QCOMPARE(g.decision().station, 3);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(g.windowLog().first().arrivalNs, t0 + 20 * ms);
        // Space with a held press: the press decides the window it was made
        // in, and Space then opens the next one, as without a settle time.
        BuzzGate g2;
        openGate(g2);
        g2.setSettleNs(100 * ms);
        QSignalSpy judged2(&g2, &BuzzGate::judged);
        const qint64 t1 = g2.state().openedAtNs();
        g2.pressAt(4, BuzzSource::Phone, t1 + 10 * ms, t1 + 20 * ms, 4 * ms);
        g2.toggle();
        QCOMPARE(judged2.size(), 1);
        const auto p = judged2.first().first().value<BuzzPress>();
        QCOMPARE(p.station, 4);
        QCOMPARE(p.window, 1);
        QCOMPARE(p.verdict, BuzzWindow::Verdict::Success);
        QCOMPARE(g2.windowNumber(), 2);
        QVERIFY(g2.state().isOpen());
    }

    void earlyPressesStayEarlyWhenHeld()
    {
        // Mode 2: a phone press touched before "开始" is a foul even though
        // a network press after "开始" reached the gate first.
        BuzzGate g;
        openGate(g, 2);
        g.setSettleNs(100 * ms);
        const qint64 go = g.state().goAtNs();
        QVERIFY(go > 0);
        g.pressAt(1, BuzzSource::Network, go + 5 * ms, go + 5 * ms, -1);
        g.pressAt(2, BuzzSource::Phone, go - 10 * ms, go + 40 * ms, 3 * ms);
        g.settle(go + 200 * ms);
        QCOMPARE(g.decision().station, 2);
        QVERIFY(g.decision().foul);
    }

    void theSettleThreadReleasesOnItsOwn()
    {
        BuzzGate g;
        g.setAccepting(true);
        g.setReady();
        g.setMode(1);
        g.toggle();
        g.setSettleNs(20 * ms);
        // Verdicts come from the settle thread: counted here, queued.
        QList<BuzzPress> judged;
        QObject receiver;
        connect(&g, &BuzzGate::judged, &receiver, [&judged](const BuzzPress &p) { judged << p; },
                Qt::QueuedConnection);
        g.press(6, BuzzSource::Network, 0);
        g.press(7, BuzzSource::Network, 0);
        QTRY_COMPARE_WITH_TIMEOUT(judged.size(), 2, 5000);
        QCOMPARE(g.heldCount(), 0);
        QCOMPARE(g.decision().station, 6);
        QCOMPARE(judged.first().station, 6);
        QVERIFY(judged.last().afterDecision);
        // The cap.
        g.setSettleNs(10 * BuzzGate::kMaxSettleNs);
        QCOMPARE(g.settleNs(), BuzzGate::kMaxSettleNs);
    }
};

QTEST_GUILESS_MAIN(PhoneGateTest)
#include "tst_phone_gate.moc"
