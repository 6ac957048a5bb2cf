#include "host/web/web_server.h"

#include "common/message_log.h"
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/input_priority.h"
#include "host/buzz/station_registry.h"
#include "host/web/clock_sync.h"
#include "host/web/phone_protocol.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <cstring>
#include <map>
#include <memory>

static void initWebResource() { Q_INIT_RESOURCE(web); }

QString makeWebToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words, 4);
    const QByteArray raw(reinterpret_cast<const char *>(words), sizeof words);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool tokenMatches(const QString &presented, const QString &expected)
{
    if (expected.isEmpty())
        return false;
    const QByteArray a = presented.toUtf8(), b = expected.toUtf8();
    unsigned diff = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < b.size(); ++i)
        diff |= unsigned(uchar(i < a.size() ? a[i] : 0) ^ uchar(b[i]));
    return diff == 0;
}

namespace webdetail {

namespace {

double hostMsNow() { return double(monotonicNs()) / 1e6; }

QString normalisedAddress(const QHostAddress &a)
{
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : a.toString();
}

const QByteArray kNoTokenPage = QByteArrayLiteral(
    "<!DOCTYPE html><html lang=\"zh\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"><title>抢答</title></head>"
    "<body style=\"font:24px sans-serif;text-align:center;padding-top:30vh\">"
    "<p>请扫描舞台上的二维码加入</p></body></html>");

} // namespace

// The listening socket, with limits the HTTP layer does not have: at most
// kMaxConnections open connections, a byte budget per connection before it
// becomes a WebSocket (requests are small; a body or header flood is cut),
// and an idle limit for connections that never get there.
class GuardedListener : public QTcpServer {
public:
    static constexpr int kMaxConnections = 1000;
    static constexpr qint64 kBudgetBytes = 64 * 1024;
    static constexpr int kIdleMs = 15000;

    explicit GuardedListener(QObject *parent) : QTcpServer(parent) {}

protected:
    void incomingConnection(qintptr fd) override
    {
        // Open HTTP connections: sockets still alive and not WebSockets.
        m_sockets.removeIf([](const QPointer<QTcpSocket> &p) { return !p || p->property("qd_upgraded").toBool(); });
        auto *socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(fd) || m_sockets.size() >= kMaxConnections) {
            socket->abort();
            delete socket;
            return;
        }
        m_sockets << socket;
        // Connected before the HTTP layer's own handler, so it runs first;
        // the upgrade to a WebSocket disconnects it (and every other handler
        // of the HTTP layer) from the socket.
        connect(socket, &QTcpSocket::readyRead, this, [socket] {
            const qint64 used = socket->property("qd_bytes").toLongLong() + socket->bytesAvailable();
            socket->setProperty("qd_bytes", used);
            if (used > kBudgetBytes)
                socket->abort();
        });
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(kIdleMs, this, [guard] {
            if (guard && !guard->property("qd_upgraded").toBool())
                guard->abort();
        });
        addPendingConnection(socket);
    }

private:
    QList<QPointer<QTcpSocket>> m_sockets;
};

struct Client {
    QWebSocket *ws = nullptr;
    bool board = false;
    QString device;  // after hello
    QString holder;  // "phone:" + device
    QString address;
    ClockSync sync;
    double bucketStartMs = 0;
    int bucketCount = 0;
    double lastPongMs = 0;
    double rtts[3] = {-1, -1, -1};
    int rttNext = 0;
    bool closing = false;

    double recentRtt() const
    {
        double best = -1;
        for (double r : rtts)
            if (r >= 0 && (best < 0 || r < best))
                best = r;
        return best;
    }
};

class Worker : public QAbstractHttpServer {
public:
    explicit Worker(WebServer *owner) : m_owner(owner)
    {
        m_names = owner->m_names;
        m_teams = owner->m_teams;
        m_scores = owner->m_scores;
        while (m_names.size() < 12)
            m_names << QString();
        while (m_scores.size() < 12)
            m_scores << 0;
        connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] { acceptSockets(); });
        m_pingTimer = new QTimer(this);
        m_pingTimer->setInterval(owner->m_pingMs);
        connect(m_pingTimer, &QTimer::timeout, this, [this] { pingAll(); });
        m_pingTimer->start();
        if (StationRegistry *reg = owner->m_stations) {
            connect(reg, &StationRegistry::changed, this, [this] { stationsChanged(); }, Qt::QueuedConnection);
            connect(
                reg, &StationRegistry::freeRequested, this,
                [this](int station, StationLink link, const QString &holder) { freed(station, link, holder); },
                Qt::QueuedConnection);
        }
        if (BuzzGate *gate = owner->m_gate) {
            connect(gate, &BuzzGate::judged, this, [this](const BuzzPress &p) { onJudged(p); }, Qt::QueuedConnection);
            connect(gate, &BuzzGate::windowChanged, this, [this] { sendStateToAll(); }, Qt::QueuedConnection);
        }
    }

    ~Worker() override { shutdown(); }

    bool listen(quint16 port, quint16 *bound, QString *error)
    {
        auto *tcp = new GuardedListener(this);
        tcp->setMaxPendingConnections(64);
        if (!tcp->listen(QHostAddress::Any, port)) {
            *error = tcp->errorString();
            delete tcp;
            return false;
        }
        *bound = tcp->serverPort();
        bind(tcp);
        return true;
    }

    void shutdown()
    {
        m_pingTimer->stop();
        for (QTcpServer *s : servers())
            s->close();
        const auto clients = m_clients;
        for (const auto &[ws, c] : clients) {
            if (!c->holder.isEmpty() && m_owner->m_stations)
                m_owner->m_stations->setOnline(c->holder, false);
            ws->disconnect(this);
            ws->abort();
            delete ws;
        }
        m_clients.clear();
        m_owner->m_sockets.store(0);
        updateJoined();
    }

    void broadcastRecord(const QByteArray &bytes)
    {
        const phone::Translated t = phone::translate(NetRecord::fromBytes(bytes));
        if (t.frame.isEmpty())
            return;
        if (t.isScore) {
            m_scores = t.scores;
            m_teams = t.teams;
        }
        if (t.isNames) {
            m_names = t.teamNames;
            m_lastNames = t.frame;
        }
        const QString text = QString::fromUtf8(t.frame);
        if (t.frame.startsWith("{\"t\":\"question\""))
            m_lastQuestion = text, m_lastAnswer.clear();
        else if (t.frame.startsWith("{\"t\":\"answer\""))
            m_lastAnswer = text;
        const QString countdownState =
            t.isCountdown ? QString::fromUtf8(phone::state(QStringLiteral("countdown"), t.countdownStation)) : QString();
        for (const auto &[ws, c] : m_clients) {
            if (c->closing || !(c->board ? t.forBoard : !c->holder.isEmpty()))
                continue;
            // The answer countdown runs: the pages say so while it does.
            if (t.isCountdown && !m_countdownShown)
                send(*c, countdownState);
            send(*c, text);
        }
        if (t.isCountdown)
            m_countdownShown = true;
        if (t.isScore && m_countdownShown) {
            // Scores follow the end or pause of a countdown: back to the gate's state.
            m_countdownShown = false;
            sendStateToAll();
        }
        if (t.isNames)
            stationsChanged(); // the list shows the team names
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // A connection that keeps sending requests is cut: pages need a few.
        int &count = m_requestsPerSocket[socket];
        if (count == 0)
            connect(socket, &QObject::destroyed, this, [this, socket] { m_requestsPerSocket.remove(socket); });
        if (++count > 32) {
            socket->abort();
            return true;
        }
        const QUrl url = request.url();
        const QString path = url.path();
        const QString token = QUrlQuery(url).queryItemValue(QStringLiteral("k"));
        if (isUpgrade(request)) {
            // Handled (true, nothing written): the socket becomes a WebSocket.
            // Not handled: missingHandler refuses it before it is one.
            if (path == QLatin1String("/ws")
                && (tokenMatches(token, m_owner->m_showToken) || tokenMatches(token, m_owner->m_boardToken))
                && int(m_clients.size()) < WebServer::kMaxSockets) {
                socket->setProperty("qd_upgraded", true); // no idle limit for a live socket
                return true;
            }
            m_owner->m_refused.fetch_add(1);
            return false;
        }
        auto responder = makeResponder(request, socket);
        if (request.method() != QHttpServerRequest::Method::Get) {
            reply(responder, QHttpServerResponder::StatusCode::MethodNotAllowed, "text/plain; charset=utf-8",
                  "method not allowed");
            return true;
        }
        // The pages need their token; the script and the style sheet hold no
        // show data and are loaded by the pages without it.
        if (path == QLatin1String("/") || path == QLatin1String("/index.html")) {
            if (!tokenMatches(token, m_owner->m_showToken))
                return refuse(responder);
            serveFile(responder, QStringLiteral(":/web/index.html"), "text/html; charset=utf-8");
        } else if (path == QLatin1String("/board") || path == QLatin1String("/board.html")) {
            if (!tokenMatches(token, m_owner->m_boardToken))
                return refuse(responder);
            serveFile(responder, QStringLiteral(":/web/board.html"), "text/html; charset=utf-8");
        } else if (path == QLatin1String("/board.json")) {
            if (!tokenMatches(token, m_owner->m_boardToken))
                return refuse(responder);
            reply(responder, QHttpServerResponder::StatusCode::Ok, "application/json", boardJson());
        } else if (path == QLatin1String("/app.js")) {
            serveFile(responder, QStringLiteral(":/web/app.js"), "text/javascript; charset=utf-8");
        } else if (path == QLatin1String("/board.js")) {
            serveFile(responder, QStringLiteral(":/web/board.js"), "text/javascript; charset=utf-8");
        } else if (path == QLatin1String("/style.css")) {
            serveFile(responder, QStringLiteral(":/web/style.css"), "text/css; charset=utf-8");
        } else {
            reply(responder, QHttpServerResponder::StatusCode::NotFound, "text/plain; charset=utf-8", "not found");
        }
        return true;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        auto responder = makeResponder(request, socket);
        if (isUpgrade(request))
            refuse(responder);
        else
            reply(responder, QHttpServerResponder::StatusCode::NotFound, "text/plain; charset=utf-8", "not found");
    }

private:
    static bool isUpgrade(const QHttpServerRequest &request)
    {
        return request.value(QByteArrayLiteral("upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive)
               == 0;
    }

    static void reply(QHttpServerResponder &r, QHttpServerResponder::StatusCode status, const QByteArray &type,
                      const QByteArray &body)
    {
        r.writeStatusLine(status);
        r.writeHeader("Content-Type", type);
        r.writeHeader("Content-Length", QByteArray::number(body.size()));
        r.writeHeader("Cache-Control", "no-store");
        r.writeHeader("X-Content-Type-Options", "nosniff");
        r.writeHeader("Referrer-Policy", "no-referrer");
        r.writeHeader("Content-Security-Policy",
                      "default-src 'self'; connect-src 'self' ws: wss:; img-src 'self' data:; "
                      "style-src 'self' 'unsafe-inline'");
        r.writeBody(body);
    }

    bool refuse(QHttpServerResponder &r)
    {
        reply(r, QHttpServerResponder::StatusCode::Forbidden, "text/html; charset=utf-8", kNoTokenPage);
        return true;
    }

    void serveFile(QHttpServerResponder &r, const QString &resource, const QByteArray &type)
    {
        QFile f(resource);
        if (!f.open(QIODevice::ReadOnly)) {
            reply(r, QHttpServerResponder::StatusCode::NotFound, "text/plain; charset=utf-8", "not found");
            return;
        }
        reply(r, QHttpServerResponder::StatusCode::Ok, type, f.readAll());
    }

    QByteArray boardJson() const
    {
        QJsonArray names, scores;
        for (int i = 0; i < 12; ++i) {
            names.append(m_names.value(i));
            scores.append(m_scores.value(i));
        }
        return QJsonDocument(QJsonObject{{"teams", m_teams}, {"names", names}, {"scores", scores}})
            .toJson(QJsonDocument::Compact);
    }

    // ---- Sockets.

    void acceptSockets()
    {
        while (hasPendingWebSocketConnections()) {
            std::unique_ptr<QWebSocket> up = nextPendingWebSocketConnection();
            if (!up)
                continue;
            QWebSocket *ws = up.release();
            ws->setParent(this);
            const QString token = QUrlQuery(ws->requestUrl()).queryItemValue(QStringLiteral("k"));
            const bool phone = tokenMatches(token, m_owner->m_showToken);
            const bool board = !phone && tokenMatches(token, m_owner->m_boardToken);
            if ((!phone && !board) || int(m_clients.size()) >= WebServer::kMaxSockets) {
                // Refused before anything of it is read.
                ws->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("token"));
                ws->deleteLater();
                m_owner->m_refused.fetch_add(1);
                continue;
            }
            ws->setMaxAllowedIncomingFrameSize(phone::kMaxFrameBytes);
            ws->setMaxAllowedIncomingMessageSize(phone::kMaxFrameBytes);
            auto c = std::make_shared<Client>();
            c->ws = ws;
            c->board = board;
            c->address = normalisedAddress(ws->peerAddress());
            c->lastPongMs = hostMsNow();
            m_clients[ws] = c;
            m_owner->m_sockets.store(int(m_clients.size()));
            connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString &m) { onText(ws, m); });
            connect(ws, &QWebSocket::binaryMessageReceived, this, [this, ws](const QByteArray &) {
                misbehaved(ws, QStringLiteral("binary frame"));
            });
            connect(ws, &QWebSocket::pong, this,
                    [this, ws](quint64, const QByteArray &payload) { onPong(ws, payload); });
            // Queued: a socket may close while the client list is being walked.
            connect(ws, &QWebSocket::disconnected, this, [this, ws] { dropSocket(ws); }, Qt::QueuedConnection);
            if (board) {
                send(*c, QString::fromUtf8(phone::names(m_names)));
                send(*c, QString::fromUtf8(phone::score(m_scores, m_teams)));
                send(*c, QString::fromUtf8(stateFrame(0)));
            }
        }
    }

    std::shared_ptr<Client> clientOf(QWebSocket *ws) const
    {
        auto it = m_clients.find(ws);
        return it == m_clients.end() ? nullptr : it->second;
    }

    void send(Client &c, const QString &text)
    {
        if (c.closing)
            return;
        // A page that does not read what it is sent is cut, so one stalled
        // phone never holds the others up.
        if (c.ws->bytesToWrite() > 256 * 1024) {
            closeClient(c, QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("stalled"));
            return;
        }
        c.ws->sendTextMessage(text);
    }

    void closeClient(Client &c, QWebSocketProtocol::CloseCode code, const QString &why)
    {
        if (c.closing)
            return;
        c.closing = true;
        c.ws->close(code, why);
        // A peer that does not answer the close is cut a little later.
        QPointer<QWebSocket> p(c.ws);
        QTimer::singleShot(1000, this, [p] {
            if (p)
                p->abort();
        });
    }

    void misbehaved(QWebSocket *ws, const QString &why)
    {
        auto c = clientOf(ws);
        if (!c || c->closing)
            return;
        m_owner->m_refused.fetch_add(1);
        if (m_owner->m_messages && !c->board)
            m_owner->m_messages->postQueued(ShowMessage::Level::Warning, QStringLiteral("手机"),
                                            QStringLiteral("手机 %1 的连接因无效消息被关闭（%2）").arg(c->address, why));
        closeClient(*c, QWebSocketProtocol::CloseCodePolicyViolated, why);
    }

    void dropSocket(QWebSocket *ws)
    {
        auto c = clientOf(ws);
        if (!c)
            return;
        m_clients.erase(ws);
        m_owner->m_sockets.store(int(m_clients.size()));
        // The station stays held: the device may come back.
        if (!c->holder.isEmpty() && m_owner->m_stations && !deviceOnline(c->holder))
            m_owner->m_stations->setOnline(c->holder, false);
        ws->deleteLater();
        updateJoined();
    }

    bool deviceOnline(const QString &holder) const
    {
        for (const auto &[ws, c] : m_clients)
            if (c->holder == holder && !c->closing)
                return true;
        return false;
    }

    void onText(QWebSocket *ws, const QString &message)
    {
        const double now = hostMsNow();
        auto c = clientOf(ws);
        if (!c || c->closing)
            return;
        if (now - c->bucketStartMs >= 1000) {
            c->bucketStartMs = now;
            c->bucketCount = 0;
        }
        if (++c->bucketCount > WebServer::kMaxMessagesPerSecond) {
            misbehaved(ws, QStringLiteral("too many messages"));
            return;
        }
        const QByteArray bytes = message.toUtf8();
        const phone::Incoming in = phone::parse(bytes);
        if (in.kind == phone::Incoming::Kind::Invalid) {
            misbehaved(ws, in.error);
            return;
        }
        if (c->board) {
            // The scoreboard only listens; it may keep its socket alive by sync.
            if (in.kind == phone::Incoming::Kind::Sync)
                send(*c, QString::fromUtf8(phone::syncReply(in.ms, now, hostMsNow())));
            else
                misbehaved(ws, QStringLiteral("read-only page"));
            return;
        }
        using K = phone::Incoming::Kind;
        if (in.kind == K::Sync) {
            if (in.hasExchange)
                c->sync.addExchange(in.exchange[0], in.exchange[1], in.exchange[2], in.exchange[3]);
            else if (c->recentRtt() >= 0)
                c->sync.addSample(in.ms, now, c->recentRtt());
            send(*c, QString::fromUtf8(phone::syncReply(in.ms, now, hostMsNow())));
            updateSettle();
            return;
        }
        if (in.kind == K::Hello) {
            hello(*c, in.device);
            return;
        }
        if (c->holder.isEmpty()) {
            misbehaved(ws, QStringLiteral("no hello"));
            return;
        }
        if (in.kind == K::Claim)
            claim(*c, in.station);
        else if (in.kind == K::Release)
            release(*c);
        else if (in.kind == K::Buzz)
            buzz(*c, in.ms, now);
    }

    void hello(Client &c, const QString &device)
    {
        const QString holder = QStringLiteral("phone:") + device;
        if (!c.holder.isEmpty() && c.holder != holder) {
            misbehaved(c.ws, QStringLiteral("second device id"));
            return;
        }
        // A new page starts a new clock.
        c.sync.reset();
        c.device = device;
        c.holder = holder;
        // The device came back on a new socket: the old one is stale.
        for (const auto &[ws, other] : m_clients)
            if (other.get() != &c && other->holder == holder)
                closeClient(*other, QWebSocketProtocol::CloseCodeNormal, QStringLiteral("replaced"));
        StationRegistry *reg = m_owner->m_stations;
        const int held = reg ? reg->stationOf(holder) : 0;
        if (held > 0) {
            reg->claim(held, StationLink::Phone, holder, c.address); // online again, at this address
            joined(c, held);
        } else {
            send(c, QString::fromUtf8(phone::stations(stationList(holder))));
        }
        updateJoined();
    }

    void joined(Client &c, int station)
    {
        send(c, QString::fromUtf8(phone::claimed(station, m_names.value(station - 1))));
        send(c, QString::fromUtf8(phone::names(m_names)));
        send(c, QString::fromUtf8(phone::score(m_scores, m_teams)));
        if (!m_lastQuestion.isEmpty())
            send(c, m_lastQuestion);
        if (!m_lastAnswer.isEmpty())
            send(c, m_lastAnswer);
        send(c, QString::fromUtf8(stateFrame(station)));
    }

    void claim(Client &c, int station)
    {
        StationRegistry *reg = m_owner->m_stations;
        if (!reg || station < 1 || station > qMax(1, m_teams) || station > StationRegistry::kStations) {
            send(c, QString::fromUtf8(phone::refused(station, phone::Refusal::Range)));
            return;
        }
        const int had = reg->stationOf(c.holder);
        if (had == station) {
            joined(c, station);
            return;
        }
        const StationRegistry::Claim r = reg->claim(station, StationLink::Phone, c.holder, c.address);
        if (r == StationRegistry::Claim::HeldByOther) {
            send(c, QString::fromUtf8(phone::refused(station, phone::Refusal::Taken)));
            return;
        }
        if (r == StationRegistry::Claim::OutOfRange) {
            send(c, QString::fromUtf8(phone::refused(station, phone::Refusal::Range)));
            return;
        }
        if (had > 0) // one station per device: the new one replaces the old
            reg->release(had, c.holder);
        joined(c, station);
        updateJoined();
    }

    void release(Client &c)
    {
        StationRegistry *reg = m_owner->m_stations;
        const int had = reg ? reg->stationOf(c.holder) : 0;
        if (had > 0)
            reg->release(had, c.holder);
        send(c, QString::fromUtf8(phone::released(had)));
        send(c, QString::fromUtf8(phone::stations(stationList(c.holder))));
        updateJoined();
    }

    void buzz(Client &c, double atMs, double arrivalMs)
    {
        StationRegistry *reg = m_owner->m_stations;
        BuzzGate *gate = m_owner->m_gate;
        const int station = reg ? reg->stationOf(c.holder) : 0;
        if (station < 1 || !gate)
            return; // a page without a station has nothing to press
        const BuzzWindow w = gate->state();
        const double openedMs = w.isOpen() && w.openedAtNs() > 0 ? double(w.openedAtNs()) / 1e6 : 0;
        const ClockSync::Mapping m = c.sync.toHost(atMs, arrivalMs, openedMs);
        const qint64 arrivalNs = qint64(arrivalMs * 1e6);
        const qint64 stampNs = m.corrected ? qint64(m.hostMs * 1e6) : arrivalNs;
        const BuzzPress p = gate->pressAt(station, BuzzSource::Phone, stampNs, arrivalNs,
                                          m.corrected ? qint64(m.boundMs * 1e6) : -1);
        if (p.station < 0) {
            send(c, QString::fromUtf8(phone::state(QStringLiteral("early"), 0)));
            return;
        }
        // Logged presses come back through judged(); the others are answered here.
        if (!p.held && p.seq == 0)
            answerPress(p);
    }

    void onJudged(const BuzzPress &p)
    {
        if (p.decisive())
            sendStateToAll();
        else
            answerPress(p);
    }

    // The verdict of a press that did not decide the window, for its phone.
    void answerPress(const BuzzPress &p)
    {
        if (p.source != BuzzSource::Phone)
            return;
        QString s;
        switch (p.verdict) {
        case BuzzWindow::Verdict::Success:
        case BuzzWindow::Verdict::Foul:
            sendStateToAll();
            return;
        case BuzzWindow::Verdict::Mark:
        case BuzzWindow::Verdict::Ignore:
            s = QStringLiteral("early");
            break;
        default:
            s = p.afterDecision ? QStringLiteral("locked") : QStringLiteral("early");
            break;
        }
        const BuzzGate::Decision d = m_owner->m_gate ? m_owner->m_gate->decision() : BuzzGate::Decision();
        const QString frame = QString::fromUtf8(phone::state(s, d.foul ? 0 : qMax(0, d.station)));
        for (const auto &[ws, c] : m_clients)
            if (!c->board && !c->holder.isEmpty() && stationOf(*c) == p.station)
                send(*c, frame);
    }

    int stationOf(const Client &c) const
    {
        return m_owner->m_stations && !c.holder.isEmpty() ? m_owner->m_stations->stationOf(c.holder) : 0;
    }

    // The state as station (0: the scoreboard) sees it.
    QByteArray stateFrame(int station) const
    {
        BuzzGate *gate = m_owner->m_gate;
        if (!gate)
            return phone::state(QStringLiteral("waiting"), 0);
        const BuzzWindow w = gate->state();
        const BuzzGate::Decision d = gate->decision();
        if (d.station >= 1 && gate->windowNumber() > 0 && !w.isOpen() && w.indicatorLime() == false
            && w.isLocked()) {
            const int winner = d.foul ? 0 : d.station;
            if (station > 0 && station == d.station)
                return phone::state(d.foul ? QStringLiteral("early") : QStringLiteral("won"), winner);
            return phone::state(QStringLiteral("locked"), winner);
        }
        if (w.isOpen()) {
            // Before "开始" of modes 2 to 4 the window is open but a press is early.
            const bool go = w.mode() == 1 || w.goSignal()
                            || (w.goAtNs() > 0 && monotonicNs() >= w.goAtNs());
            return phone::state(go ? QStringLiteral("open") : QStringLiteral("waiting"), 0);
        }
        return phone::state(QStringLiteral("waiting"), 0);
    }

    void sendStateToAll()
    {
        m_countdownShown = false;
        for (const auto &[ws, c] : m_clients) {
            if (c->board)
                send(*c, QString::fromUtf8(stateFrame(0)));
            else if (!c->holder.isEmpty()) {
                const int s = stationOf(*c);
                if (s > 0)
                    send(*c, QString::fromUtf8(stateFrame(s)));
            }
        }
        // In modes 2 and 3 the go signal comes 1.8 s after opening: tell the
        // pages when it is due.
        BuzzGate *gate = m_owner->m_gate;
        if (gate) {
            const BuzzWindow w = gate->state();
            if (w.isOpen() && !w.goSignal() && w.goAtNs() > monotonicNs()) {
                const int ms = int((w.goAtNs() - monotonicNs()) / 1000000) + 1;
                QTimer::singleShot(ms, this, [this] { sendStateToAll(); });
            }
        }
    }

    QList<phone::StationItem> stationList(const QString &holder) const
    {
        QList<phone::StationItem> list;
        StationRegistry *reg = m_owner->m_stations;
        const int n = qBound(0, m_teams, 12);
        for (int s = 1; s <= n; ++s) {
            phone::StationItem it;
            it.n = s;
            it.name = m_names.value(s - 1);
            if (reg) {
                const StationHold h = reg->hold(s);
                it.taken = !h.isFree();
                it.mine = !h.isFree() && h.holder == holder;
            }
            list << it;
        }
        return list;
    }

    void stationsChanged()
    {
        // Pages still choosing get the new list.
        for (const auto &[ws, c] : m_clients)
            if (!c->board && !c->holder.isEmpty() && stationOf(*c) == 0)
                send(*c, QString::fromUtf8(phone::stations(stationList(c->holder))));
        updateJoined();
    }

    void freed(int station, StationLink link, const QString &holder)
    {
        if (link != StationLink::Phone)
            return;
        for (const auto &[ws, c] : m_clients)
            if (c->holder == holder) {
                send(*c, QString::fromUtf8(phone::released(station)));
                send(*c, QString::fromUtf8(phone::stations(stationList(holder))));
            }
        updateJoined();
    }

    // ---- Liveness, round trips and the settle time.

    void pingAll()
    {
        const double now = hostMsNow();
        QByteArray payload(sizeof(double), '\0');
        std::memcpy(payload.data(), &now, sizeof now);
        for (const auto &[ws, c] : m_clients) {
            if (c->closing)
                continue;
            if (now - c->lastPongMs > WebServer::kOfflineAfterMs) {
                // Vanished without closing: offline now, the station stays held.
                closeClient(*c, QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("silent"));
                if (!c->holder.isEmpty() && m_owner->m_stations)
                    m_owner->m_stations->setOnline(c->holder, false);
                continue;
            }
            ws->ping(payload);
        }
        updateJoined();
    }

    void onPong(QWebSocket *ws, const QByteArray &payload)
    {
        auto c = clientOf(ws);
        if (!c)
            return;
        const double now = hostMsNow();
        c->lastPongMs = now;
        if (payload.size() != sizeof(double))
            return;
        double sent = 0;
        std::memcpy(&sent, payload.constData(), sizeof sent);
        if (sent > 0 && sent <= now && now - sent < 10000) {
            c->rtts[c->rttNext] = now - sent;
            c->rttNext = (c->rttNext + 1) % 3;
        }
    }

    void updateJoined()
    {
        int joinedCount = 0;
        for (const auto &[ws, c] : m_clients)
            if (!c->board && !c->closing && stationOf(*c) > 0)
                ++joinedCount;
        m_owner->m_joined.store(joinedCount);
        updateSettle();
    }

    void updateSettle()
    {
        BuzzGate *gate = m_owner->m_gate;
        if (!gate)
            return;
        double worst = 0;
        bool anyJoined = false;
        for (const auto &[ws, c] : m_clients) {
            if (c->board || c->closing || stationOf(*c) == 0)
                continue;
            anyJoined = true;
            if (c->sync.synced())
                worst = qMax(worst, c->sync.boundMs() + c->sync.oneWayMs());
            else if (c->recentRtt() >= 0)
                worst = qMax(worst, c->recentRtt()); // judged at arrival until synced
        }
        gate->setSettleNs(anyJoined ? qint64(worst * 1e6) : 0);
    }

    WebServer *m_owner;
    QTimer *m_pingTimer = nullptr;
    std::map<QWebSocket *, std::shared_ptr<Client>> m_clients;
    QHash<QTcpSocket *, int> m_requestsPerSocket;
    QStringList m_names;
    int m_teams = 12;
    QList<int> m_scores;
    QByteArray m_lastNames;
    QString m_lastQuestion;
    QString m_lastAnswer;
    bool m_countdownShown = false;
};

} // namespace webdetail

WebServer::WebServer(quint16 port, QObject *parent) : QObject(parent), m_port(port)
{
    initWebResource();
    for (int i = 0; i < 12; ++i)
        m_scores << 0;
}

WebServer::~WebServer() { stop(); }

void WebServer::setShowFacts(const QStringList &names, int teams, const QList<int> &scores)
{
    m_names = names.mid(0, 12);
    m_teams = qBound(0, teams, 12);
    m_scores = scores.mid(0, 12);
}

QString WebServer::joinUrl(const QString &address) const
{
    return QStringLiteral("http://%1:%2/?k=%3").arg(address).arg(m_boundPort).arg(m_showToken);
}

QString WebServer::boardUrl(const QString &address) const
{
    return QStringLiteral("http://%1:%2/board?k=%3").arg(address).arg(m_boundPort).arg(m_boardToken);
}

bool WebServer::start()
{
    if (m_thread)
        return m_listening;
    m_showToken = makeWebToken();
    m_boardToken = makeWebToken();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("web"));
    // The server objects are made on the web thread itself: their sockets
    // belong to it from the start.
    m_threadContext = new QObject;
    m_threadContext->moveToThread(m_thread);
    m_thread->start();
    bool ok = false;
    quint16 bound = 0;
    QString error;
    QMetaObject::invokeMethod(
        m_threadContext,
        [&] {
            // Phone presses are mapped and judged here, and every page's
            // scores leave from here: ahead of a busy screen, like the TCP
            // server's thread.
            raiseInputThreadPriority();
            m_worker = new webdetail::Worker(this);
            ok = m_worker->listen(m_port, &bound, &error);
        },
        Qt::BlockingQueuedConnection);
    m_listening = ok;
    m_boundPort = bound;
    m_error = error;
    if (!ok)
        stop();
    return ok;
}

void WebServer::stop()
{
    if (!m_thread)
        return;
    webdetail::Worker *w = m_worker;
    if (w)
        QMetaObject::invokeMethod(
            m_threadContext, [w] { delete w; }, Qt::BlockingQueuedConnection);
    m_worker = nullptr;
    m_thread->quit();
    m_thread->wait();
    delete m_threadContext; // its thread has finished
    m_threadContext = nullptr;
    delete m_thread;
    m_thread = nullptr;
    m_listening = false;
    m_sockets.store(0);
    m_joined.store(0);
    if (m_gate)
        m_gate->setSettleNs(0);
}

void WebServer::broadcast(const NetRecord &record)
{
    if (!m_worker)
        return;
    webdetail::Worker *w = m_worker;
    const QByteArray bytes = record.bytes();
    QMetaObject::invokeMethod(
        w, [w, bytes] { w->broadcastRecord(bytes); }, Qt::QueuedConnection);
}
