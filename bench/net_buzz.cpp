// Network figures of the host's server on loopback (prints figures; not a test):
//  - press-to-judgement latency of buzz-ins from 12 clients (each press stamped
//    just before it is sent, judged by the buzz window in mode 1 on the GUI
//    thread), with the GUI thread idle and with it busy 50 ms of every 100 ms;
//  - the share of press pairs at least 1 ms apart that are judged in press order;
//  - press-to-verdict latency of the buzz gate, which judges each press on the
//    network thread at its arrival (same presses, same GUI load), and the share
//    of presses at least 1 ms apart (by arrival stamp) judged in kernel-arrival
//    order;
//  - broadcast fan-out time of one "ORDER" to 12 and to 200 clients.
// Run: build-dir/bench_net_buzz [presses per condition, default 1500]
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/buzz_window.h"
#include "host/buzz/net_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QSemaphore>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <random>
#include <vector>

namespace {

struct Stats {
    double median, p99, max;
};
Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {0, 0, 0};
    auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.99), v.back()};
}

void busyWaitNs(qint64 ns)
{
    const qint64 until = monotonicNs() + ns;
    while (monotonicNs() < until) {
    }
}

struct Press {
    int station;
    qint64 stampNs;
};

// The judging side, on the GUI thread: the buzz window in mode 1, reopened
// after every success so that every press is judged.
struct Judge : BuzzSink {
    QMutex lock;
    std::vector<std::deque<int>> pending{13}; // press indices per station, in press order
    std::vector<Press> presses;               // filled by the press thread
    std::vector<double> latencyUs;
    std::vector<int> judgedOrder; // press indices in the order judged
    BuzzWindow window;
    std::atomic<int> judged{0};

    Judge()
    {
        window.setMode(1);
        window.setReady();
        window.toggle();
    }
    void buzzIn(int station, BuzzSource, qint64) override
    {
        const qint64 now = monotonicNs();
        int index;
        qint64 stamp;
        {
            QMutexLocker l(&lock);
            if (pending[size_t(station)].empty())
                return;
            index = pending[size_t(station)].front();
            pending[size_t(station)].pop_front();
            stamp = presses[size_t(index)].stampNs;
        }
        if (window.judge(station, 12) == BuzzWindow::Verdict::Success)
            window.toggle(); // open again for the next press
        latencyUs.push_back(double(now - stamp) / 1000.0);
        judgedOrder.push_back(index);
        judged.fetch_add(1);
    }
};

// The gate's side, on the network thread: mode 1, reopened after every
// success so that every press gets a verdict.
struct GateWatch {
    QMutex lock;
    std::vector<std::deque<int>> pending{13}; // press indices per station, in press order
    std::vector<double> latencyUs;
    std::vector<int> judgedOrder;
    std::vector<qint64> arrivalNs; // per press index
    BuzzGate gate;
    std::atomic<int> judged{0};

    GateWatch()
    {
        gate.setAccepting(true);
        gate.setReady();
        gate.setMode(1);
        gate.setTeamCount(12);
        gate.toggle();
        QObject::connect(
            &gate, &BuzzGate::judged, &gate,
            [this](const BuzzPress &p) {
                if (p.decisive())
                    gate.toggle(); // open again for the next press
                onVerdict(p);
            },
            Qt::DirectConnection);
    }
    void onVerdict(const BuzzPress &p);
    std::vector<Press> *presses = nullptr;
};

void GateWatch::onVerdict(const BuzzPress &p)
{
    QMutexLocker l(&lock);
    auto &q = pending[size_t(p.station)];
    if (q.empty())
        return;
    const int index = q.front();
    q.pop_front();
    latencyUs.push_back(double(p.judgedNs - (*presses)[size_t(index)].stampNs) / 1000.0);
    judgedOrder.push_back(index);
    arrivalNs[size_t(index)] = p.stampNs;
    judged.fetch_add(1);
}

// 12 clients on their own thread pressing one after the other with random gaps.
class Presser : public QThread {
public:
    Presser(quint16 port, Judge *judge, GateWatch *watch, int count)
        : m_port(port), m_judge(judge), m_watch(watch), m_count(count)
    {
    }
    void run() override
    {
        std::vector<std::unique_ptr<QTcpSocket>> socks;
        for (int i = 1; i <= 12; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QStringLiteral("127.0.0.1"), m_port);
            if (!s->waitForConnected(3000))
                return;
            s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            socks.push_back(std::move(s));
        }
        QThread::msleep(100); // let the server register every connection
        std::mt19937 rng(42);
        std::uniform_int_distribution<int> pick(1, 12);
        std::uniform_int_distribution<int> gapUs(0, 3000);
        m_judge->presses.reserve(size_t(m_count));
        m_watch->presses = &m_judge->presses;
        m_watch->arrivalNs.assign(size_t(m_count), 0);
        for (int i = 0; i < m_count; ++i) {
            const int st = pick(rng);
            const QByteArray rec = NetRecord::buzz(QStringLiteral("khd%1").arg(st)).bytes();
            {
                QMutexLocker l(&m_judge->lock);
                QMutexLocker w(&m_watch->lock);
                m_judge->presses.push_back({st, monotonicNs()});
                m_judge->pending[size_t(st)].push_back(i);
                m_watch->pending[size_t(st)].push_back(i);
            }
            QTcpSocket *s = socks[size_t(st - 1)].get();
            s->write(rec);
            s->flush();
            busyWaitNs(qint64(gapUs(rng)) * 1000);
        }
        // Keep the connections open until every press is judged.
        while ((m_judge->judged.load() < m_count || m_watch->judged.load() < m_count) && !isInterruptionRequested())
            QThread::msleep(5);
    }

private:
    quint16 m_port;
    Judge *m_judge;
    GateWatch *m_watch;
    int m_count;
};

void latencyRun(const char *title, int presses, bool busyGui)
{
    NetServer server(0);
    Judge judge;
    GateWatch watch;
    server.setBuzzSink(&judge);
    server.setGate(&watch.gate);
    if (!server.start()) {
        std::printf("server did not start: %s\n", qPrintable(server.errorText()));
        return;
    }
    QTimer busy;
    if (busyGui) {
        busy.setInterval(100);
        QObject::connect(&busy, &QTimer::timeout, [] { busyWaitNs(50'000'000); });
        busy.start();
    }
    Presser presser(server.port(), &judge, &watch, presses);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    QElapsedTimer wall;
    wall.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if ((judge.judged.load() >= presses && watch.judged.load() >= presses) || wall.elapsed() > 120000)
            loop.quit();
    });
    poll.start();
    presser.start();
    loop.exec();
    presser.requestInterruption();
    presser.wait();
    busy.stop();
    server.stop(); // no verdict after this point

    const Stats s = stats(judge.latencyUs);
    // Press pairs at least 1 ms apart (any two presses, by press time), judged in press order.
    std::vector<int> rank(judge.presses.size(), -1);
    for (size_t k = 0; k < judge.judgedOrder.size(); ++k)
        rank[size_t(judge.judgedOrder[k])] = int(k);
    long pairs = 0, inOrder = 0;
    for (size_t i = 0; i < judge.presses.size(); ++i)
        for (size_t j = i + 1; j < judge.presses.size(); ++j) {
            if (judge.presses[j].stampNs - judge.presses[i].stampNs < 1'000'000)
                continue;
            if (judge.presses[j].stampNs - judge.presses[i].stampNs > 50'000'000)
                break; // pairs further apart say nothing new
            ++pairs;
            if (rank[i] >= 0 && rank[j] >= 0 && rank[i] < rank[j])
                ++inOrder;
        }
    std::printf("%s: %d presses judged of %d\n", title, int(judge.latencyUs.size()), presses);
    std::printf("  press-to-judgement latency: median %.0f us, p99 %.0f us, max %.0f us\n", s.median, s.p99, s.max);
    std::printf("  press pairs >= 1 ms apart judged in press order: %ld of %ld (%.2f%%)\n", inOrder, pairs,
                pairs ? 100.0 * double(inOrder) / double(pairs) : 0.0);

    // The gate: verdicts on the network thread at arrival.
    QMutexLocker l(&watch.lock);
    const Stats g = stats(watch.latencyUs);
    std::printf("  press-to-verdict latency (gate, at arrival): median %.0f us, p99 %.0f us, max %.0f us\n", g.median,
                g.p99, g.max);
    // The same latency in two parts: the wire (press to the kernel's receive
    // stamp) and the host (receive stamp to verdict: wake-up, read, judgement).
    std::vector<double> wireUs, hostUs;
    for (size_t k = 0; k < watch.judgedOrder.size(); ++k) {
        const size_t i = size_t(watch.judgedOrder[k]);
        const double total = watch.latencyUs[k];
        const double wire = double(watch.arrivalNs[i] - (*watch.presses)[i].stampNs) / 1000.0;
        wireUs.push_back(wire);
        hostUs.push_back(total - wire);
    }
    const Stats w = stats(wireUs), h = stats(hostUs);
    std::printf("    of which wire (press to kernel stamp): median %.0f us, p99 %.0f us; host (kernel stamp to verdict): "
                "median %.0f us, p99 %.0f us\n",
                w.median, w.p99, h.median, h.p99);
    // Presses at least 1 ms apart by kernel arrival stamp, judged in that order.
    std::vector<int> gateRank(watch.arrivalNs.size(), -1);
    for (size_t k = 0; k < watch.judgedOrder.size(); ++k)
        gateRank[size_t(watch.judgedOrder[k])] = int(k);
    std::vector<int> byArrival;
    for (size_t i = 0; i < watch.arrivalNs.size(); ++i)
        if (gateRank[i] >= 0)
            byArrival.push_back(int(i));
    std::sort(byArrival.begin(), byArrival.end(),
              [&](int a, int b) { return watch.arrivalNs[size_t(a)] < watch.arrivalNs[size_t(b)]; });
    long apart = 0, arrivalOrder = 0;
    for (size_t i = 0; i < byArrival.size(); ++i)
        for (size_t j = i + 1; j < byArrival.size(); ++j) {
            const qint64 d = watch.arrivalNs[size_t(byArrival[j])] - watch.arrivalNs[size_t(byArrival[i])];
            if (d < 1'000'000)
                continue;
            if (d > 50'000'000)
                break;
            ++apart;
            if (gateRank[size_t(byArrival[i])] < gateRank[size_t(byArrival[j])])
                ++arrivalOrder;
        }
    std::printf("  press pairs >= 1 ms apart judged in kernel-arrival order (gate): %ld of %ld (%.2f%%)\n",
                arrivalOrder, apart, apart ? 100.0 * double(arrivalOrder) / double(apart) : 0.0);
    std::printf("  records stamped by the kernel: %lld of %lld\n", qlonglong(server.kernelStampedRecords()),
                qlonglong(server.recordsRead()));
    std::printf("  network thread scheduling: %s\n", qPrintable(inputPriorityName(server.inputPriority())));
}

// Receivers of the fan-out run on their own thread with an event loop.
class Receivers : public QObject {
public:
    std::vector<QTcpSocket *> socks;
    std::vector<qsizetype> got;
    std::atomic<int> complete{0};
    std::atomic<qint64> lastNs{0};
    QSemaphore done;
    int expected = 0;

    void open(quint16 port, int n)
    {
        for (int i = 0; i < n; ++i) {
            auto *s = new QTcpSocket(this);
            s->connectToHost(QStringLiteral("127.0.0.1"), port);
            s->waitForConnected(3000);
            socks.push_back(s);
            got.push_back(0);
            const size_t k = socks.size() - 1;
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, s, k] {
                got[k] += s->readAll().size();
                if (got[k] >= NetRecord::kSize) {
                    got[k] -= NetRecord::kSize;
                    lastNs.store(monotonicNs());
                    if (complete.fetch_add(1) + 1 == expected)
                        done.release();
                }
            });
        }
    }
};

void fanOutRun(int clients, int rounds)
{
    NetServer server(0);
    server.setMaxConnections(clients + 10);
    server.setMaxConnectionsPerAddress(clients + 10); // all from loopback
    if (!server.start())
        return;
    QThread thread;
    auto *rx = new Receivers;
    rx->moveToThread(&thread);
    thread.start();
    QMetaObject::invokeMethod(rx, [&] { rx->open(server.port(), clients); }, Qt::BlockingQueuedConnection);
    while (server.connectionCount() < clients)
        QThread::msleep(5);
    std::vector<double> us;
    const NetRecord rec = NetRecord::command(QStringLiteral("ORDER"),
                                             QStringLiteral("12|100|100|100|100|100|100|100|100|100|100|100|100"));
    for (int r = 0; r < rounds; ++r) {
        rx->expected = clients;
        rx->complete.store(0);
        const qint64 t0 = monotonicNs();
        server.broadcast(rec);
        if (!rx->done.tryAcquire(1, 10000)) {
            std::printf("  fan-out to %d clients: round %d timed out\n", clients, r);
            break;
        }
        us.push_back(double(rx->lastNs.load() - t0) / 1000.0);
    }
    const Stats s = stats(us);
    std::printf("broadcast fan-out of one ORDER to %d clients (%d rounds): median %.0f us, p99 %.0f us, max %.0f us\n",
                clients, int(us.size()), s.median, s.p99, s.max);
    rx->deleteLater(); // runs on the receivers' thread as it finishes
    thread.quit();
    thread.wait();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int presses = argc > 1 ? std::max(100, atoi(argv[1])) : 1500;
    std::printf("quizdesk network figures (loopback, %d CPUs)\n", QThread::idealThreadCount());
    latencyRun("GUI thread idle", presses, false);
    latencyRun("GUI thread busy (50 ms task every 100 ms)", presses, true);
    fanOutRun(12, 300);
    fanOutRun(200, 100);
    return 0;
}
