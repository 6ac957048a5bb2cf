// The built quizdesk and buzzpad programs as separate processes, offscreen, on
// throw-away program folders and a free port: the host opens round 1 and its
// buzz window, the client (station khd3) presses Space until its buzz-in is
// judged, the host adds the round's points to the judged station, and the
// client shows the new score. Both programs are driven by their --keys scripts.
#include "host/bank/bank.h"
#include "common/ini_file.h"
#include "tests/support/fixture.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QtTest>

namespace {
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::Any, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void startProgram(QProcess &p, const QString &exe, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(ProgramFolderFixture::binaryDir() + QLatin1Char('/') + exe, args);
}

void stopProgram(QProcess &p)
{
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
}

// The score shown for station in the last "ORDER" line of the client's trace.
QString tracedScore(const QByteArray &trace, int station)
{
    QString score;
    for (const QByteArray &line : trace.split('\n')) {
        const QString l = QString::fromUtf8(line).trimmed();
        const int arrow = l.indexOf(QLatin1String(" => "));
        if (!l.startsWith(QLatin1String("ORDER ")) || arrow < 0)
            continue;
        const QStringList shown = l.mid(arrow + 4).split(QLatin1Char(' '));
        if (station >= 1 && station <= shown.size())
            score = shown[station - 1];
    }
    return score;
}
} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void buzzInAndScoreReachTheClient();
};

void TestEndToEnd::buzzInAndScoreReachTheClient()
{
    const quint16 port = freePort();
    QVERIFY(port != 0);

    ProgramFolderFixture host;
    host.copyDefaultFolder();
    {
        // A bank in place: a missing one would be made and reported in a box.
        Bank bank;
        QVERIFY(bank.open(host.path("database/sys_main.db")));
    }
    {
        IniFile ini(host.path("config/config.ini"));
        QVERIFY(ini.write("竞赛设置", "参赛队伍个数", "6"));
        QVERIFY(ini.write("竞赛设置", "基础分", "100"));
        QVERIFY(ini.write("抢答设置", "抢答模式", "1"));
        QVERIFY(ini.write("竞赛环节1设置", "加减分值", "15"));
        // No phone page: another show on this machine may hold its port, and
        // the error box would take the script's keys.
        QVERIFY(ini.write("网络设置", "网页端口", "0"));
    }
    ProgramFolderFixture client;
    client.writeGbk("config/config.ini", QStringLiteral("[系统设置]\n服务器名称=127.0.0.1\n端口号=%1\n客户端名称=khd3\n").arg(port));

    QProcess quizdesk, buzzpad;
    quizdesk.setProcessChannelMode(QProcess::SeparateChannels);
    buzzpad.setProcessChannelMode(QProcess::SeparateChannels);
    QByteArray hostErr, clientOut, clientErr;
    connect(&quizdesk, &QProcess::readyReadStandardError, this, [&] { hostErr += quizdesk.readAllStandardError(); });
    connect(&buzzpad, &QProcess::readyReadStandardOutput, this, [&] { clientOut += buzzpad.readAllStandardOutput(); });
    connect(&buzzpad, &QProcess::readyReadStandardError, this, [&] { clientErr += buzzpad.readAllStandardError(); });
    const auto cleanup = qScopeGuard([&] {
        stopProgram(buzzpad);
        stopProgram(quizdesk);
        if (QTest::currentTestFailed()) {
            qWarning().noquote() << "quizdesk stderr:\n" << QString::fromUtf8(hostErr);
            qWarning().noquote() << "buzzpad stdout:\n" << QString::fromUtf8(clientOut);
            qWarning().noquote() << "buzzpad stderr:\n" << QString::fromUtf8(clientErr);
        }
    });

    // Host: control screen, round 1, buzz window open; once the result panel
    // is up, past the result's sounds (the station is selected then), add points.
    startProgram(quizdesk, QStringLiteral("quizdesk"),
                 {QStringLiteral("--folder"), host.root(), QStringLiteral("--port"), QString::number(port),
                  QStringLiteral("--keys"),
                  QStringLiteral("click:Label1,F1,wait:300,Space,until:panel_qiangda,wait:2500,=")});
    QVERIFY2(quizdesk.waitForStarted(10000), qPrintable(quizdesk.errorString()));

    // Client: Space every 200 ms for a while. Presses before the connection is
    // up send nothing, presses before the window opens are ignored in mode 1,
    // and after the judged one the window is closed again.
    QStringList presses;
    for (int i = 0; i < 100; ++i)
        presses << QStringLiteral("wait:200") << QStringLiteral("Space");
    startProgram(buzzpad, QStringLiteral("buzzpad"),
                 {QStringLiteral("--folder"), client.root(), QStringLiteral("--trace"), QStringLiteral("--keys"),
                  presses.join(QLatin1Char(','))});
    QVERIFY2(buzzpad.waitForStarted(10000), qPrintable(buzzpad.errorString()));

    // The judged station got the round's step, stored by the host ...
    QTRY_COMPARE_WITH_TIMEOUT(IniFile(host.path("config/fenshu.ini")).read("得分", "3号"), QStringLiteral("15"), 20000);
    // ... and the client shows base plus step for station 3, the others unchanged.
    QTRY_COMPARE_WITH_TIMEOUT(tracedScore(clientOut, 3), QStringLiteral("115"), 10000);
    QCOMPARE(tracedScore(clientOut, 1), QStringLiteral("100"));
    QCOMPARE(tracedScore(clientOut, 6), QStringLiteral("100"));
    QCOMPARE(IniFile(host.path("config/fenshu.ini")).read("得分", "1号"), QStringLiteral("0"));
    QCOMPARE(quizdesk.state(), QProcess::Running);
    QCOMPARE(buzzpad.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
