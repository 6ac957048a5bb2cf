#pragma once
// A TCP relay on 127.0.0.1 that delays every connection by its own one-way
// time (each direction), with optional jitter, keeping the byte order: a
// stand-in for phones on a venue's Wi-Fi in socket tests and benchmarks.
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

class DelayRelay : public QObject {
public:
    struct Link {
        double upMs = 0;     // client -> target
        double downMs = 0;   // target -> client
        double jitterMs = 0; // extra delay, uniform in [0, jitter)
    };
    // nextLink is asked for the link of each new connection, in order.
    DelayRelay(quint16 targetPort, std::function<Link(int index)> nextLink, quint32 seed = 1,
               QObject *parent = nullptr);
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_count; }

private:
    void accept();
    void forward(QTcpSocket *from, QTcpSocket *to, double baseMs, double jitterMs, double *lastDue);

    QTcpServer m_server;
    quint16 m_target;
    std::function<Link(int)> m_nextLink;
    QRandomGenerator m_random;
    int m_count = 0;
};
