#include "host/web/connection_limits.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

bool AddressCounts::take(const QString &address)
{
    int &n = m_counts[address];
    if (n >= m_cap) {
        if (n == 0)
            m_counts.remove(address);
        return false;
    }
    ++n;
    ++m_total;
    return true;
}

void AddressCounts::give(const QString &address)
{
    auto it = m_counts.find(address);
    if (it == m_counts.end())
        return;
    --m_total;
    if (--it.value() <= 0)
        m_counts.erase(it);
}

QString normalisedAddress(const QHostAddress &a)
{
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : a.toString();
}

GuardedListener::GuardedListener(QObject *parent) : QTcpServer(parent)
{
    // Out of descriptors (or any other accept failure): Qt pauses the
    // listener; try again shortly, for ever.
    connect(this, &QTcpServer::acceptError, this, [this] {
        QTimer::singleShot(kRetryAcceptMs, this, [this] { resumeAccepting(); });
    });
}

void GuardedListener::incomingConnection(qintptr fd)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(fd)) {
        delete socket;
        return;
    }
    const QString address = normalisedAddress(socket->peerAddress());
    if (m_http.total() >= m_max || !m_http.take(address)) {
        socket->abort();
        delete socket;
        return;
    }
    m_open.insert(socket, address);
    connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { forget(socket); });
    // Connected before the HTTP layer's own handler, so it runs first; the
    // upgrade to a WebSocket disconnects it (and every other handler of the
    // HTTP layer) from the socket.
    connect(socket, &QTcpSocket::readyRead, this, [socket] {
        const qint64 used = socket->property("qd_bytes").toLongLong() + socket->bytesAvailable();
        socket->setProperty("qd_bytes", used);
        if (used > kBudgetBytes)
            socket->abort();
    });
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(kIdleMs, this, [guard] {
        if (guard && !guard->property("qd_upgraded").toBool())
            guard->abort();
    });
    addPendingConnection(socket);
}

void GuardedListener::forget(QObject *socket)
{
    // Counted out once: the first of destroyed / disconnected / upgraded.
    const auto it = m_open.constFind(socket);
    if (it == m_open.constEnd())
        return;
    m_http.give(it.value());
    m_open.erase(it);
}

void GuardedListener::upgraded(QTcpSocket *socket)
{
    socket->setProperty("qd_upgraded", true); // no idle limit for a live socket
    forget(socket);
}
