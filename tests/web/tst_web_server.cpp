// The phone and scoreboard server on real sockets (127.0.0.1): tokens, the
// served files, station claims over WebSockets, junk and floods, the show's
// broadcasts, and a phone press that beats an earlier-arriving TCP press.
#include "host/buzz/buzz_gate.h"
#include "host/buzz/net_server.h"
#include "common/ini_file.h"
#include "host/buzz/station_registry.h"
#include "host/config/settings.h"
#include "host/web/web_server.h"
#include "tests/support/delay_relay.h"
#include "tests/support/phone_client.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

struct Show {
    BuzzGate gate;
    StationRegistry stations;
    WebServer web{0};
    Show()
    {
        web.setGate(&gate);
        web.setStations(&stations);
        web.setPingIntervalMs(200);
        stations.setJoiningOpen(true); // as while the join screen is shown
        QStringList names;
        for (int i = 1; i <= 12; ++i)
            names << QStringLiteral("队%1").arg(i);
        web.setShowFacts(names, 6, {100, 100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0});
    }
    QUrl socketUrl(const QString &token, quint16 port = 0) const
    {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(port ? port : web.port()).arg(token));
    }
};

struct Http {
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray value(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
};

Http get(quint16 port, const QString &pathAndQuery, const QByteArray &verb = "GET")
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(pathAndQuery)));
    QNetworkReply *r = nam.sendCustomRequest(req, verb);
    QSignalSpy done(r, &QNetworkReply::finished);
    if (!done.wait(5000))
        return {};
    Http h;
    h.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    h.body = r->readAll();
    h.headers = r->rawHeaderPairs();
    r->deleteLater();
    return h;
}

bool waitFor(PhoneClient &p, const QString &t, int count = 1, int ms = 5000)
{
    QElapsedTimer e;
    e.start();
    while (p.count(t) < count && e.elapsed() < ms)
        QTest::qWait(5);
    return p.count(t) >= count;
}

} // namespace

class WebServerTest : public QObject {
    Q_OBJECT
private slots:
    void tokens()
    {
        QVERIFY(makeWebToken() != makeWebToken());
        QCOMPARE(makeWebToken().size(), 22); // 128 bits, URL-safe, unpadded
        QVERIFY(!makeWebToken().contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]"))));
        QVERIFY(tokenMatches(QStringLiteral("abc"), QStringLiteral("abc")));
        QVERIFY(!tokenMatches(QStringLiteral("abd"), QStringLiteral("abc")));
        QVERIFY(!tokenMatches(QStringLiteral("ab"), QStringLiteral("abc")));
        QVERIFY(!tokenMatches(QStringLiteral("abcd"), QStringLiteral("abc")));
        QVERIFY(!tokenMatches(QString(), QString()));
    }

    void portSettingAndATakenPort()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("config.ini"));
        Settings settings(ini);
        QCOMPARE(settings.webPort(), 47780); // no key
        IniFile file(ini);
        for (const auto &[value, port] : {std::pair{"0", 0}, std::pair{"8080", 8080}, std::pair{"x", 47780},
                                           std::pair{"70000", 47780}, std::pair{"-1", 47780}}) {
            QVERIFY(file.write(QStringLiteral("网络设置"), QStringLiteral("网页端口"), QString::fromLatin1(value)));
            QCOMPARE(settings.webPort(), port);
        }
        // A port in use: start() says so and nothing listens.
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::Any, 0));
        WebServer web(taken.serverPort());
        QVERIFY(!web.start());
        QVERIFY(!web.isListening());
        QVERIFY(!web.errorText().isEmpty());
        web.broadcast(NetRecord::command("ORDER", "1|1")); // goes nowhere, harmlessly
    }

    void pagesNeedTheirToken()
    {
        Show show;
        QVERIFY(show.web.start());
        const quint16 port = show.web.port();
        const QString k = show.web.showToken(), b = show.web.boardToken();
        QVERIFY(k != b);
        struct Case {
            QString path;
            QByteArray verb;
            int status;
            QByteArray contains;
        };
        const QByteArray scan = QStringLiteral("请扫描舞台上的二维码加入").toUtf8();
        const QList<Case> cases = {
            {"/?k=" + k, "GET", 200, "app.js"},
            {"/index.html?k=" + k, "GET", 200, "<html"},
            {"/", "GET", 403, scan},
            {"/?k=wrong", "GET", 403, scan},
            {"/?k=" + b, "GET", 403, scan},           // the board token cannot buzz
            {"/board?k=" + b, "GET", 200, "board.js"},
            {"/board?k=" + k, "GET", 403, scan},
            {"/board.json?k=" + b, "GET", 200, "\"teams\":6"},
            {"/board.json", "GET", 403, scan},
            {"/app.js", "GET", 200, "WebSocket"},
            {"/style.css", "GET", 200, "body"},
            {"/../../etc/passwd?k=" + k, "GET", 404, "not found"},
            {"/web.qrc?k=" + k, "GET", 404, "not found"},
            {"/?k=" + k, "POST", 405, "method"},
        };
        for (const Case &c : cases) {
            const Http h = get(port, c.path, c.verb);
            QVERIFY2(h.status == c.status, qPrintable(c.path + QStringLiteral(" -> ") + QString::number(h.status)));
            QVERIFY2(h.body.contains(c.contains), qPrintable(c.path));
            QCOMPARE(h.value("Cache-Control"), QByteArray("no-store"));
            QCOMPARE(h.value("X-Content-Type-Options"), QByteArray("nosniff"));
        }
        const Http json = get(port, "/board.json?k=" + b);
        const QJsonObject o = QJsonDocument::fromJson(json.body).object();
        QCOMPARE(o.value("names").toArray().at(1).toString(), QStringLiteral("队2"));
        QCOMPARE(o.value("scores").toArray().size(), 12);
    }

    void httpFloodIsCutAndOthersAreServed()
    {
        Show show;
        QVERIFY(show.web.start());
        // A request whose body never ends, and a header that never ends.
        QTcpSocket body, header;
        for (QTcpSocket *s : {&body, &header}) {
            s->connectToHost(QHostAddress::LocalHost, show.web.port());
            QVERIFY(s->waitForConnected(3000));
        }
        body.write("GET /?k=" + show.web.showToken().toLatin1() + " HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n");
        header.write("GET / HTTP/1.1\r\nHost: x\r\nX-Junk: ");
        const QByteArray junk(16 * 1024, 'j');
        for (int i = 0; i < 40 && (body.state() == QAbstractSocket::ConnectedState
                                   || header.state() == QAbstractSocket::ConnectedState); ++i) {
            body.write(junk);
            header.write(junk);
            QTest::qWait(10);
        }
        QTRY_VERIFY(body.state() == QAbstractSocket::UnconnectedState);
        QTRY_VERIFY(header.state() == QAbstractSocket::UnconnectedState);
        QCOMPARE(get(show.web.port(), "/?k=" + show.web.showToken()).status, 200);
    }

    void wrongTokensAndReadOnlySocketsChangeNothing()
    {
        Show show;
        QVERIFY(show.web.start());
        for (const QString &token : {QStringLiteral("nope"), QString(), show.web.boardToken()}) {
            PhoneClient p(QStringLiteral("device-%1").arg(token.size()), 0);
            QSignalSpy closed(&p.socket(), &QWebSocket::disconnected);
            // Whatever it manages to send is not acted on.
            connect(&p.socket(), &QWebSocket::connected, &p, [&p] {
                p.hello();
                p.claim(1);
            });
            p.open(show.socketUrl(token));
            QVERIFY(closed.wait(5000));
        }
        for (const StationHold &h : show.stations.holds())
            QVERIFY(h.isFree());
        QVERIFY(show.web.framesRefused() >= 3);
    }

    void claimReconnectAndFree()
    {
        Show show;
        QVERIFY(show.web.start());
        PhoneClient a(QStringLiteral("device-aaaa"), 5000), b(QStringLiteral("device-bbbb"), 9000);
        a.open(show.socketUrl(show.web.showToken()));
        b.open(show.socketUrl(show.web.showToken()));
        QTRY_VERIFY(a.isConnected() && b.isConnected());
        a.hello();
        b.hello();
        QVERIFY(waitFor(a, "stations"));
        const QJsonArray list = a.last("stations").value("list").toArray();
        QCOMPARE(list.size(), 6); // the team count
        QCOMPARE(list.at(1).toObject().value("name").toString(), QStringLiteral("队2"));
        QCOMPARE(list.at(1).toObject().value("taken").toBool(), false);

        a.claim(2);
        QVERIFY(waitFor(a, "claimed"));
        QCOMPARE(a.last("claimed").value("station").toInt(), 2);
        QCOMPARE(a.last("claimed").value("name").toString(), QStringLiteral("队2"));
        QVERIFY(waitFor(a, "score"));
        QCOMPARE(show.stations.hold(2).link, StationLink::Phone);
        QCOMPARE(show.stations.hold(2).address, QStringLiteral("127.0.0.1"));
        // b sees station 2 taken, cannot take it, and cannot take a station beyond the teams.
        QTRY_VERIFY(b.last("stations").value("list").toArray().at(1).toObject().value("taken").toBool());
        b.claim(2);
        QVERIFY(waitFor(b, "refused"));
        QCOMPARE(b.last("refused").value("reason").toString(), QStringLiteral("taken"));
        b.claim(7);
        QVERIFY(waitFor(b, "refused", 2));
        QCOMPARE(b.last("refused").value("reason").toString(), QStringLiteral("range"));
        QCOMPARE(show.stations.hold(7).link, StationLink::None);

        // a drops off: the station stays held, offline; a new socket of the
        // same device gets it back without choosing.
        a.socket().abort();
        QTRY_VERIFY(!show.stations.hold(2).online);
        QCOMPARE(show.stations.hold(2).holder, QStringLiteral("phone:device-aaaa"));
        PhoneClient a2(QStringLiteral("device-aaaa"), 7000);
        a2.open(show.socketUrl(show.web.showToken()));
        QTRY_VERIFY(a2.isConnected());
        a2.hello();
        QVERIFY(waitFor(a2, "claimed"));
        QCOMPARE(a2.count("stations"), 0);
        QTRY_VERIFY(show.stations.hold(2).online);

        // The operator frees it: the device is told and chooses again.
        QVERIFY(show.stations.free(2));
        QVERIFY(waitFor(a2, "released"));
        QVERIFY(waitFor(a2, "stations"));
        b.claim(2);
        QVERIFY(waitFor(b, "claimed"));
    }

    void junkAndFloodsCloseOnlyThatSocket()
    {
        Show show;
        QVERIFY(show.web.start());
        PhoneClient good(QStringLiteral("device-good"), 0), junk(QStringLiteral("device-junk"), 0),
            flood(QStringLiteral("device-flood"), 0);
        for (PhoneClient *p : {&good, &junk, &flood}) {
            p->open(show.socketUrl(show.web.showToken()));
            QTRY_VERIFY(p->isConnected());
            p->hello();
        }
        good.claim(1);
        junk.claim(2);
        flood.claim(3);
        QVERIFY(waitFor(good, "claimed") && waitFor(junk, "claimed") && waitFor(flood, "claimed"));
        QSignalSpy junkClosed(&junk.socket(), &QWebSocket::disconnected);
        QSignalSpy floodClosed(&flood.socket(), &QWebSocket::disconnected);
        junk.sendRaw(QStringLiteral("{not json"));
        QVERIFY(junkClosed.wait(5000));
        for (int i = 0; i < 80; ++i)
            flood.sync();
        QVERIFY(floodClosed.wait(5000));
        // An oversize frame closes too.
        PhoneClient big(QStringLiteral("device-big1"), 0);
        QSignalSpy bigClosed(&big.socket(), &QWebSocket::disconnected);
        big.open(show.socketUrl(show.web.showToken()));
        QTRY_VERIFY(big.isConnected());
        big.sendRaw(QString(5000, QLatin1Char('x')));
        QVERIFY(bigClosed.wait(5000));
        // The stations stay held for the devices; the good phone still hears the show.
        QCOMPARE(show.stations.hold(2).holder, QStringLiteral("phone:device-junk"));
        QCOMPARE(show.stations.hold(3).holder, QStringLiteral("phone:device-flood"));
        good.clearReceived();
        show.web.broadcast(NetRecord::command("ORDER", "6|110|100|100|100|100|100|1000|1000|1000|1000|1000|1000"));
        QVERIFY(waitFor(good, "score"));
        QCOMPARE(good.last("score").value("scores").toArray().at(0).toInt(), 110);
        good.sync();
        QVERIFY(waitFor(good, "sync"));
    }

    void boardGetsScoresNamesAndState()
    {
        Show show;
        QVERIFY(show.web.start());
        PhoneClient board(QStringLiteral("board-page"), 0);
        board.open(show.socketUrl(show.web.boardToken()));
        QVERIFY(waitFor(board, "score"));
        QVERIFY(waitFor(board, "names"));
        QVERIFY(waitFor(board, "state"));
        show.web.broadcast(NetRecord::command("ORDER", "6|130|100|100|100|100|100|1000|1000|1000|1000|1000|1000"));
        show.web.broadcast(NetRecord::question("2", QStringLiteral("题目")));
        QVERIFY(waitFor(board, "score", 2));
        QCOMPARE(board.last("score").value("scores").toArray().at(0).toInt(), 130);
        QTest::qWait(50);
        QCOMPARE(board.count("question"), 0);
        const Http json = get(show.web.port(), "/board.json?k=" + show.web.boardToken());
        QCOMPARE(QJsonDocument::fromJson(json.body).object().value("scores").toArray().at(0).toInt(), 130);
    }

    // The phone's link is 100 ms slower than the TCP station's: its press,
    // 20 ms before the TCP press, reaches the host after it, and still wins.
    void phoneBeatsAFasterLinkedTcpStation_data()
    {
        QTest::addColumn<bool>("exchanges");
        QTest::newRow("page reports its exchanges") << true;
        QTest::newRow("round trips from pings only") << false;
    }
    void phoneBeatsAFasterLinkedTcpStation()
    {
        QFETCH(bool, exchanges);
        Show show;
        NetServer net(0);
        net.setGate(&show.gate);
        QVERIFY(net.start());
        QVERIFY(show.web.start());
        DelayRelay relay(show.web.port(), [](int) { return DelayRelay::Link{50, 50, 0}; });
        PhoneClient phone(QStringLiteral("device-phone2"), 123456.0);
        phone.setSendExchange(exchanges);
        phone.open(show.socketUrl(show.web.showToken(), relay.port()));
        QTRY_VERIFY_WITH_TIMEOUT(phone.isConnected(), 5000);
        phone.hello();
        phone.claim(2);
        QVERIFY(waitFor(phone, "claimed"));
        phone.startAutoSync(300, 6);
        // Enough exchanges for a sync either way (the ping round trips come
        // every 200 ms; the first requests find none yet).
        QTRY_VERIFY_WITH_TIMEOUT(phone.syncReplies() >= 10, 10000);
        // Settle time: bound plus one-way of a 100 ms round trip.
        QTRY_VERIFY_WITH_TIMEOUT(show.gate.settleNs() >= 95 * 1000000, 5000);
        QVERIFY(show.gate.settleNs() <= BuzzGate::kMaxSettleNs);

        QTcpSocket tcp;
        tcp.connectToHost(QHostAddress::LocalHost, net.port());
        QVERIFY(tcp.waitForConnected(3000));
        QTRY_COMPARE(net.connectionCount(), 1);

        show.gate.setAccepting(true);
        show.gate.setReady();
        show.gate.setMode(1);
        show.gate.setTeamCount(6);
        show.gate.toggle();
        QVERIFY(waitFor(phone, "state"));
        QTRY_COMPARE(phone.last("state").value("state").toString(), QStringLiteral("open"));
        QSignalSpy judged(&show.gate, &BuzzGate::judged);

        const double touch = phone.deviceNow();
        QTest::qWait(20);
        tcp.write(NetRecord::buzz(QStringLiteral("khd1")).bytes());
        tcp.flush();
        // The TCP press waits; polled closely, since the phone's press must
        // leave at once to land inside the settle time.
        QElapsedTimer heldWait;
        heldWait.start();
        while (show.gate.heldCount() != 1 && heldWait.elapsed() < 2000)
            QTest::qWait(1);
        QCOMPARE(show.gate.heldCount(), 1);
        phone.buzzAt(touch); // sent now, 50 ms on its way
        QTRY_COMPARE_WITH_TIMEOUT(judged.size(), 2, 3000);
        const BuzzGate::Decision d = show.gate.decision();
        QCOMPARE(d.station, 2);
        QVERIFY(!d.foul);
        const QList<BuzzPress> log = show.gate.windowLog();
        QCOMPARE(log.first().source, BuzzSource::Phone);
        QVERIFY(log.first().boundNs > 0);
        QVERIFY(log.first().arrivalNs > log.last().arrivalNs); // it came second
        QVERIFY(log.last().afterDecision);
        QVERIFY(waitFor(phone, "state", 1));
        QTRY_COMPARE(phone.last("state").value("state").toString(), QStringLiteral("won"));
        QCOMPARE(phone.last("state").value("winner").toInt(), 2);

        // With the phone gone from its station the settle time is 0 again.
        phone.release();
        QTRY_COMPARE(show.gate.settleNs(), qint64(0));
        net.stop();
    }
};

QTEST_MAIN(WebServerTest)
#include "tst_web_server.moc"
