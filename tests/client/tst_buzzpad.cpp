// The buzzpad window against a host stand-in on real loopback sockets.
#include "client/buzzpad_window.h"
#include "common/ini_file.h"
#include "tests/support/fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// A host stand-in: accepts connections, collects whole records, broadcasts.
struct FakeHost {
    // Every socket the server has accepted: each is added on connection and removed again when it
    // disconnects.
    QTcpServer server;
    QList<QTcpSocket *> peers;
    // All bytes from every peer, appended in arrival order, so a record split over several reads
    // is whole again once its last byte arrives.
    QByteArray received;

    // Disconnecting removes the lambdas that capture this, so a signal raised while the server
    // deletes its child sockets cannot reach peers or received after they are destroyed.
    ~FakeHost()
    {
        // The sockets die with the server, after the members their slots use.
        for (QTcpSocket *s : server.findChildren<QTcpSocket *>())
            s->disconnect();
    }
    // Port 0 lets the system pick a free port, which tests read back through server.serverPort();
    // passing a port lets a test listen again on the same one. Handlers are connected only after
    // listening succeeds.
    bool listen(const QString &addr = QStringLiteral("127.0.0.1"), quint16 port = 0)
    {
        if (!server.listen(QHostAddress(addr), port))
            return false;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            // One newConnection signal may stand for several pending connections, so the queue is
            // drained until it is empty.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                peers << s;
                // Each socket is the context of its own slots, so those connections end when that
                // socket is deleted.
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { received += s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] { peers.removeAll(s); });
            }
        });
        return true;
    }
    // Writes the record to each connected peer; with no peer nothing is sent.
    void send(const NetRecord &r)
    {
        for (QTcpSocket *s : peers)
            s->write(r.bytes());
    }
    // Closes the listening socket first so the client cannot connect again, then aborts every
    // peer. The loop runs over a copy because an abort can emit disconnected, whose slot removes
    // that socket from peers.
    void dropAll()
    {
        server.close();
        for (QTcpSocket *s : QList<QTcpSocket *>(peers))
            s->abort();
        peers.clear();
    }
    // Integer division counts only complete records: one and a half records' worth of bytes gives
    // 1.
    int records() const { return int(received.size() / NetRecord::kSize); }
    // Record i starts at byte i * kSize; the index is widened to qsizetype before the
    // multiplication.
    NetRecord record(int i) const { return NetRecord::fromBytes(received.mid(qsizetype(i) * NetRecord::kSize, NetRecord::kSize)); }
};

// Values go into the file exactly as given, so a test can surround them with blanks and check that
// the window trims them.
void writeConfig(const ProgramFolderFixture &f, const QString &server, const QString &port, const QString &name)
{
    f.writeGbk(QStringLiteral("config/config.ini"),
               QStringLiteral("[系统设置]\n服务器名称=%1\n端口号=%2\n客户端名称=%3\n").arg(server, port, name));
}

// Finds a label by object name; returns null if the window has no such label.
QLabel *lab(QWidget &w, const char *name) { return w.findChild<QLabel *>(QLatin1String(name)); }

// Only the key release is simulated, and the tests count it as one buzz-in.
void releaseSpace(QWidget &w) { QTest::keyRelease(&w, Qt::Key_Space); }

} // namespace

class TestBuzzpad : public QObject {
    Q_OBJECT
private slots:
    void connectBuzzAndShowRecords();
    void disconnectedSendsNothingAndReconnects();
    void lostConnectionIsRetriedAtOnce();
    void vanishedHostIsShownDisconnected();
    void saveSwitchesServer();
    void stationBuildLayoutAndTeamScreen();
    void invalidPortIsReported();
    void fontButtons();
};

void TestBuzzpad::connectBuzzAndShowRecords()
{
    FakeHost host;
    QVERIFY(host.listen());
    ProgramFolderFixture f;
    // The blanks around the server and the name must be trimmed: the label below shows the name
    // without them.
    writeConfig(f, QStringLiteral(" 127.0.0.1 "), QString::number(host.server.serverPort()), QStringLiteral(" khd3 "));
    // With 0 as the first argument the window is 1024 by 768; the test further down passes 2 and
    // gets 2048 by 768.
    BuzzpadWindow w(0, f.root());
    QStringList errors;
    w.setErrorReporter([&](const QString &e) { errors << e; });
    w.showStep();
    w.show();
    QCOMPARE(w.geometry(), QRect(0, 0, 1024, 768));
    QCOMPARE(w.windowTitle(), QStringLiteral("网络抢答器客户端-Korvane"));
    QTRY_COMPARE(w.statusText(), QStringLiteral("正常"));
    QCOMPARE(lab(w, "Lab_mc")->text(), QStringLiteral("khd3"));

    // Space release, the buzz button and the test button.
    releaseSpace(w);
    QTest::mouseClick(lab(w, "lab_qd"), Qt::LeftButton);
    w.findChild<QPushButton *>("but_qdcs")->click();
    // Three actions, three records: Space release and the label click each send ANSWER, and the
    // test button sends ceshi.
    QTRY_COMPARE(host.records(), 3);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(host.record(i).isCommand("ANSWER"));
        QCOMPARE(host.record(i).text(NetRecord::ClientName), QStringLiteral("khd3"));
        QCOMPARE(host.record(i).text(NetRecord::AnswerNo), QStringLiteral("1"));
    }
    QVERIFY(host.record(2).isCommand("ceshi"));
    QVERIFY(errors.isEmpty());

    // Records from the host reach the labels; a record split across writes
    // is still one record.
    QTRY_COMPARE(host.peers.size(), 1);
    // With 3 as the first field, labels up to lab_df3 are shown and lab_df4 onwards stay hidden,
    // while lab_df2 takes the second score, 90.
    host.send(NetRecord::command(QStringLiteral("ORDER"), QStringLiteral("3|100|90|80|1000|1000|1000|1000|1000|1000|1000|1000|1000")));
    const QByteArray q = NetRecord::question(QStringLiteral("2"), QStringLiteral("长江有多长？")).bytes();
    // The record is written as 900 bytes and then the rest, with a flush and a 20 ms pause
    // between, so the client can receive it in two reads and must hold the first part until the
    // record is complete.
    host.peers[0]->write(q.left(900));
    host.peers[0]->flush();
    QTest::qWait(20);
    host.peers[0]->write(q.mid(900));
    QTRY_COMPARE(lab(w, "lab_tm")->text(), QStringLiteral("    长江有多长？"));
    QVERIFY(lab(w, "lab_df3")->isVisible());
    QCOMPARE(lab(w, "lab_df2")->text(), QStringLiteral("90"));
    QVERIFY(!lab(w, "lab_df4")->isVisible());
    QVERIFY(!lab(w, "lab_df12")->isVisible());
    host.send(NetRecord::command(QStringLiteral("djs"), QStringLiteral("2|15")));
    QTRY_COMPARE(lab(w, "lab_djs")->text(), QStringLiteral("15 秒"));
    // The question is shown as plain text, so markup in a question from the host is never
    // rendered.
    QCOMPARE(lab(w, "lab_tm")->textFormat(), Qt::PlainText);
}

void TestBuzzpad::disconnectedSendsNothingAndReconnects()
{
    FakeHost host;
    QVERIFY(host.listen());
    const quint16 port = host.server.serverPort();
    ProgramFolderFixture f;
    writeConfig(f, QStringLiteral("127.0.0.1"), QString::number(port), QStringLiteral("khd1"));
    BuzzpadWindow w(0, f.root());
    QStringList errors;
    w.setErrorReporter([&](const QString &e) { errors << e; });
    w.showStep();
    w.link().stopRetrying(); // the test drives the retry ticks itself
    QTRY_COMPARE(w.statusText(), QStringLiteral("正常"));

    // The host disappears: "断开", and Space neither sends nor complains.
    host.dropAll();
    QTRY_COMPARE(w.statusText(), QStringLiteral("断开"));
    releaseSpace(w);
    QTest::mouseClick(lab(w, "lab_qd"), Qt::LeftButton);
    w.findChild<QPushButton *>("but_qdcs")->click();
    QVERIFY(errors.isEmpty());
    // Each tick makes at most one attempt; the test waits for this one to fail before checking
    // that the status is unchanged.
    w.link().tick(); // host still away: the attempt fails
    QTRY_VERIFY(!w.link().isConnecting());
    QCOMPARE(w.statusText(), QStringLiteral("断开"));

    // The host comes back on the same port: the next tick reconnects, and
    // nothing pressed while disconnected arrives.
    QVERIFY(host.listen(QStringLiteral("127.0.0.1"), port));
    w.link().tick();
    // The attempt may already have finished, so either connecting or open is accepted.
    QVERIFY(w.link().isConnecting() || w.link().isOpen());
    w.link().tick(); // a tick during an attempt changes nothing
    QTRY_COMPARE(w.statusText(), QStringLiteral("正常"));
    QTRY_COMPARE(host.peers.size(), 1);
    releaseSpace(w);
    // Exactly one record, still one after a further 20 ms: presses made while disconnected were
    // dropped, not queued and sent later.
    QTRY_COMPARE(host.records(), 1);
    QTest::qWait(20);
    QCOMPARE(host.records(), 1);
}

void TestBuzzpad::lostConnectionIsRetriedAtOnce()
{
    // The host drops the connection: the client connects again at once, not
    // on its next retry tick (a minute away here).
    FakeHost host;
    QVERIFY(host.listen());
    ProgramFolderFixture f;
    writeConfig(f, QStringLiteral("127.0.0.1"), QString::number(host.server.serverPort()), QStringLiteral("khd1"));
    BuzzpadWindow w(0, f.root());
    // With a one-minute retry, a new connection within the 3000 ms wait below can only come from
    // the immediate reconnect.
    w.link().setRetryMs(60000);
    w.showStep();
    QTRY_COMPARE(w.statusText(), QStringLiteral("正常"));
    QTRY_COMPARE(host.peers.size(), 1);
    QSignalSpy changes(&w.link(), &ClientLink::connectedChanged);
    QTcpSocket *first = host.peers[0];
    first->abort();
    QTRY_COMPARE_WITH_TIMEOUT(host.peers.size(), 1, 3000);
    QVERIFY(host.peers[0] != first);
    QTRY_COMPARE(w.statusText(), QStringLiteral("正常"));
    QVERIFY(!changes.isEmpty());
    // The first change reported is false, so the drop was shown before the reconnect.
    QCOMPARE(changes.first().first().toBool(), false); // "断开" was shown in between
    // A host that closes every connection at once is not hammered: the next
    // close waits for the retry tick.
    host.peers[0]->abort();
    QTRY_COMPARE(w.statusText(), QStringLiteral("断开"));
    QTest::qWait(300);
    QVERIFY(host.peers.isEmpty());
    QCOMPARE(w.statusText(), QStringLiteral("断开"));
}

void TestBuzzpad::vanishedHostIsShownDisconnected()
{
    // The host machine goes away without closing (its socket removed without
    // a FIN or RST, as a frozen or unplugged PC leaves it): keep-alive finds
    // out and the client shows "断开".
    FakeHost host;
    QVERIFY(host.listen());
    ProgramFolderFixture f;
    writeConfig(f, QStringLiteral("127.0.0.1"), QString::number(host.server.serverPort()), QStringLiteral("khd1"));
    BuzzpadWindow w(0, f.root());
    // Small keep-alive settings make the dead connection detectable well inside the 6000 ms wait
    // at the end.
    w.link().setKeepAlive(1, 1, 1);
    w.showStep();
    QTRY_COMPARE(w.statusText(), QStringLiteral("正常"));
    QTRY_COMPARE(host.peers.size(), 1);
    const int on = 1;
    // A socket in Linux TCP repair mode is closed without sending anything to its peer, so the
    // client gets neither FIN nor RST.
    if (::setsockopt(int(host.peers[0]->socketDescriptor()), IPPROTO_TCP, TCP_REPAIR, &on, sizeof on) != 0)
        QSKIP("TCP repair mode needs CAP_NET_ADMIN");
    host.server.close(); // nothing to come back to
    host.peers[0]->abort(); // silently: the client is not told
    // Right after the silent close the client still shows the connection as normal; only
    // keep-alive can find out.
    QCOMPARE(w.statusText(), QStringLiteral("正常"));
    QTRY_COMPARE_WITH_TIMEOUT(w.statusText(), QStringLiteral("断开"), 6000);
}

void TestBuzzpad::saveSwitchesServer()
{
    // Two hosts on the same port, on two loopback addresses.
    FakeHost oldHost, newHost;
    QVERIFY(oldHost.listen());
    const quint16 port = oldHost.server.serverPort();
    if (!newHost.listen(QStringLiteral("127.0.0.2"), port))
        QSKIP("127.0.0.2 is not usable here");
    ProgramFolderFixture f;
    writeConfig(f, QStringLiteral("127.0.0.1"), QString::number(port), QStringLiteral("khd2"));
    BuzzpadWindow w(0, f.root());
    // Any reported error fails the test.
    w.setErrorReporter([](const QString &e) { QFAIL(qPrintable(e)); });
    w.showStep();
    w.show();
    QTRY_COMPARE(oldHost.peers.size(), 1);

    w.findChild<QPushButton *>("SpeedButton1")->click();
    auto *panel = w.findChild<QWidget *>("Panel1");
    auto *edit = w.findChild<QLineEdit *>("Edit1");
    QVERIFY(panel->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("127.0.0.1"));
    // A blank typed into the server box is not a buzz-in.
    QTest::keyClick(edit, Qt::Key_Space);
    edit->setText(QStringLiteral(" 127.0.0.2 "));
    // Saving hides the panel, writes the trimmed server name to the file and moves the connection
    // from the old host to the new one.
    w.findChild<QPushButton *>("Button1")->click();
    QVERIFY(!panel->isVisible());
    QCOMPARE(IniFile(f.path("config/config.ini")).read(QStringLiteral("系统设置"), QStringLiteral("服务器名称")),
             QStringLiteral("127.0.0.2"));
    QTRY_COMPARE(newHost.peers.size(), 1);
    QTRY_COMPARE(oldHost.peers.size(), 0);
    QTRY_COMPARE(w.statusText(), QStringLiteral("正常"));
    QCOMPARE(oldHost.records(), 0);
    releaseSpace(w);
    QTRY_COMPARE(newHost.records(), 1);
}

void TestBuzzpad::stationBuildLayoutAndTeamScreen()
{
    FakeHost host;
    QVERIFY(host.listen());
    ProgramFolderFixture f;
    writeConfig(f, QStringLiteral("127.0.0.1"), QString::number(host.server.serverPort()), QStringLiteral("khd2"));
    BuzzpadWindow w(2, f.root());
    w.showStep();
    w.show();
    QCOMPARE(w.geometry(), QRect(0, 0, 2048, 768));
    QCOMPARE(lab(w, "lab_dwdf")->geometry(), QRect(1032, 256, 1001, 400));
    QCOMPARE(lab(w, "lab_df7")->geometry(), QRect(913, 96, 100, 47));
    QCOMPARE(w.findChild<QWidget *>("Panel_tm")->geometry(), QRect(183, 84, 651, 495));
    QTRY_COMPARE(host.peers.size(), 1);
    // For the client named khd2 the label shows the second name listed.
    host.send(NetRecord::command(QStringLiteral("dwmc"), QStringLiteral("12|红队|蓝队")));
    host.send(NetRecord::command(QStringLiteral("ORDER"), QStringLiteral("2|100|90")));
    // Whatever the first field selects here, lab_dwdf still shows the score 90 afterwards; after
    // "2|7" both countdown labels show 7, each in its own format.
    host.send(NetRecord::command(QStringLiteral("djs"), QStringLiteral("1|7")));
    QTRY_COMPARE(lab(w, "lab_dwmc")->text(), QStringLiteral("蓝队"));
    QTRY_COMPARE(lab(w, "lab_dwdf")->text(), QStringLiteral("90"));
    host.send(NetRecord::command(QStringLiteral("djs"), QStringLiteral("2|7")));
    QTRY_COMPARE(lab(w, "lab_dwdf")->text(), QStringLiteral("7秒"));
    QCOMPARE(lab(w, "lab_djs")->text(), QStringLiteral("7 秒"));
    // The question text contains CRLF line breaks; the answer record that follows fills lab_da.
    host.send(NetRecord::question(QStringLiteral("1"), QStringLiteral("下列哪个是太阳系中最大的行星？\r\n\r\nA: 地球\r\nB: 木星\r\nC: 土星\r\nD: 火星\r\n")));
    host.send(NetRecord::answer(QStringLiteral("1"), QStringLiteral("正确答案： B")));
    QTRY_COMPARE(lab(w, "lab_da")->text(), QStringLiteral("正确答案： B"));
}

void TestBuzzpad::invalidPortIsReported()
{
    ProgramFolderFixture f;
    // A port with letters in it gives exactly one error naming the bad value, and the window stays
    // disconnected.
    writeConfig(f, QStringLiteral("127.0.0.1"), QStringLiteral("47a10"), QStringLiteral("khd1"));
    BuzzpadWindow w(0, f.root());
    QStringList errors;
    w.setErrorReporter([&](const QString &e) { errors << e; });
    w.showStep();
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].contains(QStringLiteral("47a10")));
    QCOMPARE(w.statusText(), QStringLiteral("断开"));
    // No file at all: every key "0", no connection, no crash.
    ProgramFolderFixture empty;
    BuzzpadWindow w2(1, empty.root());
    w2.setErrorReporter([&](const QString &e) { errors << e; });
    w2.showStep();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(w2.statusText(), QStringLiteral("断开"));
}

void TestBuzzpad::fontButtons()
{
    ProgramFolderFixture f;
    BuzzpadWindow w(0, f.root());
    const double pt = w.questionPointSize();
    w.findChild<QPushButton *>("SpeedButton2")->click();
    // Each click on SpeedButton2 adds 2 points and each click on SpeedButton3 takes 2 away, so one
    // up and two down gives pt - 2.
    QCOMPARE(lab(w, "lab_tm")->font().pointSizeF(), pt + 2);
    w.findChild<QPushButton *>("SpeedButton3")->click();
    w.findChild<QPushButton *>("SpeedButton3")->click();
    QCOMPARE(lab(w, "lab_tm")->font().pointSizeF(), pt - 2);
    // Forty more steps of 2 points would take the size far below zero if nothing stopped it; it
    // stays positive.
    for (int i = 0; i < 40; ++i)
        w.fontSmaller();
    QVERIFY(lab(w, "lab_tm")->font().pointSizeF() > 0);
}

QTEST_MAIN(TestBuzzpad)
#include "tst_buzzpad.moc"
