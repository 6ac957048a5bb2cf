// The device test screen, opened from its launcher tile: lamps for network
// test presses (real "ceshi" records over TCP) and for the wired box's port
// reports (real pseudo-terminal with the simulator), the port map, Space,
// Shift+V, the base-score push, the hidden score-board row, Esc.
#include "common/ini_file.h"
#include "common/net_record.h"
#include "host/buzz/net_server.h"
#include "host/buzz/ui/device_test_screen.h"
#include "tests/show/tst_show_main_harness.h"
#include "tests/support/buzzbox_sim.h"
#include "tests/support/phone_client.h"
#include "common/crew_record.h"
#include "common/message_log.h"
#include "host/buzz/station_check.h"
#include "host/web/web_server.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTcpSocket>

namespace {
using Settings3 = QList<std::tuple<QString, QString, QString>>;

struct DeviceHarness : ShowHarness {
    explicit DeviceHarness(const Settings3 &s, const QString &scores = {}) : ShowHarness(s, scores) {}
    DeviceTestScreen *screen() { return qobject_cast<DeviceTestScreen *>(program->screen("Tfrm_debug")); }
    bool openFromLauncher()
    {
        auto *tile = top()->findChild<QWidget *>(QStringLiteral("Label3"));
        if (!tile)
            return false;
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        return top() == screen();
    }
    void press(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { key(screen()->focusHolder(), k, m); }
    QList<int> lit()
    {
        QList<int> out;
        for (int i = 0; i < 12; ++i)
            if (screen()->qd[i]->isLit())
                out << i + 1;
        return out;
    }
};

// A buzzer client on a real socket sending its test button's record.
struct TestClient {
    QTcpSocket socket;
    bool connect(quint16 port)
    {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        return socket.waitForConnected(3000);
    }
    bool test(NetServer *server, const QString &name)
    {
        QSignalSpy got(server, &NetServer::testReceived);
        socket.write(NetRecord::test(name).bytes());
        socket.flush();
        // "khd0" is never handed over: wait a little for nothing.
        return got.wait(name == QLatin1String("khd0") ? 300 : 3000);
    }
};
} // namespace

class TestDeviceTestScreen : public QObject {
    Q_OBJECT
private slots:
    void networkAndWiredStations();
    void withoutSerialDevice();
    void checkStates_data();
    void checkStates();
    void stationCheckOfEverySource();

private:
    QTemporaryDir m_dir;
};

void TestDeviceTestScreen::networkAndWiredStations()
{
    const QString link = m_dir.filePath("box");
    BuzzboxSim sim(link);
    QVERIFY(sim.start({QStringLiteral("--stop-reports")}));
    DeviceHarness h({{"端口设置", "3号", "7"}, {"端口设置", "5号", "0"}, {"竞赛设置", "参赛队伍个数", "8"},
                     {"竞赛设置", "基础分", " 100 "}, {"系统设置", "串口设备", link}});
    for (int p = 1; p <= 12; ++p)
        if (p != 3 && p != 5)
            IniFile(h.fx.path("config/config.ini")).write("端口设置", QStringLiteral("%1号").arg(p), QString::number(p));
    const QByteArray scoresBefore = h.fx.readBytes("config/fenshu.ini");
    QVERIFY(h.openFromLauncher());
    DeviceTestScreen *s = h.screen();
    QCOMPARE(s->objectName(), QStringLiteral("Tfrm_debug"));
    QVERIFY(h.lit().isEmpty());
    QCOMPARE(s->Shape_qdcs->color(), QColor(Qt::red));
    QCOMPARE(s->lab_qd[2]->text(), QStringLiteral("7"));
    QCOMPARE(s->lab_qd[4]->text(), QStringLiteral("0"));
    QCOMPARE(s->RxLabel[11]->text(), QStringLiteral("端口12"));
    QCOMPARE(s->ed_jcfz->text(), QStringLiteral("100"));
    QVERIFY(s->memo_qdjg->isHidden());
    QVERIFY(QTest::qWaitFor([&] { return s->link->isOpen(); }, 5000));
    QVERIFY(s->lab_serial->text().contains(QStringLiteral("已连接")));

    // Network: before Space a test press lights nothing, after it its lamp.
    TestClient client;
    QVERIFY(client.connect(h.program->network()->port()));
    QVERIFY(client.test(h.program->network(), "khd4"));
    QVERIFY(h.lit().isEmpty());
    h.press(Qt::Key_Space);
    QCOMPARE(s->Shape_qdcs->color(), QColor(Qt::green));
    QVERIFY(client.test(h.program->network(), "khd4"));
    QVERIFY(!client.test(h.program->network(), "khd0"));
    QCOMPARE(h.lit(), QList<int>{4});

    // Wired: the port's station lights; port 5 ("0") and two ports together nothing.
    auto wired = [&](const QString &cmd) {
        QSignalSpy handled(s, &DeviceTestScreen::frameHandled);
        sim.send(cmd);
        return handled.wait(3000);
    };
    QVERIFY(wired("port 3"));
    QVERIFY(wired("port 5"));
    QVERIFY(wired("stop 1 2"));
    QVERIFY(wired("port 12"));
    QCOMPARE(h.lit(), (QList<int>{4, 7, 12}));
    // The log keeps only the last frame; Shift+V shows it.
    QCOMPARE(s->memo_qdjg->toPlainText(), QStringLiteral("510300F8000000000000FB"));
    h.press(Qt::Key_V, Qt::ShiftModifier);
    QVERIFY(!s->memo_qdjg->isHidden());

    // Stopped: network presses count no more, wired reports still do.
    h.press(Qt::Key_Space);
    QCOMPARE(s->Shape_qdcs->color(), QColor(Qt::red));
    TestClient six; // a connection speaks for one station
    QVERIFY(six.connect(h.program->network()->port()));
    QVERIFY(six.test(h.program->network(), "khd6"));
    QVERIFY(wired("port 1"));
    QCOMPARE(h.lit(), (QList<int>{1, 4, 7, 12}));
    // Who holds each station: both clients, with their addresses.
    auto holder = [&](int station) {
        return s->lst_zdzy->item(station - 1)->text().replace(QChar::LineSeparator, QLatin1Char('\n'));
    };
    QTRY_VERIFY(holder(6).startsWith(QStringLiteral("6号 网络 在线 自 ")));
    QVERIFY(holder(4).startsWith(QStringLiteral("4号 网络 在线 自 ")));
    QVERIFY(holder(4).endsWith(QStringLiteral("\n127.0.0.1:%1").arg(client.socket.localPort())));
    QCOMPARE(holder(1), QStringLiteral("1号 空闲"));
    s->grab().save(QStringLiteral(QD_BINARY_DIR "/device_test_screen.png"));
    // The operator frees station 6 (selected, Delete): its client is cut off
    // and the name is free for the next one; station 4 stays.
    QVERIFY(!s->but_shifang->isEnabled());
    s->lst_zdzy->setCurrentRow(5);
    QVERIFY(s->but_shifang->isEnabled());
    h.press(Qt::Key_Delete);
    QTRY_COMPARE(six.socket.state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(holder(6), QStringLiteral("6号 空闲"));
    QVERIFY(holder(4).startsWith(QStringLiteral("4号 网络 在线")));
    QCOMPARE(client.socket.state(), QAbstractSocket::ConnectedState);
    TestClient sixAgain;
    QVERIFY(sixAgain.connect(h.program->network()->port()));
    QVERIFY(sixAgain.test(h.program->network(), "khd6"));
    QTRY_VERIFY(holder(6).contains(QString::number(sixAgain.socket.localPort())));

    // Base score to every client; an empty box sends nothing; host scores untouched.
    h.broadcaster.sent.clear();
    s->Button19->click();
    QCOMPARE(h.broadcaster.sent.size(), 1);
    QVERIFY(h.broadcaster.sent[0].isCommand("ORDER"));
    QCOMPARE(h.broadcaster.sent[0].text(NetRecord::Text),
             QStringLiteral("8|100|100|100|100|100|100|100|100|100|100|100|100"));
    s->ed_jcfz->setText(QStringLiteral("  "));
    s->Button19->click();
    QCOMPARE(h.broadcaster.sent.size(), 1);
    QCOMPARE(h.fx.readBytes("config/fenshu.ini"), scoresBefore);

    // The hidden score-board row writes the station's digits to the box.
    s->scoreEdits[0]->setText(QStringLiteral("45"));
    s->scoreButtons[0]->click();
    QCOMPARE(sim.waitLine("BOARD"), QStringLiteral("BOARD 1  45"));

    // "扫描开始" starts again: every lamp out, the test runs.
    s->Button3->click();
    QVERIFY(h.lit().isEmpty());
    QCOMPARE(s->Shape_qdcs->color(), QColor(Qt::green));
    s->Button4->click();
    QCOMPARE(s->Shape_qdcs->color(), QColor(Qt::red));

    // Esc closes the screen and its line.
    h.press(Qt::Key_Escape);
    QVERIFY(h.top() != s);
    QCOMPARE(s->link->state(), SerialLink::State::Off);
    QVERIFY(h.dialogs.all().isEmpty());
}

void TestDeviceTestScreen::withoutSerialDevice()
{
    DeviceHarness h({});
    QVERIFY(h.openFromLauncher());
    DeviceTestScreen *s = h.screen();
    QCOMPARE(s->link->state(), SerialLink::State::Off);
    QVERIFY(s->lab_serial->text().contains(QStringLiteral("未设置串口设备")));
    s->scoreButtons[0]->click(); // skipped, nothing breaks
    s->Button18->click();         // "退 出"
    QVERIFY(h.top() != s);
    QVERIFY(h.dialogs.all().isEmpty());
}

using CS = StationCheckRow::State;
Q_DECLARE_METATYPE(StationCheckRow::State)
Q_DECLARE_METATYPE(StationLink)

// The state rule on its own: link, press, online and a phone's round trip
// against the budget.
void TestDeviceTestScreen::checkStates_data()
{
    QTest::addColumn<StationLink>("link");
    QTest::addColumn<bool>("online");
    QTest::addColumn<double>("roundTrip");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<int>("port");
    QTest::addColumn<CS>("state");
    QTest::addColumn<QString>("linkText");
    QTest::newRow("tcp pressed") << StationLink::Network << true << -1.0 << true << 0 << CS::Ready << "网络 10.0.0.5:4000";
    QTest::newRow("tcp silent") << StationLink::Network << true << -1.0 << false << 0 << CS::NoPress << "网络 10.0.0.5:4000";
    QTest::newRow("phone in budget") << StationLink::Phone << true << 296.0 << true << 0 << CS::Ready
                                     << "手机 10.0.0.5:4000 往返 296 ms（预算 150 ms）";
    QTest::newRow("phone beyond budget") << StationLink::Phone << true << 304.0 << true << 0 << CS::OutsideBudget
                                         << "手机 10.0.0.5:4000 往返 304 ms（预算 150 ms）";
    QTest::newRow("phone unmeasured") << StationLink::Phone << true << -1.0 << false << 0 << CS::NoPress
                                      << "手机 10.0.0.5:4000 往返未测（预算 150 ms）";
    QTest::newRow("phone offline pressed") << StationLink::Phone << false << 20.0 << true << 0 << CS::NoPress
                                           << "手机 10.0.0.5:4000 往返 20 ms（预算 150 ms） 离线";
    QTest::newRow("wired port") << StationLink::None << true << -1.0 << false << 4 << CS::NoPress << "有线 /dev/box 端口4";
    QTest::newRow("nothing") << StationLink::None << true << -1.0 << true << 0 << CS::NotConnected << "无";
}

void TestDeviceTestScreen::checkStates()
{
    QFETCH(StationLink, link);
    QFETCH(bool, online);
    QFETCH(double, roundTrip);
    QFETCH(bool, pressed);
    QFETCH(int, port);
    QFETCH(CS, state);
    QFETCH(QString, linkText);
    StationCheck::Input in;
    in.teamCount = 2;
    in.teams = {QStringLiteral("甲"), QStringLiteral("乙")};
    StationHold h;
    h.station = 2;
    h.link = link;
    h.address = QStringLiteral("10.0.0.5:4000");
    h.online = online;
    h.roundTripMs = roundTrip;
    in.holds = {StationHold{}, h};
    in.wiredPorts = {0, port};
    in.wiredLine = QStringLiteral("/dev/box");
    in.lit = {false, pressed};
    in.litVia = {StationLink::None, pressed ? StationLink::Network : StationLink::None};
    in.budgetMs = 150;
    const QList<StationCheckRow> rows = StationCheck::rows(in);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].state, CS::NotConnected);
    QCOMPARE(rows[1].team, QStringLiteral("乙"));
    QCOMPARE(rows[1].state, state);
    QCOMPARE(StationCheck::linkText(rows[1]), linkText);
}

// Before the show: a buzzpad over TCP pressing its buzz key (a real
// "ANSWER"), a phone on a real socket pressing, and the wired box's port
// report light their stations on one table while the test runs; the report
// file holds the table.
void TestDeviceTestScreen::stationCheckOfEverySource()
{
    const QString link = m_dir.filePath("box2");
    BuzzboxSim sim(link);
    QVERIFY(sim.start({QStringLiteral("--stop-reports")}));
    DeviceHarness h({{"端口设置", "1号", "3"}, {"竞赛设置", "参赛队伍个数", "4"}, {"系统设置", "串口设备", link}},
                    QStringLiteral("[参赛队伍]\n1号=红队\n2号=蓝队\n3号==绿队\n4号=黄队\n"));
    for (int p = 2; p <= 12; ++p)
        IniFile(h.fx.path("config/config.ini")).write("端口设置", QStringLiteral("%1号").arg(p), "0");
    QVERIFY(h.openFromLauncher());
    DeviceTestScreen *s = h.screen();
    QVERIFY(s->Panel_jc->isVisible());
    QVERIFY(QTest::qWaitFor([&] { return s->link->isOpen(); }, 5000));
    auto cell = [&](int station, int col) { return s->tbl_jc->item(station - 1, col)->text(); };
    QCOMPARE(cell(1, 1), QStringLiteral("红队"));
    QCOMPARE(cell(3, 2), QStringLiteral("有线 %1 端口1").arg(link));
    QCOMPARE(cell(1, 4), QStringLiteral("未连接"));
    QCOMPARE(cell(3, 4), QStringLiteral("未按键"));
    QVERIFY(s->tbl_jc->isRowHidden(4));

    // The TCP client takes station 1 with a press before the test: seen as a
    // link, the press does not count yet.
    QTcpSocket tcp;
    tcp.connectToHost(QStringLiteral("127.0.0.1"), h.program->network()->port());
    QVERIFY(tcp.waitForConnected(3000));
    auto tcpPress = [&] {
        tcp.write(NetRecord::buzz(QStringLiteral("khd1")).bytes());
        tcp.flush();
    };
    tcpPress();
    QTRY_COMPARE(cell(1, 4), QStringLiteral("未按键"));
    QCOMPARE(cell(1, 2), QStringLiteral("网络 127.0.0.1:%1").arg(tcp.localPort()));
    QCOMPARE(cell(1, 3), QStringLiteral("未按"));

    // The phone joins station 2.
    WebServer *web = h.program->web();
    QVERIFY(web && web->isListening());
    h.ctx().stations->setJoiningOpen(true);
    PhoneClient phone(QStringLiteral("check-phone"), 0);
    phone.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(web->port()).arg(web->showToken())));
    QTRY_VERIFY(phone.isConnected());
    phone.hello();
    phone.claim(2);
    QTRY_COMPARE(phone.count(QStringLiteral("claimed")), 1);
    QTRY_VERIFY(cell(2, 2).startsWith(QStringLiteral("手机 127.0.0.1")));
    QVERIFY(cell(2, 2).contains(QStringLiteral("（预算 150 ms）")));

    // Space: the test runs; each presses once.
    h.press(Qt::Key_Space);
    tcpPress();
    phone.sync();
    phone.buzzAt(phone.deviceNow());
    QSignalSpy handled(s, &DeviceTestScreen::frameHandled);
    sim.send(QStringLiteral("port 1"));
    QVERIFY(handled.wait(3000));
    QTRY_COMPARE(cell(1, 4), QStringLiteral("就绪"));
    QTRY_COMPARE(cell(2, 4), QStringLiteral("就绪"));
    QCOMPARE(cell(3, 4), QStringLiteral("就绪"));
    QCOMPARE(cell(4, 4), QStringLiteral("未连接"));
    QCOMPARE(cell(1, 3), QStringLiteral("网络"));
    QCOMPARE(cell(2, 3), QStringLiteral("手机"));
    QCOMPARE(cell(3, 3), QStringLiteral("有线"));
    QCOMPARE(h.lit(), (QList<int>{1, 2, 3}));
    QCOMPARE(s->tbl_jc->item(1, 3)->background().color(), QColor(0, 255, 0));
    QCOMPARE(s->lab_jc->text(), QStringLiteral("4 个站点：就绪 3，未连接 1"));
    if (!qEnvironmentVariableIsEmpty("QD_SHOTS"))
        s->grab().save(qEnvironmentVariable("QD_SHOTS") + QStringLiteral("/station_check.png"));

    // "保存检测报告": the table as a report in 抢答记录.
    s->but_jcbg->click();
    const QStringList reports = QDir(h.fx.path("抢答记录")).entryList({QStringLiteral("设备检测_*.csv")}, QDir::Files);
    QCOMPARE(reports.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^设备检测_\\d{8}_\\d{4}\\.csv$")).match(reports[0]).hasMatch());
    const QList<QStringList> rows = CrewRecordFile::read(h.fx.path("抢答记录/") + reports[0]);
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0].join(QLatin1Char(',')), StationCheck::reportHeader());
    QCOMPARE(rows[1].mid(1, 4), (QStringList{"1", "红队", "网络", QStringLiteral("127.0.0.1:%1").arg(tcp.localPort())}));
    QCOMPARE(rows[1].mid(7), (QStringList{"网络", "就绪"}));
    QCOMPARE(rows[2].value(3), QStringLiteral("手机"));
    QVERIFY(!rows[2].value(5).isEmpty()); // its round trip as measured
    QCOMPARE(rows[2].value(6), QStringLiteral("150"));
    QCOMPARE(rows[3].mid(1, 3), (QStringList{"3", "'=绿队", "有线"}));
    QCOMPARE(rows[4].mid(7), (QStringList{"否", "未连接"}));
    QVERIFY(s->lab_jc->text().startsWith(QStringLiteral("检测报告已保存：")));
    QVERIFY(h.ctx().messages && !h.ctx().messages->messages().isEmpty());

    // "指示灯" shows the lamps; leaving and coming back starts again.
    s->but_jc->click();
    QVERIFY(!s->Panel_jc->isVisible());
    h.press(Qt::Key_Escape);
    QVERIFY(h.openFromLauncher());
    QVERIFY(s->Panel_jc->isVisible());
    QCOMPARE(cell(1, 4), QStringLiteral("未按键"));
    QVERIFY(h.dialogs.all().isEmpty());
}

QTEST_MAIN(TestDeviceTestScreen)
#include "tst_device_test_screen.moc"
