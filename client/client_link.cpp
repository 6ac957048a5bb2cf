#include "client/client_link.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

ClientLink::ClientLink(QObject *parent) : QObject(parent), m_socket(this), m_timeout(this), m_retry(this)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(3000);
    m_retry.setInterval(1000);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        m_error = QStringLiteral("连接超时");
        m_socket.abort();
        onFailedOrClosed();
    });
    connect(&m_retry, &QTimer::timeout, this, &ClientLink::tick);
    connect(&m_socket, &QTcpSocket::connected, this, &ClientLink::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &ClientLink::onReadyRead);
    connect(&m_socket, &QTcpSocket::disconnected, this, &ClientLink::onFailedOrClosed);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        m_error = m_socket.errorString();
        // A failed attempt reports an error without a disconnect; a lost
        // connection reports both, and the state is handled once.
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            onFailedOrClosed();
    });
}

ClientLink::~ClientLink()
{
    // The socket outlives the members its signals touch: cut it off first.
    m_socket.disconnect(this);
    m_socket.abort();
}

void ClientLink::setKeepAlive(int idleSeconds, int intervalSeconds, int probes)
{
    m_keepIdle = qMax(1, idleSeconds);
    m_keepInterval = qMax(1, intervalSeconds);
    m_keepProbes = qMax(1, probes);
}

void ClientLink::applyKeepAlive()
{
    m_socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#ifdef Q_OS_LINUX
    const int fd = int(m_socket.socketDescriptor());
    if (fd < 0)
        return;
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &m_keepIdle, sizeof m_keepIdle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &m_keepInterval, sizeof m_keepInterval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &m_keepProbes, sizeof m_keepProbes);
    // A press that stays unacknowledged as long ends the connection too.
    const unsigned userTimeoutMs = unsigned(m_keepIdle + m_keepInterval * m_keepProbes) * 1000u;
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs);
#endif
}

void ClientLink::setTarget(const QString &host, int port)
{
    m_host = host;
    m_port = port;
}

void ClientLink::connectNow()
{
    close();
    if (m_port <= 0 || m_port > 65535 || m_host.isEmpty()) {
        m_error = QStringLiteral("服务器地址或端口无效");
        onFailedOrClosed();
        return;
    }
    m_attempt = true;
    m_timeout.start();
    m_socket.connectToHost(m_host, quint16(m_port));
}

void ClientLink::tick()
{
    if (!isOpen() && !m_attempt)
        connectNow();
}

void ClientLink::close()
{
    m_timeout.stop();
    m_attempt = false;
    if (m_socket.state() != QAbstractSocket::UnconnectedState) {
        // abort() emits disconnected for an open connection; the state change
        // is reported through onFailedOrClosed (which does not retry for it).
        m_closing = true;
        m_socket.abort();
        m_closing = false;
    }
    m_pending.clear();
    if (m_up) {
        m_up = false;
        emit connectedChanged(false);
    }
}

bool ClientLink::send(const NetRecord &record)
{
    if (!isOpen()) {
        m_error = QStringLiteral("未连接到服务器");
        return false;
    }
    const QByteArray &b = record.bytes();
    if (m_socket.write(b) != b.size()) {
        m_error = m_socket.errorString();
        return false;
    }
    m_socket.flush();
    return true;
}

void ClientLink::onConnected()
{
    m_timeout.stop();
    m_attempt = false;
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    applyKeepAlive();
    m_pending.clear();
    m_up = true;
    emit connectedChanged(true);
}

void ClientLink::onFailedOrClosed()
{
    const bool lost = m_up && !m_closing;
    m_timeout.stop();
    m_attempt = false;
    m_pending.clear();
    m_up = false;
    emit connectedChanged(false);
    // A connection that was up and closed (the host restarted, dropped it,
    // or vanished) is tried again at once, after the socket's own signal has
    // returned; a host that closes every connection at once is tried again
    // by the ticks only.
    if (lost && m_retry.isActive()
        && (!m_lastQuickRetry.isValid() || m_lastQuickRetry.elapsed() >= m_retry.interval())) {
        m_lastQuickRetry.start();
        QTimer::singleShot(0, this, &ClientLink::tick);
    }
}

void ClientLink::onReadyRead()
{
    m_pending += m_socket.readAll();
    qsizetype at = 0;
    while (m_pending.size() - at >= NetRecord::kSize) {
        const NetRecord r = NetRecord::fromBytes(m_pending.mid(at, NetRecord::kSize));
        at += NetRecord::kSize;
        emit recordReceived(r);
        // A handler may have closed the connection (and cleared the buffer).
        if (m_pending.isEmpty())
            return;
    }
    m_pending.remove(0, at);
}
