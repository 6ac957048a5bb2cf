/*
 * Runs the web server on the web thread. It is an HTTP server that answers GETs from the route
 * table, matches each request's ?k= token against every kind's token, and turns accepted /ws
 * upgrades into sockets, each with a SocketLink and a session made by its kind's factory. Text
 * frames pass a per-socket rate limit before the session sees them, and a ping timer checks
 * liveness and measures host round trips from pongs. Show records from the GUI thread are
 * translated once and handed to every session, while scores, names and sticky frames are cached
 * for the board JSON and for later joiners.
 */
#include "host/web/web_worker.h"

#include "common/message_log.h"
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/station_registry.h"
#include "host/web/phone_session.h"
#include "host/web/web_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <cstring>

namespace webdetail {

// Fractional milliseconds of the monotonic clock, so round trips below 1 ms are kept.
double hostMsNow() { return double(monotonicNs()) / 1e6; }

// ---- SocketLink and WebSession.

void SocketLink::addRtt(double ms)
{
    // Keeps the newest eight; the lowest and highest round trips are taken over these only.
    rtts.push_back(ms);
    while (int(rtts.size()) > kRttsKept)
        rtts.pop_front();
}

double SocketLink::lowestRttMs() const
{
    return rtts.empty() ? -1 : *std::min_element(rtts.begin(), rtts.end());
}

double SocketLink::highestRttMs() const
{
    return rtts.empty() ? -1 : *std::max_element(rtts.begin(), rtts.end());
}

bool SocketLink::takeFrame(double nowMs)
{
    // A fixed one-second window starts at the first frame after the previous window ended.
    // bucketStartMs starts at 0, so the first frame always opens a window. With frames 10 ms
    // apart, the 51st lands 500 ms into the window and returns false.
    if (nowMs - bucketStartMs >= 1000) {
        bucketStartMs = nowMs;
        bucketCount = 0;
    }
    return ++bucketCount <= kMaxFramesPerSecond;
}

void WebSession::send(const QByteArray &frame) { m_worker.send(m_link, frame); }
void WebSession::misbehaved(const QString &why) { m_worker.misbehaved(m_link, why); }
void WebSession::close(QWebSocketProtocol::CloseCode code, const QString &why) { m_worker.close(m_link, code, why); }

// ---- A socket relayed to a hub on another thread.

namespace {
// Hands each event of the socket to the relay's callbacks, queued in the context's thread with the
// socket id. The frame is copied into the call, and a missing callback is skipped.
class RelaySession : public WebSession {
public:
    RelaySession(Worker &w, SocketLink &l, const WebServer::Relay &relay) : WebSession(w, l), m_relay(relay) {}
    void opened() override
    {
        if (auto f = m_relay.opened)
            QMetaObject::invokeMethod(m_relay.context, [f, id = link().id] { f(id); }, Qt::QueuedConnection);
    }
    void text(const QByteArray &frame, double) override
    {
        if (auto f = m_relay.frame)
            QMetaObject::invokeMethod(
                m_relay.context, [f, id = link().id, frame] { f(id, frame); }, Qt::QueuedConnection);
    }
    void closed() override
    {
        // closed() can come twice for one socket: from pingAll() on silence, then from
        // dropSocket() or shutdown(). The flag makes sure the hub is told only once.
        if (m_closed)
            return;
        m_closed = true;
        if (auto f = m_relay.closed)
            QMetaObject::invokeMethod(m_relay.context, [f, id = link().id] { f(id); }, Qt::QueuedConnection);
    }

private:
    WebServer::Relay m_relay;
    bool m_closed = false;
};
} // namespace

// ---- Worker.

Worker::Worker(WebServer *owner) : m_owner(owner), m_phones(std::make_unique<PhoneHub>(*this))
{
    // Copied while start() waits on the calling thread; padding to twelve keeps boardJson() filled
    // for every station.
    m_names = owner->m_names;
    m_teams = owner->m_teams;
    m_scores = owner->m_scores;
    while (m_names.size() < 12)
        m_names << QString();
    while (m_scores.size() < 12)
        m_scores << 0;
    m_socketsPerAddress.setCap(owner->m_perAddress);

    // The pages; the script and the style sheet hold no show data and are
    // loaded by the pages without a token.
    m_routes.page({QStringLiteral("/"), QStringLiteral("/index.html")}, QStringLiteral(":/web/index.html"),
                  QStringLiteral("phone"));
    m_routes.page({QStringLiteral("/board"), QStringLiteral("/board.html")}, QStringLiteral(":/web/board.html"),
                  QStringLiteral("board"));
    m_routes.json(QStringLiteral("/board.json"), QStringLiteral("board"), [this] { return boardJson(); });
    m_routes.file(QStringLiteral("/app.js"), QStringLiteral(":/web/app.js"));
    m_routes.file(QStringLiteral("/board.js"), QStringLiteral(":/web/board.js"));
    m_routes.file(QStringLiteral("/style.css"), QStringLiteral(":/web/style.css"));
    for (const WebServer::ExtraPage &p : owner->m_extraPages)
        m_routes.page(p.paths, p.resource, p.tokenKind);
    for (const WebServer::ExtraFile &f : owner->m_extraFiles)
        m_routes.file(f.path, f.resource);

    // A later insert replaces an earlier one with the same key. An added socket kind named "phone"
    // or "board" replaces the built-in session, and a relay kind replaces both.
    m_factories.insert(QStringLiteral("phone"), [](Worker &w, SocketLink &l) {
        return std::unique_ptr<WebSession>(new PhoneSession(w, l));
    });
    m_factories.insert(QStringLiteral("board"), [](Worker &w, SocketLink &l) {
        return std::unique_ptr<WebSession>(new BoardSession(w, l));
    });
    for (auto it = owner->m_extraKinds.cbegin(); it != owner->m_extraKinds.cend(); ++it)
        m_factories.insert(it.key(), it.value());
    for (auto it = owner->m_relays.cbegin(); it != owner->m_relays.cend(); ++it) {
        const WebServer::Relay relay = it.value();
        m_factories.insert(it.key(), [relay](Worker &w, SocketLink &l) {
            return std::unique_ptr<WebSession>(new RelaySession(w, l, relay));
        });
    }
    // Handlers are copied here, so ones set after start() are not seen until the next start.
    m_phones->handlers = owner->m_phoneHandlers;

    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] { acceptSockets(); });
    m_pingTimer = new QTimer(this);
    // The interval is read once here; a later setPingIntervalMs() takes effect only with a new
    // Worker.
    m_pingTimer->setInterval(owner->m_pingMs);
    connect(m_pingTimer, &QTimer::timeout, this, [this] { pingAll(); });
    m_pingTimer->start();
    if (StationRegistry *reg = owner->m_stations) {
        // These connections are queued, so the registry's and gate's signals are handled on the
        // web thread alongside the phone hub's state.
        connect(reg, &StationRegistry::changed, this, [this] { m_phones->stationsChanged(); }, Qt::QueuedConnection);
        connect(
            reg, &StationRegistry::freeRequested, this,
            [this](int station, StationLink link, const QString &holder) {
                m_phones->freed(station, int(link), holder);
            },
            Qt::QueuedConnection);
    }
    if (BuzzGate *gate = owner->m_gate) {
        connect(gate, &BuzzGate::judged, this, [this](const BuzzPress &p) { m_phones->judged(p); },
                Qt::QueuedConnection);
        connect(gate, &BuzzGate::windowChanged, this, [this] { m_phones->sendStateToAll(); }, Qt::QueuedConnection);
    }
}

Worker::~Worker() { shutdown(); }

bool Worker::listen(quint16 port, quint16 *bound, QString *error)
{
    // The listener is parented to the Worker and given the pending, per-address and total
    // connection caps.
    auto *tcp = new GuardedListener(this);
    tcp->setMaxPendingConnections(64);
    tcp->setPerAddress(m_owner->m_perAddress);
    tcp->setMaxConnections(m_owner->m_maxConnections);
    if (!tcp->listen(QHostAddress::Any, port)) {
        *error = tcp->errorString();
        delete tcp;
        return false;
    }
    *bound = tcp->serverPort();
    m_listener = tcp;
    bind(tcp);
    return true;
}

void Worker::shutdown()
{
    m_pingTimer->stop();
    for (QTcpServer *s : servers())
        s->close();
    // The entries are moved out first, so anything a session's closed() calls finds no sockets to
    // walk or send to.
    auto entries = std::move(m_entries);
    m_entries.clear();
    m_byId.clear();
    for (auto &[ws, e] : entries) {
        e.link->closing = true;
        e.session->closed();
        // Disconnecting first keeps the disconnected signal from abort() from reaching
        // dropSocket() for a socket deleted right after.
        ws->disconnect(this);
        ws->abort();
        delete ws;
    }
    m_owner->m_sockets.store(0);
    m_phones->updateJoined();
}

QList<WebSession *> Worker::sessions(const QString &kind) const
{
    QList<WebSession *> out;
    // An empty kind returns every session.
    for (const auto &[ws, e] : m_entries)
        if (kind.isEmpty() || e.link->kind == kind)
            out << e.session.get();
    return out;
}

void Worker::setSticky(const QString &key, const QByteArray &frame)
{
    // Keys keep the order in which they were first set. An empty frame removes the key; any other
    // frame replaces the old one in place.
    auto it = std::find_if(m_sticky.begin(), m_sticky.end(), [&](const auto &p) { return p.first == key; });
    if (frame.isEmpty()) {
        if (it != m_sticky.end())
            m_sticky.erase(it);
    } else if (it != m_sticky.end()) {
        it->second = frame;
    } else {
        m_sticky << qMakePair(key, frame);
    }
}

void Worker::postToPhones(const QByteArray &frame, int station, const QString &sticky)
{
    // The sticky key is set even for an empty frame, which only forgets it; then nothing is sent.
    if (!sticky.isEmpty())
        setSticky(sticky, frame);
    if (frame.isEmpty())
        return;
    for (PhoneSession *p : m_phones->phones()) {
        const int s = p->station();
        // Phones without a station (0 or less) get nothing; station 0 means all phones that hold
        // one.
        if (s > 0 && (station == 0 || s == station))
            p->send(frame);
    }
}

void Worker::broadcastRecord(const QByteArray &bytes)
{
    using K = phone::Translated::Kind;
    // Records that translate to nothing are dropped before any cached state changes.
    const phone::Translated t = phone::translate(NetRecord::fromBytes(bytes));
    if (t.kind == K::None)
        return;
    if (t.kind == K::Score) {
        m_scores = t.scores;
        m_teams = t.teams;
    } else if (t.kind == K::Names) {
        m_names = t.teamNames;
    } else if (t.kind == K::Question) {
        // A new question also forgets the previous answer, so a later joiner never gets an answer
        // paired with the wrong question.
        setSticky(QStringLiteral("question"), t.frame);
        setSticky(QStringLiteral("answer"), QByteArray());
    } else if (t.kind == K::Answer) {
        setSticky(QStringLiteral("answer"), t.frame);
    }
    // The countdown state frame is built once rather than per socket.
    const QByteArray countdownState =
        t.kind == K::Countdown ? phone::state(QStringLiteral("countdown"), t.countdownStation) : QByteArray();
    for (const auto &[ws, e] : m_entries) {
        if (e.link->closing)
            continue;
        // The answer countdown runs: the pages say so while it does.
        if (t.kind == K::Countdown && !m_phones->countdownShown)
            e.session->record(t, countdownState);
        // Every open session gets the record's own frame. On a countdown record while
        // countdownShown is still false, the countdown state frame goes first.
        e.session->record(t, t.frame);
    }
    if (t.kind == K::Countdown)
        m_phones->countdownShown = true;
    if (t.kind == K::Score && m_phones->countdownShown) {
        // Scores follow the end or pause of a countdown: back to the gate's state.
        m_phones->sendStateToAll();
    }
    if (t.kind == K::Names)
        m_phones->stationsChanged(); // the list shows the team names
}

QString Worker::tokenKind(const QString &token) const
{
    // Tries every kind's token and returns the first kind that matches, or an empty string when
    // none does.
    for (auto it = m_owner->m_tokens.cbegin(); it != m_owner->m_tokens.cend(); ++it)
        if (tokenMatches(token, it.value()))
            return it.key();
    return QString();
}

bool Worker::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // A connection that keeps sending requests is cut: pages need a few.
    int &count = m_requestsPerSocket[socket];
    // The counter entry is made on first use and removed when the socket is destroyed, so the map
    // keeps no dead sockets.
    if (count == 0)
        connect(socket, &QObject::destroyed, this, [this, socket] { m_requestsPerSocket.remove(socket); });
    // The 33rd request on one connection aborts it; returning true marks the request handled, so
    // nothing more is written.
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
        const QString kind = tokenKind(token);
        const QString address = normalisedAddress(socket->peerAddress());
        // acceptSockets() repeats these checks and also reserves the per-address slot; here the
        // count is only read.
        if (path == QLatin1String("/ws") && m_factories.contains(kind)
            && int(m_entries.size()) < WebServer::kMaxSockets
            && m_socketsPerAddress.count(address) < m_socketsPerAddress.cap()) {
            if (m_listener)
                m_listener->upgraded(socket);
            return true;
        }
        // The refusal is counted, and returning false sends the request to missingHandler(), which
        // answers 403.
        m_owner->m_refused.fetch_add(1);
        return false;
    }
    auto responder = makeResponder(request, socket);
    // Only GET is served; every other method gets 405.
    if (request.method() != QHttpServerRequest::Method::Get) {
        WebRoutes::methodNotAllowed(responder);
        return true;
    }
    const WebRoutes::Route *route = m_routes.find(path);
    if (!route) {
        WebRoutes::notFound(responder);
        return true;
    }
    // tokenOk is true only for a token route whose kind matches the presented token, so a board
    // token on / is refused.
    WebRoutes::serve(responder, *route, !route->tokenKind.isEmpty() && tokenKind(token) == route->tokenKind);
    return true;
}

void Worker::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    auto responder = makeResponder(request, socket);
    if (isUpgrade(request))
        WebRoutes::refuse(responder);
    else
        WebRoutes::notFound(responder);
}

bool Worker::isUpgrade(const QHttpServerRequest &request)
{
    // The comparison is case-insensitive, so "WebSocket" also counts.
    return request.value(QByteArrayLiteral("upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive)
           == 0;
}

QByteArray Worker::boardJson() const
{
    QJsonArray names, scores;
    // Always twelve names and scores; value(i) fills missing ones with an empty name or 0.
    for (int i = 0; i < 12; ++i) {
        names.append(m_names.value(i));
        scores.append(m_scores.value(i));
    }
    return QJsonDocument(QJsonObject{{"teams", m_teams}, {"names", names}, {"scores", scores}})
        .toJson(QJsonDocument::Compact);
}

// ---- Sockets.

void Worker::acceptSockets()
{
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> up = nextPendingWebSocketConnection();
        // A null entry is skipped and the loop moves on to the next pending one.
        if (!up)
            continue;
        QWebSocket *ws = up.release();
        // Parented to the Worker once released, so it is freed with the Worker if nothing frees it
        // earlier.
        ws->setParent(this);
        const QString kind = tokenKind(QUrlQuery(ws->requestUrl()).queryItemValue(QStringLiteral("k")));
        const QString address = normalisedAddress(ws->peerAddress());
        // take() reserves one of the address's slots only when it succeeds, and dropSocket() gives
        // it back. A socket refused on kind or total count never calls take(), so it holds no
        // slot.
        if (!m_factories.contains(kind) || int(m_entries.size()) >= WebServer::kMaxSockets
            || !m_socketsPerAddress.take(address)) {
            // Refused before anything of it is read.
            ws->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("refused"));
            ws->deleteLater();
            m_owner->m_refused.fetch_add(1);
            continue;
        }
        // Frames and whole messages are both capped at phone::kMaxFrameBytes, whatever the
        // socket's kind.
        ws->setMaxAllowedIncomingFrameSize(phone::kMaxFrameBytes);
        ws->setMaxAllowedIncomingMessageSize(phone::kMaxFrameBytes);
        auto link = std::make_unique<SocketLink>();
        // Ids only increase, so an id is never reused while this Worker lives and m_byId stays
        // unambiguous.
        link->id = m_nextId++;
        link->ws = ws;
        link->kind = kind;
        link->address = address;
        // lastPongMs starts at opening, so a socket that never answers a ping is closed by
        // pingAll() about 5 s after it opened.
        link->openedMs = link->lastPongMs = hostMsNow();
        SocketLink *l = link.get();
        // The session holds a reference to the link, and the entry keeps both together for the
        // socket's lifetime.
        Entry &e = m_entries[ws];
        e.link = std::move(link);
        e.session = m_factories.value(kind)(*this, *l);
        m_byId.insert(l->id, ws);
        m_owner->m_sockets.store(int(m_entries.size()));
        connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString &m) { onText(ws, m); });
        connect(ws, &QWebSocket::binaryMessageReceived, this, [this, ws](const QByteArray &) {
            auto it = m_entries.find(ws);
            if (it != m_entries.end())
                misbehaved(*it->second.link, QStringLiteral("binary frame"));
        });
        connect(ws, &QWebSocket::pong, this, [this, ws](quint64, const QByteArray &payload) { onPong(ws, payload); });
        // Queued: a socket may close while the sessions are being walked.
        connect(ws, &QWebSocket::disconnected, this, [this, ws] { dropSocket(ws); }, Qt::QueuedConnection);
        // opened() runs last, after the entry, the id and the signals are in place, so the session
        // can send or close at once.
        e.session->opened();
    }
}

void Worker::send(SocketLink &link, const QByteArray &frame)
{
    if (link.closing)
        return;
    // A page that does not read what it is sent is cut, so one stalled
    // phone never holds the others up.
    if (link.ws->bytesToWrite() > 256 * 1024) {
        // 256 KiB still unsent counts as stalled; after the close, the closing flag stops later
        // sends.
        close(link, QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("stalled"));
        return;
    }
    // Frames are UTF-8 bytes and go out as text messages.
    link.ws->sendTextMessage(QString::fromUtf8(frame));
}

void Worker::sendToClient(quint64 client, const QByteArray &frame)
{
    // An unknown or dropped id maps to a null socket, which has no entry, so the frame is dropped.
    const auto it = m_entries.find(m_byId.value(client));
    if (it != m_entries.end())
        send(*it->second.link, frame);
}

void Worker::close(SocketLink &link, QWebSocketProtocol::CloseCode code, const QString &why)
{
    if (link.closing)
        return;
    // Marking the link closing first makes later send(), close() and misbehaved() calls for it
    // return at once.
    link.closing = true;
    link.ws->close(code, why);
    // A peer that does not answer the close is cut a little later.
    QPointer<QWebSocket> p(link.ws);
    // The QPointer skips the abort when the socket was already deleted within that second.
    QTimer::singleShot(1000, this, [p] {
        if (p)
            p->abort();
    });
}

QString Worker::closeReason(const QString &why)
{
    // Maps the reasons that sessions pass in to log labels; any other reason gets the last,
    // catch-all label.
    if (why == QLatin1String("too many messages"))
        return QStringLiteral("消息过多");
    if (why == QLatin1String("no hello"))
        return QStringLiteral("未报到");
    if (why == QLatin1String("second device id"))
        return QStringLiteral("更换设备号");
    if (why == QLatin1String("read-only page"))
        return QStringLiteral("只读页面发来消息");
    return QStringLiteral("格式错误");
}

void Worker::misbehaved(SocketLink &link, const QString &why)
{
    if (link.closing)
        return;
    // Every misbehaving socket is counted, whatever its kind, but only phone sockets reach the
    // message log.
    m_owner->m_refused.fetch_add(1);
    // One row per address and reason per gathering period, however many
    // sockets of that address are closed.
    if (m_owner->m_messages && link.kind == QLatin1String("phone")) {
        const QString reason = closeReason(why);
        m_owner->m_messages->postGathered(ShowMessage::Level::Warning, QStringLiteral("手机"),
                                          link.address + QLatin1Char('\n') + reason,
                                          QStringLiteral("%1：%2").arg(link.address, reason));
    }
    close(link, QWebSocketProtocol::CloseCodePolicyViolated, why);
}

void Worker::dropSocket(QWebSocket *ws)
{
    auto it = m_entries.find(ws);
    if (it == m_entries.end())
        return;
    // The entry is moved out before the erase, so the session can still use its link while
    // closed() runs.
    Entry e = std::move(it->second);
    m_entries.erase(it);
    m_byId.remove(e.link->id);
    // Returns the per-address slot that take() reserved in acceptSockets().
    m_socketsPerAddress.give(e.link->address);
    m_owner->m_sockets.store(int(m_entries.size()));
    e.session->closed();
    // The session is destroyed before the link, which it refers to; deleteLater keeps the socket
    // alive until control returns to the event loop.
    e.session.reset();
    ws->deleteLater();
    // The joined count is recomputed once the socket is gone.
    m_phones->updateJoined();
}

void Worker::onText(QWebSocket *ws, const QString &message)
{
    // The time is taken first and passed to the session as the frame's arrival time.
    const double now = hostMsNow();
    auto it = m_entries.find(ws);
    if (it == m_entries.end() || it->second.link->closing)
        return;
    SocketLink &link = *it->second.link;
    // The rate check comes before the session sees anything; the 51st frame within one window
    // closes the socket.
    if (!link.takeFrame(now)) {
        misbehaved(link, QStringLiteral("too many messages"));
        return;
    }
    it->second.session->text(message.toUtf8(), now);
}

// ---- Liveness and round trips.

void Worker::ping(SocketLink &link)
{
    const double now = hostMsNow();
    // The payload is the 8 raw bytes of the send time, which onPong() matches exactly.
    QByteArray payload(sizeof(double), '\0');
    std::memcpy(payload.data(), &now, sizeof now);
    link.pingsSent.push_back(now);
    // At most 16 unanswered pings are remembered; pongs for older ones no longer match.
    while (link.pingsSent.size() > 16)
        link.pingsSent.pop_front();
    link.ws->ping(payload);
}

void Worker::pingAll()
{
    const double now = hostMsNow();
    for (const auto &[ws, e] : m_entries) {
        SocketLink &link = *e.link;
        if (link.closing)
            continue;
        // A last pong at 10 000 ms and a tick at 15 001 ms closes the socket. closed() runs now so
        // the session shows it offline, while the entry stays until the disconnected signal drops
        // it.
        if (now - link.lastPongMs > WebServer::kOfflineAfterMs) {
            // Vanished without closing: offline now, the station stays held.
            close(link, QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("silent"));
            e.session->closed();
            continue;
        }
        ping(link);
    }
    // The joined count is recomputed after the walk, once silent sockets are closed.
    m_phones->updateJoined();
}

void Worker::onPong(QWebSocket *ws, const QByteArray &payload)
{
    auto it = m_entries.find(ws);
    if (it == m_entries.end())
        return;
    SocketLink &link = *it->second.link;
    const double now = hostMsNow();
    // Any pong counts as a sign of life, even one whose payload is unknown.
    link.lastPongMs = now;
    if (payload.size() != sizeof(double))
        return;
    double sent = 0;
    std::memcpy(&sent, payload.constData(), sizeof sent);
    // Only the host's own pings count: the payload is the host's send time,
    // and a page can delay its pong but not answer before the ping arrived.
    const auto sentAt = std::find(link.pingsSent.begin(), link.pingsSent.end(), sent);
    if (sentAt == link.pingsSent.end())
        return; // not a ping of the host's (a made-up pong)
    // Pings up to and including the matched one are forgotten, so each ping yields at most one
    // round trip and an older ping cannot be answered later.
    link.pingsSent.erase(link.pingsSent.begin(), sentAt + 1);
    // Round trips of 10 s or more are not kept and do not notify the session.
    if (now - sent < 10000) {
        link.addRtt(now - sent);
        it->second.session->rttMeasured();
    }
}

} // namespace webdetail
