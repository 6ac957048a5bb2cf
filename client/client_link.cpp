#include "client/client_link.h"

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
        // is reported through onFailedOrClosed.
        m_socket.abort();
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
    m_pending.clear();
    m_up = true;
    emit connectedChanged(true);
}

void ClientLink::onFailedOrClosed()
{
    m_timeout.stop();
    m_attempt = false;
    m_pending.clear();
    m_up = false;
    emit connectedChanged(false);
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
