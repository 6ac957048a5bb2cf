// The host's TCP server on real loopback sockets.
#include "host/buzz/net_server.h"
#include "host/buzz/buzz_window.h"

#include <QNetworkInterface>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

namespace {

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
    void arrivalOrderAcrossConnections();
    void simultaneousPressesGiveOneResult();
    void takenPort();

private:
    bool waitConnections(int n) { return QTest::qWaitFor([&] { return server->connectionCount() == n; }, 5000); }
    std::unique_ptr<Tnetdata> server;
    Recorder sink;
};

void TestNetServer::init()
{
    sink = Recorder();
    server = std::make_unique<Tnetdata>(0);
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
    server = std::make_unique<Tnetdata>(0);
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
    server = std::make_unique<Tnetdata>(0);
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
    server = std::make_unique<Tnetdata>(0);
    server->setBuzzSink(&sink);
    server->setMaxConnections(8);
    QVERIFY(server->start());
    Client first;
    QVERIFY(first.connectTo(server->port()));
    QVERIFY(waitConnections(1));
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < 40; ++i) {
        flood.push_back(std::make_unique<QTcpSocket>());
        flood.back()->connectToHost(QStringLiteral("127.0.0.1"), server->port());
    }
    // Beyond the cap the server closes what it accepts.
    QTRY_VERIFY(std::count_if(flood.begin(), flood.end(), [](const auto &s) {
                    return s->state() == QAbstractSocket::UnconnectedState;
                }) == 33);
    QCOMPARE(server->connectionCount(), 8);
    first.send(NetRecord::buzz(QStringLiteral("khd1")));
    QTRY_COMPARE(sink.stations(), QList<int>{1});
    flood.clear();
    QVERIFY(waitConnections(1));
    Client later;
    QVERIFY(later.connectTo(server->port()));
    later.send(NetRecord::buzz(QStringLiteral("khd2")));
    QTRY_COMPARE(sink.stations(), (QList<int>{1, 2}));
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
    // Two stations press together; the judgement in buzz mode 1 admits the
    // first one handed over and refuses the other.
    struct Judging : BuzzSink {
        BuzzWindow window;
        QList<QPair<int, BuzzWindow::Verdict>> verdicts;
        void buzzIn(int station, BuzzSource, qint64) override { verdicts << qMakePair(station, window.judge(station, 6)); }
    } judging;
    judging.window.setMode(1);
    judging.window.setReady();
    QCOMPARE(judging.window.toggle(), BuzzWindow::Toggle::Opened);
    server->setBuzzSink(&judging);
    Client a, b;
    QVERIFY(a.connectTo(server->port()));
    QVERIFY(b.connectTo(server->port()));
    QVERIFY(waitConnections(2));
    a.send(NetRecord::buzz(QStringLiteral("khd1")));
    b.send(NetRecord::buzz(QStringLiteral("khd2")));
    QTRY_COMPARE(judging.verdicts.size(), 2);
    QCOMPARE(judging.verdicts[0].second, BuzzWindow::Verdict::Success);
    QCOMPARE(judging.verdicts[1].second, BuzzWindow::Verdict::Refused);
    QVERIFY(judging.verdicts[0].first != judging.verdicts[1].first);
    QVERIFY(judging.window.isLocked());
}

void TestNetServer::takenPort()
{
    Tnetdata second(server->port());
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

QTEST_MAIN(TestNetServer)
#include "tst_net_server.moc"
