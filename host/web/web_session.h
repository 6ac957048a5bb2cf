#pragma once
// One WebSocket of the web server and whatever speaks over it. The worker
// (web_worker.h) owns the socket and its link figures (address, host-measured
// round trips from its own pings, the frame rate limit); a session of the
// socket's kind (phone, board, or any kind added with
// WebServer::addSocketKind) reads its frames and answers. Everything here
// runs on the web thread.
#include "host/web/phone_protocol.h"

#include <QObject>
#include <QString>
#include <QWebSocket>
#include <deque>
#include <functional>
#include <memory>

class BuzzGate;
class MessageLog;
class StationRegistry;

namespace webdetail {

class Worker;

// The host's monotonic clock in ms, as the pages' frames carry it.
double hostMsNow();

// At most this many frames a second per socket (any kind); more closes it.
constexpr int kMaxFramesPerSecond = 50;

struct SocketLink {
    quint64 id = 0;  // unique per server run, from 1
    QWebSocket *ws = nullptr;
    QString kind;    // the token kind it was opened with: "phone", "board", ...
    QString address; // normalised peer address
    bool closing = false;
    double openedMs = 0;
    double lastPongMs = 0;
    // Round trips of the host's own pings, newest last (the page cannot make
    // them shorter than the link is).
    std::deque<double> rtts;
    std::deque<double> pingsSent; // host ms of pings not answered yet
    double bucketStartMs = 0;
    int bucketCount = 0;

    static constexpr int kRttsKept = 8;
    void addRtt(double ms);
    bool rttKnown() const { return !rtts.empty(); }
    double lowestRttMs() const;  // -1: none yet
    double highestRttMs() const; // of the kept ones; -1: none yet
    // Counts one frame at nowMs; false when the socket is over its rate.
    bool takeFrame(double nowMs);
};

class WebSession : public QObject {
public:
    WebSession(Worker &worker, SocketLink &link) : m_worker(worker), m_link(link) {}
    ~WebSession() override = default;

    // The socket is open and registered.
    virtual void opened() {}
    // One text frame (already within the rate and size limits), arrived at
    // host ms arrivalMs.
    virtual void text(const QByteArray &frame, double arrivalMs) = 0;
    // The socket is gone (the session is deleted right after).
    virtual void closed() {}
    // The buzz window opened, closed, reached its go signal or was decided.
    virtual void gateChanged() {}
    // A show broadcast: frame is what pages get of it.
    virtual void record(const phone::Translated &t, const QByteArray &frame) { Q_UNUSED(t) Q_UNUSED(frame) }
    // A new ping round trip was measured.
    virtual void rttMeasured() {}

    SocketLink &link() { return m_link; }
    const SocketLink &link() const { return m_link; }
    Worker &worker() { return m_worker; }
    const Worker &worker() const { return m_worker; }
    void send(const QByteArray &frame);
    // Closes the socket for a reason worth a line in the message log.
    void misbehaved(const QString &why);
    void close(QWebSocketProtocol::CloseCode code, const QString &why);

private:
    Worker &m_worker;
    SocketLink &m_link;
};

using SessionFactory = std::function<std::unique_ptr<WebSession>(Worker &, SocketLink &)>;

} // namespace webdetail
