// The join screen on the stage: opened by J and by "手机加入" on the control
// screen; the page and scoreboard addresses of the program's own web server
// with their codes; the stations with their team names and holders, kept
// live from the station registry; Delete frees the selected station; Esc
// closes.
#include "common/message_log.h"
#include "host/buzz/station_registry.h"
#include "host/web/join_address.h"
#include "host/web/qr_code.h"
#include "host/web/ui/join_screen.h"
#include "host/web/web_server.h"
#include "tests/show/tst_show_main_harness.h"

#include <QLabel>
#include <QListWidget>
#include <QToolButton>

namespace {
struct JoinHarness : ShowHarness {
    JoinScreen *join() { return qobject_cast<JoinScreen *>(program->screen("Tfrm_sjjr")); }
    StationRegistry *stations() { return ctx().stations; }
    QStringList rows()
    {
        QStringList out;
        for (int i = 0; i < join()->stationList->count(); ++i)
            out << join()->stationList->item(i)->text();
        return out;
    }
};
} // namespace

class TestJoinScreen : public QObject {
    Q_OBJECT
private slots:
    void opensFromControlScreenAndCloses();
    void showsAddressesCodesAndHolders();
    void followsRegistryAndDeleteFrees();
    void pagesOffShowsWhy();
};

void TestJoinScreen::opensFromControlScreenAndCloses()
{
    JoinHarness h;
    QVERIFY(h.openControl());
    QVERIFY(!h.stations()->joiningOpen());
    h.key(h.control()->focusHolder(), Qt::Key_J);
    QCOMPARE(h.top(), h.join());
    // New phones take stations while the codes are on the stage, and only then.
    QVERIFY(h.stations()->joiningOpen());
    h.key(h.join()->focusHolder(), Qt::Key_Escape);
    QCOMPARE(h.top(), h.control());
    QVERIFY(!h.stations()->joiningOpen());

    auto *button = h.control()->findChild<QToolButton *>(QStringLiteral("but_sjjr"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("手机加入"));
    QVERIFY(h.control()->controlButtons().contains(button));
    // On the bar, inside the stage's width.
    QVERIFY(h.control()->controlBar->rect().contains(button->geometry()));
    QVERIFY(h.control()->controlBar->geometry().right() < 1024);
    button->click();
    QCOMPARE(h.top(), h.join());
}

void TestJoinScreen::showsAddressesCodesAndHolders()
{
    JoinHarness h;
    WebServer *web = h.program->web();
    QVERIFY(web && web->isListening());
    QVERIFY(h.stations()->claim(2, StationLink::Phone, QStringLiteral("dev-a"), QStringLiteral("192.168.1.31")) ==
            StationRegistry::Claim::Taken);
    h.stations()->claim(3, StationLink::Network, QStringLiteral("tcp-7"), QStringLiteral("192.168.1.40"));
    h.stations()->setOnline(QStringLiteral("tcp-7"), false);
    // Above the team count (6) but held: still listed so it can be freed.
    h.stations()->claim(9, StationLink::Phone, QStringLiteral("dev-b"), QStringLiteral("192.168.1.32"));
    QVERIFY(h.openControl());
    h.key(h.control()->focusHolder(), Qt::Key_J);
    JoinScreen *j = h.join();
    QCOMPARE(h.top(), j);

    // The venue address (never loopback while the machine has a network),
    // with the show token in the page code and the board token in the other.
    const JoinAddresses where = venueAddresses();
    const QString host = where.primary.isEmpty() ? QStringLiteral("127.0.0.1") : where.primary;
    QCOMPARE(j->pageAddress->text(), web->joinUrl(host));
    QVERIFY(j->pageAddress->text().contains(QStringLiteral("k=") + web->showToken()));
    QVERIFY(j->boardAddress->text().contains(web->boardUrl(host)));
    if (!where.primary.isEmpty())
        QVERIFY(!host.startsWith(QLatin1String("127.")));
    QCOMPARE(j->pageCode->modules().dark, qrEncode(web->joinUrl(host)).dark);
    QCOMPARE(j->boardCode->modules().dark, qrEncode(web->boardUrl(host)).dark);
    // Each code at least a quarter of the stage height, side by side on the stage.
    for (QrView *code : {j->pageCode, j->boardCode}) {
        QVERIFY(code->modules().size >= 21);
        QVERIFY(std::min(code->width(), code->height()) >= 768 / 4);
        QVERIFY(QRect(0, 0, 1024, 768).contains(code->geometry()));
    }
    QVERIFY(!j->pageCode->geometry().intersects(j->boardCode->geometry()));

    const QStringList rows = h.rows();
    QCOMPARE(rows.size(), 7); // stations 1..6 and the held 9
    QVERIFY(rows[0].contains(QStringLiteral("红队")) && rows[0].contains(QStringLiteral("空闲")));
    QVERIFY(rows[1].contains(QStringLiteral("橙队")) && rows[1].contains(QStringLiteral("手机 · 在线")));
    QVERIFY(rows[1].contains(QStringLiteral("192.168.1.31")));
    QVERIFY(rows[2].contains(QStringLiteral("buzzpad · 离线")));
    QVERIFY(rows[6].contains(QStringLiteral("9号")) && rows[6].contains(QStringLiteral("金队")) &&
            rows[6].contains(QStringLiteral("手机")));

    QDir().mkpath(ProgramFolderFixture::binaryDir() + QStringLiteral("/shots"));
    QVERIFY(j->grab().toImage().save(ProgramFolderFixture::binaryDir() + QStringLiteral("/shots/join_screen.png")));
}

void TestJoinScreen::followsRegistryAndDeleteFrees()
{
    JoinHarness h;
    QVERIFY(h.openControl());
    QVERIFY(h.stack()->push(h.join()));
    JoinScreen *j = h.join();
    QVERIFY(h.rows()[3].contains(QStringLiteral("空闲")));

    // A phone takes station 4 while the screen shows: the row follows.
    h.stations()->claim(4, StationLink::Phone, QStringLiteral("dev-c"), QStringLiteral("192.168.1.50"));
    QTRY_VERIFY(h.rows()[3].contains(QStringLiteral("手机 · 在线")));
    h.stations()->setOnline(QStringLiteral("dev-c"), false);
    QTRY_VERIFY(h.rows()[3].contains(QStringLiteral("手机 · 离线")));

    // Down three times from the first row, then Delete: station 4 is freed
    // and its transport is told.
    QSignalSpy told(h.stations(), &StationRegistry::freeRequested);
    for (int i = 0; i < 3; ++i)
        h.key(j->focusHolder(), Qt::Key_Down);
    QCOMPARE(j->selectedStation(), 4);
    h.key(j->focusHolder(), Qt::Key_Delete);
    QVERIFY(h.stations()->hold(4).isFree());
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0][0].toInt(), 4);
    QCOMPARE(told[0][2].toString(), QStringLiteral("dev-c"));
    QVERIFY(h.rows()[3].contains(QStringLiteral("空闲")));
    QCOMPARE(j->selectedStation(), 4); // the selection stays on the row
    QVERIFY(!h.ctx().messages->messages().isEmpty());

    // Delete on a free station changes nothing; letters are swallowed.
    h.key(j->focusHolder(), Qt::Key_Delete);
    QCOMPARE(told.size(), 1);
    h.key(j->focusHolder(), Qt::Key_A);
    QCOMPARE(h.top(), j);
}

void TestJoinScreen::pagesOffShowsWhy()
{
    JoinHarness h;
    h.join()->setServer(nullptr, QStringLiteral("网页端口 47780 已被占用"));
    QVERIFY(h.stack()->push(h.join()));
    QCOMPARE(h.join()->pageAddress->text(), QStringLiteral("网页端口 47780 已被占用"));
    QVERIFY(h.join()->pageCode->modules().isNull());
    QVERIFY(h.join()->boardCode->modules().isNull());
    QVERIFY(h.join()->boardAddress->text().isEmpty());
}

QTEST_MAIN(TestJoinScreen)
#include "tst_join_screen.moc"
