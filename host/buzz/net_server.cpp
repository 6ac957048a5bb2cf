#include "host/buzz/net_server.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <memory>
#include <vector>

qint64 netClockNs()
{
    // QDeadlineTimer and QElapsedTimer read the same monotonic clock.
    return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
}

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

struct Peer {
    QTcpSocket *socket = nullptr;
    QByteArray pending; // bytes of an incomplete record
    int station = -1;   // the station this connection speaks for, once claimed
    bool hostKeyAllowed = false;
    bool dead = false;
};

// Lives on the network thread; every member is touched only there.
class Worker : public QObject {
public:
    Worker(Tnetdata *owner, const QStringList &hostKeyAddresses, int maxConnections, int backlogRecords)
        : m_owner(owner), m_max(maxConnections), m_backlogBytes(qint64(backlogRecords) * NetRecord::kSize)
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
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::Any, port)) {
            *error = m_server->errorString();
            delete m_server;
            m_server = nullptr;
            return false;
        }
        *bound = m_server->serverPort();
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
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

    void accept()
    {
        while (m_server && m_server->hasPendingConnections()) {
            QTcpSocket *s = m_server->nextPendingConnection();
            if (int(m_peers.size()) >= m_max) {
                s->abort();
                s->deleteLater();
                continue;
            }
            auto p = std::make_shared<Peer>();
            p->socket = s;
            const QHostAddress addr = normalised(s->peerAddress());
            p->hostKeyAllowed = addr.isLoopback() || m_hostKeyAddresses.contains(addr);
            s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            // A small kernel send buffer makes a stalled reader show up as
            // backlog after a few records instead of after megabytes.
            s->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 16 * NetRecord::kSize);
            std::weak_ptr<Peer> wp = p;
            QObject::connect(s, &QTcpSocket::readyRead, this, [this, wp] {
                if (auto sp = wp.lock())
                    read(sp);
            });
            QObject::connect(s, &QTcpSocket::disconnected, this, [this, wp] {
                if (auto sp = wp.lock())
                    drop(sp);
            });
            m_peers.push_back(p);
            m_owner->m_connections.store(int(m_peers.size()));
            if (s->bytesAvailable() > 0)
                read(p);
        }
    }

    void read(const std::shared_ptr<Peer> &p)
    {
        if (p->dead)
            return;
        const qint64 stamp = netClockNs();
        p->pending += p->socket->readAll();
        qsizetype at = 0;
        while (!p->dead && p->pending.size() - at >= NetRecord::kSize) {
            handle(p, NetRecord::fromBytes(p->pending.mid(at, NetRecord::kSize)), stamp);
            at += NetRecord::kSize;
        }
        if (!p->dead)
            p->pending.remove(0, at);
    }

    void handle(const std::shared_ptr<Peer> &p, const NetRecord &r, qint64 stamp)
    {
        const bool buzz = r.isCommand("ANSWER");
        const bool test = !buzz && r.isCommand("ceshi");
        if (!buzz && !test) {
            send(p, QByteArray(NetRecord::kSize, '\0'));
            return;
        }
        const int station = stationFromClientName(r.text(NetRecord::ClientName));
        if (station < 0 || (test && station == 0))
            return;
        if (station == 0 && !p->hostKeyAllowed)
            return;
        if (p->station != station) {
            if (p->station >= 0 || m_owners[station])
                return; // this connection speaks for another station, or the name is taken
            p->station = station;
            m_owners[station] = p.get();
        }
        Tnetdata *owner = m_owner;
        QMetaObject::invokeMethod(
            owner, [owner, test, station, stamp] { owner->deliver(test, station, stamp); }, Qt::QueuedConnection);
    }

    void send(const std::shared_ptr<Peer> &p, const QByteArray &bytes)
    {
        if (p->dead)
            return;
        QTcpSocket *s = p->socket;
        if (s->state() != QAbstractSocket::ConnectedState || s->bytesToWrite() + bytes.size() > m_backlogBytes) {
            drop(p);
            return;
        }
        if (s->write(bytes) != bytes.size()) {
            drop(p);
            return;
        }
        s->flush();
    }

    void drop(const std::shared_ptr<Peer> &p)
    {
        if (p->dead)
            return;
        p->dead = true;
        if (p->station >= 0 && m_owners[p->station] == p.get())
            m_owners[p->station] = nullptr;
        for (auto it = m_peers.begin(); it != m_peers.end(); ++it)
            if (*it == p) {
                m_peers.erase(it);
                break;
            }
        m_owner->m_connections.store(int(m_peers.size()));
        p->pending.clear();
        QTcpSocket *s = p->socket;
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }

    Tnetdata *m_owner;
    QTcpServer *m_server = nullptr;
    std::vector<std::shared_ptr<Peer>> m_peers; // in connection order
    Peer *m_owners[13] = {};
    QList<QHostAddress> m_hostKeyAddresses;
    int m_max;
    qint64 m_backlogBytes;
};

} // namespace netdetail

Tnetdata::Tnetdata(quint16 port, QObject *parent) : QObject(parent), m_port(port) {}

Tnetdata::~Tnetdata() { stop(); }

bool Tnetdata::start()
{
    if (m_thread)
        return m_listening;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("net"));
    m_worker = new netdetail::Worker(this, m_hostKeyAddresses, m_maxConnections, m_backlogRecords);
    m_worker->moveToThread(m_thread);
    m_thread->start();
    bool ok = false;
    quint16 bound = 0;
    QString error;
    QMetaObject::invokeMethod(
        m_worker, [&] { ok = m_worker->listen(m_port, &bound, &error); }, Qt::BlockingQueuedConnection);
    m_listening = ok;
    m_boundPort = bound;
    m_error = error;
    if (!ok)
        stop();
    return ok;
}

void Tnetdata::stop()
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

void Tnetdata::broadcast(const NetRecord &record)
{
    if (!m_worker)
        return;
    netdetail::Worker *w = m_worker;
    const QByteArray bytes = record.bytes();
    QMetaObject::invokeMethod(
        w, [w, bytes] { w->broadcast(bytes); }, Qt::QueuedConnection);
}

void Tnetdata::deliver(bool test, int station, qint64 arrivalNs)
{
    if (test) {
        if (m_test)
            m_test->testPress(station);
        emit testReceived(station);
    } else {
        if (m_buzz)
            m_buzz->buzzIn(station, BuzzSource::Network, arrivalNs);
        emit buzzReceived(station, arrivalNs);
    }
}
