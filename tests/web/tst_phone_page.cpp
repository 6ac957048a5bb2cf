// The phone page in a real browser: Debian's chromium, headless, driven over
// its DevTools protocol, against the host's real web server and buzz gate on
// 127.0.0.1. A phone opens the join address, takes station 2, buzzes in an
// open window and wins; a reload gets the station back; a second phone
// cannot take a held station; a page without the token gets no station; the
// scoreboard page follows the scores. Two tabs of one browser: the newer takes
// the socket, the older says so and waits for the player; a press while the
// link is down says it did not count.
#include "common/net_record.h"
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/station_registry.h"
#include "host/web/web_server.h"
#include "tests/support/delay_relay.h"
#include "tests/support/fixture.h"
#include "tests/support/headless_browser.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>

using namespace browser;

namespace {

// The host side: the real web server and buzz gate, six teams.
struct Show {
    BuzzGate gate;
    StationRegistry stations;
    WebServer web{0};
    Show()
    {
        web.setGate(&gate);
        web.setStations(&stations);
        stations.setJoiningOpen(true); // as while the join screen is shown
        QStringList names;
        for (int i = 1; i <= 12; ++i)
            names << QStringLiteral("队伍%1").arg(i);
        web.setShowFacts(names, 6, QList<int>(12, 0));
        gate.setAccepting(true);
        gate.setTeamCount(6);
        gate.setMode(1);
        gate.setReady();
    }
    QString join() const { return web.joinUrl(QStringLiteral("127.0.0.1")); }
    QString board() const { return web.boardUrl(QStringLiteral("127.0.0.1")); }
};

const int kWait = 20000; // a cold browser on a loaded machine
} // namespace

class TestPhonePage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void phoneTakesStationBuzzesAndWins();
    void twoTabsAndAPressWhileTheLinkIsDown();
    void joiningClosedSaysWhom();
    void boardFollowsScores();

private:
    std::unique_ptr<Browser> m_browser;
};

void TestPhonePage::initTestCase()
{
    if (!QFileInfo(kChromium).isExecutable())
        QSKIP("no /usr/bin/chromium");
    m_browser = std::make_unique<Browser>();
    QVERIFY(m_browser->start());
}

void TestPhonePage::phoneTakesStationBuzzesAndWins()
{
    Show show;
    QVERIFY(show.web.start());
    Browser &b = *m_browser;

    // The phone opens the join address and sees the stations.
    Tab phone;
    QVERIFY(phone.open(b.port(), b.tools, b.newContext()));
    phone.go(show.join());
    QTRY_VERIFY_WITH_TIMEOUT(phone.eval(QStringLiteral("document.querySelectorAll('button.station').length")).toInt() >= 6, kWait);
    QVERIFY(phone.text(QStringLiteral("button.station[data-station=\"2\"]")).contains(QStringLiteral("队伍2")));
    QVERIFY(!phone.visible(QStringLiteral("#buzz")));
    QVERIFY(phone.screenshot(shotPath(QStringLiteral("phone_stations.png"))));

    // It takes station 2 with a finger.
    QVERIFY(phone.tap(QStringLiteral("button.station[data-station=\"2\"]")));
    QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#team")), QStringLiteral("队伍2"), kWait);
    QVERIFY(phone.visible(QStringLiteral("#buzz")));
    QVERIFY(!phone.visible(QStringLiteral("#pick")));
    const StationHold held = show.stations.hold(2);
    QCOMPARE(held.link, StationLink::Phone);
    QVERIFY(held.online);
    QCOMPARE(phone.text(QStringLiteral("#state")), QStringLiteral("等待"));
    // A big touch target on a 360-pixel phone.
    const QSizeF buzz = phone.sizeOf(QStringLiteral("#buzz"));
    QVERIFY2(buzz.width() >= 200 && buzz.height() >= 200, qPrintable(QStringLiteral("%1 x %2").arg(buzz.width()).arg(buzz.height())));
    QVERIFY(phone.eval(QStringLiteral("document.documentElement.scrollWidth <= 360")).toBool());

    // The window opens; the phone presses and wins, judged at its touch time.
    QList<BuzzPress> judged; // the gate reports on the web thread: kept here, queued
    QObject receiver;
    connect(&show.gate, &BuzzGate::judged, &receiver, [&judged](const BuzzPress &p) { judged << p; },
            Qt::QueuedConnection);
    show.gate.toggle();
    QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#state")), QStringLiteral("开始抢答"), kWait);
    const qint64 beforeTap = monotonicNs();
    QVERIFY(phone.tap(QStringLiteral("#buzz")));
    const qint64 afterTap = monotonicNs();
    QTRY_COMPARE_WITH_TIMEOUT(show.gate.decision().station, 2, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#state")), QStringLiteral("抢答成功"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!judged.isEmpty(), kWait);
    const BuzzPress press = judged.first();
    QCOMPARE(press.station, 2);
    QCOMPARE(press.source, BuzzSource::Phone);
    QCOMPARE(press.verdict, BuzzWindow::Verdict::Success);
    // The page's touch time reached the host on the host's clock through the
    // page's own clock sync: judged at its corrected time, which lies within
    // its bound of the host's clock readings around the tap.
    QVERIFY2(press.boundNs >= 0, qPrintable(QStringLiteral("the press fell back to its arrival time (untrusted %1, tap %2 ms before arrival)")
                                                .arg(press.untrusted)
                                                .arg(double(press.arrivalNs - beforeTap) / 1e6)));
    QVERIFY(!press.untrusted);
    const qint64 slack = 3 * 1000000;
    QVERIFY2(press.stampNs >= beforeTap - press.boundNs - slack && press.stampNs <= afterTap + press.boundNs + slack,
             qPrintable(QStringLiteral("touch %1 ms after the tap began, bound %2 ms, tap took %3 ms")
                            .arg(double(press.stampNs - beforeTap) / 1e6)
                            .arg(double(press.boundNs) / 1e6)
                            .arg(double(afterTap - beforeTap) / 1e6)));

    // The question, the answer and the answer countdown as the host sends them.
    show.web.broadcast(NetRecord::question(QStringLiteral("1"), QStringLiteral("我国最长的河流是哪一条？")));
    QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#question")), QStringLiteral("我国最长的河流是哪一条？"), kWait);
    show.web.broadcast(NetRecord::answer(QStringLiteral("1"), QStringLiteral("长江")));
    show.web.broadcast(NetRecord::command(QStringLiteral("djs"), QStringLiteral("2|15")));
    QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#answer")), QStringLiteral("长江"), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#countdown")), QStringLiteral("15 秒"), kWait);
    QVERIFY(phone.visible(QStringLiteral("#question")) && phone.visible(QStringLiteral("#answer")));
    QVERIFY(phone.screenshot(shotPath(QStringLiteral("phone_won.png"))));

    // Space on a keyboard buzzes as well (refused now: the window is decided).
    const int before = show.gate.windowLog().size();
    QVERIFY(phone.key(QStringLiteral(" "), QStringLiteral("Space"), 32));
    QTRY_COMPARE_WITH_TIMEOUT(show.gate.windowLog().size(), before + 1, kWait);

    // A reload gets the same station back by the device id.
    phone.reload();
    QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#team")), QStringLiteral("队伍2"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(phone.visible(QStringLiteral("#buzz")), kWait);
    QCOMPARE(show.stations.hold(2).holder, held.holder);

    // A second phone sees station 2 taken; asking for it anyway is refused.
    Tab other;
    QVERIFY(other.open(b.port(), b.tools, b.newContext()));
    other.go(show.join());
    QTRY_VERIFY_WITH_TIMEOUT(other.eval(QStringLiteral("document.querySelectorAll('button.station').length")).toInt() >= 6, kWait);
    QVERIFY(other.eval(QStringLiteral("document.querySelector('button.station[data-station=\"2\"]').disabled")).toBool());
    other.eval(QStringLiteral("(function(){var b=document.querySelector('button.station[data-station=\"2\"]');"
                              "b.disabled=false;b.click();})()"));
    QTRY_VERIFY_WITH_TIMEOUT(other.text(QStringLiteral("#pickNote")).contains(QStringLiteral("已被另一部手机占用")), kWait);
    QVERIFY(!other.visible(QStringLiteral("#buzz")));
    QCOMPARE(show.stations.hold(2).holder, held.holder);

    // Without the token: no station list, and a socket without it is refused
    // before it opens.
    Tab stranger;
    QVERIFY(stranger.open(b.port(), b.tools, b.newContext()));
    stranger.go(QStringLiteral("http://127.0.0.1:%1/").arg(show.web.port()));
    QTRY_VERIFY_WITH_TIMEOUT(stranger.eval(QStringLiteral("document.readyState==='complete' && document.body.innerText.length>0")).toBool(), kWait);
    QVERIFY(stranger.eval(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("请扫描舞台上的二维码加入")));
    stranger.eval(QStringLiteral("window.got=[];var w=new WebSocket('ws://'+location.host+'/ws');"
                                 "w.onopen=function(){got.push('open');w.send(JSON.stringify({t:'hello',device:'stranger01'}));"
                                 "w.send(JSON.stringify({t:'claim',station:3}));};"
                                 "w.onmessage=function(e){got.push(e.data)};w.onclose=function(){got.push('closed')};"
                                 "w.onerror=function(){got.push('error')};"));
    QTRY_VERIFY_WITH_TIMEOUT(stranger.eval(QStringLiteral("got.indexOf('closed')>=0")).toBool(), kWait);
    QCOMPARE(stranger.eval(QStringLiteral("got.join('|')")).toString(), QStringLiteral("error|closed"));
    QVERIFY(show.stations.hold(3).isFree());

    // The operator frees station 2 (Delete on the join screen): the phone is
    // told and shows the station choice again, with 2 free.
    QVERIFY(show.stations.free(2));
    QTRY_VERIFY_WITH_TIMEOUT(phone.visible(QStringLiteral("#pick")), kWait);
    QVERIFY(!phone.visible(QStringLiteral("#buzz")));
    QVERIFY(phone.text(QStringLiteral("#pickNote")).contains(QStringLiteral("释放")));
    QTRY_VERIFY_WITH_TIMEOUT(!phone.eval(QStringLiteral("document.querySelector('button.station[data-station=\"2\"]').disabled")).toBool(), kWait);
}

void TestPhonePage::boardFollowsScores()
{
    Show show;
    QVERIFY(show.web.start());
    Tab board;
    QVERIFY(board.open(m_browser->port(), m_browser->tools));
    board.size(1280, 720);
    board.go(show.board());
    QTRY_COMPARE_WITH_TIMEOUT(board.eval(QStringLiteral("document.querySelectorAll('.row').length")).toInt(), 6, kWait);

    // A score change reaches the page: ranked, highest first.
    QElapsedTimer t;
    t.start();
    show.web.broadcast(NetRecord::command(QStringLiteral("ORDER"), QStringLiteral("6|100|250|90|0|300|0|0|0|0|0|0|0")));
    QTRY_COMPARE_WITH_TIMEOUT(board.text(QStringLiteral(".row .name")), QStringLiteral("队伍5"), kWait);
    qInfo("scoreboard page updated %lld ms after the broadcast (polled)", t.elapsed());
    const QString order = board.eval(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('.row'),"
                                                    "function(r){return r.getAttribute('data-station')+':'+r.querySelector('.points').textContent}).join(',')"))
                              .toString();
    QCOMPARE(order, QStringLiteral("5:300,2:250,1:100,3:90,4:0,6:0"));
    QVERIFY(board.screenshot(shotPath(QStringLiteral("board.png"))));

    // The board's token is not a phone's: its address gives the page that
    // says to scan the code.
    Tab wrong;
    QVERIFY(wrong.open(m_browser->port(), m_browser->tools));
    wrong.go(QStringLiteral("http://127.0.0.1:%1/?k=%2").arg(show.web.port()).arg(show.web.boardToken()));
    QTRY_VERIFY_WITH_TIMEOUT(wrong.eval(QStringLiteral("document.readyState==='complete' && document.body.innerText.length>0")).toBool(), kWait);
    QVERIFY(wrong.eval(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("请扫描舞台上的二维码加入")));
    QCOMPARE(wrong.eval(QStringLiteral("document.querySelectorAll('button.station').length")).toInt(), 0);
}

void TestPhonePage::twoTabsAndAPressWhileTheLinkIsDown()
{
    Show show;
    QVERIFY(show.web.start());
    Browser &b = *m_browser;
    // One browser profile, two tabs: one device id.
    const QString context = b.newContext();
    Tab first, second;
    QVERIFY(first.open(b.port(), b.tools, context));
    first.go(show.join());
    QTRY_VERIFY_WITH_TIMEOUT(first.eval(QStringLiteral("document.querySelectorAll('button.station').length")).toInt() >= 6, kWait);
    QVERIFY(first.tap(QStringLiteral("button.station[data-station=\"3\"]")));
    QTRY_COMPARE_WITH_TIMEOUT(first.text(QStringLiteral("#team")), QStringLiteral("队伍3"), kWait);

    // The newer tab takes the socket and the station.
    QVERIFY(second.open(b.port(), b.tools, context));
    second.go(show.join());
    QTRY_COMPARE_WITH_TIMEOUT(second.text(QStringLiteral("#team")), QStringLiteral("队伍3"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(first.visible(QStringLiteral("#elsewhere")), kWait);
    QCOMPARE(first.text(QStringLiteral("#replacedNote")), QStringLiteral("已在其他页面打开"));
    QVERIFY(!first.visible(QStringLiteral("#buzz")));
    first.front();
    QVERIFY(first.screenshot(shotPath(QStringLiteral("phone_elsewhere.png"))));
    // The older one does not come back by itself: the newer keeps the socket
    // through the older one's whole reconnect schedule (0.5 s, 1 s, ...).
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 1500) {
        QVERIFY(second.eval(QStringLiteral("window.quizdesk.connected()")).toBool());
        QVERIFY(!first.eval(QStringLiteral("window.quizdesk.connected()")).toBool());
        QTest::qWait(100);
    }
    QCOMPARE(show.web.socketCount(), 1);
    // Its button takes the socket back; now the other tab says so.
    QVERIFY(first.tap(QStringLiteral("#takeBack")));
    QTRY_VERIFY_WITH_TIMEOUT(first.visible(QStringLiteral("#buzz")), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(second.visible(QStringLiteral("#elsewhere")), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(first.eval(QStringLiteral("window.quizdesk.connected()")).toBool(), kWait);
    QVERIFY(show.stations.hold(3).online);

    // A phone whose link goes (a relay that disappears): a press says it
    // did not count, instead of being dropped silently.
    auto relay = std::make_unique<DelayRelay>(show.web.port(), [](int) { return DelayRelay::Link{}; });
    Tab lonely;
    QVERIFY(lonely.open(b.port(), b.tools, b.newContext()));
    lonely.go(show.web.joinUrl(QStringLiteral("127.0.0.1")).replace(
        QStringLiteral(":%1/").arg(show.web.port()), QStringLiteral(":%1/").arg(relay->port())));
    QTRY_VERIFY_WITH_TIMEOUT(lonely.eval(QStringLiteral("document.querySelectorAll('button.station').length")).toInt() >= 6, kWait);
    QVERIFY(lonely.tap(QStringLiteral("button.station[data-station=\"4\"]")));
    QTRY_COMPARE_WITH_TIMEOUT(lonely.text(QStringLiteral("#team")), QStringLiteral("队伍4"), kWait);
    relay.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!lonely.eval(QStringLiteral("window.quizdesk.connected()")).toBool(), kWait);
    QVERIFY(lonely.tap(QStringLiteral("#buzz")));
    QTRY_COMPARE_WITH_TIMEOUT(lonely.text(QStringLiteral("#state")), QStringLiteral("未连接，未抢答"), kWait);
    QVERIFY(lonely.screenshot(shotPath(QStringLiteral("phone_press_offline.png"))));
}

void TestPhonePage::joiningClosedSaysWhom()
{
    Show show;
    show.stations.setJoiningOpen(false);
    QVERIFY(show.web.start());
    Tab phone;
    QVERIFY(phone.open(m_browser->port(), m_browser->tools, m_browser->newContext()));
    phone.go(show.join());
    QTRY_VERIFY_WITH_TIMEOUT(phone.eval(QStringLiteral("document.querySelectorAll('button.station').length")).toInt() >= 6, kWait);
    QVERIFY(phone.tap(QStringLiteral("button.station[data-station=\"1\"]")));
    QTRY_COMPARE_WITH_TIMEOUT(phone.text(QStringLiteral("#pickNote")), QStringLiteral("请联系主持人开放加入"), kWait);
    QVERIFY(!phone.visible(QStringLiteral("#buzz")));
    QVERIFY(show.stations.hold(1).isFree());
}

QTEST_MAIN(TestPhonePage)
#include "tst_phone_page.moc"
