// The host's TCP server on real loopback sockets.
#include "host/buzz/net_server.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/buzz_window.h"
#include "host/buzz/station_registry.h"

#include <QNetworkInterface>
#include <QTcpSocket>
#include <QtTest>
#include <memory>
#include <thread>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qint64 kMsNs = 1000000;

struct Recorder : BuzzSink, DeviceTestSink {
    QList<QPair<int, qint64>> buzzes;
    QList<int> tests;
    void buzzIn(int station, BuzzSource source, qint64 ns) override
    {
        QCOMPARE(source, BuzzSource::Network);
        buzzes << qMakePair(station, ns);
    }
    void testPress(int station) override { tests << station; }
    QList<int> stations() const
    {
        QList<int> s;
        for (const auto &b : buzzes)
            s << b.first;
        return s;
    }
};

// A raw client socket with helpers.
struct Client {
    std::unique_ptr<QTcpSocket> s = std::make_unique<QTcpSocket>();
    QByteArray received;

    bool connectTo(quint16 port, const QString &host = QStringLiteral("127.0.0.1"))
    {
        QObject::connect(s.get(), &QTcpSocket::readyRead, s.get(), [this] { received += s->readAll(); });
        s->connectToHost(host, port);
        return s->waitForConnected(3000);
    }
    void send(const QByteArray &b)
    {
        s->write(b);
        s->flush();
    }
    void send(const NetRecord &r) { send(r.bytes()); }
    int records() const { return int(received.size() / NetRecord::kSize); }
    NetRecord record(int i) const { return NetRecord::fromBytes(received.mid(qsizetype(i) * NetRecord::kSize, NetRecord::kSize)); }
};

// A blocking client socket for threads without an event loop.
int rawConnect(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool rawSend(int fd, const QByteArray &b) { return ::send(fd, b.constData(), size_t(b.size()), MSG_NOSIGNAL) == b.size(); }

void busyWait(qint64 ns)
{
    const qint64 until = monotonicNs() + ns;
    while (monotonicNs() < until) {
    }
}

BuzzGate *openGate(BuzzGate &gate, int mode, int teams = 12)
{
    gate.setAccepting(true);
    gate.setReady();
    gate.setMode(mode);
    gate.setTeamCount(teams);
    gate.toggle();
    return &gate;
}

NetRecord withCommand(const QByteArray &cmd, const QString &name)
{
    NetRecord r;
    r.setRaw(NetRecord::Cmd, cmd);
    r.setText(NetRecord::ClientName, name);
    return r;
}

} // namespace

class TestNetServer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void namesAndCommands_data();
    void namesAndCommands();
    void splitAndMalformedRecords();
    void stationNameBelongsToFirstConnection();
    void hostKeyOnlyFromAllowedAddresses();
    void broadcastInOrderAndWithNoClient();
    void stalledClientIsDroppedOthersStillServed();
    void connectionCapAndFlood();
    void junkConnectionsNeverLockAStationOut();
    void onlyAnAcceptedNameMakesAConnectionUseful();
    void stationHoldersAndOperatorFree();
    void testPressesAreHandedOverCoalesced();
    void arrivalOrderAcrossConnections();
    void simultaneousPressesGiveOneResult();
    void takenPort();
    void zeroRepliesDoNotCutAReadingClient();
    void verdictDecidedWhileGuiThreadIsBlocked();
    void oneWakeUpIsJudgedInKernelArrivalOrder();
    void keepAliveReleasesAVanishedStation();
    void inputThreadSchedulingIsWhatItReports();

private:
    bool waitConnections(int n) { return QTest::qWaitFor([&] { return server->connectionCount() == n; }, 5000); }
    std::unique_ptr<NetServer> server;
    Recorder sink;
};

void TestNetServer::init()
{
    sink = Recorder();
    server = std::make_unique<NetServer>(0);
    server->setBuzzSink(&sink);
    server->setTestSink(&sink);
    QVERIFY(server->start());
    QVERIFY(server->port() != 0);
}

void TestNetServer::cleanup() { server.reset(); }

void TestNetServer::namesAndCommands_data()
{
    QTest::addColumn<QByteArray>("cmd");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("buzz");  // station handed to the buzz sink, -1 none
    QTest::addColumn<int>("test");  // station handed to the test sink, -1 none
    QTest::addColumn<bool>("zeroReply");
    QTest::newRow("blanks around khd3") << QByteArray("ANSWER") << " khd3 " << 3 << -1 << false;
    QTest::newRow("khd12") << QByteArray("ANSWER") << "khd12" << 12 << -1 << false;
    QTest::newRow("host key from loopback") << QByteArray("ANSWER") << "khd0" << 0 << -1 << false;
    QTest::newRow("khd13 never counts") << QByteArray("ANSWER") << "khd13" << -1 << -1 << false;
    QTest::newRow("khd03 never counts") << QByteArray("ANSWER") << "khd03" << -1 << -1 << false;
    QTest::newRow("upper-case name") << QByteArray("ANSWER") << "KHD3" << -1 << -1 << false;
    QTest::newRow("test press") << QByteArray("ceshi") << "khd5" << -1 << 5 << false;
    QTest::newRow("test press of the host key") << QByteArray("ceshi") << "khd0" << -1 << -1 << false;
    QTest::newRow("lower-case answer") << QByteArray("answer") << "khd3" << -1 << -1 << true;
    QTest::newRow("command with a blank") << QByteArray("ANSWER ") << "khd3" << -1 << -1 << true;
    QTest::newRow("ORDER from a client") << QByteArray("ORDER") << "khd3" << -1 << -1 << true;
}

void TestNetServer::namesAndCommands()
{
    QFETCH(QByteArray, cmd);
    QFETCH(QString, name);
    QFETCH(int, buzz);
    QFETCH(int, test);
    QFETCH(bool, zeroReply);
    Client c;
    QVERIFY(c.connectTo(server->port()));
    c.send(withCommand(cmd, name));
    if (buzz >= 0) {
        QTRY_COMPARE(sink.stations(), QList<int>{buzz});
        QVERIFY(sink.buzzes.first().second > 0);
    } else if (test >= 0) {
        QTRY_COMPARE(sink.tests, QList<int>{test});
    } else {
        // Markers on the same connection, handled after the record under
        // test: once they are through, that record has had its effect.
        c.send(NetRecord::test(QStringLiteral("khd9")));
        c.send(NetRecord::buzz(QStringLiteral("khd9")));
        QTRY_COMPARE(sink.stations(), QList<int>{9});
        QCOMPARE(sink.tests, QList<int>{9});
    }
    if (buzz >= 0)
        QVERIFY(sink.tests.isEmpty());
    if (test >= 0)
        QVERIFY(sink.buzzes.isEmpty());
    if (zeroReply) {
        QTRY_COMPARE(c.records(), 1);
        QCOMPARE(c.received, QByteArray(NetRecord::kSize, '\0'));
    } else {
        QCOMPARE(c.records(), 0);
    }
}

void TestNetServer::splitAndMalformedRecords()
{
    Client idle, c;
    QVERIFY(idle.connectTo(server->port())); // connects and never sends
    QVERIFY(c.connectTo(server->port()));
    // A record in three pieces is one record.
    const QByteArray b = NetRecord::buzz(QStringLiteral("khd4")).bytes();
    c.send(b.left(7));
    QTest::qWait(20);
    c.send(b.mid(7, 1000));
    QTest::qWait(20);
    QVERIFY(sink.buzzes.isEmpty());
    c.send(b.mid(1007));
    QTRY_COMPARE(sink.stations(), QList<int>{4});

    // Length bytes past their capacity, and garbage: zero replies, no crash.
    QByteArray bad = NetRecord::buzz(QStringLiteral("khd4")).bytes();
    bad[0] = char(255);
    QByteArray garbage(NetRecord::kSize, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 7) & 0xFF);
    c.send(bad + garbage);
    QTRY_COMPARE(c.records(), 2);
    QCOMPARE(c.received, QByteArray(2 * NetRecord::kSize, '\0'));

    // A half record left behind by a client that goes away is dropped.
    Client half;
    QVERIFY(half.connectTo(server->port()));
    half.send(NetRecord::buzz(QStringLiteral("khd6")).bytes().left(1000));
    QVERIFY(waitConnections(3));
    half.s->disconnectFromHost();
    QVERIFY(waitConnections(2));
    c.send(NetRecord::buzz(QStringLiteral("khd4")));
    QTRY_COMPARE(sink.stations(), (QList<int>{4, 4}));
}

void TestNetServer::stationNameBelongsToFirstConnection()
{
    Client a, b;
    QVERIFY(a.connectTo(server->port()));
    QVERIFY(b.connectTo(server->port()));
    a.send(NetRecord::buzz(QStringLiteral("khd3")));
    QTRY_COMPARE(sink.stations(), QList<int>{3});
    b.send(NetRecord::buzz(QStringLiteral("khd3"))); // taken: ignored
    b.send(NetRecord::test(QStringLiteral("khd3"))); // also for test presses
    b.send(NetRecord::buzz(QStringLiteral("khd4")));
    QTRY_COMPARE(sink.stations(), (QList<int>{3, 4}));
    a.send(NetRecord::buzz(QStringLiteral("khd5"))); // a speaks for khd3 only
    a.send(NetRecord::buzz(QStringLiteral("khd3")));
    QTRY_COMPARE(sink.buzzes.size(), 3);
    QCOMPARE(sink.stations(), (QList<int>{3, 4, 3}));
    QVERIFY(sink.tests.isEmpty());

    // Once a closes, khd3 is free for the next connection that uses it.
    a.s->disconnectFromHost();
    QVERIFY(waitConnections(1));
    Client c;
    QVERIFY(c.connectTo(server->port()));
    c.send(NetRecord::buzz(QStringLiteral("khd3")));
    QTRY_COMPARE(sink.stations(), (QList<int>{3, 4, 3, 3}));
}

void TestNetServer::hostKeyOnlyFromAllowedAddresses()
{
    // A local address that is not loopback, to connect from "another" PC.
    QString other;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
            other = a.toString();
            break;
        }
    if (other.isEmpty())
        QSKIP("no non-loopback IPv4 address on this machine");

    Client outsider;
    QVERIFY(outsider.connectTo(server->port(), other));
    outsider.send(NetRecord::buzz(QStringLiteral("khd0")));
    outsider.send(NetRecord::buzz(QStringLiteral("khd2")));
    QTRY_COMPARE(sink.stations(), QList<int>{2});

    // With the address listed, the host key is accepted from it.
    server = std::make_unique<NetServer>(0);
    server->setBuzzSink(&sink);
    server->setHostKeyAddresses({QStringLiteral("not an address"), other});
    QVERIFY(server->start());
    Client listed;
    QVERIFY(listed.connectTo(server->port(), other));
    listed.send(NetRecord::buzz(QStringLiteral("khd0")));
    QTRY_COMPARE(sink.stations(), (QList<int>{2, 0}));
}

void TestNetServer::broadcastInOrderAndWithNoClient()
{
    server->broadcast(NetRecord::command(QStringLiteral("ORDER"), QStringLiteral("1|5")));
    QTest::qWait(20);
    Client a, b;
    QVERIFY(a.connectTo(server->port()));
    QVERIFY(b.connectTo(server->port()));
    QVERIFY(waitConnections(2));
    const NetRecord r1 = NetRecord::command(QStringLiteral("dwmc"), QStringLiteral("2|红队|蓝队"));
    const NetRecord r2 = NetRecord::question(QStringLiteral("2"), QString(300, QChar(0x4E2D)));
    server->broadcast(r1);
    server->broadcast(r2);
    QTRY_COMPARE(a.records(), 2);
    QTRY_COMPARE(b.records(), 2);
    QCOMPARE(a.received, r1.bytes() + r2.bytes());
    QCOMPARE(b.received, a.received);
}

void TestNetServer::stalledClientIsDroppedOthersStillServed()
{
    server = std::make_unique<NetServer>(0);
    server->setBacklogRecords(4);
    QVERIFY(server->start());
    Client good, stalled;
    QVERIFY(stalled.connectTo(server->port()));
    QVERIFY(good.connectTo(server->port()));
    // The stalled client stops reading: nothing leaves its kernel buffer.
    stalled.s->setReadBufferSize(1);
    QObject::disconnect(stalled.s.get(), nullptr, nullptr, nullptr);
    QVERIFY(waitConnections(2));
    int sent = 0;
    // Broadcast in small batches; the good client reads each batch before the
    // next, the stalled one never does.
    while (sent < 20000 && server->connectionCount() == 2) {
        for (int i = 0; i < 3; ++i, ++sent)
            server->broadcast(NetRecord::command(QStringLiteral("ORDER"), QStringLiteral("1|%1").arg(sent)));
        QTRY_COMPARE(good.records(), sent);
    }
    QCOMPARE(server->connectionCount(), 1);
    server->broadcast(NetRecord::command(QStringLiteral("ORDER"), QStringLiteral("1|last")));
    ++sent;
    QTRY_COMPARE(good.records(), sent);
    QCOMPARE(good.record(sent - 1).text(NetRecord::Text), QStringLiteral("1|last"));
    QCOMPARE(good.record(sent / 2).text(NetRecord::Text), QStringLiteral("1|%1").arg(sent / 2));
}

void TestNetServer::connectionCapAndFlood()
{
    server = std::make_unique<NetServer>(0);
    server->setBuzzSink(&sink);
    server->setMaxConnections(8);
    QVERIFY(server->start());
    Client first;
    QVERIFY(first.connectTo(server->port()));
    first.send(NetRecord::buzz(QStringLiteral("khd1")));
    QTRY_COMPARE(sink.stations(), QList<int>{1});
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < 40; ++i) {
        flood.push_back(std::make_unique<QTcpSocket>());
        flood.back()->connectToHost(QStringLiteral("127.0.0.1"), server->port());
    }
    // At the cap the oldest connection that never sent a record gives way:
    // seven of the flood stay, and the station that spoke stays.
    auto closedCount = [&] {
        return std::count_if(flood.begin(), flood.end(),
                             [](const auto &s) { return s->state() == QAbstractSocket::UnconnectedState; });
    };
    QTRY_COMPARE(closedCount(), 33);
    QCOMPARE(server->connectionCount(), 8);
    // With the flood still connected, a station's client gets in and counts.
    Client later;
    QVERIFY(later.connectTo(server->port()));
    later.send(NetRecord::buzz(QStringLiteral("khd2")));
    QTRY_COMPARE(sink.stations(), (QList<int>{1, 2}));
    QTRY_COMPARE(closedCount(), 34);
    first.send(NetRecord::buzz(QStringLiteral("khd1")));
    QTRY_COMPARE(sink.stations(), (QList<int>{1, 2, 1}));
    flood.clear();
    QVERIFY(waitConnections(2));

    // When every connection has spoken, a new one is refused instead.
    server = std::make_unique<NetServer>(0);
    server->setBuzzSink(&sink);
    server->setMaxConnections(2);
    QVERIFY(server->start());
    Client a, b, c;
    QVERIFY(a.connectTo(server->port()));
    QVERIFY(b.connectTo(server->port()));
    a.send(NetRecord::buzz(QStringLiteral("khd3")));
    b.send(NetRecord::buzz(QStringLiteral("khd4")));
    QTRY_COMPARE(sink.stations().mid(3), (QList<int>{3, 4}));
    QVERIFY(c.connectTo(server->port()));
    QTRY_COMPARE(c.s->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(server->connectionCount(), 2);
}

// At the cap the oldest connection that holds no station gives way. Presses
// under a name that is refused (no station's name, or one another connection
// holds) do not make a connection newer than one that never spoke.
void TestNetServer::onlyAnAcceptedNameMakesAConnectionUseful()
{
    for (const QString &name : {QStringLiteral("xyz"), QStringLiteral("khd5")}) {
        server = std::make_unique<NetServer>(0);
        server->setBuzzSink(&sink);
        server->setMaxConnections(3);
        QVERIFY(server->start());
        Client holder, older, newer, late;
        QVERIFY(holder.connectTo(server->port()));
        const qsizetype pressed = sink.stations().size();
        holder.send(NetRecord::buzz(QStringLiteral("khd5")));
        QTRY_COMPARE(sink.stations().size(), pressed + 1);
        QVERIFY(older.connectTo(server->port()));
        QVERIFY(waitConnections(2));
        QVERIFY(newer.connectTo(server->port()));
        QVERIFY(waitConnections(3));
        older.send(NetRecord::buzz(name));
        older.send(withCommand("hello", name)); // answered once the press before it was handled
        QTRY_COMPARE(older.records(), 1);
        QVERIFY(late.connectTo(server->port()));
        QTRY_COMPARE(older.s->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(newer.s->state(), QAbstractSocket::ConnectedState);
        QCOMPARE(holder.s->state(), QAbstractSocket::ConnectedState);
        QCOMPARE(server->connectionCount(), 3);
    }
}

void TestNetServer::junkConnectionsNeverLockAStationOut()
{
    // A station's client, then 70 connections from the same address that each
    // send one record of no known command, then a second station's client:
    // both stations stay connected and their presses count.
    Client first;
    QVERIFY(first.connectTo(server->port()));
    first.send(NetRecord::buzz(QStringLiteral("khd1")));
    QTRY_COMPARE(sink.stations(), QList<int>{1});
    std::vector<int> junk;
    const QByteArray hello = withCommand("hello", QStringLiteral("khd7")).bytes();
    for (int i = 0; i < 70; ++i) {
        const int fd = rawConnect(server->port());
        QVERIFY(fd >= 0);
        rawSend(fd, hello); // may meet a connection that already gave way
        junk.push_back(fd);
    }
    // The address's share is 16 connections: the station's and the 15
    // newest junk ones; the others were closed as newer ones came.
    auto closedByHost = [&] {
        return int(std::count_if(junk.begin(), junk.end(), [](int fd) {
            pollfd p{fd, POLLRDHUP, 0};
            return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
        }));
    };
    QTRY_COMPARE(closedByHost(), 70 - 15);
    QCOMPARE(server->connectionCount(), 16);
    Client later;
    QVERIFY(later.connectTo(server->port()));
    later.send(NetRecord::buzz(QStringLiteral("khd2")));
    QTRY_COMPARE(sink.stations(), (QList<int>{1, 2}));
    QCOMPARE(closedByHost(), 70 - 14);
    first.send(NetRecord::buzz(QStringLiteral("khd1")));
    QTRY_COMPARE(sink.stations(), (QList<int>{1, 2, 1}));
    QCOMPARE(first.s->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(later.s->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(server->stations()->hold(1).link, StationLink::Network);
    QCOMPARE(server->stations()->hold(2).link, StationLink::Network);
    for (int fd : junk)
        ::close(fd);

    // The total cap works the same way, and a station's connection never gives
    // way: with every connection holding a station, a new one is closed.
    server = std::make_unique<NetServer>(0);
    server->setBuzzSink(&sink);
    server->setMaxConnections(2);
    QVERIFY(server->start());
    sink = Recorder();
    Client a, b, c;
    QVERIFY(a.connectTo(server->port()));
    a.send(NetRecord::buzz(QStringLiteral("khd3")));
    QVERIFY(b.connectTo(server->port()));
    b.send(withCommand("hello", QStringLiteral("khd4")));
    QTRY_COMPARE(b.records(), 1); // answered, yet not a station's client
    QVERIFY(c.connectTo(server->port()));
    QTRY_COMPARE(b.s->state(), QAbstractSocket::UnconnectedState);
    c.send(NetRecord::buzz(QStringLiteral("khd4")));
    QTRY_COMPARE(sink.stations(), (QList<int>{3, 4}));
    Client d;
    QVERIFY(d.connectTo(server->port()));
    QTRY_COMPARE(d.s->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(a.s->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(c.s->state(), QAbstractSocket::ConnectedState);
}

void TestNetServer::stationHoldersAndOperatorFree()
{
    StationRegistry stations;
    server = std::make_unique<NetServer>(0);
    server->setBuzzSink(&sink);
    server->setStations(&stations);
    QVERIFY(server->start());
    // A station held by a phone is not taken over by a buzzpad.
    QCOMPARE(stations.claim(5, StationLink::Phone, QStringLiteral("phone-1"), QStringLiteral("10.0.0.9")),
             StationRegistry::Claim::Taken);
    Client a;
    QVERIFY(a.connectTo(server->port()));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    a.send(NetRecord::buzz(QStringLiteral("khd5")));
    a.send(NetRecord::buzz(QStringLiteral("khd3")));
    QTRY_COMPARE(sink.stations(), QList<int>{3});
    StationHold h = stations.hold(3);
    QCOMPARE(h.link, StationLink::Network);
    QCOMPARE(h.address, QStringLiteral("127.0.0.1:%1").arg(a.s->localPort()));
    QVERIFY(h.since >= before);
    QVERIFY(h.online);
    QCOMPARE(stations.hold(5).link, StationLink::Phone);
    // The operator frees station 3: its connection is dropped, the name is free.
    QVERIFY(stations.free(3));
    QTRY_COMPARE(a.s->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(waitConnections(0));
    Client b;
    QVERIFY(b.connectTo(server->port()));
    b.send(NetRecord::buzz(QStringLiteral("khd3")));
    QTRY_COMPARE(sink.stations(), (QList<int>{3, 3}));
    QCOMPARE(stations.hold(3).address, QStringLiteral("127.0.0.1:%1").arg(b.s->localPort()));
    // A closing connection gives its station back.
    b.s->disconnectFromHost();
    QTRY_VERIFY(stations.hold(3).isFree());
}

void TestNetServer::testPressesAreHandedOverCoalesced()
{
    // 3,000 test presses arrive while the GUI thread is blocked: one hand-over
    // waits for it, not 3,000.
    QSignalSpy delivered(server.get(), &NetServer::testsDelivered);
    const int fd = rawConnect(server->port());
    QVERIFY(fd >= 0);
    QByteArray flood;
    for (int i = 0; i < 3000; ++i)
        flood += NetRecord::test(QStringLiteral("khd5")).bytes();
    QVERIFY(rawSend(fd, flood));
    const qint64 deadline = monotonicNs() + 10000 * kMsNs;
    while (server->recordsRead() < 3000 && monotonicNs() < deadline)
        busyWait(kMsNs); // no events are processed here
    QCOMPARE(server->recordsRead(), qint64(3000));
    QTRY_COMPARE(sink.tests, QList<int>{5});
    QCOMPARE(delivered.size(), 1);
    // Later presses are handed over again.
    QVERIFY(rawSend(fd, NetRecord::test(QStringLiteral("khd5")).bytes()));
    QTRY_COMPARE(sink.tests, (QList<int>{5, 5}));
    ::close(fd);
}

void TestNetServer::arrivalOrderAcrossConnections()
{
    // Twelve stations press one after the other from twelve connections:
    // the sink sees them in press order with rising arrival stamps.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 12; ++i) {
        clients.push_back(std::make_unique<Client>());
        QVERIFY(clients.back()->connectTo(server->port()));
    }
    QVERIFY(waitConnections(12));
    const int order[12] = {7, 2, 11, 1, 12, 5, 3, 9, 4, 10, 6, 8};
    QList<int> expected;
    for (int st : order) {
        clients[size_t(st - 1)]->send(NetRecord::buzz(QStringLiteral("khd%1").arg(st)));
        expected << st;
        QTest::qWait(2);
    }
    QTRY_COMPARE(sink.buzzes.size(), 12);
    QCOMPARE(sink.stations(), expected);
    for (int i = 1; i < 12; ++i)
        QVERIFY(sink.buzzes[i].second > sink.buzzes[i - 1].second);
}

void TestNetServer::simultaneousPressesGiveOneResult()
{
    // Two stations press together in buzz mode 1: the gate judges both on the
    // network thread; exactly one wins and the other is refused by the lock.
    BuzzGate gate;
    QList<Qt::HANDLE> judgedOn;
    connect(&gate, &BuzzGate::judged, this, [&](const BuzzPress &) { judgedOn << QThread::currentThreadId(); },
            Qt::DirectConnection);
    server = std::make_unique<NetServer>(0);
    server->setGate(openGate(gate, 1));
    QVERIFY(server->start());
    Client a, b;
    QVERIFY(a.connectTo(server->port()));
    QVERIFY(b.connectTo(server->port()));
    QVERIFY(waitConnections(2));
    a.send(NetRecord::buzz(QStringLiteral("khd1")));
    b.send(NetRecord::buzz(QStringLiteral("khd2")));
    QTRY_COMPARE(gate.windowLog().size(), 2);
    const auto log = gate.windowLog();
    QCOMPARE(log[0].verdict, BuzzWindow::Verdict::Success);
    QCOMPARE(log[1].verdict, BuzzWindow::Verdict::Refused);
    QVERIFY(log[0].station != log[1].station);
    QCOMPARE(gate.decision().station, log[0].station);
    QVERIFY(gate.state().isLocked());
    QCOMPARE(judgedOn.size(), 2);
    QVERIFY(judgedOn[0] != QThread::currentThreadId());
    QCOMPARE(judgedOn[0], judgedOn[1]);
}

void TestNetServer::takenPort()
{
    NetServer second(server->port());
    QVERIFY(!second.start());
    QVERIFY(!second.errorText().isEmpty());
    QVERIFY(!second.isListening());
    second.broadcast(NetRecord::command(QStringLiteral("ORDER"), QStringLiteral("1|1"))); // goes nowhere
    // The first server still serves.
    Client c;
    QVERIFY(c.connectTo(server->port()));
    c.send(NetRecord::buzz(QStringLiteral("khd1")));
    QTRY_COMPARE(sink.stations(), QList<int>{1});
}

void TestNetServer::zeroRepliesDoNotCutAReadingClient()
{
    // Many unknown records in one burst: the host answers each with a zero
    // record as the client reads, and never cuts it for its own replies.
    server = std::make_unique<NetServer>(0);
    server->setBuzzSink(&sink);
    server->setBacklogRecords(4);
    QVERIFY(server->start());
    Client c;
    QVERIFY(c.connectTo(server->port()));
    QByteArray burst;
    for (int i = 0; i < 300; ++i)
        burst += withCommand("hello", QStringLiteral("khd1")).bytes();
    c.send(burst);
    QTRY_COMPARE_WITH_TIMEOUT(c.records(), 300, 10000);
    QCOMPARE(c.received, QByteArray(300 * NetRecord::kSize, '\0'));
    QCOMPARE(server->connectionCount(), 1);
    // Broadcasts still reach it after the replies, and its presses count.
    server->broadcast(NetRecord::command(QStringLiteral("ORDER"), QStringLiteral("1|9")));
    QTRY_COMPARE(c.records(), 301);
    QCOMPARE(c.record(300).text(NetRecord::Text), QStringLiteral("1|9"));
    c.send(NetRecord::buzz(QStringLiteral("khd1")));
    QTRY_COMPARE(sink.stations(), QList<int>{1});
}

void TestNetServer::verdictDecidedWhileGuiThreadIsBlocked()
{
    // The GUI thread (this one) is blocked for 200 ms while three stations
    // press: the verdict is the earliest press's and is decided on the
    // network thread before the GUI thread resumes.
    BuzzGate gate;
    server = std::make_unique<NetServer>(0);
    server->setGate(openGate(gate, 1));
    QVERIFY(server->start());
    int fds[3];
    for (int &fd : fds) {
        fd = rawConnect(server->port());
        QVERIFY(fd >= 0);
    }
    QVERIFY(waitConnections(3));
    const int stations[3] = {3, 1, 2};
    std::thread presser([&] {
        for (int i = 0; i < 3; ++i) {
            rawSend(fds[i], NetRecord::buzz(QStringLiteral("khd%1").arg(stations[i])).bytes());
            busyWait(3 * kMsNs);
        }
    });
    busyWait(200 * kMsNs); // no events are processed here
    const qint64 resumed = monotonicNs();
    presser.join();
    const auto log = gate.windowLog();
    QCOMPARE(log.size(), 3);
    QCOMPARE(log[0].station, 3);
    QCOMPARE(log[0].verdict, BuzzWindow::Verdict::Success);
    QVERIFY(log[0].judgedNs < resumed);
    QVERIFY(log[0].judgedNs - log[0].stampNs < 50 * kMsNs);
    QCOMPARE(log[1].verdict, BuzzWindow::Verdict::Refused);
    QCOMPARE(log[1].leadOf, 3);
    QVERIFY(log[1].leadNs >= 2 * kMsNs);
    QCOMPARE(gate.decision().station, 3);
    for (int fd : fds)
        ::close(fd);
}

void TestNetServer::oneWakeUpIsJudgedInKernelArrivalOrder()
{
    // The network thread is held up (inside the judgement of the host key)
    // while station 2 presses and, 5 ms later, station 1. Both are then read
    // in one wake-up, station 1's connection first; the kernel's stamps put
    // station 2 first, and it wins.
    BuzzGate gate;
    openGate(gate, 4);
    connect(
        &gate, &BuzzGate::judged, this,
        [](const BuzzPress &p) {
            if (p.station == 0)
                QThread::msleep(150);
        },
        Qt::DirectConnection);
    server = std::make_unique<NetServer>(0);
    server->setGate(&gate);
    QVERIFY(server->start());
    const int host = rawConnect(server->port());
    const int one = rawConnect(server->port());
    const int two = rawConnect(server->port());
    QVERIFY(host >= 0 && one >= 0 && two >= 0);
    QVERIFY(waitConnections(3));
    QVERIFY(rawSend(host, NetRecord::buzz(QStringLiteral("khd0")).bytes()));
    QTRY_COMPARE(gate.windowLog().size(), 1); // judged; the network thread now sleeps
    QVERIFY(rawSend(two, NetRecord::buzz(QStringLiteral("khd2")).bytes()));
    busyWait(5 * kMsNs);
    QVERIFY(rawSend(one, NetRecord::buzz(QStringLiteral("khd1")).bytes()));
    QTRY_COMPARE(gate.windowLog().size(), 3);
    const auto log = gate.windowLog();
    QCOMPARE(log[1].station, 2);
    QCOMPARE(log[1].verdict, BuzzWindow::Verdict::Success);
    QCOMPARE(log[2].station, 1);
    QVERIFY(log[2].stampNs - log[1].stampNs >= 4 * kMsNs);
    QVERIFY(server->kernelStampedRecords() >= 3);
    for (int fd : {host, one, two})
        ::close(fd);
}

void TestNetServer::keepAliveReleasesAVanishedStation()
{
    // A client machine that vanishes without closing its connection: its
    // socket is removed without a FIN or RST (TCP repair mode), as a frozen
    // or unplugged PC would leave it. The first keep-alive probe finds it
    // gone, the connection is dropped and the station name is free again.
    server = std::make_unique<NetServer>(0);
    server->setBuzzSink(&sink);
    server->setKeepAlive(1, 1, 1);
    QVERIFY(server->start());
    const int fd = rawConnect(server->port());
    QVERIFY(fd >= 0);
    QVERIFY(rawSend(fd, NetRecord::buzz(QStringLiteral("khd4")).bytes()));
    QTRY_COMPARE(sink.stations(), QList<int>{4});
    const int on = 1;
    if (::setsockopt(fd, IPPROTO_TCP, TCP_REPAIR, &on, sizeof on) != 0) {
        ::close(fd);
        QSKIP("TCP repair mode needs CAP_NET_ADMIN");
    }
    ::close(fd); // silently: the host is not told
    QCOMPARE(server->connectionCount(), 1);
    Client restarted;
    QVERIFY(restarted.connectTo(server->port()));
    restarted.send(NetRecord::buzz(QStringLiteral("khd4"))); // still taken
    restarted.send(NetRecord::buzz(QStringLiteral("khd9")));
    QTRY_COMPARE(sink.stations(), (QList<int>{4, 9}));
    QTRY_COMPARE_WITH_TIMEOUT(server->connectionCount(), 1, 6000);
    Client again;
    QVERIFY(again.connectTo(server->port()));
    again.send(NetRecord::buzz(QStringLiteral("khd4")));
    QTRY_COMPARE(sink.stations(), (QList<int>{4, 9, 4}));
}

// The reading thread's policy is what raiseInputThreadPriority() says it got,
// the server's network thread got the same as any thread of this process
// would, and the calling thread of start() (the GUI thread) is left alone.
void TestNetServer::inputThreadSchedulingIsWhatItReports()
{
    const int mainPolicy = sched_getscheduler(0);
    const int mainNice = getpriority(PRIO_PROCESS, 0);
    InputPriority got = InputPriority::Default;
    int policy = -1;
    int nice = 0;
    std::thread t([&] {
        const int niceBefore = getpriority(PRIO_PROCESS, 0);
        got = raiseInputThreadPriority();
        policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
        nice = getpriority(PRIO_PROCESS, 0) - niceBefore;
    });
    t.join();
    switch (got) {
    case InputPriority::RealTime:
        QCOMPARE(policy, SCHED_FIFO);
        break;
    case InputPriority::Raised:
        QCOMPARE(policy, SCHED_OTHER);
        QVERIFY(nice < 0);
        break;
    case InputPriority::Default:
        QCOMPARE(policy, SCHED_OTHER);
        QCOMPARE(nice, 0);
        break;
    }
    QCOMPARE(server->inputPriority(), got);
    QCOMPARE(sched_getscheduler(0), mainPolicy);
    QCOMPARE(getpriority(PRIO_PROCESS, 0), mainNice);
}

QTEST_MAIN(TestNetServer)
#include "tst_net_server.moc"
