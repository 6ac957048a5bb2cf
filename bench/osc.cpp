// Show control over OSC (prints figures; not a test): a running program on
// the round screen whose OSC link sends to a liblo receiver on a thread of
// its own and takes commands on 127.0.0.1.
//  - buzz verdict -> /quizdesk/buzz/winner received: a press judged by the
//    gate on a thread of its own (as the network thread judges), to the
//    receiver's time of arrival of the winner message;
//  - /quizdesk/cmd plus -> fenshu.ini written: from liblo's send of the
//    command to the score file renamed into place (seen by inotify on a
//    thread of its own).
// Median, p99 and the worst of each.
// Run: build-dir/bench_osc [windows, default 500]
#include "common/ini_file.h"
#include "host/buzz/buzz_gate.h"
#include "host/osc/osc_link.h"
#include "host/show/show_model.h"
#include "host/show/ui/buzz_desk.h"
#include "tests/show/tst_show_main_harness.h"
#include "tests/support/bench_kit.h"

#include <QApplication>
#include <QUdpSocket>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <lo/lo.h>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using benchkit::nowMs;
using benchkit::percentile;
using benchkit::waitUntil;

void print(const char *what, const std::vector<double> &v)
{
    std::printf("%-44s n=%zu  median %.2f ms  p99 %.2f ms  max %.2f ms\n", what, v.size(), percentile(v, 0.5),
                percentile(v, 0.99), v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()));
}

std::atomic<qint64> winnerNs{0};
std::atomic<int> winners{0};
int onWinner(const char *, const char *, lo_arg **, int, lo_message, void *)
{
    winnerNs = monotonicNs();
    ++winners;
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int windows = argc > 1 ? qMax(2, atoi(argv[1])) : 500;

    // The receiver: a liblo server polled on a thread of its own.
    lo_server receiver = lo_server_new_with_proto(nullptr, LO_UDP, nullptr);
    lo_server_add_method(receiver, "/quizdesk/buzz/winner", nullptr, onWinner, nullptr);
    std::atomic<bool> running{true};
    std::thread listen([&] {
        while (running)
            lo_server_recv_noblock(receiver, 20);
    });
    int commandPort = 0;
    {
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        commandPort = probe.localPort();
    }
    const QString section = QStringLiteral("外部控制");
    ShowHarness h({{section, QStringLiteral("OSC发送目标"), QStringLiteral("127.0.0.1:%1").arg(lo_server_get_port(receiver))},
                   {section, QStringLiteral("OSC接收端口"), QString::number(commandPort)}});
    if (!h.program->osc() || h.program->osc()->receivePort() != commandPort) {
        std::fprintf(stderr, "the OSC link did not start\n");
        return 1;
    }
    h.enterRound(1);
    QCoreApplication::processEvents();
    ShowModel &model = *h.ctx().show;
    BuzzGate &gate = *h.ctx().gate;
    auto space = [&] { QTest::keyClick(h.round()->focusHolder(), Qt::Key_Space); };
    auto finish = [&] {
        int guard = 0;
        while (h.ui().part<BuzzDesk>()->skipWait() && ++guard < 50) {
        }
    };

    std::vector<double> toWinner, toModel;
    qint64 changedNs = 0;
    QObject::connect(&model, &ShowModel::buzzChanged, [&] {
        if (model.buzz().phase == ShowModel::BuzzPhase::Decided && changedNs == 0)
            changedNs = monotonicNs();
    });
    int lost = 0;
    for (int i = 0; i < windows; ++i) {
        if (model.buzz().phase != ShowModel::BuzzPhase::Closed)
            space();
        space();
        if (model.buzz().phase != ShowModel::BuzzPhase::Open) {
            ++lost;
            continue;
        }
        const int before = winners;
        changedNs = 0;
        const int station = 1 + i % 4;
        std::thread([&gate, station] { gate.press(station, BuzzSource::Network, monotonicNs()); }).join();
        waitUntil([&] { return winners.load() > before; }, 2000);
        // The lights may hear it before the stage takes it: the stage first.
        waitUntil([&] { return model.buzz().phase == ShowModel::BuzzPhase::Decided; }, 2000);
        qint64 judged = 0;
        for (const BuzzPress &p : gate.windowLog())
            if (p.decisive())
                judged = p.judgedNs;
        if (winners.load() == before || judged == 0) {
            ++lost;
        } else {
            toWinner.push_back(double(winnerNs.load() - judged) / 1e6);
            if (changedNs)
                toModel.push_back(double(changedNs - judged) / 1e6);
        }
        finish();
        space();
    }

    // /quizdesk/cmd plus -> fenshu.ini renamed into place.
    const QString configDir = h.fx.path("config");
    const int ino = inotify_init1(IN_NONBLOCK);
    inotify_add_watch(ino, configDir.toLocal8Bit().constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
    std::atomic<qint64> writtenNs{0};
    std::atomic<int> writes{0};
    std::thread watch([&] {
        alignas(inotify_event) char buf[4096];
        while (running) {
            pollfd p{ino, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            const qint64 at = monotonicNs();
            const ssize_t n = read(ino, buf, sizeof buf);
            for (ssize_t off = 0; off < n;) {
                auto *e = reinterpret_cast<inotify_event *>(buf + off);
                if (e->len && QByteArray(e->name) == QByteArray("fenshu.ini")) {
                    writtenNs = at;
                    ++writes;
                }
                off += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    });
    lo_address show = lo_address_new("127.0.0.1", QByteArray::number(commandPort).constData());
    lo_send(show, "/quizdesk/station", "i", 3);
    waitUntil([&] { return model.scores().highlighted == 3; }, 2000);
    std::vector<double> toFile;
    int unwritten = 0;
    for (int i = 0; i < windows; ++i) {
        QCoreApplication::processEvents();
        const int before = writes;
        const qint64 sent = monotonicNs();
        lo_send(show, "/quizdesk/cmd", "s", "plus");
        waitUntil([&] { return writes.load() > before; }, 2000);
        if (writes.load() == before) {
            ++unwritten;
            continue;
        }
        toFile.push_back(double(writtenNs.load() - sent) / 1e6);
        // Commands come at a deck's pace (well inside the per-sender limit).
        const double next = nowMs() + 35;
        waitUntil([&] { return nowMs() >= next; }, 100);
    }
    running = false;
    listen.join();
    watch.join();
    lo_address_free(show);
    lo_server_free(receiver);
    close(ino);

    print("buzz verdict -> /quizdesk/buzz/winner", toWinner);
    print("/quizdesk/cmd plus -> fenshu.ini written", toFile);
    print("  (buzz verdict -> show model's buzzChanged)", toModel);
    std::printf("windows %d, no winner heard %d; commands %d, no write seen %d; sent %lld, send errors %lld, refused %lld\n",
                windows, lost, windows, unwritten, qlonglong(h.program->osc()->messagesSent()),
                qlonglong(h.program->osc()->sendErrors()), qlonglong(h.program->osc()->packetsRefused()));
    return 0;
}
