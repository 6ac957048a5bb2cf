// The presenter's remote (prints figures; not a test): a running program on
// the round screen and a WebSocket client speaking the remote page's
// protocol on 127.0.0.1, on a thread of its own, press "开/关抢答" over and
// over. For each press:
//  - press -> stage function run: from sending the frame to the buzz window
//    changing on the stage (the show model's buzzChanged, as the stage runs
//    its Space);
//  - press -> page update: from sending the frame to the card that answers
//    it (with its ack) arriving back at the client.
// Median, p99 and the worst of each. Presses come 25 ms apart, inside the
// pages' limit of 50 frames a second.
// Run: build-dir/bench_remote [presses, default 500]
#include "host/buzz/buzz_entry.h"
#include "host/show/show_model.h"
#include "host/web/remote_hub.h"
#include "host/web/web_server.h"
#include "tests/show/tst_show_main_harness.h"

#include "tests/support/bench_kit.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QWebSocket>
#include <atomic>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
using benchkit::nowMs;
using benchkit::percentile;
using benchkit::waitUntil;

void print(const char *what, const std::vector<double> &v)
{
    std::printf("%-34s n=%zu  median %.2f ms  p99 %.2f ms  max %.2f ms\n", what, v.size(), percentile(v, 0.5),
                percentile(v, 0.99), v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()));
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int presses = argc > 1 ? qMax(2, atoi(argv[1])) : 500;

    ShowHarness h;
    if (!h.program->web()) {
        std::fprintf(stderr, "the web server did not start\n");
        return 1;
    }
    h.enterRound(1);
    QCoreApplication::processEvents();
    ShowModel &model = *h.ctx().show;
    const QString token = h.program->web()->token(QStringLiteral("remote"));

    // The phone: a WebSocket client on a thread of its own, as a phone is
    // apart from the host; it notes when it sends and when the answer comes.
    QThread phoneThread;
    phoneThread.start();
    QObject phone;
    phone.moveToThread(&phoneThread);
    QWebSocket *ws = nullptr;
    std::atomic<int> lastAck{-1};
    std::atomic<bool> controlling{false}, connected{true};
    std::atomic<qint64> sentNs{0}, ackNs{0};
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(h.program->web()->port()).arg(token));
    QMetaObject::invokeMethod(&phone, [&] {
        ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, &phone);
        QObject::connect(ws, &QWebSocket::textMessageReceived, &phone, [&](const QString &text) {
            const qint64 at = monotonicNs();
            const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
            controlling = m.value(QLatin1String("control")).toString() == QLatin1String("mine");
            if (m.contains(QLatin1String("ack"))) {
                ackNs = at;
                lastAck = m.value(QLatin1String("ack")).toInt();
            }
        });
        QObject::connect(ws, &QWebSocket::disconnected, &phone, [&] { connected = false; });
        ws->open(url);
    });
    waitUntil([&] { return controlling.load(); }, 10000);
    if (!controlling) {
        std::fprintf(stderr, "the remote socket did not get control\n");
        return 1;
    }

    double ranAt = 0;
    QObject::connect(&model, &ShowModel::buzzChanged, [&] {
        if (ranAt == 0)
            ranAt = nowMs();
    });

    std::vector<double> toStage, toPage;
    int unchanged = 0, lost = 0;
    for (int i = 1; i <= presses; ++i) {
        ranAt = 0;
        const ShowModel::BuzzPhase before = model.buzz().phase;
        const double started = nowMs();
        QMetaObject::invokeMethod(&phone, [&, i] {
            sentNs = monotonicNs();
            ws->sendTextMessage(QStringLiteral(R"({"t":"cmd","cmd":"buzz","id":%1})").arg(i));
        });
        waitUntil([&] { return lastAck.load() == i; }, 5000);
        if (lastAck != i) {
            ++lost;
            continue;
        }
        const double sent = double(sentNs.load()) / 1e6;
        toPage.push_back(double(ackNs.load()) / 1e6 - sent);
        if (ranAt > 0 && model.buzz().phase != before)
            toStage.push_back(ranAt - sent);
        else
            ++unchanged;
        // Within the pages' 50 frames a second (faster closes the socket):
        // one press every 25 ms, as no presenter's thumb can beat.
        const double next = started + 25;
        waitUntil([&] { return nowMs() >= next; }, 100);
        if (!connected) {
            std::fprintf(stderr, "the remote socket was closed after %d presses\n", i);
            break;
        }
    }
    QMetaObject::invokeMethod(&phone, [&] { delete ws; ws = nullptr; }, Qt::BlockingQueuedConnection);
    phoneThread.quit();
    phoneThread.wait();
    std::printf("bench_remote: %d presses of \"开/关抢答\" over a WebSocket on 127.0.0.1 (buzz mode %d)\n", presses,
                model.buzz().mode);
    print("press -> stage function run", toStage);
    print("press -> page update received", toPage);
    std::printf("presses without a stage change: %d, without an answer: %d\n", unchanged, lost);
    return 0;
}
