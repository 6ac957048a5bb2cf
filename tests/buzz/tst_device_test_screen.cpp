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

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>

namespace {
using Settings3 = QList<std::tuple<QString, QString, QString>>;

struct DeviceHarness : ShowHarness {
    explicit DeviceHarness(const Settings3 &s) : ShowHarness(s) {}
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

QTEST_MAIN(TestDeviceTestScreen)
#include "tst_device_test_screen.moc"
