// Phone-station figures (prints figures; not a test):
//  - twelve simulated phones (a C++ client speaking the page's protocol, clock
//    sync included, each with a clock of its own) behind a relay that delays
//    each connection by its own one-way time (2..120 ms, plus jitter); two of
//    them touch 5, 10, 15 or 20 ms apart in a window: the share of windows
//    judged in true touch order, and the verdict delay (from the winner's
//    touch to the gate's verdict), median and p99; and per gap the share of
//    windows whose gap exceeded the pair's combined error bound, with the
//    share of those judged in order (must be 100 %);
//  - a lying phone (its exchanges claim a round trip 100 ms longer than it
//    was; it claims to have touched at the opening, or, smarter, at the
//    earliest time the host would still believe) among honest phones on the
//    same link: the share of windows each wins;
//  - 1,100 idle connections from one address (127.0.0.2) and a page from
//    another (127.0.0.1): does the page load and its phone join, how long;
//  - the fan-out of one score change ("ORDER") to 200 joined phones: from the
//    broadcast call to each page's receipt, p99.
// Run: build-dir/bench_phone_buzz [windows per gap, default 60]
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/station_registry.h"
#include "host/web/web_server.h"
#include "tests/support/delay_relay.h"
#include "tests/support/phone_client.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include "tests/support/bench_kit.h"

#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using benchkit::nowMs;
using benchkit::percentile;
using benchkit::waitUntil;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int perGap = argc > 1 ? qMax(1, atoi(argv[1])) : 60;
    QRandomGenerator rng(2026);

    BuzzGate gate;
    StationRegistry stations;
    WebServer web(0);
    web.setGate(&gate);
    web.setStations(&stations);
    stations.setJoiningOpen(true);
    web.setShowFacts({}, 12, {});
    if (!web.start()) {
        std::fprintf(stderr, "web server: %s\n", qPrintable(web.errorText()));
        return 1;
    }
    const QString token = web.showToken();

    gate.setAccepting(true);
    gate.setReady();
    gate.setMode(1);
    gate.setTeamCount(12);
    std::vector<BuzzPress> verdicts, pressesJudged;
    QObject::connect(&gate, &BuzzGate::judged, &app, [&verdicts, &pressesJudged](const BuzzPress &p) {
        if (p.decisive())
            verdicts.push_back(p);
        pressesJudged.push_back(p);
    }, Qt::QueuedConnection);

    // ---- Order of touches through slow links: twelve phones, each behind
    // the relay with its own one-way time; asymmetry (up != down) is an
    // error no round trip can see, so it is measured apart.
    auto ordering = [&](const char *title, double asymmetry) {
        std::vector<DelayRelay::Link> links;
        for (int i = 0; i < 12; ++i) {
            const double oneWay = 2 + rng.bounded(118.0);
            const double skew = asymmetry > 0 ? 1 - asymmetry + rng.bounded(2 * asymmetry) : 1;
            links.push_back({oneWay, oneWay * skew, 1 + oneWay * 0.15});
        }
        DelayRelay relay(web.port(), [&links](int i) { return links[size_t(i % 12)]; }, 99);
        std::vector<std::unique_ptr<PhoneClient>> phones;
        for (int i = 0; i < 12; ++i) {
            // The same device ids each time: they get their stations back.
            phones.push_back(std::make_unique<PhoneClient>(QStringLiteral("bench-phone-%1").arg(i), rng.bounded(1e6)));
            phones.back()->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(relay.port()).arg(token)));
        }
        waitUntil([&] { return std::all_of(phones.begin(), phones.end(), [](auto &p) { return p->isConnected(); }); },
                  10000);
        for (int i = 0; i < 12; ++i) {
            phones[size_t(i)]->hello();
            phones[size_t(i)]->claim(i + 1);
            phones[size_t(i)]->startAutoSync(2000, 5);
        }
        waitUntil([&] { return web.joinedPhones() == 12; }, 10000);
        waitUntil([] { return false; }, 2000); // the first burst of exchanges
        std::printf("\n%s: one-way 2..120 ms, jitter 1 ms + 15%% of it; settle time %.1f ms (cap %.0f ms)\n", title,
                    double(gate.settleNs()) / 1e6, double(BuzzGate::kMaxSettleNs) / 1e6);
        std::printf("%-8s %8s %10s %14s %14s %12s %16s %18s\n", "gap ms", "windows", "in order", "verdict med",
                    "verdict p99", "gap > bounds", "those in order", "touch err p50/p99");
        int total10 = 0, inOrder10 = 0;
        int untrustedPresses = 0;
        for (int gap : {5, 10, 15, 20, 40, 80}) {
            int inOrder = 0, judgedWindows = 0, clear = 0, clearInOrder = 0;
            std::vector<double> delays, touchErrors;
            for (int w = 0; w < perGap; ++w) {
                if (!gate.state().isOpen())
                    gate.toggle();
                const int a = rng.bounded(12);
                int b = rng.bounded(11);
                if (b >= a)
                    ++b;
                verdicts.clear();
                pressesJudged.clear();
                // a touches first, b gap ms later; each page sends its press
                // at its touch, and the relay carries it at the link's pace.
                // Well after the opening: a touch within its clock's error of
                // the opening may be judged before it, as it should be, but
                // that is not what this table measures.
                const double t0 = nowMs() + 100;
                const double touches[2] = {t0, t0 + gap};
                const int who[2] = {a, b};
                for (int k = 0; k < 2; ++k) {
                    PhoneClient *p = phones[size_t(who[k])].get();
                    const double at = touches[k];
                    // The touch time is exact; the send may come a little
                    // late, as a busy page's would.
                    QTimer::singleShot(int(std::max(0.0, at - nowMs())), Qt::PreciseTimer, p,
                                       [p, at] { p->buzzAt(p->deviceAt(at)); });
                }
                waitUntil([&] { return !verdicts.empty(); }, 2000);
                waitUntil([] { return false; }, 280); // the loser's press, before the next window
                if (verdicts.empty())
                    continue;
                ++judgedWindows;
                const BuzzPress v = verdicts.front();
                const bool ordered = v.station == a + 1;
                inOrder += ordered;
                // The pair's combined error bound, from their own presses.
                qint64 bounds[2] = {-1, -1};
                double errors[2] = {qQNaN(), qQNaN()};
                for (const BuzzPress &p : pressesJudged)
                    for (int k = 0; k < 2; ++k)
                        if (p.window == v.window && p.station == who[k] + 1 && std::isnan(errors[k])) {
                            bounds[k] = p.boundNs;
                            // How far the time the press was judged at lies
                            // from the true touch.
                            errors[k] = double(p.stampNs) / 1e6 - touches[k];
                            touchErrors.push_back(std::fabs(errors[k]));
                        }
                if (!ordered && qEnvironmentVariableIsSet("QD_BENCH_VERBOSE"))
                    std::printf("  out of order: gap %d, %d (up %.0f down %.0f) err %+.1f bound %.1f, %d (up %.0f down "
                                "%.0f) err %+.1f bound %.1f\n",
                                gap, a + 1, links[size_t(a)].upMs, links[size_t(a)].downMs, errors[0],
                                double(bounds[0]) / 1e6, b + 1, links[size_t(b)].upMs, links[size_t(b)].downMs,
                                errors[1], double(bounds[1]) / 1e6);
                for (const BuzzPress &p : pressesJudged)
                    untrustedPresses += p.window == v.window && p.untrusted;
                if (bounds[0] >= 0 && bounds[1] >= 0 && double(gap) * 1e6 > double(bounds[0] + bounds[1])) {
                    ++clear;
                    clearInOrder += ordered;
                }
                delays.push_back(double(v.judgedNs) / 1e6 - touches[ordered ? 0 : 1]);
            }
            if (gap >= 10 && gap <= 20) {
                total10 += judgedWindows;
                inOrder10 += inOrder;
            }
            const QByteArray clearOrder =
                clear ? QByteArray::number(100.0 * clearInOrder / clear, 'f', 1) + "%" : QByteArray("-");
            std::printf("%-8d %8d %9.1f%% %11.1f ms %11.1f ms %11.1f%% %16s %8.1f/%.1f ms\n", gap, judgedWindows,
                        judgedWindows ? 100.0 * inOrder / judgedWindows : 0.0, percentile(delays, 0.5),
                        percentile(delays, 0.99), judgedWindows ? 100.0 * clear / judgedWindows : 0.0,
                        clearOrder.constData(), percentile(touchErrors, 0.5), percentile(touchErrors, 0.99));
        }
        std::printf("touches 10..20 ms apart judged in true order: %.1f%% of %d windows; presses judged at "
                    "arrival as implausible: %d\n",
                    total10 ? 100.0 * inOrder10 / total10 : 0.0, total10, untrustedPresses);
    };
    // QD_BENCH_ONLY=asym runs only the asymmetric table (QD_BENCH_VERBOSE
    // lists the windows judged out of order).
    const bool onlyAsym = qEnvironmentVariable("QD_BENCH_ONLY") == QLatin1String("asym");
    if (!onlyAsym)
        ordering("symmetric links (target >= 99% for touches >= 10 ms apart)", 0);
    ordering("asymmetric links (down = up x 0.6..1.4)", 0.4);
    if (onlyAsym)
        return 0;

    // ---- A liar among honest phones on the same link.
    const auto freeAll = [&stations] {
        for (int st = 1; st <= StationRegistry::kStations; ++st)
            stations.free(st);
    };
    auto liarRun = [&](const char *title, bool smart) {
        freeAll();
        const DelayRelay::Link link{25, 25, 5};
        DelayRelay relay(web.port(), [link](int) { return link; }, 7);
        const int n = 4; // phone 0 lies
        std::vector<std::unique_ptr<PhoneClient>> phones;
        for (int i = 0; i < n; ++i) {
            phones.push_back(std::make_unique<PhoneClient>(QStringLiteral("bench-liar-%1").arg(i), rng.bounded(1e6)));
            phones.back()->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(relay.port()).arg(token)));
        }
        phones[0]->setFakeExtraRoundTrip(100);
        waitUntil([&] { return std::all_of(phones.begin(), phones.end(), [](auto &p) { return p->isConnected(); }); },
                  10000);
        for (int i = 0; i < n; ++i) {
            phones[size_t(i)]->hello();
            phones[size_t(i)]->claim(i + 1);
            phones[size_t(i)]->startAutoSync(500, 5);
        }
        waitUntil([&] { return web.joinedPhones() == n; }, 10000);
        waitUntil([] { return false; }, 3000);
        std::vector<int> wins(size_t(n), 0);
        int windows = 0, untrusted = 0;
        for (int w = 0; w < perGap; ++w) {
            if (!gate.state().isOpen())
                gate.toggle();
            verdicts.clear();
            pressesJudged.clear();
            const double opened = double(gate.state().openedAtNs()) / 1e6;
            const double t0 = nowMs() + 5;
            for (int i = 0; i < n; ++i) {
                PhoneClient *p = phones[size_t(i)].get();
                const double at = t0 + rng.bounded(40.0);
                // The liar claims the opening, or (smart) the earliest time
                // the host would still believe: its arrival less half its
                // round trip, its spread and the slack (about 40 ms here).
                const double claim = i > 0 ? at : smart ? at - 14 : opened;
                QTimer::singleShot(int(std::max(0.0, at - nowMs())), Qt::PreciseTimer, p,
                                   [p, claim] { p->buzzAt(p->deviceAt(claim)); });
            }
            waitUntil([&] { return !verdicts.empty(); }, 2000);
            waitUntil([] { return false; }, 280);
            if (verdicts.empty())
                continue;
            ++windows;
            const int s = verdicts.front().station;
            if (s >= 1 && s <= n)
                ++wins[size_t(s - 1)];
            for (const BuzzPress &p : pressesJudged)
                untrusted += p.station == 1 && p.untrusted;
        }
        const double honest = double(wins[1] + wins[2] + wins[3]) / 3;
        std::printf("%s: %d windows, liar wins %.1f%%, an honest phone %.1f%% on average (target: liar <= honest); "
                    "liar's presses judged at arrival as implausible: %d\n",
                    title, windows, windows ? 100.0 * wins[0] / windows : 0.0, windows ? 100.0 * honest / windows : 0.0,
                    untrusted);
        for (auto &p : phones)
            p->release();
        waitUntil([] { return false; }, 300);
    };
    std::printf("\nliar vs three honest phones, all on one link (25 ms each way + 0..5 ms), touches 0..40 ms apart:\n");
    liarRun("liar claims the opening", false);
    liarRun("liar claims the earliest believable time", true);

    // ---- A flood of idle connections from one address.
    {
        freeAll();
        std::vector<std::unique_ptr<QTcpSocket>> flood;
        for (int i = 0; i < 1100; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->bind(QHostAddress(QStringLiteral("127.0.0.2")));
            s->connectToHost(QHostAddress::LocalHost, web.port());
            flood.push_back(std::move(s));
        }
        waitUntil([&] { return std::all_of(flood.begin(), flood.end(), [](auto &s) {
                             return s->state() == QAbstractSocket::ConnectedState
                                    || s->state() == QAbstractSocket::UnconnectedState; }); },
                  10000);
        waitUntil([] { return false; }, 500);
        int open = 0;
        for (auto &s : flood)
            open += s->state() == QAbstractSocket::ConnectedState;
        QElapsedTimer t;
        t.start();
        QNetworkAccessManager nam;
        QNetworkReply *r = nam.get(QNetworkRequest(QUrl(web.joinUrl(QStringLiteral("127.0.0.1")))));
        waitUntil([r] { return r->isFinished(); }, 10000);
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const double pageMs = double(t.nsecsElapsed()) / 1e6;
        r->deleteLater();
        PhoneClient phone(QStringLiteral("bench-flood-other"), 0);
        phone.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(web.port()).arg(token)));
        waitUntil([&] { return phone.isConnected(); }, 10000);
        phone.hello();
        phone.claim(5);
        waitUntil([&] { return phone.count("claimed") > 0; }, 10000);
        std::printf("\n1,100 idle connections from 127.0.0.2 (cap %d per address): %d kept open; a page from "
                    "127.0.0.1: HTTP %d in %.1f ms, its phone %s in %.1f ms\n",
                    16, open, status, pageMs, phone.count("claimed") > 0 ? "joined" : "did NOT join",
                    double(t.nsecsElapsed()) / 1e6);
        phone.release();
        flood.clear();
        waitUntil([] { return false; }, 300);
    }

    // ---- Fan-out of a score change to 200 phones (one address here: the
    // per-address cap is lifted for it).
    web.stop();
    web.setMaxConnectionsPerAddress(1000);
    if (!web.start())
        return 1;
    const QString crowdToken = web.showToken();
    std::vector<std::unique_ptr<PhoneClient>> crowd;
    for (int i = 0; i < 200; ++i) {
        crowd.push_back(std::make_unique<PhoneClient>(QStringLiteral("crowd-phone-%1").arg(i), 0));
        crowd.back()->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(web.port()).arg(crowdToken)));
    }
    waitUntil([&] { return std::all_of(crowd.begin(), crowd.end(), [](auto &p) { return p->isConnected(); }); },
              20000);
    for (auto &p : crowd)
        p->hello();
    waitUntil([&] { return std::all_of(crowd.begin(), crowd.end(), [](auto &p) { return p->count("stations") > 0; }); },
              20000);
    // Joined phones hear the scores; here every page claims nothing and
    // listens as a station's page does once it has one: the server sends
    // scores to every page that said hello.
    std::vector<double> fan;
    double sentAt = 0;
    int round = 0;
    for (auto &p : crowd)
        QObject::connect(p.get(), &PhoneClient::message, &app, [&fan, &sentAt, &round, c = p.get()](const QJsonObject &m) {
            if (m.value("t").toString() == QLatin1String("score") && m.value("scores").toArray().at(0).toInt() == round)
                fan.push_back(c->lastReceiptMs() - sentAt);
        });
    const int rounds = 30;
    for (round = 1; round <= rounds; ++round) {
        const size_t before = fan.size();
        sentAt = nowMs();
        web.broadcast(NetRecord::command("ORDER", QStringLiteral("12|%1|0|0|0|0|0|0|0|0|0|0|0").arg(round)));
        waitUntil([&] { return fan.size() >= before + crowd.size(); }, 3000);
        waitUntil([] { return false; }, 20);
    }
    std::printf("\nscore change to %zu phones: %zu receipts, median %.2f ms, p99 %.2f ms, max %.2f ms (target p99 <= 20 ms)\n",
                crowd.size(), fan.size(), percentile(fan, 0.5), percentile(fan, 0.99),
                fan.empty() ? 0.0 : *std::max_element(fan.begin(), fan.end()));
    crowd.clear();
    web.stop();
    return 0;
}
