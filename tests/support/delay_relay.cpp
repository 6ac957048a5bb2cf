/*
 * A local TCP relay that adds a delay to each connection. Each accepted client gets its own
 * outbound socket to the target port, and a Link from the nextLink callback sets that connection's
 * delays. The readyRead handlers call forward(), which schedules each read chunk at a due time
 * that never goes back. Closing waits for the last due time in either direction before both ends
 * disconnect.
 */
#include "tests/support/delay_relay.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <cmath>
#include <memory>

namespace {
double nowMs()
{
    // The clock starts on the first call and is shared by every relay in the process.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return double(t.nsecsElapsed()) / 1e6;
}
} // namespace

DelayRelay::DelayRelay(quint16 targetPort, std::function<Link(int)> nextLink, quint32 seed, QObject *parent)
    : QObject(parent), m_target(targetPort), m_nextLink(std::move(nextLink)), m_random(seed)
{
    m_server.setMaxPendingConnections(1000);
    // Port 0 lets the system choose a free port, which port() reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
}

void DelayRelay::accept()
{
    while (QTcpSocket *in = m_server.nextPendingConnection()) {
        // The callback gets the zero-based connection index. Without a callback, the link has no
        // delay.
        const Link link = m_nextLink ? m_nextLink(m_count) : Link{};
        ++m_count;
        in->setParent(this);
        auto *out = new QTcpSocket(this);
        in->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        out->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        out->connectToHost(QHostAddress::LocalHost, m_target);
        // One due time per direction. It is shared between that direction's forwarding and the
        // close handler, so it outlives this loop.
        auto upDue = std::make_shared<double>(0), downDue = std::make_shared<double>(0);
        connect(in, &QTcpSocket::readyRead, this, [=, this] { forward(in, out, link.upMs, link.jitterMs, upDue.get()); });
        connect(out, &QTcpSocket::readyRead, this,
                [=, this] { forward(out, in, link.downMs, link.jitterMs, downDue.get()); });
        QPointer<QTcpSocket> pin(in), pout(out);
        // Either side disconnecting closes both, but only 1 ms after the later direction's last
        // scheduled chunk. Otherwise delayed data would be cut off.
        auto closeBoth = [pin, pout, upDue, downDue] {
            // Closing follows the data still under way.
            const double wait = qMax(*upDue, *downDue) - nowMs();
            QTimer::singleShot(int(qMax(0.0, wait)) + 1, [pin, pout] {
                if (pin)
                    pin->disconnectFromHost();
                if (pout)
                    pout->disconnectFromHost();
            });
        };
        connect(in, &QTcpSocket::disconnected, this, closeBoth);
        connect(out, &QTcpSocket::disconnected, this, closeBoth);
    }
}

void DelayRelay::forward(QTcpSocket *from, QTcpSocket *to, double baseMs, double jitterMs, double *lastDue)
{
    const QByteArray bytes = from->readAll();
    if (bytes.isEmpty())
        return;
    // Jitter is uniform in [0, jitterMs) and comes from the seeded generator, so runs repeat.
    const double jitter = jitterMs > 0 ? m_random.bounded(jitterMs) : 0;
    // In order: a chunk never overtakes the one before it.
    const double due = qMax(nowMs() + baseMs + jitter, *lastDue);
    *lastDue = due;
    QPointer<QTcpSocket> target(to);
    auto send = [target, bytes] {
        if (target && target->isOpen())
            target->write(bytes);
    };
    const double wait = due - nowMs();
    // Chunks already due are written at once. Later ones use a precise timer, rounded up to whole
    // milliseconds.
    if (wait <= 0)
        send();
    else
        QTimer::singleShot(int(std::ceil(wait)), Qt::PreciseTimer, this, send);
}
