/*
 * Simulates a phone page over a QWebSocket, sending compact JSON objects tagged by "t". Every
 * incoming message is parsed in onText, kept in m_received and re-emitted. A sync reply also fills
 * m_prev with the reply's c, r and s plus the local receipt time, and the next sync() sends that
 * exchange back as "p". A new connection clears the exchange. The timer drives startAutoSync at 50
 * ms until the burst count is used up, then at the chosen interval.
 */
#include "tests/support/phone_client.h"

#include "host/buzz/buzz_entry.h"

#include <QJsonArray>
#include <QJsonDocument>

PhoneClient::PhoneClient(const QString &device, double originMs, QObject *parent)
    : QObject(parent), m_device(device), m_origin(originMs)
{
    connect(&m_ws, &QWebSocket::textMessageReceived, this, &PhoneClient::onText);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Ticks while disconnected neither sync nor count toward the burst.
        if (!isConnected())
            return;
        sync();
        // The interval switches only on the tick that brings the count to zero: with burst 5, the
        // fifth quick sync restores the slow interval. With burst 0 the timer already runs at
        // intervalMs.
        if (m_burstLeft > 0 && --m_burstLeft == 0)
            m_timer.setInterval(m_interval);
    });
    // Drops the exchange from an earlier connection, so the first sync after connecting carries no
    // "p".
    connect(&m_ws, &QWebSocket::connected, this, [this] { m_hasPrev = false; });
}

void PhoneClient::open(const QUrl &url) { m_ws.open(url); }

// Nanoseconds are turned into milliseconds: host time 5000 ms with origin 1000 reads 4000.
double PhoneClient::deviceNow() const { return double(monotonicNs()) / 1e6 - m_origin; }

static QString compact(const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

void PhoneClient::hello() { m_ws.sendTextMessage(compact({{"t", "hello"}, {"device", m_device}})); }

void PhoneClient::sync()
{
    QJsonObject o{{"t", "sync"}, {"c", deviceNow()}};
    if (m_hasPrev && m_sendExchange)
        o.insert("p", QJsonArray{m_prev[0], m_prev[1], m_prev[2], m_prev[3]});
    m_ws.sendTextMessage(compact(o));
}

void PhoneClient::startAutoSync(int intervalMs, int burst)
{
    m_interval = intervalMs;
    m_burstLeft = burst;
    m_timer.start(burst > 0 ? 50 : intervalMs);
}

void PhoneClient::claim(int station) { m_ws.sendTextMessage(compact({{"t", "claim"}, {"station", station}})); }

void PhoneClient::release() { m_ws.sendTextMessage(compact({{"t", "release"}})); }

void PhoneClient::buzzAt(double deviceMs) { m_ws.sendTextMessage(compact({{"t", "buzz"}, {"at", deviceMs}})); }

QJsonObject PhoneClient::last(const QString &t) const
{
    // Searches newest first, so the latest match wins.
    for (auto it = m_received.crbegin(); it != m_received.crend(); ++it)
        if (it->value("t").toString() == t)
            return *it;
    return {};
}

int PhoneClient::count(const QString &t) const
{
    int n = 0;
    for (const QJsonObject &o : m_received)
        n += o.value("t").toString() == t;
    return n;
}

void PhoneClient::onText(const QString &text)
{
    // Taken before parsing, so lastReceiptMs() leaves out the JSON parse time.
    m_lastReceipt = double(monotonicNs()) / 1e6;
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    if (o.value("t").toString() == QLatin1String("sync")) {
        m_prev[0] = o.value("c").toDouble();
        m_prev[1] = o.value("r").toDouble();
        m_prev[2] = o.value("s").toDouble();
        // Moving the receipt later by m_fakeExtra lengthens the reported round trip by exactly
        // that amount.
        m_prev[3] = deviceNow() + m_fakeExtra;
        m_hasPrev = true;
        ++m_syncReplies;
    }
    m_received << o;
    emit message(o);
}
