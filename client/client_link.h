#pragma once
// The client's connection to the host, on the window's thread without
// blocking it: a connect attempt runs in the background with a time-out, a
// retry tick starts a new attempt whenever the connection is not open (and no
// attempt is running), and whole 1939-byte records are handed out in order.
// A connection that closes while retrying is on is tried again at once (at
// most once per retry interval; then the ticks take over). TCP keep-alive
// with short timers notices a host machine that vanished without closing
// (about 8 s), so the state does not stay "connected" for minutes.
#include "common/net_record.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

class ClientLink : public QObject {
    Q_OBJECT
public:
    explicit ClientLink(QObject *parent = nullptr);
    ~ClientLink() override;

    void setTarget(const QString &host, int port);
    QString host() const { return m_host; }
    int port() const { return m_port; }

    void setConnectTimeoutMs(int ms) { m_timeout.setInterval(ms); }
    void setRetryMs(int ms) { m_retry.setInterval(ms); }
    // Keep-alive: first probe after idleSeconds of silence, then one every
    // intervalSeconds, closed after probes unanswered (and when sent data
    // stays unacknowledged as long). Defaults 2, 2, 3. Applies to the next
    // connection.
    void setKeepAlive(int idleSeconds, int intervalSeconds, int probes);
    // Starts / stops the retry timer (every retry interval: tick()).
    void startRetrying() { m_retry.start(); }
    void stopRetrying() { m_retry.stop(); }

    // Closes an open connection or a running attempt and starts a new attempt.
    void connectNow();
    // Retry step: a new attempt when the connection is not open and no attempt
    // runs; otherwise nothing.
    void tick();
    void close();

    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    bool isConnecting() const { return m_attempt; }

    // Writes one record; false when the connection is not open or the write
    // fails (errorText() says why).
    bool send(const NetRecord &record);
    QString errorText() const { return m_error; }

signals:
    void connectedChanged(bool connected);
    void recordReceived(const NetRecord &record);

private:
    void onConnected();
    void onFailedOrClosed();
    void onReadyRead();
    void applyKeepAlive();

    QTcpSocket m_socket;
    QTimer m_timeout;
    QTimer m_retry;
    QString m_host;
    int m_port = 0;
    bool m_attempt = false;
    bool m_up = false;
    bool m_closing = false; // close() is cutting the connection on purpose
    QElapsedTimer m_lastQuickRetry;
    int m_keepIdle = 2;
    int m_keepInterval = 2;
    int m_keepProbes = 3;
    QByteArray m_pending;
    QString m_error;
};
