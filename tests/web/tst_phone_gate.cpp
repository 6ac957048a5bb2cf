// The buzz gate with a settle time: presses of one window judged in order of
// their stamps (a phone's corrected touch time) once the earliest of them has
// waited the settle time; with no settle time every press is judged at once.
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
        QTest::addColumn<QList<Press>>("presses"); // in arrival order
        QTest::addColumn<int>("winner");
        QTest::addColumn<int>("heldAfterPresses");
        const auto tcp = BuzzSource::Network, ph = BuzzSource::Phone, wired = BuzzSource::Serial;
        QTest::newRow("no settle: arrival decides")
            << qint64(0) << QList<Press>{{100, 100, 1, tcp}, {80, 130, 2, ph}} << 1 << 0;
        QTest::newRow("phone touched first, arrived later, within settle")
            << qint64(100) << QList<Press>{{100, 100, 1, tcp}, {80, 130, 2, ph}} << 2 << 2;
        QTest::newRow("phone touched later")
            << qint64(100) << QList<Press>{{100, 100, 1, tcp}, {110, 150, 2, ph}} << 1 << 2;
        QTest::newRow("wired beats two phones")
            << qint64(120) << QList<Press>{{95, 140, 3, ph}, {90, 90, 1, wired}, {92, 160, 2, ph}} << 1 << 3;
        QTest::newRow("phones only, earliest touch wins")
            << qint64(60) << QList<Press>{{50, 100, 4, ph}, {40, 101, 5, ph}} << 5 << 2;
    }
    void orderBySettle()
    {
        QFETCH(qint64, settleMs);
        QFETCH(QList<Press>, presses);
        QFETCH(int, winner);
        QFETCH(int, heldAfterPresses);
        BuzzGate g;
        openGate(g);
        g.setSettleNs(settleMs * ms);
        QSignalSpy judged(&g, &BuzzGate::judged);
        const qint64 t0 = g.state().openedAtNs();
        for (const Press &p : presses)
            g.pressAt(p.station, p.source, t0 + p.stampMs * ms, t0 + p.arrivalMs * ms, -1);
        QCOMPARE(g.heldCount(), heldAfterPresses);
        if (heldAfterPresses > 0) {
            // Not before the earliest stamp is settle time old.
            qint64 earliest = presses.first().stampMs;
            for (const Press &p : presses)
                earliest = qMin(earliest, p.stampMs);
            QVERIFY(g.settle(t0 + (earliest + settleMs - 1) * ms).isEmpty());
            QCOMPARE(g.decision().station, -1);
            QCOMPARE(g.settle(t0 + (earliest + settleMs) * ms).size(), presses.size());
        }
        QCOMPARE(g.decision().station, winner);
        QCOMPARE(judged.size(), presses.size());
        // The log lists the presses in stamp order once settled.
        const QList<BuzzPress> log = g.windowLog();
        for (int i = 1; i < log.size() && heldAfterPresses > 0; ++i)
            QVERIFY(log[i - 1].stampNs <= log[i].stampNs);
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
        QSignalSpy judged(&g, &BuzzGate::judged);
        g.press(6, BuzzSource::Network, 0);
        QCOMPARE(g.heldCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(judged.size(), 1, 2000);
        QCOMPARE(g.decision().station, 6);
        // The cap.
        g.setSettleNs(10 * BuzzGate::kMaxSettleNs);
        QCOMPARE(g.settleNs(), BuzzGate::kMaxSettleNs);
    }
};

QTEST_GUILESS_MAIN(PhoneGateTest)
#include "tst_phone_gate.moc"
