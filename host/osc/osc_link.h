#pragma once
// Show control over OSC: lighting desks, video mixers, streaming machines and
// button decks follow the show and drive it.
//
// Out: a subscriber of the show model's read side like the console and the
// pages. Each fact is sent once when it happens: the link keeps what it sent
// last and sends only what differs, so a signal repeated by the model sends
// nothing. Messages (address, then arguments):
//   /quizdesk/round i round, s name        /quizdesk/question i number, s kind
//   /quizdesk/reveal                       /quizdesk/screen s name
//   /quizdesk/buzz/open  /quizdesk/buzz/closed
//   /quizdesk/buzz/winner i station, s team, f lead_ms (-1: no other press
//                         yet), s source (tcp, phone, serial, host, debug)
//   /quizdesk/buzz/foul i station
//   /quizdesk/countdown i seconds_left (each second while it runs)
//   /quizdesk/countdown/end (it stopped: ran out or was stopped)
//   /quizdesk/score i station, i points    /quizdesk/allanswer/open|closed
//   /quizdesk/allanswer/result i station, i right (once revealed)
//   /quizdesk/state s id, i enabled (whenever a command's enabled state
//                   changes; every command once when the targets are set)
// Every target gets every message: one connected, non-blocking UDP socket per
// target, so a write never waits, a name is looked up off the GUI thread, and
// a refusing target (ICMP port unreachable) is seen as an error. Errors are
// counted per target and listed once in the message list; the stage never
// waits for a target.
//
// In: a UDP socket on "OSC接收端口" (0: off), read on the GUI thread, where
// the commands run anyway. The sender's address is checked against
// "OSC允许地址" and its rate before liblo reads a byte of the packet.
//   /quizdesk/cmd s id [i station]   runs a command of the show's command
//                                    table with its enabled rule
//   /quizdesk/station i n            selects station n on the round screen
// Anything else (another address, an unknown address or id, wrong argument
// types, bytes that are not OSC, a flood) changes nothing and is summarised
// in the message list: one row per source and reason per 10 s.
//
// Threads: everything runs on the GUI thread but the buzz verdict, which is
// sent on the thread that judged the press (the gate's judged signal, direct)
// so the lights never wait for the stage's painting; the targets are shared
// under a lock, and whichever of the two paths reaches a window's verdict
// first sends it.
#include "host/osc/gathered_rows.h"
#include "host/osc/osc_wire.h"

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QUdpSocket;
class BuzzGate;
struct BuzzPress;
class MessageLog;
class Settings;
class ShowModel;

class OscLink : public QObject {
    Q_OBJECT
public:
    // The message list's source for the link's rows.
    static inline const QString kSource = QStringLiteral("外部控制");
    // Per sender: a burst of this many packets, then this many a second.
    static constexpr int kBurst = 60;
    static constexpr int kPerSecond = 30;
    static constexpr int kMaxDatagram = 8192;
    // Senders refused with a row of their own at once; the rest share one.
    static constexpr int kListedSenders = 32;

    explicit OscLink(ShowModel &model, QObject *parent = nullptr);
    ~OscLink() override;

    struct Config {
        QString targets;  // "OSC发送目标"
        int receivePort = 0; // "OSC接收端口"
        QString allowed;  // "OSC允许地址"
    };
    static Config configFrom(const Settings &settings);
    // Applies a configuration: sockets that changed are closed and opened
    // again; problems (bad entries, a port that cannot be bound) are listed.
    void apply(const Config &config);

    // The receive port bound (0: not receiving).
    quint16 receivePort() const;
    int targetCount() const
    {
        QMutexLocker l(&m_sendLock);
        return int(m_targets.size());
    }
    qint64 messagesSent() const { return m_sent; }
    qint64 sendErrors() const { return m_errors; }
    qint64 packetsRefused() const { return m_refused; }
    // The link's clock (ms) for the refusal windows and the flood limit;
    // tests set their own.
    void setClock(std::function<qint64()> nowMs) { m_now = std::move(nowMs); }
    // Ends the refusal windows that are due (a timer calls it as well).
    void flushRefusals() { m_rows.flush(m_now()); }

private:
    struct Peer;
    struct Bucket {
        double tokens = kBurst;
        qint64 atMs = 0;
    };
    enum class Refusal { Address, Malformed, UnknownPath, UnknownCommand, WrongTypes, BadStation, NotTaken, Flood };

    // Any thread.
    void send(const QByteArray &path, const QList<osc::Arg> &args = {});
    void write(Peer *p, const QByteArray &bytes); // m_sendLock held
    // The verdict of buzz window `window` is sent by whichever path comes
    // first: the judging thread or the model's report. Any thread.
    bool claimVerdict(int window);
    // On the thread that judged the press (the network, serial or settle
    // thread, or the GUI thread for the host's own key).
    void onJudged(const BuzzPress &p);
    void followGate();
    void targetFailed(Peer *p, const QString &why);
    void openTargets(const QString &text);
    void closeTargets();
    bool openReceiver(int port);
    void readPending();
    void handle(const osc::Message &m, const QString &from);
    void refuse(const QString &from, Refusal why, const QString &detail = {});
    bool withinRate(const QString &from);

    // The model's read side.
    void baseline();
    void onRound();
    void onQuestion();
    void onBuzz();
    void onCountdown();
    void onScores();
    void onAllAnswer();
    void onScreen();
    void sendStates(bool all);

    ShowModel &m_model;
    // The targets, the verdict claimed last and the team names are shared
    // with the judging thread.
    mutable QMutex m_sendLock;
    std::vector<std::unique_ptr<Peer>> m_targets;
    int m_verdictWindow = -1;
    QStringList m_teamNames;
    QPointer<BuzzGate> m_gate;
    QString m_targetText;
    QUdpSocket *m_receiver = nullptr;
    int m_receivePort = 0;
    osc::Allowed m_allowed;
    QString m_allowedText;
    QHash<QString, Bucket> m_buckets;
    GatheredRows m_rows;
    QTimer m_rowTimer;
    std::function<qint64()> m_now;
    std::atomic<qint64> m_sent{0}, m_errors{0};
    qint64 m_refused = 0;

    // What was sent last.
    struct Sent {
        int round = -1;
        QString roundName;
        int questionRound = -1, questionNumber = -1;
        QString questionKind;
        bool revealed = false;
        int buzzWindow = -1;
        bool buzzOpened = false, buzzDecided = false, buzzClosed = true;
        int countdownSeconds = -1;
        bool countdownRunning = false;
        std::array<int, 12> scores{};
        int allAnswerPhase = 0;
        std::array<int, 12> marks{}; // 0 none, 1 right, 2 wrong
        QString screen;
        QHash<QString, bool> states;
    } m_last;
};
