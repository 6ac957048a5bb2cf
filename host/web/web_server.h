#pragma once
// WebServer: the phone stations' page and the live scoreboard page, over HTTP
// and one WebSocket per device, on [网络设置] "网页端口" of all interfaces.
//
// Threading: like the TCP server, the sockets live on a thread of their own
// (with the same raised scheduling, input_priority.h);
// a phone's press is mapped to host time and handed to the buzz gate there,
// so a busy screen neither delays nor changes a verdict. Broadcasts of the
// show (scores, names, question, answer, countdown) come in as net records on
// the GUI thread and are sent to the pages from the web thread.
//
// Access: a random show token made at every start is needed on the pages and
// the phone sockets (?k=TOKEN); a second, read-only token opens the scoreboard
// page, its JSON and its socket; further views add token kinds of their own.
// A missing or wrong token gets a plain page that says to scan the code on
// the stage, and a socket with one is refused at the upgrade. Only the files
// of the page resource are served; nothing of a request reaches the disk.
// Frames over 4 KiB, malformed messages or more than 50 messages a second
// close that socket (the device keeps its station and can come back). One
// address holds at most [网络设置] 每地址最大连接数 HTTP connections and as
// many WebSockets; the soft descriptor limit is raised to the hard one at
// start and the totals stay well below it.
//
// Stations: a phone claims a station through the shared station registry
// (link Phone, holder "phone:" + device id, address = the phone's address);
// the device id from the page's local storage gets the station back after a
// reload or a Wi-Fi drop. A device silent for 5 s (no pong) is shown offline.
// When the operator frees a station, its device is told.
//
// Fairness and trust: see phone_session.h. The gate's settle time follows the
// host-measured round trips of the joined phones (settle_policy.h).
//
// The parts: web_worker.h (the worker on the web thread: sockets, sessions by
// kind, broadcasts), web_routes.h (the HTTP paths), connection_limits.h
// (per-address caps and the listener), phone_session.h (the phone and
// scoreboard sessions and the rules for all phones).
#include "common/broadcaster.h"
#include "host/web/phone_protocol.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class BuzzGate;
class MessageLog;
class StationRegistry;
class QThread;

namespace webdetail {
class Worker;
class WebSession;
struct SocketLink;
struct PhoneFrame;
} // namespace webdetail

class WebServer : public QObject, public Broadcaster {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 47780;
    static constexpr int kMaxSockets = 600;
    static constexpr int kOfflineAfterMs = 5000;
    static constexpr int kHelloDeadlineMs = 5000;

    // port 0 picks a free port (tests).
    explicit WebServer(quint16 port = kDefaultPort, QObject *parent = nullptr);
    ~WebServer() override;

    // Set before start(); they must outlive the server.
    void setGate(BuzzGate *gate) { m_gate = gate; }
    void setStations(StationRegistry *stations) { m_stations = stations; }
    void setMessages(MessageLog *messages) { m_messages = messages; }
    BuzzGate *gate() const { return m_gate; }
    StationRegistry *stations() const { return m_stations; }
    MessageLog *messages() const { return m_messages; }
    // What the pages show before the first broadcast: team names of stations
    // 1..12, the team count and the twelve scores.
    void setShowFacts(const QStringList &names, int teams, const QList<int> &scores);
    // How often the server pings each socket (the host's own round trips).
    void setPingIntervalMs(int ms) { m_pingMs = qMax(50, ms); }
    // Connections one address may hold, HTTP and WebSockets each
    // ([网络设置] 每地址最大连接数).
    void setMaxConnectionsPerAddress(int n) { m_perAddress = qMax(1, n); }
    // A phone socket that has not said hello by then is closed.
    void setHelloDeadlineMs(int ms) { m_helloMs = qMax(10, ms); }
    int helloDeadlineMs() const { return m_helloMs; }

    // ---- Further views (set before start()).
    // A token kind: a random token of its own is made at start (token(kind)).
    void addTokenKind(const QString &kind);
    // A page of the resource, served with its kind's token.
    void addPage(const QStringList &paths, const QString &resource, const QString &tokenKind);
    // A script or style sheet of the resource, served without a token.
    void addFile(const QString &path, const QString &resource);
    // WebSockets opened with a token of kind are served by sessions the
    // factory makes (on the web thread).
    using SessionFactory = std::function<std::unique_ptr<webdetail::WebSession>(webdetail::Worker &,
                                                                                 webdetail::SocketLink &)>;
    void addSocketKind(const QString &kind, SessionFactory factory);
    // Sockets of a kind served by an object on another thread (the GUI
    // thread's hub of a view): each callback runs queued in context's thread
    // with the socket's id; sendToClient() answers. Frames are already
    // within the size and rate limits; the hub judges their content.
    struct Relay {
        QObject *context = nullptr;
        std::function<void(quint64 client)> opened;
        std::function<void(quint64 client, const QByteArray &frame)> frame;
        std::function<void(quint64 client)> closed;
    };
    void addRelayKind(const QString &kind, Relay relay);
    // Phone frames of a kind the station rules do not handle (web thread).
    void setPhoneFrameHandler(phone::Incoming::Kind kind, std::function<void(const webdetail::PhoneFrame &)> handler);

    // Makes the tokens, starts the web thread and listens on all interfaces.
    // False when the port cannot be bound (errorText() says why).
    bool start();
    void stop();
    bool isListening() const { return m_listening; }
    quint16 port() const { return m_boundPort; }
    QString errorText() const { return m_error; }

    QString showToken() const { return token(QStringLiteral("phone")); }
    QString boardToken() const { return token(QStringLiteral("board")); }
    QString token(const QString &kind) const { return m_tokens.value(kind); }
    // http://ADDRESS:PORT/?k=TOKEN and http://ADDRESS:PORT/board?k=TOKEN2.
    QString joinUrl(const QString &address) const;
    QString boardUrl(const QString &address) const;

    void broadcast(const NetRecord &record) override;
    // Any thread: a frame for the phones holding station (0: all joined
    // phones); with a sticky key the latest frame of that key also goes to
    // phones that join later (an empty frame forgets it).
    void postToPhones(const QByteArray &frame, int station = 0, const QString &sticky = QString());
    // Any thread: one frame for one relayed socket (dropped once it closed).
    void sendToClient(quint64 client, const QByteArray &frame);

    // Any thread.
    int socketCount() const { return m_sockets.load(); }
    int joinedPhones() const { return m_joined.load(); }
    qint64 framesRefused() const { return m_refused.load(); }
    void setJoinedCount(int n) { m_joined.store(n); }

private:
    friend class webdetail::Worker;
    struct ExtraPage {
        QStringList paths;
        QString resource;
        QString tokenKind;
    };
    struct ExtraFile {
        QString path;
        QString resource;
    };

    quint16 m_port;
    quint16 m_boundPort = 0;
    bool m_listening = false;
    QString m_error;
    QHash<QString, QString> m_tokens; // kind -> token
    QStringList m_tokenKinds{QStringLiteral("phone"), QStringLiteral("board")};
    QList<ExtraPage> m_extraPages;
    QList<ExtraFile> m_extraFiles;
    QHash<QString, SessionFactory> m_extraKinds;
    QHash<QString, Relay> m_relays;
    QHash<int, std::function<void(const webdetail::PhoneFrame &)>> m_phoneHandlers;
    int m_pingMs = 1000;
    int m_helloMs = kHelloDeadlineMs;
    int m_perAddress = 16;
    int m_maxConnections = 1000;
    QStringList m_names;
    int m_teams = 12;
    QList<int> m_scores;
    BuzzGate *m_gate = nullptr;
    StationRegistry *m_stations = nullptr;
    MessageLog *m_messages = nullptr;
    std::atomic<int> m_sockets{0};
    std::atomic<int> m_joined{0};
    std::atomic<qint64> m_refused{0};
    QThread *m_thread = nullptr;
    QObject *m_threadContext = nullptr;
    webdetail::Worker *m_worker = nullptr;
};

// A random token: 128 bits, URL-safe base64 without padding (22 characters).
QString makeWebToken();
// Compares a presented token with the expected one in time independent of
// where they differ.
bool tokenMatches(const QString &presented, const QString &expected);
