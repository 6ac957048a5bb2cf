#pragma once
// The web server's worker on the web thread: the HTTP layer (routes,
// web_routes.h), the listener limits (connection_limits.h), the WebSockets
// and their sessions by kind (web_session.h), pings and the show facts every
// page starts with. The phone stations' rules live in phone_session.h.
#include "host/web/connection_limits.h"
#include "host/web/phone_protocol.h"
#include "host/web/web_routes.h"
#include "host/web/web_session.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QStringList>
#include <map>
#include <memory>

class QTimer;
class WebServer;

namespace webdetail {

class PhoneHub;

class Worker : public QAbstractHttpServer {
public:
    explicit Worker(WebServer *owner);
    ~Worker() override;

    bool listen(quint16 port, quint16 *bound, QString *error);
    void shutdown();
    // A show broadcast (a net record's bytes), from the GUI thread, queued.
    void broadcastRecord(const QByteArray &bytes);
    // A frame for the phones holding station (0: every phone with a
    // station); a sticky key keeps the latest frame of that key for phones
    // that join later (an empty frame forgets it).
    void postToPhones(const QByteArray &frame, int station, const QString &sticky);

    WebServer &owner() { return *m_owner; }
    const WebServer &owner() const { return *m_owner; }
    PhoneHub &phones() { return *m_phones; }

    // What every page starts with.
    const QStringList &names() const { return m_names; }
    int teams() const { return m_teams; }
    const QList<int> &scores() const { return m_scores; }
    // Sticky frames in the order first posted.
    const QList<QPair<QString, QByteArray>> &sticky() const { return m_sticky; }

    // The live sessions of one kind ("" = all).
    QList<WebSession *> sessions(const QString &kind = QString()) const;

    void send(SocketLink &link, const QByteArray &frame);
    void close(SocketLink &link, QWebSocketProtocol::CloseCode code, const QString &why);
    void misbehaved(SocketLink &link, const QString &why);
    // The reason a socket was closed, as the message list says it.
    static QString closeReason(const QString &why);
    // One frame for the socket with that id, if it is still open.
    void sendToClient(quint64 client, const QByteArray &frame);
    // Pings one socket now (its round trip feeds its link figures).
    void ping(SocketLink &link);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Entry {
        std::unique_ptr<SocketLink> link;
        std::unique_ptr<WebSession> session;
    };
    static bool isUpgrade(const QHttpServerRequest &request);
    // The token kind a presented token opens ("" = none).
    QString tokenKind(const QString &token) const;
    QByteArray boardJson() const;
    void acceptSockets();
    void onText(QWebSocket *ws, const QString &message);
    void onPong(QWebSocket *ws, const QByteArray &payload);
    void dropSocket(QWebSocket *ws);
    void pingAll();
    void setSticky(const QString &key, const QByteArray &frame);

    WebServer *m_owner;
    GuardedListener *m_listener = nullptr;
    AddressCounts m_socketsPerAddress;
    WebRoutes m_routes;
    QHash<QString, SessionFactory> m_factories;
    QTimer *m_pingTimer = nullptr;
    std::map<QWebSocket *, Entry> m_entries;
    QHash<quint64, QWebSocket *> m_byId;
    quint64 m_nextId = 1;
    QHash<QTcpSocket *, int> m_requestsPerSocket;
    std::unique_ptr<PhoneHub> m_phones;
    QStringList m_names;
    int m_teams = 12;
    QList<int> m_scores;
    QList<QPair<QString, QByteArray>> m_sticky;
    bool m_countdownShown = false;
};

} // namespace webdetail
