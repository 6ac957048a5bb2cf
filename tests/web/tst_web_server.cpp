// The phone and scoreboard server on real sockets (127.0.0.1): tokens, the
// served files, station claims over WebSockets, junk and floods, the show's
// broadcasts, and a phone press that beats an earlier-arriving TCP press.
#include "host/buzz/buzz_gate.h"
#include "host/buzz/net_server.h"
#include "common/ini_file.h"
#include "common/message_log.h"
#include "host/buzz/station_registry.h"
#include "host/config/settings.h"
#include "host/buzz/buzz_log.h"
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

// A raw connection from a chosen local address (127.0.0.2 is another
// machine to the server).
std::unique_ptr<QTcpSocket> connectFrom(const QString &local, quint16 port)
{
    auto s = std::make_unique<QTcpSocket>();
    if (!s->bind(QHostAddress(local)))
        return nullptr;
    s->connectToHost(QHostAddress::LocalHost, port);
    return s->waitForConnected(3000) ? std::move(s) : nullptr;
}

// A WebSocket upgrade over a raw connection: the status code of the reply
// (0: closed without one).
int upgrade(QTcpSocket &s, const QString &token)
{
    s.write("GET /ws?k=" + token.toLatin1()
            + " HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QElapsedTimer e;
    e.start();
    QByteArray got;
    while (!got.contains("\r\n") && e.elapsed() < 5000 && s.state() == QAbstractSocket::ConnectedState) {
        s.waitForReadyRead(50);
        got += s.readAll();
    }
    const QList<QByteArray> words = got.split(' ');
    return words.size() > 1 ? words[1].toInt() : 0;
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
        // A wrong or missing token is refused at the upgrade: no socket at all.
        for (const QString &token : {QStringLiteral("nope"), QString()}) {
            PhoneClient p(QStringLiteral("device-%1").arg(token.size()), 0);
            QSignalSpy connected(&p.socket(), &QWebSocket::connected);
            QSignalSpy failed(&p.socket(), qOverload<QAbstractSocket::SocketError>(&QWebSocket::error));
            p.open(show.socketUrl(token));
            QVERIFY(failed.wait(5000));
            QCOMPARE(connected.size(), 0);
        }
        // The board's token opens a socket that only listens: a phone's
        // message closes it (policy), and nothing is taken.
        PhoneClient board(QStringLiteral("device-board"), 0);
        QSignalSpy closed(&board.socket(), &QWebSocket::disconnected);
        connect(&board.socket(), &QWebSocket::connected, &board, [&board] {
            board.hello();
            board.claim(1);
        });
        board.open(show.socketUrl(show.web.boardToken()));
        QVERIFY(closed.wait(5000));
        QCOMPARE(board.socket().closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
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
        QCOMPARE(big.socket().closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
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

    void badFramesFromOneAddressAreOneRowPerPeriod()
    {
        // Socket after socket from one address, each closed for a bad frame:
        // the message list and its day file get one row at once and one count
        // when the period ends, not a row per socket.
        QTemporaryDir dir;
        QDateTime now(QDate(2026, 12, 15), QTime(20, 0));
        MessageLog log;
        log.setClock([&now] { return now; });
        log.setDayFile([&dir](const QDate &) { return dir.filePath(QStringLiteral("消息.txt")); });
        Show show;
        show.web.setMessages(&log);
        QVERIFY(show.web.start());
        const int kSockets = 120;
        int closed = 0;
        for (int batch = 0; batch < kSockets / 10; ++batch) {
            std::vector<std::unique_ptr<PhoneClient>> junk;
            for (int i = 0; i < 10; ++i) {
                junk.push_back(std::make_unique<PhoneClient>(QStringLiteral("junk-%1-%2").arg(batch).arg(i), 0));
                junk.back()->open(show.socketUrl(show.web.showToken()));
            }
            QTRY_VERIFY(std::all_of(junk.begin(), junk.end(), [](auto &p) { return p->isConnected(); }));
            for (auto &p : junk)
                p->sendRaw(QStringLiteral("{not json"));
            QTRY_VERIFY(std::none_of(junk.begin(), junk.end(), [](auto &p) { return p->isConnected(); }));
            closed += int(junk.size());
            QTRY_COMPARE(show.web.socketCount(), 0); // the address's sockets are given back
        }
        QCOMPARE(closed, kSockets);
        QTRY_COMPARE(show.web.framesRefused(), qint64(kSockets));
        QCoreApplication::processEvents();
        now = now.addSecs(10);
        log.flushGathered();
        QStringList rows;
        for (const ShowMessage &m : log.messages())
            rows << m.text;
        QCOMPARE(rows, (QStringList{QStringLiteral("127.0.0.1：格式错误 1 次"),
                                    QStringLiteral("127.0.0.1：格式错误 %1 次").arg(kSockets - 1)}));
        QFile f(dir.filePath(QStringLiteral("消息.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count('\n'), 2);
    }

    void joiningClosedAndOpen()
    {
        Show show;
        QVERIFY(show.web.start());
        PhoneClient a(QStringLiteral("device-aaaa"), 0), b(QStringLiteral("device-bbbb"), 0);
        for (PhoneClient *p : {&a, &b}) {
            p->open(show.socketUrl(show.web.showToken()));
            QTRY_VERIFY(p->isConnected());
            p->hello();
            QVERIFY(waitFor(*p, "stations"));
        }
        a.claim(2);
        QVERIFY(waitFor(a, "claimed"));
        // The join screen closes: a new device sees the stations, takes none.
        show.stations.setJoiningOpen(false);
        b.claim(3);
        QVERIFY(waitFor(b, "refused"));
        QCOMPARE(b.last("refused").value("reason").toString(), QStringLiteral("closed"));
        QVERIFY(show.stations.hold(3).isFree());
        // Nor does a device with a station move to another.
        a.claim(4);
        QVERIFY(waitFor(a, "refused"));
        QCOMPARE(a.last("refused").value("reason").toString(), QStringLiteral("closed"));
        QCOMPARE(show.stations.stationOf(QStringLiteral("phone:device-aaaa")), 2);
        // A reload of the holding device gets its station back all the same.
        a.socket().abort();
        QTRY_VERIFY(!show.stations.hold(2).online);
        PhoneClient a2(QStringLiteral("device-aaaa"), 0);
        a2.open(show.socketUrl(show.web.showToken()));
        QTRY_VERIFY(a2.isConnected());
        a2.hello();
        QVERIFY(waitFor(a2, "claimed"));
        QCOMPARE(a2.last("claimed").value("station").toInt(), 2);
        QTRY_VERIFY(show.stations.hold(2).online);
        // Freed by the operator while joining is closed: the station is gone for good.
        QVERIFY(show.stations.free(2));
        QVERIFY(waitFor(a2, "released"));
        a2.claim(2);
        QVERIFY(waitFor(a2, "refused"));
        // Joining opens again (the console's "开放加入"): b takes its station.
        show.stations.setJoiningOpen(true);
        b.claim(3);
        QVERIFY(waitFor(b, "claimed"));
    }

    void twoSocketsOfOneDevice()
    {
        Show show;
        QVERIFY(show.web.start());
        PhoneClient older(QStringLiteral("device-tabs"), 0), newer(QStringLiteral("device-tabs"), 0);
        older.open(show.socketUrl(show.web.showToken()));
        QTRY_VERIFY(older.isConnected());
        older.hello();
        older.claim(2);
        QVERIFY(waitFor(older, "claimed"));
        QSignalSpy olderClosed(&older.socket(), &QWebSocket::disconnected);
        // A second tab of the same browser: it takes the socket over...
        newer.open(show.socketUrl(show.web.showToken()));
        QTRY_VERIFY(newer.isConnected());
        newer.hello();
        QVERIFY(waitFor(newer, "claimed"));
        QCOMPARE(newer.last("claimed").value("station").toInt(), 2);
        // ...the older one is told so and closed, and the station stays online.
        QVERIFY(waitFor(older, "replaced"));
        QVERIFY(olderClosed.wait(5000) || olderClosed.size() == 1);
        QCOMPARE(older.socket().closeReason(), QStringLiteral("replaced"));
        QTest::qWait(50); // the server handles the old socket's end
        QVERIFY(show.stations.hold(2).online);
        QCOMPARE(show.web.socketCount(), 1);
        newer.socket().close();
        QTRY_VERIFY(!show.stations.hold(2).online);
        QCOMPARE(show.stations.hold(2).holder, QStringLiteral("phone:device-tabs"));
    }

    void helloDeadline()
    {
        Show show;
        show.web.setHelloDeadlineMs(300);
        QVERIFY(show.web.start());
        PhoneClient silent(QStringLiteral("device-mute"), 0), talker(QStringLiteral("device-talk"), 0);
        QSignalSpy silentClosed(&silent.socket(), &QWebSocket::disconnected);
        QSignalSpy talkerClosed(&talker.socket(), &QWebSocket::disconnected);
        silent.open(show.socketUrl(show.web.showToken()));
        talker.open(show.socketUrl(show.web.showToken()));
        QTRY_VERIFY(silent.isConnected() && talker.isConnected());
        talker.hello();
        QVERIFY(silentClosed.wait(5000));
        QCOMPARE(silent.socket().closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
        QCOMPARE(silent.socket().closeReason(), QStringLiteral("no hello"));
        QVERIFY(talker.isConnected());
        QCOMPARE(talkerClosed.size(), 0);
        QTRY_COMPARE(show.web.socketCount(), 1);
    }

    void oneAddressCannotShutThePage()
    {
        Show show;
        show.web.setMaxConnectionsPerAddress(4);
        QVERIFY(show.web.start());
        const quint16 port = show.web.port();
        // Idle connections from 127.0.0.2: four are kept, the rest cut at once.
        std::vector<std::unique_ptr<QTcpSocket>> flood;
        for (int i = 0; i < 12; ++i) {
            auto s = connectFrom(QStringLiteral("127.0.0.2"), port);
            QVERIFY(s);
            flood.push_back(std::move(s));
        }
        const auto open = [&flood] {
            int n = 0;
            for (auto &s : flood) {
                s->waitForReadyRead(1);
                n += s->state() == QAbstractSocket::ConnectedState;
            }
            return n;
        };
        QTRY_COMPARE(open(), 4);
        // A page from 127.0.0.1 loads and its phone joins meanwhile.
        QCOMPARE(get(port, "/?k=" + show.web.showToken()).status, 200);
        PhoneClient phone(QStringLiteral("device-other"), 0);
        phone.open(show.socketUrl(show.web.showToken()));
        QTRY_VERIFY(phone.isConnected());
        phone.hello();
        phone.claim(1);
        QVERIFY(waitFor(phone, "claimed"));
        // WebSockets from 127.0.0.2 are capped apart from its HTTP connections.
        flood.clear();
        QTRY_COMPARE(show.web.socketCount(), 1);
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        QList<int> codes;
        for (int i = 0; i < 6; ++i) {
            auto s = connectFrom(QStringLiteral("127.0.0.2"), port);
            QVERIFY(s);
            codes << upgrade(*s, show.web.showToken());
            sockets.push_back(std::move(s));
        }
        QCOMPARE(codes.mid(0, 4), QList<int>({101, 101, 101, 101}));
        QVERIFY2(codes[4] != 101 && codes[5] != 101, qPrintable(QString::number(codes[4])));
        QTRY_COMPARE(show.web.socketCount(), 5);
        // Still no cost to the phone from the other address.
        phone.sync();
        QVERIFY(waitFor(phone, "sync"));
    }

    // A scripted page that reports a made-up long round trip and claims it
    // touched at the opening, pressing 30 ms after a TCP station did: the
    // host's own round trip rules the claim out, it is judged at arrival.
    void aLiarLosesToAnEarlierTcpPress()
    {
        Show show;
        show.gate.setSettleThread(false);
        NetServer net(0);
        net.setGate(&show.gate);
        QVERIFY(net.start());
        QVERIFY(show.web.start());
        PhoneClient liar(QStringLiteral("device-liar"), 4242.0);
        liar.setFakeExtraRoundTrip(200);
        liar.open(show.socketUrl(show.web.showToken()));
        QTRY_VERIFY(liar.isConnected());
        liar.hello();
        liar.claim(2);
        QVERIFY(waitFor(liar, "claimed"));
        liar.startAutoSync(100, 6);
        QTRY_VERIFY_WITH_TIMEOUT(liar.syncReplies() >= 8 && show.gate.settleNs() > 0, 10000);
        // The settle time follows the host's measurements, not the page's 200 ms.
        QVERIFY2(show.gate.settleNs() < 100 * 1000000, qPrintable(QString::number(show.gate.settleNs())));

        QTcpSocket tcp;
        tcp.connectToHost(QHostAddress::LocalHost, net.port());
        QVERIFY(tcp.waitForConnected(3000));
        QTRY_COMPARE(net.connectionCount(), 1);
        show.gate.setAccepting(true);
        show.gate.setReady();
        show.gate.setMode(1);
        show.gate.setTeamCount(6);
        show.gate.toggle();
        const qint64 opened = show.gate.state().openedAtNs();
        while (monotonicNs() < opened + 30 * 1000000)
            QTest::qWait(1);
        tcp.write(NetRecord::buzz(QStringLiteral("khd1")).bytes());
        tcp.flush();
        QTRY_COMPARE_WITH_TIMEOUT(show.gate.heldCount(), 1, 3000);
        while (monotonicNs() < opened + 80 * 1000000)
            QTest::qWait(1);
        liar.buzzAt(liar.deviceAt(double(opened) / 1e6)); // "I touched at the opening"
        QTRY_COMPARE_WITH_TIMEOUT(show.gate.heldCount(), 2, 3000);
        show.gate.settle(monotonicNs() + BuzzGate::kMaxSettleNs);
        QCOMPARE(show.gate.decision().station, 1);
        const QList<BuzzPress> log = show.gate.windowLog();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[1].station, 2);
        QVERIFY(log[1].untrusted);
        QCOMPARE(log[1].stampNs, log[1].arrivalNs);
        QVERIFY(buzzlog::viewLine(log[1]).contains(QStringLiteral("时间不可信")));
        net.stop();
    }

    // What a phone is told beyond its own win: "early" before the opening,
    // "locked" with the winner when another station decided, the current
    // question and answer when it joins late; a second station it takes
    // frees its first.
    void whatEachPhoneIsTold()
    {
        Show show;
        QVERIFY(show.web.start());
        PhoneClient a(QStringLiteral("device-aaaa"), 0), b(QStringLiteral("device-bbbb"), 0);
        for (PhoneClient *p : {&a, &b}) {
            p->open(show.socketUrl(show.web.showToken()));
            QTRY_VERIFY(p->isConnected());
            p->hello();
        }
        a.claim(1);
        b.claim(2);
        QVERIFY(waitFor(a, "claimed") && waitFor(b, "claimed"));
        show.gate.setAccepting(true);
        show.gate.setReady();
        show.gate.setMode(1);
        show.gate.setTeamCount(6);
        // Before the opening: early, and this station may press again.
        a.clearReceived();
        a.buzzAt(a.deviceNow());
        QTRY_COMPARE(a.last("state").value("state").toString(), QStringLiteral("early"));
        QVERIFY(!a.last("state").value("final").toBool());
        show.gate.toggle();
        QTRY_COMPARE(b.last("state").value("state").toString(), QStringLiteral("open"));
        // b decides; a presses after: locked, winner 2.
        b.buzzAt(b.deviceNow());
        QTRY_COMPARE(show.gate.decision().station, 2);
        a.clearReceived();
        a.buzzAt(a.deviceNow());
        QTRY_COMPARE(a.last("state").value("state").toString(), QStringLiteral("locked"));
        QCOMPARE(a.last("state").value("winner").toInt(), 2);
        // Mode 2, a press before "开始": a foul, and this question is over
        // for that station ("本题不能再抢" on the page).
        show.gate.setMode(2);
        show.gate.toggle();
        QVERIFY(show.gate.state().isOpen());
        a.clearReceived();
        a.buzzAt(a.deviceNow());
        QTRY_COMPARE(show.gate.decision().station, 1);
        QVERIFY(show.gate.decision().foul);
        QTRY_COMPARE(a.last("state").value("state").toString(), QStringLiteral("early"));
        QVERIFY(a.last("state").value("final").toBool());

        // A late joiner hears the question and answer on screen, once each.
        show.web.broadcast(NetRecord::question("1", QStringLiteral("第一题")));
        show.web.broadcast(NetRecord::question("1", QStringLiteral("第二题")));
        show.web.broadcast(NetRecord::answer("1", QStringLiteral("答案二")));
        QVERIFY(waitFor(a, "answer"));
        PhoneClient late(QStringLiteral("device-late"), 0);
        late.open(show.socketUrl(show.web.showToken()));
        QTRY_VERIFY(late.isConnected());
        late.hello();
        late.claim(3);
        QVERIFY(waitFor(late, "state"));
        QCOMPARE(late.count("question"), 1);
        QCOMPARE(late.last("question").value("text").toString(), QStringLiteral("第二题"));
        QCOMPARE(late.last("answer").value("text").toString(), QStringLiteral("答案二"));
        // A new question clears the answer for the next joiner.
        show.web.broadcast(NetRecord::question("1", QStringLiteral("第三题")));
        QVERIFY(waitFor(late, "question", 2));
        PhoneClient later(QStringLiteral("device-later"), 0);
        later.open(show.socketUrl(show.web.showToken()));
        QTRY_VERIFY(later.isConnected());
        later.hello();
        later.claim(4);
        QVERIFY(waitFor(later, "state"));
        QCOMPARE(later.last("question").value("text").toString(), QStringLiteral("第三题"));
        QCOMPARE(later.count("answer"), 0);

        // A second station frees the first.
        later.claim(5);
        QVERIFY(waitFor(later, "claimed", 2));
        QTRY_VERIFY(show.stations.hold(4).isFree());
        QCOMPARE(show.stations.stationOf(QStringLiteral("phone:device-later")), 5);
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
        show.gate.setSettleThread(false); // the test settles, at a time of its choosing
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
        // Settle time: the way up of a 100 ms round trip, and a little.
        QTRY_VERIFY_WITH_TIMEOUT(show.gate.settleNs() >= 50 * 1000000, 5000);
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
        // The phone's press leaves at its touch, 50 ms on its way; the TCP
        // station presses 20 ms after the touch and arrives first.
        const qint64 touchNs = monotonicNs();
        phone.buzzAt(phone.deviceAt(double(touchNs) / 1e6));
        while (monotonicNs() < touchNs + 20 * 1000000)
            QTest::qWait(1);
        tcp.write(NetRecord::buzz(QStringLiteral("khd1")).bytes());
        tcp.flush();
        QTRY_COMPARE_WITH_TIMEOUT(show.gate.heldCount(), 2, 3000);
        // Both held: once each is settle time old, the earlier touch decides.
        QCOMPARE(show.gate.settle(monotonicNs() + BuzzGate::kMaxSettleNs).size(), 2);
        const BuzzGate::Decision d = show.gate.decision();
        QCOMPARE(d.station, 2);
        QVERIFY(!d.foul);
        const QList<BuzzPress> log = show.gate.windowLog();
        QCOMPARE(log.first().source, BuzzSource::Phone);
        QVERIFY(log.first().boundNs > 0);
        QVERIFY(!log.first().untrusted);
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
