#pragma once
// NetServer: the host's TCP server for the buzzer clients.
//
// Threading: the sockets live on a network thread of their own. Each wake-up
// reads every connection that has data (re-polling until none has more) and
// handles the complete 1939-byte records in order of their arrival stamps.
// Stamps: the kernel's receive time of a record's last byte (SO_TIMESTAMPNS)
// where Linux gives it, else the monotonic clock at the read.
// The network thread asks for a low real-time priority (input_priority.h) so
// that a busy GUI or media thread does not hold up the read.
// Judgement: an "ANSWER" is judged by the buzz gate right there, on the
// network thread, so a busy GUI thread neither delays nor changes the verdict;
// the GUI thread gets the verdict from the gate, and the sinks (if set) get the
// station after a hand-over in arrival order. Any other command is answered
// with the all-zero record.
// Back-pressure: one writer per connection. A client whose unsent broadcast
// backlog exceeds a few records is disconnected, so one stalled client never
// holds up the others; zero replies are only queued while nothing else waits
// to be sent and are owed otherwise, so they never cut a client that reads.
// Test presses ("ceshi") are handed over coalesced: at most one hand-over
// waits at a time, carrying every station that pressed since the last one,
// so a flood of test records cannot flood the GUI thread.
// Reachability: TCP keep-alive with short timers (a vanished machine is
// noticed within about 10 s and its station name released). Connections are
// capped in all and per peer address; at either cap a new connection takes the
// place of the least useful one: one that holds no station, the longest
// without a known record ("ANSWER" or "ceshi"; any other record does not
// count). A connection that holds a station never gives way; when every
// candidate holds one, the new connection is closed instead.
//
// Peer checks: a station ("khd1".."khd12") is claimed in the station registry
// (link Network, the peer's address, since when) by the first live connection
// that uses it, and stays its own until that connection closes or the
// operator frees it (the server then drops the connection); a connection
// speaks for one station only. The host key "khd0" is accepted from loopback
// and from the configured addresses only.
#include "host/buzz/buzz_entry.h"
#include "host/buzz/input_priority.h"
#include "common/broadcaster.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class BuzzGate;
class QThread;
class StationRegistry;

// "khd0".."khd12" (exactly, after trimming) -> 0..12; anything else -> -1.
int stationFromClientName(const QString &name);

namespace netdetail {
class Worker;
}

class NetServer : public QObject, public Broadcaster {
    Q_OBJECT
public:
    static constexpr quint16 kProductPort = 47710;

    // port 0 picks a free port (tests); see port() after start().
    explicit NetServer(quint16 port = kProductPort, QObject *parent = nullptr);
    ~NetServer() override;

    // Limits, set before start().
    void setHostKeyAddresses(const QStringList &addresses) { m_hostKeyAddresses = addresses; }
    void setMaxConnections(int n) { m_maxConnections = n > 0 ? n : 1; }
    void setMaxConnectionsPerAddress(int n) { m_maxPerAddress = n > 0 ? n : 1; }
    // Unsent records a connection may have queued before it is dropped.
    void setBacklogRecords(int n) { m_backlogRecords = n > 0 ? n : 1; }
    // TCP keep-alive: first probe after idleSeconds of silence, then one every
    // intervalSeconds; the connection is dropped after probes unanswered (and
    // when sent data stays unacknowledged as long). Defaults 2, 2, 3: about 8 s.
    void setKeepAlive(int idleSeconds, int intervalSeconds, int probes)
    {
        m_keepIdle = qMax(1, idleSeconds);
        m_keepInterval = qMax(1, intervalSeconds);
        m_keepProbes = qMax(1, probes);
    }

    // Starts the network thread and listens on all local addresses. Returns
    // false when the port cannot be bound; errorText() then says why and the
    // server stays inactive (broadcasts go nowhere).
    bool start();
    void stop();
    bool isListening() const { return m_listening; }
    quint16 port() const { return m_boundPort; }
    QString errorText() const { return m_error; }
    // The network thread's scheduling (input_priority.h), set by start().
    InputPriority inputPriority() const { return m_priority; }

    // The gate that judges "ANSWER" presses on the network thread (set before
    // start(); it must outlive the server).
    void setGate(BuzzGate *gate) { m_gate = gate; }
    // The record of who holds each station (set before start(); it must
    // outlive the server). Without one the server keeps its own.
    void setStations(StationRegistry *stations);
    StationRegistry *stations() const { return m_stations; }
    // Hand-overs on the GUI thread, in arrival order.
    void setBuzzSink(BuzzSink *sink) { m_buzz = sink; }
    void setTestSink(DeviceTestSink *sink) { m_test = sink; }

    void broadcast(const NetRecord &record) override;

    // Live connections as the network thread sees them (any thread).
    int connectionCount() const { return m_connections.load(); }
    // Records read and handled so far, and how many of them carried the
    // kernel's stamp.
    qint64 recordsRead() const { return m_records.load(); }
    qint64 kernelStampedRecords() const { return m_kernelStamped.load(); }

signals:
    // After the hand-over, on the GUI thread, once the sink has been called.
    void buzzReceived(int station, qint64 arrivalNs);
    void testReceived(int station);
    // After each coalesced hand-over of test presses (stations in ascending order).
    void testsDelivered(const QList<int> &stations);

private:
    friend class netdetail::Worker;
    void deliver(int station, qint64 arrivalNs);
    void deliverTests();

    quint16 m_port;
    quint16 m_boundPort = 0;
    QStringList m_hostKeyAddresses;
    int m_maxConnections = 64;
    int m_maxPerAddress = 16;
    int m_backlogRecords = 4;
    int m_keepIdle = 2;
    int m_keepInterval = 2;
    int m_keepProbes = 3;
    bool m_listening = false;
    InputPriority m_priority = InputPriority::Default;
    QString m_error;
    BuzzGate *m_gate = nullptr;
    BuzzSink *m_buzz = nullptr;
    DeviceTestSink *m_test = nullptr;
    StationRegistry *m_stations = nullptr;
    std::unique_ptr<StationRegistry> m_ownStations;
    std::atomic<int> m_testsPending{0}; // stations 1..12 as bits 1..12, not yet handed over
    std::atomic<int> m_connections{0};
    std::atomic<qint64> m_records{0};
    std::atomic<qint64> m_kernelStamped{0};
    QThread *m_thread = nullptr;
    netdetail::Worker *m_worker = nullptr;
};
