// Show control over OSC on a running program, with real UDP sockets on
// 127.0.0.1 and liblo on both sides: a liblo server in the test hears what
// the show sends; liblo builds what the test sends to the show.
#include "common/message_log.h"
#include "host/bank/bank.h"
#include "host/buzz/buzz_gate.h"
#include "host/show/score_file.h"
#include "host/config/ui/settings_screen.h"
#include "host/osc/osc_link.h"
#include "host/osc/osc_wire.h"
#include "host/show/show_model.h"
#include "host/show/ui/buzz_desk.h"
#include "tests/show/tst_show_main_harness.h"

#include <QLineEdit>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <lo/lo.h>

namespace {
// One message as heard: "path types arg arg ..." (floats with one decimal).
struct Heard {
    QString path;
    QString types;
    QStringList args;
    QString line() const { return (QStringList{path} + args).join(QLatin1Char(' ')); }
};

// A liblo receiver on a free port of 127.0.0.1, polled from the test thread.
class Listener {
public:
    Listener()
    {
        m_server = lo_server_new_with_proto(nullptr, LO_UDP, nullptr);
        if (!m_server)
            qFatal("no liblo server");
        lo_server_add_method(m_server, nullptr, nullptr, &Listener::onMessage, this);
    }
    ~Listener() { lo_server_free(m_server); }
    int port() const { return lo_server_get_port(m_server); }
    QString target() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    // Takes what has arrived, running the program's event loop meanwhile.
    void pump()
    {
        QCoreApplication::processEvents();
        while (lo_server_recv_noblock(m_server, 0) > 0) {
        }
    }
    bool waitFor(const std::function<bool()> &done, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            pump();
            QTest::qWait(2);
        }
        return done();
    }
    bool waitForLine(const QString &line, int ms = 5000)
    {
        return waitFor([&] { return lines().contains(line); }, ms);
    }
    QStringList lines() const
    {
        QStringList out;
        for (const Heard &h : heard)
            out << h.line();
        return out;
    }
    int count(const QString &line) const { return int(lines().count(line)); }
    QStringList with(const QString &path) const
    {
        QStringList out;
        for (const Heard &h : heard)
            if (h.path == path)
                out << h.line();
        return out;
    }
    QList<Heard> heard;

private:
    static int onMessage(const char *path, const char *types, lo_arg **argv, int argc, lo_message, void *self)
    {
        Heard h{QString::fromUtf8(path), QString::fromLatin1(types), {}};
        for (int i = 0; i < argc; ++i) {
            switch (types[i]) {
            case LO_INT32: h.args << QString::number(argv[i]->i); break;
            case LO_FLOAT: h.args << QString::number(double(argv[i]->f), 'f', 1); break;
            case LO_STRING: h.args << QString::fromUtf8(&argv[i]->s); break;
            default: h.args << QStringLiteral("?"); break;
            }
        }
        static_cast<Listener *>(self)->heard << h;
        return 0;
    }
    lo_server m_server = nullptr;
};

int freeUdpPort()
{
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
}

Question question(const QString &kind, int ctsx, const QString &round, const QString &text)
{
    Question q;
    q.bshj = round;
    q.ctsx = ctsx;
    q.tmlx = kind;
    q.tmmc = text;
    q.tmfont = q.dafont = QStringLiteral("黑体");
    q.tmsize = q.dasize = QStringLiteral("24");
    q.tmcolor = q.dacolor = QStringLiteral("16777215");
    q.tmbjs = q.dabjs = QStringLiteral("0");
    return q;
}

using Settings3 = QList<std::tuple<QString, QString, QString>>;

// A program whose OSC link sends to `targets` and takes commands on a free
// port from `allowed`; round 1 holds a choice question and a
// question-and-answer question.
struct OscHarness : ShowHarness {
    int commandPort;
    qint64 clockMs = 1000;

    static Settings3 with(const QString &targets, int port, const QString &allowed)
    {
        const QString s = QStringLiteral("外部控制");
        return {{s, QStringLiteral("OSC发送目标"), targets},
                {s, QStringLiteral("OSC接收端口"), QString::number(port)},
                {s, QStringLiteral("OSC允许地址"), allowed}};
    }
    explicit OscHarness(const QString &targets, const QString &allowed = QStringLiteral("127.0.0.1"))
        : OscHarness(targets, freeUdpPort(), allowed)
    {
    }
    OscHarness(const QString &targets, int port, const QString &allowed)
        : ShowHarness(with(targets, port, allowed)), commandPort(port)
    {
        link()->setClock([this] { return clockMs; });
        Bank &bank = *ctx().bank;
        if (!bank.isOpen())
            QVERIFY(bank.open(ctx().folder.database()));
        const QString r1 = ctx().settings.roundName(1).trimmed();
        Question c = question(cfg::kChoice, 1, r1, QStringLiteral("长江流经几个省级行政区？"));
        c.da[0] = QStringLiteral("九个");
        c.da[1] = QStringLiteral("十一个");
        c.zqda = QStringLiteral("B");
        Question qa = question(cfg::kQA, 2, r1, QStringLiteral("珠穆朗玛峰在哪条山脉？"));
        qa.danr = QStringLiteral("喜马拉雅山脉");
        QVERIFY(bank.append(c));
        QVERIFY(bank.append(qa));
    }
    OscLink *link() { return program->osc(); }
    ShowModel &model() { return *ctx().show; }
    void press(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { key(round()->focusHolder(), k, m); }
    void finishResult()
    {
        int guard = 0;
        while (ui().part<BuzzDesk>()->skipWait() && ++guard < 50) {
        }
    }
    QByteArray scoreFile() { return fx.readBytes("config/fenshu.ini"); }
    QStringList rows()
    {
        QStringList out;
        for (const ShowMessage &m : ctx().messages->messages())
            if (m.source == OscLink::kSource && m.level != ShowMessage::Level::Notice)
                out << m.text; // refusals and errors, not the commands run
        return out;
    }
    // Sends bytes to the link's port from `from` (127.0.0.1 or another
    // loopback address).
    void sendRaw(const QByteArray &bytes, const QString &from = QStringLiteral("127.0.0.1"))
    {
        QUdpSocket s;
        QVERIFY(s.bind(QHostAddress(from), 0));
        QCOMPARE(s.writeDatagram(bytes, QHostAddress::LocalHost, quint16(commandPort)), qint64(bytes.size()));
    }
    // liblo's sender, as a deck or oscsend sends.
    void cmd(const QString &id, int station = -1)
    {
        lo_address a = lo_address_new("127.0.0.1", QByteArray::number(commandPort).constData());
        if (station < 0)
            lo_send(a, "/quizdesk/cmd", "s", id.toUtf8().constData());
        else
            lo_send(a, "/quizdesk/cmd", "si", id.toUtf8().constData(), station);
        lo_address_free(a);
    }
    void selectStation(int n)
    {
        lo_address a = lo_address_new("127.0.0.1", QByteArray::number(commandPort).constData());
        lo_send(a, "/quizdesk/station", "i", n);
        lo_address_free(a);
    }
    bool waitUntil(const std::function<bool()> &done, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QTest::qWait(2);
        return done();
    }
};
} // namespace

class TestOscLink : public QObject {
    Q_OBJECT
private slots:
    void targetsAndAllowedAddressesAsWritten();
    void roundPlayedByKeysIsHeardOnce();
    void foulInTheStartCountdown();
    void allTeamsRoundResults();
    void commandsFromAnAllowedAddressRun();
    void refusedPacketsChangeNothingAndAreGathered_data();
    void refusedPacketsChangeNothingAndAreGathered();
    void aFloodIsCutAndSaidOnce();
    void stateFeedbackFollowsTheStage();
    void unreachableTargetsCostTheShowNothing();
    void settingsScreenSetsTheLink();
    void cleanupTestCase() { m_refusing.reset(); }

private:
    std::unique_ptr<OscHarness> m_refusing;
};

// The two address settings as a crew writes them.
void TestOscLink::targetsAndAllowedAddressesAsWritten()
{
    QStringList bad;
    const QList<osc::Target> t =
        osc::parseTargets(QStringLiteral("192.168.1.20:7000，desk.local:8000; [::1]:9000 127.0.0.1:7000 192.168.1.20:7000 "
                                         "nohost :9 a:0 b:70000 [::1 c:d:1"),
                          &bad);
    QCOMPARE(t.size(), 4); // the repeated one once
    QCOMPARE(t[0].host, QStringLiteral("192.168.1.20"));
    QCOMPARE(t[0].port, quint16(7000));
    QCOMPARE(t[1].host, QStringLiteral("desk.local"));
    QCOMPARE(t[2].host, QStringLiteral("::1"));
    QCOMPARE(t[2].port, quint16(9000));
    QCOMPARE(bad, (QStringList{"nohost", ":9", "a:0", "b:70000", "[::1", "c:d:1"}));
    QVERIFY(osc::parseTargets(QStringLiteral("0")).isEmpty());

    struct Case {
        const char *allowed, *from;
        bool ok;
    };
    const Case cases[] = {
        {"", "127.0.0.1", true},  {"0", "127.0.0.1", true}, {"", "127.0.0.2", false},
        {"", "::ffff:127.0.0.1", true}, // a dual-stack socket's view of 127.0.0.1
        {"192.168.1.0/24", "192.168.1.77", true}, {"192.168.1.0/24", "192.168.2.1", false},
        {"192.168.1.0/24", "127.0.0.1", false},   {"10.0.0.5, 127.0.0.1", "10.0.0.5", true},
        {"10.0.0.5", "10.0.0.50", false},         {"fd00::/64", "fd00::2", true},
        {"::1", "::1", true},                     {"::1", "127.0.0.1", true}, // loopback either way
        {"::1", "127.0.0.2", false},
    };
    for (const Case &c : cases)
        QVERIFY2(osc::parseAllowed(QString::fromLatin1(c.allowed)).allows(QHostAddress(QString::fromLatin1(c.from))) == c.ok,
                 qPrintable(QStringLiteral("%1 from %2").arg(c.allowed, c.from)));
    bad.clear();
    const osc::Allowed a = osc::parseAllowed(QStringLiteral("127.0.0.1, lighting-desk, 10.0.0.0/33"), &bad);
    QCOMPARE(bad, (QStringList{"lighting-desk", "10.0.0.0/33"}));
    QVERIFY(a.allows(QHostAddress(QStringLiteral("127.0.0.1"))));
}

// Each event of a round played with the stage's keys is one message with
// the right arguments; a signal repeated by the model sends nothing.
void TestOscLink::roundPlayedByKeysIsHeardOnce()
{
    Listener deck;
    OscHarness h(deck.target());
    QVERIFY(h.link()->targetCount() == 1);
    QVERIFY(h.enterRound(1));
    const QString r1 = h.ctx().settings.roundName(1).trimmed();
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/round 1 ") + r1));
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/screen round")));

    h.press(Qt::Key_Up);
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/question 1 选择题")));
    h.press(Qt::Key_Apostrophe); // the answer countdown runs
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/countdown 20")));
    h.ui().part<BuzzDesk>()->countdown().tick();
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/countdown 19")));
    h.press(Qt::Key_Return); // the answer: the countdown stops
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/reveal")));
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/countdown/end")));

    h.press(Qt::Key_Space);
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/buzz/open")));
    h.ctx().gate->press(4, BuzzSource::Network, 0);
    QCoreApplication::processEvents();
    const QString team4 = h.model().scores().teamNames.value(3).trimmed();
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/buzz/winner 4 %1 -1.0 tcp").arg(team4)));
    h.ctx().gate->press(2, BuzzSource::Phone, 0); // after the decision: no second winner
    h.finishResult();
    // The scores the round showed on entry were sent with it; now one change.
    deck.pump();
    const int scoresBefore = int(deck.with(QStringLiteral("/quizdesk/score")).size());
    h.press(Qt::Key_Equal); // the winner is selected: the round's points
    const int points = h.model().scores().scores[3];
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/score 4 %1").arg(points)));
    // Space after a decision opens a new window: the decided one is heard
    // closed first.
    h.press(Qt::Key_Space);
    QVERIFY(deck.waitFor([&] { return deck.count(QStringLiteral("/quizdesk/buzz/open")) == 2; }));
    QCOMPARE(deck.count(QStringLiteral("/quizdesk/buzz/closed")), 1);
    QCOMPARE(deck.lines().indexOf(QStringLiteral("/quizdesk/buzz/closed")) < deck.lines().lastIndexOf(QStringLiteral("/quizdesk/buzz/open")), true);
    h.press(Qt::Key_Space); // nobody pressed: closed
    QVERIFY(deck.waitFor([&] { return deck.count(QStringLiteral("/quizdesk/buzz/closed")) == 2; }));

    // The model says the same things again: nothing more is sent.
    const int before = int(deck.heard.size());
    ShowModel &m = h.model();
    emit m.roundChanged();
    emit m.questionChanged();
    emit m.buzzChanged();
    emit m.scoresChanged();
    emit m.countdownChanged();
    emit m.screenChanged(m.screen());
    emit m.allAnswerChanged();
    emit m.actionsChanged();
    h.model().setScores(m.scores().scores, m.scores().highlighted);
    // A marker that is sent: everything before it has arrived.
    h.press(Qt::Key_PageDown);
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/screen leaderboard")));
    QStringList after = deck.lines().mid(before);
    after.removeAll(QStringLiteral("/quizdesk/screen leaderboard"));
    for (const QString &l : std::as_const(after))
        QVERIFY2(l.startsWith(QStringLiteral("/quizdesk/state ")), qPrintable(l)); // the bar changed with the screen

    // Every fact once.
    for (const QString &l : {QStringLiteral("/quizdesk/question 1 选择题"), QStringLiteral("/quizdesk/reveal"),
                             QStringLiteral("/quizdesk/countdown 20"), QStringLiteral("/quizdesk/countdown/end")})
        QVERIFY2(deck.count(l) == 1, qPrintable(l + QString::number(deck.count(l))));
    QCOMPARE(deck.with(QStringLiteral("/quizdesk/buzz/winner")).size(), 1);
    QCOMPARE(deck.with(QStringLiteral("/quizdesk/score")).size(), scoresBefore + 1);
    QCOMPARE(deck.with(QStringLiteral("/quizdesk/buzz/open")).size(), 2);
    QCOMPARE(deck.with(QStringLiteral("/quizdesk/buzz/closed")).size(), 2);
    QCOMPARE(h.link()->sendErrors(), 0);
}

// Buzz mode 2: a press during the start countdown is a foul, heard as such
// and not as a winner.
void TestOscLink::foulInTheStartCountdown()
{
    Listener deck;
    OscHarness h(deck.target());
    IniFile(h.fx.path("config/config.ini")).write(QStringLiteral("抢答设置"), QStringLiteral("抢答模式"), QStringLiteral("2"));
    QVERIFY(h.enterRound(1));
    h.press(Qt::Key_Up);
    h.press(Qt::Key_Space);
    QCOMPARE(h.model().buzz().phase, ShowModel::BuzzPhase::Countdown);
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/buzz/open")));
    h.ctx().gate->press(5, BuzzSource::Network, 0);
    QCoreApplication::processEvents();
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/buzz/foul 5")));
    h.finishResult();
    deck.pump();
    QVERIFY(deck.with(QStringLiteral("/quizdesk/buzz/winner")).isEmpty());
    QCOMPARE(deck.with(QStringLiteral("/quizdesk/buzz/foul")).size(), 1);
}

// Every team answers: open, closed, and each team's result once revealed.
void TestOscLink::allTeamsRoundResults()
{
    Listener deck;
    OscHarness h(deck.target());
    QVERIFY(h.enterRound(1));
    h.press(Qt::Key_Up); // the choice question (B)
    h.press(Qt::Key_T);
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/allanswer/open")));
    h.model().enterAllAnswer(1, QStringLiteral("B"));
    h.model().enterAllAnswer(2, QStringLiteral("A"));
    QCoreApplication::processEvents();
    h.press(Qt::Key_T);
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/allanswer/closed")));
    // Nothing of the results before the audience sees them.
    deck.pump();
    QVERIFY(deck.with(QStringLiteral("/quizdesk/allanswer/result")).isEmpty());
    h.press(Qt::Key_Return);
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/allanswer/result 1 1")));
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/allanswer/result 2 0")));
    QCOMPARE(deck.count(QStringLiteral("/quizdesk/allanswer/open")), 1);
    QCOMPARE(deck.count(QStringLiteral("/quizdesk/allanswer/closed")), 1);
}

// A deck on this machine runs the stage's commands and selects stations;
// what it runs is listed under the deck's address.
void TestOscLink::commandsFromAnAllowedAddressRun()
{
    OscHarness h{QString()};
    QVERIFY(h.link()->receivePort() == h.commandPort);
    QVERIFY(h.enterRound(1));
    h.cmd(QStringLiteral("next"));
    QVERIFY(h.waitUntil([&] { return h.model().question().number == 1; }));
    h.cmd(QStringLiteral("buzz"));
    QVERIFY(h.waitUntil([&] { return h.model().buzz().phase == ShowModel::BuzzPhase::Open; }));
    h.cmd(QStringLiteral("buzz"));
    QVERIFY(h.waitUntil([&] { return h.model().buzz().phase == ShowModel::BuzzPhase::Closed; }));
    h.selectStation(3);
    QVERIFY(h.waitUntil([&] { return h.model().scores().highlighted == 3; }));
    // "plus" without a station: the selected one, written to fenshu.ini.
    const int before = h.model().scores().scores[2];
    h.cmd(QStringLiteral("plus"));
    QVERIFY(h.waitUntil([&] { return h.model().scores().scores[2] > before; }));
    const int gained = h.model().scores().scores[2] - before;
    QVERIFY(gained > 0);
    QCOMPARE(ScoreFile(h.ctx().folder.scoresIni()).storedScore(3).value_or(0), gained);
    // With a station: that one.
    h.cmd(QStringLiteral("minus"), 5);
    QVERIFY(h.waitUntil([&] { return ScoreFile(h.ctx().folder.scoresIni()).storedScore(5).value_or(0) == -gained; }));
    h.cmd(QStringLiteral("reveal"));
    QVERIFY(h.waitUntil([&] { return h.model().question().revealed; }));
    QCOMPARE(h.link()->packetsRefused(), 0);
    QCoreApplication::processEvents();
    QVERIFY(h.ctx().messages->messages().size() > 0);
    bool listed = false;
    for (const ShowMessage &m : h.ctx().messages->messages())
        listed |= m.text == QStringLiteral("OSC 127.0.0.1：加分 3号");
    QVERIFY(listed);
}

void TestOscLink::refusedPacketsChangeNothingAndAreGathered_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("row");
    const QByteArray plus = osc::encode("/quizdesk/cmd", {QStringLiteral("plus"), 3});
    QTest::newRow("another address") << plus << "127.0.0.2" << "OSC 127.0.0.2：地址不在“OSC允许地址”中，命令未执行";
    QTest::newRow("unknown id") << osc::encode("/quizdesk/cmd", {QStringLiteral("explode")}) << "127.0.0.1"
                                << "OSC 127.0.0.1：未知命令“explode”";
    QTest::newRow("int for id") << osc::encode("/quizdesk/cmd", {7}) << "127.0.0.1" << "OSC 127.0.0.1：参数类型不对（“i”）";
    QTest::newRow("float station") << osc::encode("/quizdesk/cmd", {QStringLiteral("plus"), 3.0f}) << "127.0.0.1"
                                   << "OSC 127.0.0.1：参数类型不对（“sf”）";
    QTest::newRow("string station") << osc::encode("/quizdesk/station", {QStringLiteral("3")}) << "127.0.0.1"
                                    << "OSC 127.0.0.1：参数类型不对（“s”）";
    QTest::newRow("station out of range") << osc::encode("/quizdesk/station", {13}) << "127.0.0.1"
                                          << "OSC 127.0.0.1：台号 13 超出范围";
    QTest::newRow("points to station 13") << osc::encode("/quizdesk/cmd", {QStringLiteral("plus"), 13}) << "127.0.0.1"
                                          << "OSC 127.0.0.1：台号 13 超出范围";
    QTest::newRow("unknown path") << osc::encode("/quizdesk/score", {3, 100}) << "127.0.0.1"
                                  << "OSC 127.0.0.1：未知的OSC地址“/quizdesk/score”";
    QTest::newRow("not OSC") << QByteArray("GET / HTTP/1.0\r\n\r\n") << "127.0.0.1" << "OSC 127.0.0.1：数据包不是有效的OSC消息";
    QByteArray cut = plus;
    cut.chop(4); // the station argument cut off
    QTest::newRow("cut short") << cut << "127.0.0.1" << "OSC 127.0.0.1：数据包不是有效的OSC消息";
    QByteArray badTag = plus;
    badTag.replace(",si", ",sq"); // an argument type OSC does not have
    QTest::newRow("unknown type tag") << badTag << "127.0.0.1" << "OSC 127.0.0.1：数据包不是有效的OSC消息";
    QByteArray bundle("#bundle\0", 8);
    bundle += QByteArray(8, '\0') + QByteArray("\0\0\x01\0", 4) + plus; // claims 256 bytes
    QTest::newRow("bundle overrun") << bundle << "127.0.0.1" << "OSC 127.0.0.1：数据包不是有效的OSC消息";
    QTest::newRow("empty") << QByteArray() << "127.0.0.1" << "OSC 127.0.0.1：数据包不是有效的OSC消息";
}

// A refused packet changes neither the stage nor fenshu.ini; the same
// refusal again within 10 s adds no row; when the window ends one row counts
// the rest.
void TestOscLink::refusedPacketsChangeNothingAndAreGathered()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, from);
    QFETCH(QString, row);
    // One program for every row: each row's refusal is its own source and
    // reason, and its windows are ended before the next row.
    if (!m_refusing) {
        m_refusing = std::make_unique<OscHarness>(QString());
        QVERIFY(m_refusing->enterRound(1));
        m_refusing->selectStation(3);
        QVERIFY(m_refusing->waitUntil([&] { return m_refusing->model().scores().highlighted == 3; }));
    }
    OscHarness &h = *m_refusing;
    const QByteArray scores = h.scoreFile();
    const auto before = h.model().scores().scores;
    const QStringList rowsBefore = h.rows();
    const qint64 refused = h.link()->packetsRefused();
    for (int i = 1; i <= 3; ++i) {
        h.sendRaw(bytes, from);
        QVERIFY(h.waitUntil([&] { return h.link()->packetsRefused() == refused + i; }));
    }
    QCoreApplication::processEvents();
    QCOMPARE(h.scoreFile(), scores);
    QVERIFY(h.model().scores().scores == before);
    QCOMPARE(h.model().scores().highlighted, 3);
    QCOMPARE(h.model().question().number, 0);
    QCOMPARE(h.model().buzz().phase, ShowModel::BuzzPhase::Closed);
    QCOMPARE(h.rows().mid(rowsBefore.size()), QStringList{row});
    h.clockMs += 10000;
    h.link()->flushRefusals();
    QCOMPARE(h.rows().mid(rowsBefore.size()), (QStringList{row, row + QStringLiteral("（此后 10 秒内又有 2 次）")}));
    // A new window lists the first refusal at once again.
    h.sendRaw(bytes, from);
    QVERIFY(h.waitUntil([&] { return h.link()->packetsRefused() == refused + 4; }));
    QCOMPARE(h.rows().mid(rowsBefore.size()), (QStringList{row, row + QStringLiteral("（此后 10 秒内又有 2 次）"), row}));
    h.clockMs += 10000;
    h.link()->flushRefusals(); // a single refusal in its window: no count row
    QCOMPARE(h.rows().size(), rowsBefore.size() + 3);
}

// A sender beyond the rate is cut off (one row), allowed ones still run.
void TestOscLink::aFloodIsCutAndSaidOnce()
{
    OscHarness h{QString()};
    QVERIFY(h.enterRound(1));
    const QByteArray select = osc::encode("/quizdesk/station", {2});
    const int n = OscLink::kBurst + 40;
    {
        QUdpSocket s;
        for (int i = 0; i < n; ++i)
            s.writeDatagram(select, QHostAddress::LocalHost, quint16(h.commandPort));
    }
    QVERIFY(h.waitUntil([&] { return h.link()->packetsRefused() == 40; }));
    QCOMPARE(h.model().scores().highlighted, 2);
    QCOMPARE(h.rows(), QStringList{QStringLiteral("OSC 127.0.0.1：数据包过多，超出的部分已丢弃")});
    // A second later the sender is heard again.
    h.clockMs += 1000;
    h.selectStation(4);
    QVERIFY(h.waitUntil([&] { return h.model().scores().highlighted == 4; }));
}

// A deck hears every command's state once when it is set up, then each
// change once.
void TestOscLink::stateFeedbackFollowsTheStage()
{
    Listener deck;
    OscHarness h(deck.target());
    QVERIFY(deck.waitFor([&] { return deck.with(QStringLiteral("/quizdesk/state")).size() >= 10; }));
    // On the launcher nothing of the round is taken.
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/state plus 0")));
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/state next 0")));
    QVERIFY(h.enterRound(1));
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/state plus 1")));
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/state next 1")));
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/state buzz 1")));
    // The leaderboard over the round: "back" is taken, the round's are not.
    h.press(Qt::Key_PageDown);
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/state back 1")));
    QVERIFY(deck.waitFor([&] { return deck.count(QStringLiteral("/quizdesk/state plus 0")) == 2; }));
    h.top()->closeScreen();
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/state back 0")));
    QVERIFY(deck.waitFor([&] { return deck.count(QStringLiteral("/quizdesk/state plus 1")) == 2; }));
    // Each is what the command table says now, and said once per change.
    for (const QString &id : {QStringLiteral("plus"), QStringLiteral("next"), QStringLiteral("back")}) {
        const QStringList said = deck.with(QStringLiteral("/quizdesk/state"));
        QStringList mine;
        for (const QString &l : said)
            if (l.section(QLatin1Char(' '), 1, 1) == id)
                mine << l.section(QLatin1Char(' '), 2, 2);
        for (int i = 1; i < mine.size(); ++i)
            QVERIFY2(mine[i] != mine[i - 1], qPrintable(id + QLatin1Char(' ') + mine.join(QLatin1Char(','))));
    }
}

// A target that refuses (nothing listens: ICMP port unreachable) and one
// whose name does not exist: the others hear everything, the errors are
// counted and each is listed once.
void TestOscLink::unreachableTargetsCostTheShowNothing()
{
    Listener deck;
    const int closed = freeUdpPort();
    OscHarness h(QStringLiteral("127.0.0.1:%1, no-such-host.invalid:9000, %2").arg(closed).arg(deck.target()));
    QCOMPARE(h.link()->targetCount(), 3);
    QVERIFY(h.enterRound(1));
    h.press(Qt::Key_Up);
    for (int i = 0; i < 6; ++i) {
        h.press(Qt::Key_Space);
        QVERIFY(deck.waitFor([&] { return deck.with(QStringLiteral("/quizdesk/buzz/open")).size()
                                              + deck.with(QStringLiteral("/quizdesk/buzz/closed")).size()
                                          == i + 1; }));
    }
    QVERIFY(deck.waitForLine(QStringLiteral("/quizdesk/question 1 选择题")));
    QVERIFY(h.waitUntil([&] { return h.rows().size() == 2; }, 20000));
    const QStringList rows = h.rows();
    QVERIFY2(rows.filter(QStringLiteral("127.0.0.1:%1 无法送达").arg(closed)).size() == 1, qPrintable(rows.join('\n')));
    QVERIFY2(rows.filter(QStringLiteral("no-such-host.invalid:9000 无法送达")).size() == 1, qPrintable(rows.join('\n')));
    // More failures are counted, not listed.
    const qint64 errors = h.link()->sendErrors();
    h.press(Qt::Key_Space);
    h.press(Qt::Key_Space);
    QVERIFY(deck.waitFor([&] { return deck.with(QStringLiteral("/quizdesk/buzz/closed")).size() == 4; }));
    QVERIFY(h.link()->sendErrors() > errors);
    QCOMPARE(h.rows().size(), 2);
}

// The settings screen writes [外部控制] through the settings and the link
// follows at once; a port beyond 65535 is refused before anything is written.
void TestOscLink::settingsScreenSetsTheLink()
{
    Listener deck;
    OscHarness h(QString(), 0, QString());
    QCOMPARE(h.link()->receivePort(), quint16(0));
    auto *screen = qobject_cast<SettingsScreen *>(h.program->screen("Tfrm_cssz"));
    QVERIFY(screen);
    QVERIFY(h.stack()->push(screen));
    auto edit = [&](const char *name) { return qobject_cast<QLineEdit *>(screen->control(QLatin1String(name))); };
    QCOMPARE(edit("ed_oscyx")->text(), QString()); // "0" shows as blank: this machine only
    edit("ed_oscjs")->setText(QStringLiteral("70000"));
    screen->save();
    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY(h.dialogs.errors.first().contains(QStringLiteral("“OSC接收端口”不能大于65535")));
    QCOMPARE(h.link()->receivePort(), quint16(0));

    const int port = freeUdpPort();
    edit("ed_oscjs")->setText(QString::number(port));
    edit("ed_oscfs")->setText(deck.target());
    edit("ed_oscyx")->setText(QStringLiteral("127.0.0.1, 192.168.1.0/24"));
    h.dialogs.yesNoAnswers << true; // the demo bank files round 1 under another name
    screen->save();
    QVERIFY2(h.dialogs.errors.size() == 1, qPrintable(h.dialogs.all().join('\n')));
    IniFile ini(h.fx.path("config/config.ini"));
    QCOMPARE(ini.read(QStringLiteral("外部控制"), QStringLiteral("OSC接收端口")), QString::number(port));
    QCOMPARE(ini.read(QStringLiteral("外部控制"), QStringLiteral("OSC发送目标")), deck.target());
    QCOMPARE(h.link()->receivePort(), quint16(port));
    QCOMPARE(h.link()->targetCount(), 1);
    QVERIFY(deck.waitFor([&] { return !deck.with(QStringLiteral("/quizdesk/state")).isEmpty(); }));
    // The screen with the OSC group, for a person to look at.
    QVERIFY(h.stack()->push(screen));
    screen->resize(1024, 768);
    QVERIFY(screen->grab().save(QDir(QStringLiteral(QD_BINARY_DIR)).filePath(QStringLiteral("settings_osc.png"))));
}

QTEST_MAIN(TestOscLink)
#include "tst_osc_link.moc"
