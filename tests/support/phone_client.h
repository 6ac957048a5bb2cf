#pragma once
// A simulated phone page: a QWebSocket speaking the page's protocol, with a
// clock of its own (the page's performance.now(): host time minus an origin,
// optionally stepped) and the page's clock sync (the previous exchange rides
// on each sync request). For socket tests and benchmarks.
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <functional>

class PhoneClient : public QObject {
    Q_OBJECT
public:
    PhoneClient(const QString &device, double originMs, QObject *parent = nullptr);

    // ws://127.0.0.1:PORT/ws?k=TOKEN
    void open(const QUrl &url);
    bool isConnected() const { return m_ws.state() == QAbstractSocket::ConnectedState; }
    QWebSocket &socket() { return m_ws; }

    // The page's clock: host monotonic ms minus the origin.
    double deviceNow() const;
    // The page's clock reading at host monotonic time hostMs.
    double deviceAt(double hostMs) const { return hostMs - m_origin; }
    void stepClock(double ms) { m_origin -= ms; }

    // Whether sync requests carry the previous exchange (a page may not).
    void setSendExchange(bool on) { m_sendExchange = on; }
    // A lying page: each reported exchange claims this much longer a round
    // trip than it had (its reply time moved later).
    void setFakeExtraRoundTrip(double ms) { m_fakeExtra = ms; }
    void hello();
    void sync();
    // Syncs every intervalMs (after a burst of quick ones) while connected.
    void startAutoSync(int intervalMs, int burst = 5);
    void claim(int station);
    void release();
    void buzzAt(double deviceMs);
    void sendRaw(const QString &text) { m_ws.sendTextMessage(text); }

    const QList<QJsonObject> &received() const { return m_received; }
    // The latest message of kind t (empty when none).
    QJsonObject last(const QString &t) const;
    int count(const QString &t) const;
    int syncReplies() const { return m_syncReplies; }
    // Host monotonic ms when the latest message arrived, before it was parsed.
    double lastReceiptMs() const { return m_lastReceipt; }
    void clearReceived() { m_received.clear(); }

signals:
    void message(const QJsonObject &m);

private:
    void onText(const QString &text);

    QWebSocket m_ws;
    QString m_device;
    double m_origin;
    bool m_hasPrev = false;
    bool m_sendExchange = true;
    double m_fakeExtra = 0;
    double m_prev[4] = {0, 0, 0, 0};
    int m_syncReplies = 0;
    double m_lastReceipt = 0;
    int m_burstLeft = 0;
    int m_interval = 0;
    QTimer m_timer;
    QList<QJsonObject> m_received;
};
