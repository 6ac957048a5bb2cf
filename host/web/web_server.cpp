/*
 * Owns the web thread and the Worker on it, and is the GUI thread's side of the web server.
 * Configuration made before start() is copied by the Worker when start() builds it on the web
 * thread. Broadcasts, phone frames and relay answers are posted to that Worker queued. start()
 * makes a fresh token for every token kind, sets the connection budget and waits for the Worker to
 * listen; stop() deletes the Worker on its own thread before ending that thread.
 */
#include "host/web/web_server.h"

#include "host/buzz/buzz_gate.h"
#include "host/buzz/input_priority.h"
#include "host/web/phone_session.h"
#include "host/web/web_worker.h"

#include <QRandomGenerator>
#include <QThread>

#include <sys/resource.h>

// Q_INIT_RESOURCE cannot be used inside a namespace; wrapping it in a file-level function lets the
// constructor register the page resource.
static void initWebResource() { Q_INIT_RESOURCE(web); }

QString makeWebToken()
{
    quint32 words[4];
    // Four 32-bit words from the operating system's random source give the 128 bits, encoded
    // URL-safe so they can sit in a ?k= query unescaped.
    QRandomGenerator::system()->fillRange(words, 4);
    const QByteArray raw(reinterpret_cast<const char *>(words), sizeof words);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool tokenMatches(const QString &presented, const QString &expected)
{
    // An empty expected token never matches, so a kind with no token made yet opens nothing, even
    // for an empty presented token.
    if (expected.isEmpty())
        return false;
    const QByteArray a = presented.toUtf8(), b = expected.toUtf8();
    // Differing lengths make diff non-zero at once, and the loop always runs over the expected
    // length, reading 0 past the presented end: "abc" against "abcd" gives 3 ^ 4 = 7, so the
    // result is false.
    unsigned diff = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < b.size(); ++i)
        diff |= unsigned(uchar(i < a.size() ? a[i] : 0) ^ uchar(b[i]));
    return diff == 0;
}

WebServer::WebServer(quint16 port, QObject *parent) : QObject(parent), m_port(port)
{
    initWebResource();
    // Twelve zero scores are used until setShowFacts() supplies real ones.
    for (int i = 0; i < 12; ++i)
        m_scores << 0;
}

WebServer::~WebServer() { stop(); }

void WebServer::setShowFacts(const QStringList &names, int teams, const QList<int> &scores)
{
    // Longer lists are cut to twelve and the team count is held to 0..12. Shorter lists stay short
    // and the Worker pads them.
    m_names = names.mid(0, 12);
    m_teams = qBound(0, teams, 12);
    m_scores = scores.mid(0, 12);
}

QString WebServer::joinUrl(const QString &address) const
{
    // m_boundPort is the port actually bound, so with port 0 the URL carries the chosen port.
    // Before a successful start it is 0 and the token is empty.
    return QStringLiteral("http://%1:%2/?k=%3").arg(address).arg(m_boundPort).arg(showToken());
}

QString WebServer::boardUrl(const QString &address) const
{
    return QStringLiteral("http://%1:%2/board?k=%3").arg(address).arg(m_boundPort).arg(boardToken());
}

void WebServer::addTokenKind(const QString &kind)
{
    if (!m_tokenKinds.contains(kind))
        m_tokenKinds << kind;
}

void WebServer::addPage(const QStringList &paths, const QString &resource, const QString &tokenKind)
{
    m_extraPages << ExtraPage{paths, resource, tokenKind};
}

void WebServer::addFile(const QString &path, const QString &resource) { m_extraFiles << ExtraFile{path, resource}; }

void WebServer::addSocketKind(const QString &kind, SessionFactory factory)
{
    // A socket kind needs a token of its own, so its kind is registered too; adding the same kind
    // again replaces its factory.
    addTokenKind(kind);
    m_extraKinds.insert(kind, std::move(factory));
}

void WebServer::addRelayKind(const QString &kind, Relay relay)
{
    addTokenKind(kind);
    m_relays.insert(kind, std::move(relay));
}

void WebServer::sendToClient(quint64 client, const QByteArray &frame)
{
    // The frame is copied into the lambda, which runs in the worker's thread.
    if (!m_worker)
        return;
    webdetail::Worker *w = m_worker;
    QMetaObject::invokeMethod(
        w, [w, client, frame] { w->sendToClient(client, frame); }, Qt::QueuedConnection);
}

void WebServer::setPhoneFrameHandler(phone::Incoming::Kind kind, std::function<void(const webdetail::PhoneFrame &)> handler)
{
    m_phoneHandlers.insert(int(kind), std::move(handler));
}

void WebServer::postToPhones(const QByteArray &frame, int station, const QString &sticky)
{
    if (!m_worker)
        return;
    webdetail::Worker *w = m_worker;
    QMetaObject::invokeMethod(
        w, [w, frame, station, sticky] { w->postToPhones(frame, station, sticky); }, Qt::QueuedConnection);
}

// Raises the process's soft descriptor limit to its hard one and returns how
// many connections the web listener may hold, well below it (the TCP server,
// files and the program need theirs).
static int connectionBudget()
{
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0)
        return 1000;
    // The soft limit is raised to the hard one. With a hard limit of 4096 the budget is 4096/2 -
    // 600 = 1448, held to 1000; with 1024 it is 512 - 600, below the floor, so 16. An unlimited
    // limit counts as 2^20, and a failed query gives 1000.
    if (lim.rlim_cur < lim.rlim_max) {
        rlimit raised = lim;
        raised.rlim_cur = lim.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            lim = raised;
    }
    const rlim_t fds = lim.rlim_cur == RLIM_INFINITY ? rlim_t(1) << 20 : lim.rlim_cur;
    // Half for the web listener's HTTP connections, the WebSockets
    // (kMaxSockets) counted apart.
    return int(qBound<qint64>(qint64(16), qint64(fds / 2) - WebServer::kMaxSockets, qint64(1000)));
}

bool WebServer::start()
{
    // A second start() while the thread runs returns the first result and makes no new tokens.
    if (m_thread)
        return m_listening;
    // Tokens are remade at every start, so addresses handed out before a restart no longer match.
    m_tokens.clear();
    for (const QString &kind : m_tokenKinds)
        m_tokens.insert(kind, makeWebToken());
    m_maxConnections = connectionBudget();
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
    // With BlockingQueuedConnection the lambda can write ok, bound and error by reference, because
    // this thread waits until it has run.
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
    // stop() also deletes a Worker whose listen() failed.
    if (!ok)
        stop();
    return ok;
}

void WebServer::stop()
{
    if (!m_thread)
        return;
    webdetail::Worker *w = m_worker;
    // The Worker is deleted on the web thread, where its sockets and timers live, before the
    // thread is asked to quit.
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
    // The counters are reset because no socket remains, and the gate's settle time goes back to 0
    // without phones.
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
    // The record is serialized here, so only bytes cross threads.
    const QByteArray bytes = record.bytes();
    QMetaObject::invokeMethod(
        w, [w, bytes] { w->broadcastRecord(bytes); }, Qt::QueuedConnection);
}
