// The wired buzzer box on the round screen, over a real pseudo-terminal with
// the simulator on the box's end: presses judged like network presses in each
// buzz mode, and at their stamps while the screen is busy, the box's
// countdown, the buzzer log, stop reports and scan frames, the score board,
// and a line lost in the middle of a round.
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/buzz_log.h"
#include "host/buzz/net_server.h"
#include "host/show/ui/buzz_desk.h"
#include "host/show/ui/buzz_views.h"
#include "host/show/ui/serial_desk.h"
#include "tests/support/buzzbox_sim.h"
#include "tst_show_main_harness.h"

#include "host/kit/shadow_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <thread>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

using Settings3 = QList<std::tuple<QString, QString, QString>>;

namespace {
struct SerialHarness : ShowHarness {
    RecordingSoundClips clips;
    BuzzboxSim sim;
    BuzzDesk *desk = nullptr;
    SerialDesk *serial = nullptr;
    explicit SerialHarness(const QString &link, Settings3 settings = {})
        : ShowHarness(withDevice(link, settings)), sim(link)
    {
        ctx().clips = &clips;
        ui().buzzResultAnimation()->requireFile = false;
        desk = ui().part<BuzzDesk>();
        serial = ui().part<SerialDesk>();
        serial->link->setRetryMs(30);
    }
    static Settings3 withDevice(const QString &link, Settings3 s)
    {
        s.append({"系统设置", "串口设备", link});
        s.append({"抢答设置", "抢答窗口显示时间", "0"});
        return s;
    }
    RoundScreen *s() { return round(); }
    void press(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { key(s()->focusHolder(), k, m); }
    bool linkOpen() { return QTest::qWaitFor([&] { return serial->link->isOpen(); }, 5000); }
    // Sends a command to the box and waits until the screen has handled n frames.
    bool box(const QString &line, int frames = 1)
    {
        QSignalSpy handled(serial, &SerialDesk::frameHandled);
        sim.send(line);
        return QTest::qWaitFor([&] { return handled.size() >= frames; }, 5000);
    }
    void finishResult()
    {
        int guard = 0;
        while (desk->skipWait() && ++guard < 50) {
        }
    }
    bool resultShown() { return !ui().buzzResultPanel()->isHidden(); }
};

// The box's end of a line written from this process (for exact timing): a
// pseudo-terminal linked at path.
struct OwnBox {
    int master = -1;
    int slave = -1;
    QByteArray path;
    explicit OwnBox(const QString &linkPath) : path(QFile::encodeName(linkPath))
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        const QByteArray name = ptsname(master);
        slave = ::open(name.constData(), O_RDWR | O_NOCTTY); // keeps the line up
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
        ::unlink(path.constData());
        if (::symlink(name.constData(), path.constData()) != 0)
            slave = -1;
    }
    ~OwnBox()
    {
        ::unlink(path.constData());
        for (int fd : {master, slave})
            if (fd >= 0)
                ::close(fd);
    }
    bool ok() const { return master >= 0 && slave >= 0; }
    bool write(const buzzer::Frame &f) { return ::write(master, f.data(), f.size()) == qint64(f.size()); }
};

void busyWait(qint64 ns)
{
    const qint64 until = monotonicNs() + ns;
    while (monotonicNs() < until) {
    }
}

// What a buzz-in of station 3 right after Space, and one after the signal,
// come to, with the press handed in by press().
QList<QVariantList> runMode(SerialHarness &h, int mode, const std::function<void(int)> &press)
{
    QSignalSpy shown(&h.desk->window(), &BuzzWindowDesk::resultShown);
    h.desk->window().chooseBuzzMode(QString::number(mode));
    h.press(Qt::Key_Space); // open
    press(3);
    h.finishResult();
    if (!h.desk->windowState().indicatorLime())
        h.press(Qt::Key_Space); // decided: open again
    if (mode == 4)
        h.desk->gate().buzzIn(0, BuzzSource::HostKey, 0);
    else
        for (int i = 0; i < 3; ++i)
            h.desk->window().startCountdownTick();
    press(5);
    h.finishResult();
    if (h.desk->windowState().indicatorLime())
        h.press(Qt::Key_Space); // close what stays open
    QList<QVariantList> out;
    for (const auto &a : shown)
        out << a;
    return out;
}
} // namespace

class TestSerialDesk : public QObject {
    Q_OBJECT
private slots:
    void pressJudgedLikeNetworkPressInEachMode();
    void earlierWiredPressWinsWhileScreenIsBusy();
    void pressFloodGrowsTheLogViewLineByLine();
    void boxCountdownLogAndBadFrames();
    void stopReportsAndScanButtons();
    void scoreBoardRefresh();
    void lineLostMidRoundNetworkGoesOn();
    void missingDeviceIsANoticeNotABox();

private:
    QTemporaryDir m_dir;
};

void TestSerialDesk::pressJudgedLikeNetworkPressInEachMode()
{
    SerialHarness h(m_dir.filePath("box-modes"));
    QVERIFY(h.sim.start());
    QVERIFY(h.enterRound(1));
    QVERIFY(h.linkOpen());
    // The presses the gate judged, by source.
    QList<BuzzSource> sources;
    QList<qint64> stamps;
    QObject watcher;
    connect(&h.desk->gate(), &BuzzGate::judged, &watcher, [&](const BuzzPress &p) {
        sources << p.source;
        if (p.source == BuzzSource::Serial)
            stamps << p.stampNs;
    });
    for (int mode = 1; mode <= 4; ++mode) {
        const auto network = runMode(h, mode, [&](int st) { h.ctx().buzzRouter->buzzIn(st, BuzzSource::Network, 0); });
        const auto wired = runMode(h, mode, [&](int st) { QVERIFY(h.box(QStringLiteral("press %1").arg(st))); });
        QCOMPARE(wired, network);
        QVERIFY(!wired.isEmpty());
    }
    // Modes 1 and 2 foul/success, 3 only the late press, 4 foul then success.
    QVERIFY(sources.count(BuzzSource::Serial) >= 8);
    QVERIFY(std::all_of(stamps.begin(), stamps.end(), [](qint64 ns) { return ns > 0; }));
    // Mode 1, two stations in one frame: exactly one result, one of the two.
    h.desk->window().chooseBuzzMode("1");
    QSignalSpy shown(&h.desk->window(), &BuzzWindowDesk::resultShown);
    h.press(Qt::Key_Space);
    QVERIFY(h.box("press 1 3"));
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown[0][0].toInt() == 1 || shown[0][0].toInt() == 3);
    h.finishResult();
    QVERIFY(h.dialogs.all().isEmpty());
}

void TestSerialDesk::earlierWiredPressWinsWhileScreenIsBusy()
{
    // The screen's thread (this one) is blocked while the box reports station
    // 3 and, 30 ms later, a network client presses for station 2. The wired
    // press is judged on the line's thread at its stamp and wins; the network
    // press comes second, with the lead, and nothing waits for the screen.
    const QString path = m_dir.filePath("box-busy");
    OwnBox box(path);
    QVERIFY(box.ok());
    SerialHarness h(path, {{"抢答设置", "抢答模式", "1"}, {"抢答设置", "显示抢答时间差", "1"}});
    QVERIFY(h.enterRound(1));
    QVERIFY(h.linkOpen());
    NetServer *net = h.program->network();
    QVERIFY(net && net->isListening());
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(net->port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    QTRY_COMPARE(net->connectionCount(), 1);
    h.press(Qt::Key_Space);
    QVERIFY(h.desk->windowState().indicatorLime());
    const QByteArray answer = NetRecord::buzz(QStringLiteral("khd2")).bytes();
    std::thread presser([&] {
        box.write(buzzer::pressFrame(buzzer::kPress, 1 << 2));
        busyWait(30 * 1000000);
        ::send(fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
    });
    busyWait(300 * 1000000); // no events are processed here
    const qint64 resumed = monotonicNs();
    presser.join();
    const auto log = h.desk->gate().windowLog();
    QCOMPARE(log.size(), 2);
    QCOMPARE(log[0].station, 3);
    QCOMPARE(log[0].source, BuzzSource::Serial);
    QCOMPARE(log[0].verdict, BuzzWindow::Verdict::Success);
    QVERIFY(log[0].judgedNs < resumed);
    QCOMPARE(log[1].station, 2);
    QCOMPARE(log[1].verdict, BuzzWindow::Verdict::Refused);
    QCOMPARE(log[1].leadOf, 3);
    QVERIFY(log[1].leadNs >= 20 * 1000000);
    QVERIFY(log[1].judgedNs < resumed);
    // The screen then shows what the gate decided, with the lead as measured.
    QTRY_VERIFY(h.resultShown());
    QCOMPARE(h.s()->session().selectedStation(), 3);
    QTRY_VERIFY(h.desk->window().resultView->leadLabel->text().contains(buzzlog::secondsText(log[1].leadNs)));
    ::close(fd);
    h.finishResult();
}

void TestSerialDesk::pressFloodGrowsTheLogViewLineByLine()
{
    // Mode 3 before "开始": every press is marked and logged, and the window
    // stays open. What the log view's text goes through is counted: a flood
    // costs each press its own line, not a rebuild of all lines before it.
    SerialHarness h(m_dir.filePath("box-flood"), {{"抢答设置", "抢答模式", "3"}});
    QVERIFY(h.sim.start());
    QVERIFY(h.enterRound(1));
    QVERIFY(h.linkOpen());
    QPlainTextEdit *view = h.desk->window().logView->pressLog;
    qint64 changed = 0;
    connect(view->document(), &QTextDocument::contentsChange, view,
            [&](int, int removed, int added) { changed += removed + added; });
    h.press(Qt::Key_Space);
    changed = 0;
    // Hidden: the view is left alone.
    QVERIFY(h.box("flood 200 2", 200));
    QTRY_COMPARE(h.desk->gate().windowLog().size(), 200);
    QCOMPARE(changed, 0);
    h.press(Qt::Key_V, Qt::ShiftModifier);
    QCOMPARE(view->blockCount(), 200);
    const qint64 shownOnce = view->document()->characterCount();
    QVERIFY(changed <= shownOnce + 1);
    // Shown: 300 more presses, each appended.
    changed = 0;
    QVERIFY(h.box("flood 300 2", 300)); // marked already: never a result, logged
    QTRY_COMPARE(view->blockCount(), 500);
    const qint64 added = view->document()->characterCount() - shownOnce;
    QVERIFY2(changed <= added + 300, qPrintable(QStringLiteral("%1 characters changed for %2 added").arg(changed).arg(added)));
    QCOMPARE(h.desk->gate().windowLog().size(), 500);
    QVERIFY(view->toPlainText().endsWith(buzzlog::viewLine(h.desk->gate().windowLog().last())));
    QVERIFY(h.desk->window().logView->heading->text().contains(QStringLiteral("500 次按键")));
}

void TestSerialDesk::boxCountdownLogAndBadFrames()
{
    SerialHarness h(m_dir.filePath("box-count"), {{"抢答设置", "抢答模式", "1"}});
    QVERIFY(h.sim.start());
    QVERIFY(h.enterRound(1));
    QVERIFY(h.linkOpen());
    QPlainTextEdit *log = h.serial->frameLog;
    QVERIFY(log->isHidden());
    h.press(Qt::Key_Space);
    QVERIFY(h.box("count 3"));
    QVERIFY(!h.ui().buzzCountdownPanel()->isHidden());
    QCOMPARE(h.desk->window().startView->countdownLabel->text(), QStringLiteral("3"));
    QVERIFY(h.box("count 2"));
    QVERIFY(h.box("count 1"));
    QVERIFY(h.box("count 0"));
    QCOMPARE(h.desk->window().startView->countdownLabel->text(), QStringLiteral("开始"));
    QCOMPARE(h.clips.played, (QStringList{"djs3", "djs2", "djs1", "djs0"}));
    QVERIFY(!h.serial->rules.countdownPhase());
    // A frame with a wrong check is logged and does nothing.
    QVERIFY(h.box("raw 5101040000000000000099"));
    QVERIFY(!h.resultShown());
    // The next type-2 frame is a press.
    QVERIFY(h.box("press2 5"));
    QVERIFY(h.resultShown());
    QCOMPARE(h.desk->windowState().isLocked(), true);
    // A press while locked: logged only.
    QVERIFY(h.box("press 4"));
    QCOMPARE(log->toPlainText().split('\n'),
             (QStringList{"5102000000000003000002", "5102000000000002000002", "5102000000000001000002",
                          "5102000000000000000002", "5101040000000000000099", "5102100000000000000012",
                          "5101080000000000000009"}));
    h.press(Qt::Key_V, Qt::ShiftModifier);
    QVERIFY(!log->isHidden());
    h.finishResult();
    h.press(Qt::Key_Space); // Space clears the log
    QVERIFY(log->toPlainText().isEmpty());
    h.press(Qt::Key_V, Qt::ShiftModifier);
    QVERIFY(log->isHidden());
    // Garbage, port 13 and a flood: no crash, the screen answers, one result.
    h.sim.send("raw 00FF51FF5151");
    QVERIFY(h.box("press 13"));
    QVERIFY(!h.resultShown());
    QSignalSpy shown(&h.desk->window(), &BuzzWindowDesk::resultShown);
    QVERIFY(h.box("flood 500 2", 500));
    QCOMPARE(shown.size(), 1);
    h.finishResult();
    QVERIFY(h.dialogs.all().isEmpty());
}

void TestSerialDesk::stopReportsAndScanButtons()
{
    SerialHarness h(m_dir.filePath("box-stop"), {{"多路计时设置", "显示个数", "12"}});
    QVERIFY(h.sim.start());
    QVERIFY(h.enterRound(1));
    QVERIFY(h.linkOpen());
    h.press(Qt::Key_B);
    MultiTimerView *mv = h.desk->timing().multiView;
    QVERIFY(!mv->panel()->isHidden());
    QCOMPARE(mv->scanButton->text(), QStringLiteral("开始扫描"));
    mv->scanButton->click();
    QVERIFY(!h.sim.waitLine("SCAN START").isEmpty());
    QCOMPARE(mv->scanButton->text(), QStringLiteral("停止扫描"));
    mv->clockButton->click(); // 开始计时
    QVERIFY(h.desk->timing().multiTimer.running(3) && h.desk->timing().multiTimer.running(7));
    QVERIFY(h.box("stop 3 7"));
    QVERIFY(!h.desk->timing().multiTimer.running(3));
    QVERIFY(!h.desk->timing().multiTimer.running(7));
    QVERIFY(h.desk->timing().multiTimer.running(4));
    QCOMPARE(h.serial->rules.flaggedStations(), (QList<int>{3, 7}));
    // A click on station 3's panel clears its flag; "初始化" clears all.
    QTest::mouseClick(mv->stationPanels[2], Qt::LeftButton);
    QCOMPARE(h.serial->rules.flaggedStations(), QList<int>{7});
    mv->scanButton->click();
    QVERIFY(!h.sim.waitLine("SCAN STOP").isEmpty());
    QCOMPARE(mv->scanButton->text(), QStringLiteral("开始扫描"));
    mv->clockButton->click(); // stop the clock, so Esc may close the panel
    mv->resetButton->click();
    QVERIFY(h.serial->rules.flaggedStations().isEmpty());
    h.press(Qt::Key_Escape);
    QVERIFY(mv->panel()->isHidden());
    // Stopwatch: station 12's report stops it.
    h.press(Qt::Key_N);
    StopwatchView *wv = h.desk->timing().watchView;
    wv->clockButton->click();
    QVERIFY(h.desk->timing().stopwatchSeconds->isActive());
    QVERIFY(h.box("stop 12"));
    QVERIFY(!h.desk->timing().stopwatchSeconds->isActive());
    QCOMPARE(wv->clockButton->text(), QStringLiteral("开始计时"));
    // F-keys clear the flags.
    h.press(Qt::Key_Escape);
    h.press(Qt::Key_F2);
    QVERIFY(h.serial->rules.flaggedStations().isEmpty());
}

void TestSerialDesk::scoreBoardRefresh()
{
    SerialHarness h(m_dir.filePath("box-board"), {{"竞赛设置", "基础分", "100"}, {"竞赛设置", "参赛队伍个数", "3"}});
    QVERIFY(h.sim.start());
    QVERIFY(h.enterRound(1));
    QVERIFY(h.linkOpen());
    h.desk->scores().engine().add(ShowSource::ScoreLabel, QStringLiteral("plus"), 2, 45);
    h.broadcaster.sent.clear();
    h.ui().sendScoresButton()->click();
    QCOMPARE(h.broadcaster.sent.size(), 1); // the clients get the scores as before
    QCOMPARE(h.sim.waitLine("BOARD"), QStringLiteral("BOARD 1 100"));
    QCOMPARE(h.sim.waitLine("BOARD"), QStringLiteral("BOARD 2 145"));
    QCOMPARE(h.sim.waitLine("BOARD"), QStringLiteral("BOARD 3 100"));
    QCOMPARE(h.serial->pendingBoardFrames(), 0);
}

void TestSerialDesk::lineLostMidRoundNetworkGoesOn()
{
    SerialHarness h(m_dir.filePath("box-lost"), {{"抢答设置", "抢答模式", "1"}});
    QVERIFY(h.sim.start());
    QVERIFY(h.enterRound(1));
    QVERIFY(h.linkOpen());
    h.sim.stop(); // the adapter is pulled out
    QVERIFY(QTest::qWaitFor([&] { return h.serial->link->state() == SerialLink::State::Lost; }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return !h.serial->linkNotice->isHidden(); }, 2000));
    QVERIFY(h.serial->linkNotice->text().contains(QStringLiteral("已断开")));
    // The scan button goes on without the box; network presses still count.
    h.press(Qt::Key_Space);
    h.ctx().buzzRouter->buzzIn(2, BuzzSource::Network, 0);
    QVERIFY(h.resultShown());
    h.finishResult();
    QVERIFY(h.dialogs.all().isEmpty());
    QImage shot = h.s()->grab().toImage();
    shot.save(QStringLiteral(QD_BINARY_DIR "/serial_notice.png"));
    // The box is back: the link opens again, presses count again.
    QVERIFY(h.sim.start());
    QVERIFY(h.linkOpen());
    h.press(Qt::Key_Space);
    QVERIFY(h.box("press 4"));
    QVERIFY(h.resultShown());
    h.finishResult();
    QCOMPARE(h.s()->session().selectedStation(), 4);
    // Closing the round closes the line.
    h.press(Qt::Key_Escape);
    QCOMPARE(h.serial->link->state(), SerialLink::State::Off);
}

void TestSerialDesk::missingDeviceIsANoticeNotABox()
{
    SerialHarness h(m_dir.filePath("no-such-box"));
    QVERIFY(h.enterRound(1));
    QVERIFY(QTest::qWaitFor([&] { return !h.serial->linkNotice->isHidden(); }, 3000));
    QVERIFY(h.serial->linkNotice->text().contains(QStringLiteral("不存在")));
    QVERIFY(h.dialogs.all().isEmpty());
    // Scan and score-board writes are skipped; the buttons still work.
    h.press(Qt::Key_B);
    h.desk->timing().multiView->scanButton->click();
    QCOMPARE(h.desk->timing().multiView->scanButton->text(), QStringLiteral("停止扫描"));
    h.ui().sendScoresButton()->click();
    QCOMPARE(h.serial->pendingBoardFrames(), 0);
}

QTEST_MAIN(TestSerialDesk)
#include "tst_serial_desk.moc"
