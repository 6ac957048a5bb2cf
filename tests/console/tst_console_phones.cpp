// The console's view of the phone stations: "开放加入" opens joining for new
// phones and shows when the join screen closed it again; each phone's round
// trip as the host measured it; close calls and implausible touch times
// marked in the buzz table.
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/station_registry.h"
#include "host/console/console_panel.h"
#include "host/show/show_model.h"
#include "host/web/ui/join_screen.h"
#include "tests/show/tst_show_main_harness.h"

#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

class TestConsolePhones : public QObject {
    Q_OBJECT
private slots:
    void joiningAndRoundTrips();
    void closeCallsAndImplausibleTimesInTheBuzzTable();
};

void TestConsolePhones::joiningAndRoundTrips()
{
    ShowHarness h;
    ConsolePanel panel(*h.ctx().show, h.ctx().volume);
    StationRegistry *reg = h.ctx().stations;
    auto *joining = panel.findChild<QToolButton *>(QStringLiteral("console_open_joining"));
    QVERIFY(joining);
    QCOMPARE(joining->text(), QStringLiteral("开放加入"));
    QVERIFY(!joining->isChecked());
    joining->click();
    QVERIFY(reg->joiningOpen());
    QCoreApplication::processEvents();
    QVERIFY(joining->isChecked());
    // The join screen shown and closed: joining closes with it, and the
    // button says so.
    QVERIFY(h.openControl());
    h.key(h.control()->focusHolder(), Qt::Key_J);
    auto *join = qobject_cast<JoinScreen *>(h.program->screen("Tfrm_sjjr"));
    QCOMPARE(h.top(), join);
    h.key(join->focusHolder(), Qt::Key_Escape);
    QCOMPARE(h.top(), h.control());
    QVERIFY(!reg->joiningOpen());
    QCoreApplication::processEvents();
    QVERIFY(!joining->isChecked());

    // A phone's round trip as the host measured it; nothing for a TCP station.
    reg->claim(3, StationLink::Phone, QStringLiteral("phone:dev-3"), QStringLiteral("192.168.1.33"));
    reg->claim(4, StationLink::Network, QStringLiteral("tcp-4"), QStringLiteral("192.168.1.44"));
    reg->setRoundTrip(QStringLiteral("phone:dev-3"), 23.4);
    QCoreApplication::processEvents();
    const auto rtt = [&panel](int s) {
        return panel.findChild<QLabel *>(QStringLiteral("console_round_trip_%1").arg(s))->text();
    };
    QCOMPARE(rtt(3), QStringLiteral("23 ms"));
    QCOMPARE(rtt(4), QString());
    // A phone that slows its answers shows it.
    reg->setRoundTrip(QStringLiteral("phone:dev-3"), 140.2);
    QCoreApplication::processEvents();
    QCOMPARE(rtt(3), QStringLiteral("140 ms"));
}

void TestConsolePhones::closeCallsAndImplausibleTimesInTheBuzzTable()
{
    ShowHarness h;
    ConsolePanel panel(*h.ctx().show, h.ctx().volume);
    QVERIFY(h.enterRound(1));
    BuzzGate *gate = h.ctx().gate;
    gate->setSettleThread(false);
    gate->setSettleNs(100 * 1000000);
    h.key(h.round()->focusHolder(), Qt::Key_Space);
    const qint64 t0 = gate->state().openedAtNs();
    const qint64 ms = 1000000;
    // 2 touched 6 ms before 5, each ±4 ms: a photo finish, 2 first. Then a
    // press whose claimed time was not believed (judged at its arrival).
    gate->pressAt(5, BuzzSource::Phone, t0 + 56 * ms, t0 + 70 * ms, 4 * ms);
    gate->pressAt(2, BuzzSource::Phone, t0 + 50 * ms, t0 + 80 * ms, 4 * ms);
    gate->pressAt(6, BuzzSource::Phone, t0 + 90 * ms, t0 + 90 * ms, -1, true);
    gate->settle(t0 + 400 * ms);
    QCoreApplication::processEvents();
    auto *table = panel.findChild<QTableWidget *>(QStringLiteral("console_buzz_log"));
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("2号"));
    QVERIFY2(table->item(0, 5)->text().contains(QStringLiteral("接近（±8 ms）")), qPrintable(table->item(0, 5)->text()));
    QVERIFY(table->item(1, 5)->text().contains(QStringLiteral("接近（±8 ms）")));
    QVERIFY(table->item(2, 5)->text().contains(QStringLiteral("时间不可信")));
    QVERIFY(!table->item(2, 5)->text().contains(QStringLiteral("接近")));
}

QTEST_MAIN(TestConsolePhones)
#include "tst_console_phones.moc"
