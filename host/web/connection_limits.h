#pragma once
// The web listener's limits, below the HTTP layer: how many connections one
// address may hold (HTTP and WebSockets counted apart, each up to the
// [网络设置] 每地址最大连接数 setting), how many the process holds in all
// (below its descriptor limit), a byte budget per connection before it
// becomes a WebSocket, an idle limit for connections that never get there,
// and a listener that keeps accepting after an accept failure (out of
// descriptors, for one). A flood from one address costs that address alone.
//
// Web thread only.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// Per-address counts of one kind of connection.
class AddressCounts {
public:
    explicit AddressCounts(int perAddress = 16) : m_cap(perAddress) {}
    void setCap(int perAddress) { m_cap = qMax(1, perAddress); }
    int cap() const { return m_cap; }
    // Counts one more for address unless it already holds the cap.
    bool take(const QString &address);
    void give(const QString &address);
    int count(const QString &address) const { return m_counts.value(address); }
    int total() const { return m_total; }

private:
    int m_cap;
    int m_total = 0;
    QHash<QString, int> m_counts;
};

// An address as shown and counted (IPv4-mapped IPv6 as plain IPv4).
QString normalisedAddress(const class QHostAddress &a);

class GuardedListener : public QTcpServer {
public:
    static constexpr qint64 kBudgetBytes = 64 * 1024;
    static constexpr int kIdleMs = 15000;
    static constexpr int kRetryAcceptMs = 100;

    explicit GuardedListener(QObject *parent);
    // Open connections of one address (HTTP, before any upgrade).
    void setPerAddress(int cap) { m_http.setCap(cap); }
    // All open HTTP connections.
    void setMaxConnections(int n) { m_max = qMax(1, n); }
    int httpCount(const QString &address) const { return m_http.count(address); }
    int httpTotal() const { return m_http.total(); }
    // A connection that became a WebSocket is counted there, not here.
    void upgraded(QTcpSocket *socket);

protected:
    void incomingConnection(qintptr fd) override;

private:
    void forget(QObject *socket);
    AddressCounts m_http;
    QHash<QObject *, QString> m_open;
    int m_max = 1000;
};
