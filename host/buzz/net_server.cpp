#include "host/buzz/net_server.h"

#include "host/buzz/buzz_gate.h"
#include "host/buzz/station_registry.h"

#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <set>
#include <vector>
#include <cstring>
#include <functional>

int stationFromClientName(const QString &name)
{
    const QString n = name.trimmed();
    if (!n.startsWith(QLatin1String("khd")))
        return -1;
    const QString digits = n.mid(3);
    if (digits.isEmpty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == QLatin1Char('0')))
        return -1;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    const int v = digits.toInt();
    return v <= 12 ? v : -1;
}

namespace netdetail {

namespace {

qint64 realtimeNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Hands accepted descriptors to the worker instead of wrapping them in
// QTcpSockets: the worker reads them itself to get the kernel's stamps.
class Listener : public QTcpServer {
public:
    std::function<void(qintptr)> onDescriptor;

protected:
    void incomingConnection(qintptr fd) override
    {
        if (onDescriptor)
            onDescriptor(fd);
        else
            ::close(int(fd));
    }
};

} // namespace

struct Peer {
    int fd = -1;
    quint64 serial = 0; // connection order
    QString holder;     // its id in the station registry
    QHostAddress ip;    // peer address (IPv4 as such)
    QString address;    // "ip:port" as shown to the operator
    qint64 acceptedNs = 0;
    qint64 lastKnownNs = 0; // last "ANSWER" or "ceshi" under its station's name (0: none yet)
    QSocketNotifier *readable = nullptr;
    QSocketNotifier *writable = nullptr;
    QByteArray pending; // bytes of an incomplete record
    QByteArray out;     // bytes the kernel has not taken yet
    int zeroOwed = 0;   // zero replies still to send once out drains
    int station = -1;   // the station this connection speaks for, once claimed
    bool hostKeyAllowed = false;
    bool dead = false;
    // When it last showed it is a station's client: the order in which
    // connections give way at a cap (the smallest first).
    qint64 usefulSinceNs() const { return lastKnownNs > 0 ? lastKnownNs : acceptedNs; }
};

// One record read in a wake-up, with its arrival stamp.
struct Arrival {
    std::shared_ptr<Peer> peer;
    QByteArray bytes;
    qint64 stampNs;
};

// Lives on the network thread; every member is touched only there.
class Worker : public QObject {
public:
    static constexpr int kZeroOwedCap = 1024;
    static constexpr int kRecordsPerPeerPerPass = 64;
    static constexpr int kPasses = 4;

    Worker(NetServer *owner, const QStringList &hostKeyAddresses)
        : m_owner(owner), m_stations(owner->m_stations), m_max(owner->m_maxConnections),
          m_maxPerAddress(owner->m_maxPerAddress),
          m_backlogBytes(qint64(owner->m_backlogRecords) * NetRecord::kSize)
    {
        for (const QString &a : hostKeyAddresses) {
            QHostAddress h;
            if (h.setAddress(a.trimmed()))
                m_hostKeyAddresses << normalised(h);
        }
    }

    ~Worker() override { shutdown(); }

    bool listen(quint16 port, quint16 *bound, QString *error)
    {
        auto *l = new Listener;
        l->setParent(this);
        if (!l->listen(QHostAddress::Any, port)) {
            *error = l->errorString();
            delete l;
            return false;
        }
        // Stamping on the listening socket switches the kernel's receive
        // stamps on from now (the switch takes effect a little later), so the
        // first records of the first client carry them too.
        const int one = 1;
        ::setsockopt(int(l->socketDescriptor()), SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
        l->onDescriptor = [this](qintptr fd) { adopt(int(fd)); };
        m_server = l;
        *bound = l->serverPort();
        return true;
    }

    void shutdown()
    {
        if (m_server)
            m_server->close();
        const auto peers = m_peers;
        for (const auto &p : peers)
            drop(p);
        delete m_server;
        m_server = nullptr;
    }

    // The operator freed a station this server's connection held.
    void freed(int station, const QString &holder)
    {
        const auto peers = m_peers;
        for (const auto &p : peers)
            if (p->holder == holder && p->station == station)
                drop(p);
    }

    void broadcast(const QByteArray &bytes)
    {
        // A copy: a failed write removes the peer from the list.
        const auto peers = m_peers;
        for (const auto &p : peers)
            send(p, bytes);
    }

private:
    static QHostAddress normalised(const QHostAddress &a)
    {
        bool ok = false;
        const quint32 v4 = a.toIPv4Address(&ok);
        return ok ? QHostAddress(v4) : a;
    }

    void setOptions(int fd)
    {
        const int one = 1;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A small kernel send buffer makes a stalled reader show up as
        // backlog after a few records instead of after megabytes.
        const int sndbuf = 16 * NetRecord::kSize;
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
        // The kernel's receive time comes with every read where it can.
        ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
        // Keep-alive with short timers: a machine or cable that vanishes
        // without closing is noticed and its station name released.
        const int idle = m_owner->m_keepIdle, interval = m_owner->m_keepInterval, probes = m_owner->m_keepProbes;
        ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
        ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
        // Broadcasts that stay unacknowledged as long end the connection too.
        const unsigned userTimeoutMs = unsigned(idle + interval * probes) * 1000u;
        ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
    }

    // The connection that gives way to a new one among candidates: one that
    // holds no station, the longest without a known record; null when all
    // hold one.
    std::shared_ptr<Peer> leastUseful(const QHostAddress *sameAddress) const
    {
        std::shared_ptr<Peer> best;
        for (const auto &p : m_peers) {
            if (p->station >= 0 || (sameAddress && p->ip != *sameAddress))
                continue;
            if (!best || p->usefulSinceNs() < best->usefulSinceNs())
                best = p;
        }
        return best;
    }

    void adopt(int fd)
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        QHostAddress peerAddress;
        quint16 peerPort = 0;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0) {
            peerAddress.setAddress(reinterpret_cast<sockaddr *>(&addr));
            if (addr.ss_family == AF_INET)
                peerPort = ntohs(reinterpret_cast<sockaddr_in *>(&addr)->sin_port);
            else if (addr.ss_family == AF_INET6)
                peerPort = ntohs(reinterpret_cast<sockaddr_in6 *>(&addr)->sin6_port);
        }
        const QHostAddress a = normalised(peerAddress);
        // At a cap a connection that holds no station makes room, so junk
        // connections cannot lock a station's client out; the new one is
        // closed only when every candidate holds a station.
        const auto fromThere = std::count_if(m_peers.begin(), m_peers.end(), [&](const auto &p) { return p->ip == a; });
        if (int(fromThere) >= m_maxPerAddress || int(m_peers.size()) >= m_max) {
            const auto victim = leastUseful(int(fromThere) >= m_maxPerAddress ? &a : nullptr);
            if (!victim) {
                ::close(fd);
                return;
            }
            drop(victim);
        }
        auto p = std::make_shared<Peer>();
        p->fd = fd;
        p->serial = ++m_serial;
        p->holder = QStringLiteral("tcp#%1").arg(p->serial);
        p->ip = a;
        p->address = (a.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2"))
                         .arg(a.toString())
                         .arg(peerPort);
        p->acceptedNs = monotonicNs();
        p->hostKeyAllowed = a.isLoopback() || m_hostKeyAddresses.contains(a);
        setOptions(fd);
        p->readable = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        QObject::connect(p->readable, &QSocketNotifier::activated, this, [this] { sweep(); });
        p->writable = new QSocketNotifier(qintptr(fd), QSocketNotifier::Write, this);
        p->writable->setEnabled(false);
        std::weak_ptr<Peer> wp = p;
        QObject::connect(p->writable, &QSocketNotifier::activated, this, [this, wp] {
            if (auto sp = wp.lock())
                flush(sp);
        });
        m_peers.push_back(p);
        m_owner->m_connections.store(int(m_peers.size()));
    }

    // One wake-up: read every connection that has data, poll again until none
    // has more (so a record that arrived before one already read is not left
    // for a later wake-up), then handle the records in order of arrival.
    void sweep()
    {
        std::vector<Arrival> batch;
        std::vector<pollfd> fds;
        std::vector<std::shared_ptr<Peer>> polled;
        for (int pass = 0; pass < kPasses; ++pass) {
            fds.clear();
            polled.clear();
            for (const auto &p : m_peers)
                if (!p->dead) {
                    fds.push_back({p->fd, POLLIN, 0});
                    polled.push_back(p);
                }
            if (fds.empty() || ::poll(fds.data(), nfds_t(fds.size()), 0) <= 0)
                break;
            bool any = false;
            for (size_t i = 0; i < fds.size(); ++i)
                if (fds[i].revents & (POLLIN | POLLERR | POLLHUP))
                    any = readPeer(polled[i], batch) || any;
            if (!any)
                break;
        }
        // Arrival order across connections; records of one connection keep
        // their order (their stamps never go down, and the sort is stable).
        std::stable_sort(batch.begin(), batch.end(),
                         [](const Arrival &a, const Arrival &b) { return a.stampNs < b.stampNs; });
        for (const Arrival &a : batch)
            if (!a.peer->dead)
                handle(a.peer, NetRecord::fromBytes(a.bytes), a.stampNs);
        // Counted once handled, so a reader of the count also sees their
        // hand-overs queued.
        m_owner->m_records.fetch_add(qint64(batch.size()));
        // Connections that ended are dropped after their last records.
        const auto peers = m_peers;
        for (const auto &p : peers)
            if (m_ended.count(p.get()))
                drop(p);
        m_ended.clear();
    }

    // Reads whole records of one connection into the batch. Each read stops
    // at a record boundary, so the kernel stamp is that of the record's last
    // byte. Returns true when any bytes were read.
    bool readPeer(const std::shared_ptr<Peer> &p, std::vector<Arrival> &batch)
    {
        bool any = false;
        char buf[NetRecord::kSize];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec)) + 64];
        for (int records = 0; records < kRecordsPerPeerPerPass && !p->dead && !m_ended.count(p.get());) {
            const size_t need = size_t(NetRecord::kSize - p->pending.size());
            iovec iov{buf, need};
            msghdr msg{};
            msg.msg_iov = &iov;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(p->fd, &msg, MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK)
                    m_ended.insert(p.get()); // reset, keep-alive timed out, ...
                break;
            }
            if (n == 0) {
                m_ended.insert(p.get()); // closed by the client; a half record is dropped
                break;
            }
            any = true;
            const qint64 readNs = monotonicNs();
            qint64 stamp = readNs;
            bool fromKernel = false;
            for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS
                    && c->cmsg_len >= CMSG_LEN(sizeof(timespec))) {
                    timespec ts;
                    memcpy(&ts, CMSG_DATA(c), sizeof ts);
                    const qint64 real = qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
                    // The kernel stamps in wall-clock time: carry it over to
                    // the monotonic clock through the offset of this moment.
                    const qint64 k = readNs - (realtimeNs() - real);
                    if (real > 0 && k <= readNs && readNs - k < qint64(10) * 1000000000) {
                        stamp = k;
                        fromKernel = true;
                    }
                }
            }
            p->pending.append(buf, qsizetype(n));
            if (p->pending.size() == NetRecord::kSize) {
                batch.push_back({p, p->pending, stamp});
                p->pending.clear();
                ++records;
                if (fromKernel)
                    m_owner->m_kernelStamped.fetch_add(1);
            }
        }
        return any;
    }

    void handle(const std::shared_ptr<Peer> &p, const NetRecord &r, qint64 stamp)
    {
        const bool buzz = r.isCommand("ANSWER");
        const bool test = !buzz && r.isCommand("ceshi");
        if (!buzz && !test) {
            sendZeroReply(p); // answered, but it does not make the connection useful
            return;
        }
        const int station = stationFromClientName(r.text(NetRecord::ClientName));
        if (station < 0 || (test && station == 0))
            return;
        if (station == 0 && !p->hostKeyAllowed)
            return;
        if (p->station != station) {
            if (p->station >= 0)
                return; // this connection speaks for another station
            if (station == 0) {
                if (m_hostKeyOwner)
                    return;
                m_hostKeyOwner = p.get();
            } else if (m_stations->claim(station, StationLink::Network, p->holder, p->address)
                       == StationRegistry::Claim::HeldByOther) {
                return; // the name is taken
            }
            p->station = station;
        } else if (station > 0 && !m_stations->isHeldBy(station, p->holder)) {
            // Freed by the operator; the drop is on its way.
            drop(p);
            return;
        }
        // Only a record under a station name it was granted shows the
        // connection is a station's client.
        p->lastKnownNs = stamp;
        if (buzz && m_owner->m_gate)
            m_owner->m_gate->press(station, BuzzSource::Network, stamp);
        NetServer *owner = m_owner;
        if (buzz && owner->m_buzz) {
            QMetaObject::invokeMethod(
                owner, [owner, station, stamp] { owner->deliver(station, stamp); }, Qt::QueuedConnection);
        } else if (test && owner->m_test) {
            // One hand-over waits at a time; later presses join it.
            if (owner->m_testsPending.fetch_or(1 << station) == 0)
                QMetaObject::invokeMethod(owner, [owner] { owner->deliverTests(); }, Qt::QueuedConnection);
        }
    }

    void sendZeroReply(const std::shared_ptr<Peer> &p)
    {
        if (p->dead)
            return;
        // Owed while anything else waits to be sent: a client that sends many
        // unknown records in a row is answered as it reads, never cut for it.
        if (!p->out.isEmpty() || p->zeroOwed > 0) {
            p->zeroOwed = qMin(p->zeroOwed + 1, kZeroOwedCap);
            return;
        }
        p->out = QByteArray(NetRecord::kSize, '\0');
        flush(p);
    }

    void send(const std::shared_ptr<Peer> &p, const QByteArray &bytes)
    {
        if (p->dead)
            return;
        if (p->out.size() + bytes.size() > m_backlogBytes) {
            drop(p); // stalled: it does not read what it is sent
            return;
        }
        p->out += bytes;
        flush(p);
    }

    void flush(const std::shared_ptr<Peer> &p)
    {
        while (!p->dead) {
            if (p->out.isEmpty()) {
                if (p->zeroOwed == 0)
                    break;
                --p->zeroOwed;
                p->out = QByteArray(NetRecord::kSize, '\0');
            }
            const ssize_t n = ::send(p->fd, p->out.constData(), size_t(p->out.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                p->out.remove(0, qsizetype(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                p->writable->setEnabled(true);
                return;
            }
            drop(p); // a failed write ends this connection only
            return;
        }
        if (!p->dead)
            p->writable->setEnabled(false);
    }

    // By value: the caller's reference may point into m_peers, which this erases from.
    void drop(std::shared_ptr<Peer> p)
    {
        if (p->dead)
            return;
        p->dead = true;
        if (p->station == 0 && m_hostKeyOwner == p.get())
            m_hostKeyOwner = nullptr;
        else if (p->station > 0)
            m_stations->release(p->station, p->holder);
        for (auto it = m_peers.begin(); it != m_peers.end(); ++it)
            if (*it == p) {
                m_peers.erase(it);
                break;
            }
        m_owner->m_connections.store(int(m_peers.size()));
        p->pending.clear();
        p->out.clear();
        // The notifiers go before the descriptor is closed.
        delete p->readable;
        p->readable = nullptr;
        delete p->writable;
        p->writable = nullptr;
        ::close(p->fd);
        p->fd = -1;
    }

    NetServer *m_owner;
    QTcpServer *m_server = nullptr;
    std::vector<std::shared_ptr<Peer>> m_peers; // in connection order
    std::set<Peer *> m_ended;                   // ended during the current sweep
    StationRegistry *m_stations;
    Peer *m_hostKeyOwner = nullptr; // the connection speaking as "khd0"
    QList<QHostAddress> m_hostKeyAddresses;
    int m_max;
    int m_maxPerAddress;
    qint64 m_backlogBytes;
    quint64 m_serial = 0;
};

} // namespace netdetail

NetServer::NetServer(quint16 port, QObject *parent)
    : QObject(parent), m_port(port), m_ownStations(std::make_unique<StationRegistry>())
{
    m_stations = m_ownStations.get();
}

void NetServer::setStations(StationRegistry *stations)
{
    m_stations = stations ? stations : m_ownStations.get();
}

NetServer::~NetServer() { stop(); }

bool NetServer::start()
{
    if (m_thread)
        return m_listening;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("net"));
    m_worker = new netdetail::Worker(this, m_hostKeyAddresses);
    m_worker->moveToThread(m_thread);
    // The operator frees a station: its connection is dropped on the network thread.
    connect(m_stations, &StationRegistry::freeRequested, m_worker,
            [w = m_worker](int station, StationLink link, const QString &holder) {
                if (link == StationLink::Network)
                    w->freed(station, holder);
            });
    m_thread->start();
    bool ok = false;
    quint16 bound = 0;
    QString error;
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            m_priority = raiseInputThreadPriority();
            ok = m_worker->listen(m_port, &bound, &error);
        },
        Qt::BlockingQueuedConnection);
    m_listening = ok;
    m_boundPort = bound;
    m_error = error;
    if (!ok)
        stop();
    return ok;
}

void NetServer::stop()
{
    if (!m_thread)
        return;
    netdetail::Worker *w = m_worker;
    QMetaObject::invokeMethod(
        w, [w] { w->shutdown(); }, Qt::BlockingQueuedConnection);
    m_worker = nullptr;
    m_thread->quit();
    m_thread->wait();
    delete w; // its thread has finished: nothing else touches it
    delete m_thread;
    m_thread = nullptr;
    m_listening = false;
    m_connections.store(0);
}

void NetServer::broadcast(const NetRecord &record)
{
    if (!m_worker)
        return;
    netdetail::Worker *w = m_worker;
    const QByteArray bytes = record.bytes();
    QMetaObject::invokeMethod(
        w, [w, bytes] { w->broadcast(bytes); }, Qt::QueuedConnection);
}

void NetServer::deliver(int station, qint64 arrivalNs)
{
    if (m_buzz)
        m_buzz->buzzIn(station, BuzzSource::Network, arrivalNs);
    emit buzzReceived(station, arrivalNs);
}

void NetServer::deliverTests()
{
    const int mask = m_testsPending.exchange(0);
    QList<int> stations;
    for (int st = 1; st <= 12; ++st)
        if (mask & (1 << st)) {
            stations << st;
            if (m_test)
                m_test->testPress(st);
            emit testReceived(st);
        }
    if (!stations.isEmpty())
        emit testsDelivered(stations);
}
