#pragma once
// Tnetdata: the host's TCP server for the buzzer clients.
//
// The sockets live on a network thread of their own. Each connection is read
// in whole 1939-byte records; a record is stamped with the monotonic clock when
// its bytes are read and, for "ANSWER" and "ceshi", the station number is handed
// to the GUI thread, where the sinks see the records in arrival order across all
// connections. Any other command is answered with the all-zero record.
//
// Broadcasts are posted to the network thread, which writes them to every
// connection in list order. Each connection has one writer; a client whose
// unsent backlog exceeds a few records is disconnected, so one stalled client
// never holds up the others or the show.
//
// Peer checks: a station name ("khd1".."khd12") belongs to the first live
// connection that used it until that connection closes, and a connection speaks
// for one station only; the host key "khd0" is accepted from loopback and from
// the configured addresses only; connections beyond the cap are closed at once.
#include "host/buzz/buzz_entry.h"
#include "host/shell/ui/broadcaster.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class QThread;

// Nanoseconds on the monotonic clock that QElapsedTimer uses; the arrival
// stamps passed to BuzzSink::buzzIn are on this clock, so they can be compared
// with any other reading of it in the process.
qint64 netClockNs();

// "khd0".."khd12" (exactly, after trimming) -> 0..12; anything else -> -1.
int stationFromClientName(const QString &name);

namespace netdetail {
class Worker;
}

class Tnetdata : public QObject, public Broadcaster {
    Q_OBJECT
public:
    static constexpr quint16 kProductPort = 47710;

    // port 0 picks a free port (tests); see port() after start().
    explicit Tnetdata(quint16 port = kProductPort, QObject *parent = nullptr);
    ~Tnetdata() override;

    // Limits, set before start().
    void setHostKeyAddresses(const QStringList &addresses) { m_hostKeyAddresses = addresses; }
    void setMaxConnections(int n) { m_maxConnections = n > 0 ? n : 1; }
    // Unsent records a connection may have queued before it is dropped.
    void setBacklogRecords(int n) { m_backlogRecords = n > 0 ? n : 1; }

    // Starts the network thread and listens on all local addresses. Returns
    // false when the port cannot be bound; errorText() then says why and the
    // server stays inactive (broadcasts go nowhere).
    bool start();
    void stop();
    bool isListening() const { return m_listening; }
    quint16 port() const { return m_boundPort; }
    QString errorText() const { return m_error; }

    void setBuzzSink(BuzzSink *sink) { m_buzz = sink; }
    void setTestSink(DeviceTestSink *sink) { m_test = sink; }

    void broadcast(const NetRecord &record) override;

    // Live connections as the network thread sees them (any thread).
    int connectionCount() const { return m_connections.load(); }

signals:
    // After the hand-over, on the GUI thread, once the sink has been called.
    void buzzReceived(int station, qint64 arrivalNs);
    void testReceived(int station);

private:
    friend class netdetail::Worker;
    void deliver(bool test, int station, qint64 arrivalNs);

    quint16 m_port;
    quint16 m_boundPort = 0;
    QStringList m_hostKeyAddresses;
    int m_maxConnections = 64;
    int m_backlogRecords = 4;
    bool m_listening = false;
    QString m_error;
    BuzzSink *m_buzz = nullptr;
    DeviceTestSink *m_test = nullptr;
    std::atomic<int> m_connections{0};
    QThread *m_thread = nullptr;
    netdetail::Worker *m_worker = nullptr;
};
