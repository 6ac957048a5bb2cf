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
// page, its JSON and its socket. A missing or wrong token gets a plain page
// that says to scan the code on the stage, and a socket with one is closed
// before it can change anything. Only the files of the page resource are
// served; nothing of a request reaches the disk. Frames over 4 KiB,
// malformed messages or more than 50 messages a second close that socket
// (the device keeps its station and can come back).
//
// Stations: a phone claims a station through the shared station registry
// (link Phone, holder "phone:" + device id, address = the phone's address);
// the device id from the page's local storage gets the station back after a
// reload or a Wi-Fi drop. A device silent for 5 s (no pong) is shown offline.
// When the operator frees a station, its device is told.
//
// Fairness: every phone socket keeps a clock sync (clock_sync.h); the gate's
// settle time is kept at the largest error bound plus one-way time of the
// joined phones (at most 150 ms, 0 with none).
#include "common/broadcaster.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QList>
#include <atomic>

class BuzzGate;
class MessageLog;
class StationRegistry;
class QThread;

namespace webdetail {
class Worker;
}

class WebServer : public QObject, public Broadcaster {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 47780;
    static constexpr int kMaxMessagesPerSecond = 50;
    static constexpr int kMaxSockets = 600;
    static constexpr int kOfflineAfterMs = 5000;

    // port 0 picks a free port (tests).
    explicit WebServer(quint16 port = kDefaultPort, QObject *parent = nullptr);
    ~WebServer() override;

    // Set before start(); they must outlive the server.
    void setGate(BuzzGate *gate) { m_gate = gate; }
    void setStations(StationRegistry *stations) { m_stations = stations; }
    void setMessages(MessageLog *messages) { m_messages = messages; }
    // What the pages show before the first broadcast: team names of stations
    // 1..12, the team count and the twelve scores.
    void setShowFacts(const QStringList &names, int teams, const QList<int> &scores);
    // How often the server pings each phone (its round trip feeds the clock
    // sync when the page sends no full exchange).
    void setPingIntervalMs(int ms) { m_pingMs = qMax(50, ms); }

    // Makes the two tokens, starts the web thread and listens on all
    // interfaces. False when the port cannot be bound (errorText() says why).
    bool start();
    void stop();
    bool isListening() const { return m_listening; }
    quint16 port() const { return m_boundPort; }
    QString errorText() const { return m_error; }

    QString showToken() const { return m_showToken; }
    QString boardToken() const { return m_boardToken; }
    // http://ADDRESS:PORT/?k=TOKEN and http://ADDRESS:PORT/board?k=TOKEN2.
    QString joinUrl(const QString &address) const;
    QString boardUrl(const QString &address) const;

    void broadcast(const NetRecord &record) override;

    // Any thread.
    int socketCount() const { return m_sockets.load(); }
    int joinedPhones() const { return m_joined.load(); }
    qint64 framesRefused() const { return m_refused.load(); }

private:
    friend class webdetail::Worker;

    quint16 m_port;
    quint16 m_boundPort = 0;
    bool m_listening = false;
    QString m_error;
    QString m_showToken;
    QString m_boardToken;
    int m_pingMs = 1000;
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
