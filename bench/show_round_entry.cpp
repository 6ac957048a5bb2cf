// Time from a function-key press on the contest control screen to the round
// screen shown (show step done, and the window repainted), per round, over the
// demo program folder. With --shots DIR it also saves screenshots of the
// control screen and of rounds 1, 2, 3, 6 (both modes) and 8.
// Then, with the operator console's panel following the show: the stage's
// key-to-paint time in round 1 while 3,000 presses flood one buzz window,
// against the same time without presses, and the GUI time the console's
// updates took.
// With --osc the show's OSC link is on: it sends every message to a liblo
// receiver on a thread of its own and takes commands on a free port.
#include "common/ini_file.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/recording_players.h"
#include "host/shell/program.h"
#include "host/kit/dialogs.h"
#include "host/kit/screen.h"
#include "host/show/ui/round_screen.h"
#include "host/show/ui/control_screen.h"
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/console/console_panel.h"
#include "host/show/show_model.h"
#include "tests/support/fixture.h"

#include "host/osc/osc_link.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QUdpSocket>
#include <atomic>
#include <lo/lo.h>
#include <thread>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString shots;
    int runs = 15;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--shots" && i + 1 < args.size())
            shots = args[++i];
        else if (args[i] == "--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
    }
    const bool osc = args.contains(QStringLiteral("--osc"));
    ProgramFolderFixture fx;
    fx.copyDefaultFolder();
    IniFile(fx.path("config/fenshu.ini")).writeMany("参赛队伍", {{"1号", "红队"}, {"2号", "蓝队"}, {"3号", "黄队"}});
    // The OSC receiver: a liblo server draining on a thread of its own.
    lo_server oscReceiver = nullptr;
    std::atomic<bool> oscRunning{true};
    std::atomic<long> oscHeard{0};
    std::thread oscThread;
    struct OscStop {
        std::atomic<bool> &running;
        std::thread &thread;
        lo_server &server;
        ~OscStop()
        {
            running = false;
            if (thread.joinable())
                thread.join();
            if (server)
                lo_server_free(server);
        }
    } oscStop{oscRunning, oscThread, oscReceiver};
    if (osc) {
        oscReceiver = lo_server_new_with_proto(nullptr, LO_UDP, nullptr);
        lo_server_add_method(
            oscReceiver, nullptr, nullptr,
            [](const char *, const char *, lo_arg **, int, lo_message, void *n) {
                ++*static_cast<std::atomic<long> *>(n);
                return 0;
            },
            &oscHeard);
        oscThread = std::thread([&] {
            while (oscRunning)
                lo_server_recv_noblock(oscReceiver, 20);
        });
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        IniFile(fx.path("config/config.ini"))
            .writeMany("外部控制", {{"OSC发送目标", QString("127.0.0.1:%1").arg(lo_server_get_port(oscReceiver))},
                                    {"OSC接收端口", QString::number(probe.localPort())}});
    }
    ScriptedDialogs dialogs;
    RecordingPlayerFactory players;
    HostProgram program(fx.root(), &dialogs);
    program.context().players = &players;
    program.start();
    AppContext &ctx = program.context();
    auto *control = qobject_cast<ControlScreen *>(program.screen("Tshow_main"));
    auto *round = qobject_cast<RoundScreen *>(program.screen("Tfrm_grbdt"));
    QWidget *window = program.window();
    ctx.stack->push(control);
    app.processEvents();

    if (!shots.isEmpty()) {
        window->grab().save(shots + "/control.png");
        control->helpBar->show();
        window->grab().save(shots + "/control_help.png");
        control->helpBar->hide();
        IniFile cfg(fx.path("config/config.ini"));
        auto shot = [&](int r, const QString &name) {
            ctx.state.current_round = r;
            ctx.stack->push(round);
            app.processEvents();
            window->grab().save(shots + "/" + name + ".png");
            round->closeScreen();
        };
        for (int r : {1, 2, 3, 8})
            shot(r, QString("round%1").arg(r));
        cfg.write("竞赛环节6设置", "风险题标志", "0");
        cfg.write("竞赛环节6设置", "选择分值个数", "3");
        shot(6, "round6_values");
        cfg.write("竞赛环节6设置", "风险题标志", "1");
        shot(6, "round6_risk");
        cfg.write("竞赛环节6设置", "风险题标志", "0");
        cfg.write("竞赛设置", "参赛队伍个数", "11");
        cfg.write("竞赛设置", "控制台显示", "1");
        shot(1, "round1_11teams");
        cfg.write("竞赛设置", "参赛队伍个数", "8");
        shot(10, "round10_8teams");
        cfg.write("竞赛设置", "控制台显示", "0");
        cfg.write("竞赛设置", "参赛队伍个数", "6");
    }

    std::printf("round  show-step-median-ms  shown-and-painted-median-ms  (runs=%d)\n", runs);
    QList<double> all;
    for (int r = 1; r <= 10; ++r) {
        QList<double> shown, painted;
        const QString key = ctx.settings.roundHotKey(r).trimmed();
        const int fkey = Qt::Key_F1 + key.mid(1).toInt() - 1;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            QTest::keyClick(control, Qt::Key(fkey));
            const double a = t.nsecsElapsed() / 1e6;
            window->repaint();
            const double b = t.nsecsElapsed() / 1e6;
            if (ctx.stack->top() != round || ctx.state.current_round != r) {
                std::fprintf(stderr, "round %d did not open\n", r);
                return 1;
            }
            shown << a;
            painted << b;
            round->closeScreen();
            app.processEvents();
        }
        all << painted;
        std::printf("%5d  %19.2f  %27.2f\n", r, median(shown), median(painted));
    }
    std::printf("all rounds: median %.2f ms from key press to the round screen shown and painted\n", median(all));

    // A press flood with the console open: every judged press reaches the
    // console's buzz table on the GUI thread that paints the stage. The
    // window is decided by its first press; the stage's key-to-paint time is
    // taken in that state without further presses, then between batches of
    // presses, each batch handled (console updated and painted) before the key.
    ConsolePanel panel(*ctx.show, ctx.volume);
    panel.resize(1366, 768);
    panel.show();
    ctx.state.current_round = 1;
    ctx.stack->push(round);
    app.processEvents();
    QWidget *keys = round->focusWidget() ? round->focusWidget() : round;
    auto keyToPaint = [&](int i) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(keys, i % 2 ? Qt::Key_Minus : Qt::Key_Equal);
        app.processEvents();
        window->repaint();
        return t.nsecsElapsed() / 1e6;
    };
    QTest::keyClick(keys, Qt::Key_Space);
    app.processEvents();
    BuzzGate *gate = ctx.gate;
    gate->press(1, BuzzSource::Serial, 0);
    app.processEvents();
    QList<double> quiet, flooded, batches;
    for (int i = 0; i < 60; ++i)
        quiet << keyToPaint(i);
    constexpr int kPresses = 3000, kPerBatch = 50;
    for (int done = 1; done < kPresses;) {
        QElapsedTimer t;
        t.start();
        for (int k = 0; k < kPerBatch && done < kPresses; ++k, ++done)
            gate->press(1 + done % 12, done % 2 ? BuzzSource::Network : BuzzSource::Serial, 0);
        app.processEvents();
        panel.repaint();
        batches << t.nsecsElapsed() / 1e6;
        flooded << keyToPaint(done / kPerBatch);
    }
    const auto *table = panel.findChild<QTableWidget *>("console_buzz_log");
    double batchSum = 0;
    for (double b : batches)
        batchSum += b;
    std::printf("round 1, window decided, console open: stage key-to-paint (= / - key) median %.2f ms without presses, "
                "%.2f ms between press batches (max %.2f ms)\n",
                median(quiet), median(flooded), *std::max_element(flooded.begin(), flooded.end()));
    std::printf("%d presses in %d batches of %d: %.1f ms of GUI time in all (%.3f ms a press), batch median %.2f ms, "
                "max %.2f ms; console buzz table %d rows (the gate keeps %d a window)\n",
                kPresses, int(batches.size()), kPerBatch, batchSum, batchSum / kPresses, median(batches),
                *std::max_element(batches.begin(), batches.end()), table ? table->rowCount() : -1, int(BuzzGate::kLogCap));
    if (!dialogs.errors.isEmpty())
        std::printf("messages: %s\n", qPrintable(dialogs.errors.join(" | ")));
    if (osc) {
        app.processEvents();
        QThread::msleep(50); // the last datagrams on their way to the receiver
        oscRunning = false;
        oscThread.join();
        std::printf("OSC on: %lld messages sent, %ld heard by the receiver, %lld send errors\n",
                    qlonglong(program.osc()->messagesSent()), oscHeard.load(), qlonglong(program.osc()->sendErrors()));
    } else {
        std::printf("OSC off\n");
    }
    return 0;
}
