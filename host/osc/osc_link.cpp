/*
 * Connects the show model to OSC over UDP. Outgoing, it compares model signals against the m_last
 * snapshot set by baseline() and sends only what changed, through one Peer socket per configured
 * target. Incoming, it reads datagrams and filters them by allowed address, per-sender rate and
 * size. It then decodes them and runs the named commands on the model. Buzz verdicts can also
 * leave straight from the judging thread through onJudged, and claimVerdict lets only one of the
 * two paths report each window. m_sendLock guards the targets, peers and team names both threads
 * touch. Refusals go through GatheredRows so that floods become a few rows.
 */
#include "host/osc/osc_link.h"

#include "common/message_log.h"
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/config/settings.h"
#include "host/osc/show_commands.h"
#include "host/show/show_model.h"

#include <QHostInfo>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

Q_LOGGING_CATEGORY(lcOsc, "qd.osc")

namespace {
const QString kSection = QStringLiteral("外部控制");

QString sourceName(BuzzSource s)
{
    switch (s) {
    case BuzzSource::Network: return QStringLiteral("tcp");
    case BuzzSource::Serial: return QStringLiteral("serial");
    case BuzzSource::Debug: return QStringLiteral("debug");
    case BuzzSource::HostKey: return QStringLiteral("host");
    case BuzzSource::Phone: return QStringLiteral("phone");
    }
    // A value outside the switch falls back to the same name as Network.
    return QStringLiteral("tcp");
}

// The screens a crew cues on, by the stage's object names.
QString screenName(const QString &objectName)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("Tfrm_main"), QStringLiteral("launcher")},
        {QStringLiteral("Tshow_main"), QStringLiteral("control")},
        {QStringLiteral("Tfrm_grbdt"), QStringLiteral("round")},
        {QStringLiteral("Tfrm_paihangbang"), QStringLiteral("leaderboard")},
        {QStringLiteral("Tfrm_xsdw"), QStringLiteral("teams")},
        {QStringLiteral("Tfrm_biaoti"), QStringLiteral("title")},
        {QStringLiteral("Tfrm_banjiangjm"), QStringLiteral("award")},
        {QStringLiteral("Tfrm_djs"), QStringLiteral("countdown")},
        {QStringLiteral("Tfrm_zjs"), QStringLiteral("countup")},
        {QStringLiteral("Tfrm_xuanchuan"), QStringLiteral("publicity")},
        {QStringLiteral("Tfrm_cj"), QStringLiteral("lottery")},
        {QStringLiteral("Tfrm_jinzhen"), QStringLiteral("rules")},
        {QStringLiteral("Tfrm_sjjr"), QStringLiteral("join")},
        {QStringLiteral("Tfrm_cssz"), QStringLiteral("settings")},
        {QStringLiteral("Tfrm_tmlr"), QStringLiteral("bank")},
        {QStringLiteral("Tfrm_tmlrxt"), QStringLiteral("editor")},
        {QStringLiteral("Tfrm_tmdaoru"), QStringLiteral("import")},
        {QStringLiteral("Tfrm_debug"), QStringLiteral("devicetest")},
    };
    // An object name missing from the table is sent as it is.
    return names.value(objectName, objectName);
}
} // namespace

// One send target: a connected, non-blocking UDP socket of its own. Its
// name is looked up off the GUI thread; datagrams wait meanwhile. Nothing is
// read from it, so an ICMP refusal stays on the socket until the next send
// reports it.
struct OscLink::Peer {
    osc::Target target;
    int fd = -1;
    // The id of a pending QHostInfo lookup, -1 when there is none, so that the destructor can
    // abort it.
    int lookupId = -1;
    bool failed = false; // the name did not resolve or no socket could be made
    // Datagrams held while the name resolves. send() caps this at 256, and they go out in order
    // once the socket is connected.
    QList<QByteArray> waiting;
    // Set once the first failure has been posted to the message list. Later failures are only
    // counted.
    bool errorListed = false;
    QString label() const { return QStringLiteral("%1:%2").arg(target.host).arg(target.port); }
    // The lookup callback holds a raw pointer to this Peer, so a pending lookup is aborted before
    // the Peer is destroyed.
    ~Peer()
    {
        if (lookupId >= 0)
            QHostInfo::abortHostLookup(lookupId);
        if (fd >= 0)
            ::close(fd);
    }
    // Returns the error text, empty when connected.
    QString open(const QHostAddress &a)
    {
        sockaddr_storage ss{};
        socklen_t len = 0;
        // An IPv4 address is written into sockaddr_in in network byte order. Anything else is
        // treated as IPv6, and the 16 bytes of Q_IPV6ADDR are copied into sin6_addr.
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            auto *in = reinterpret_cast<sockaddr_in *>(&ss);
            in->sin_family = AF_INET;
            in->sin_port = htons(target.port);
            in->sin_addr.s_addr = htonl(a.toIPv4Address());
            len = sizeof(sockaddr_in);
        } else {
            auto *in6 = reinterpret_cast<sockaddr_in6 *>(&ss);
            in6->sin6_family = AF_INET6;
            in6->sin6_port = htons(target.port);
            const Q_IPV6ADDR v6 = a.toIPv6Address();
            std::memcpy(&in6->sin6_addr, &v6, sizeof v6);
            len = sizeof(sockaddr_in6);
        }
        // The socket is non-blocking and connected, so write() can use plain ::send with no
        // address and never stall the calling thread.
        fd = ::socket(ss.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&ss), len) != 0) {
            // errno is read here, before close() can overwrite it. The peer is then marked failed,
            // so send() only counts its datagrams from then on.
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            if (fd >= 0)
                ::close(fd);
            fd = -1;
            failed = true;
            return why;
        }
        return QString();
    }
};

OscLink::OscLink(ShowModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    // m_now gives milliseconds from monotonicNs(). It drives both the rate buckets and the refusal
    // windows.
    m_now = [] { return monotonicNs() / 1000000; };
    m_rows.setLog(model.messages());
    // When the model's parts change, the message log and the buzz gate may be different objects,
    // so both are taken up again.
    connect(&model, &ShowModel::partsChanged, this, [this] {
        m_rows.setLog(m_model.messages());
        followGate();
    });
    followGate();
    // The timer flushes due refusal windows once a second and stops itself when none remain open.
    // refuse() starts it again.
    m_rowTimer.setInterval(1000);
    connect(&m_rowTimer, &QTimer::timeout, this, [this] {
        flushRefusals();
        if (!m_rows.pending())
            m_rowTimer.stop();
    });
    // The snapshot is taken before any change signal is connected, so the state that exists at
    // construction is never sent as a change.
    baseline();
    connect(&model, &ShowModel::roundChanged, this, &OscLink::onRound);
    connect(&model, &ShowModel::questionChanged, this, &OscLink::onQuestion);
    connect(&model, &ShowModel::buzzChanged, this, &OscLink::onBuzz);
    // Both buzz signals go to onBuzz, which sends only the transitions it has not sent yet.
    connect(&model, &ShowModel::buzzLogChanged, this, &OscLink::onBuzz);
    connect(&model, &ShowModel::countdownChanged, this, &OscLink::onCountdown);
    connect(&model, &ShowModel::scoresChanged, this, &OscLink::onScores);
    connect(&model, &ShowModel::allAnswerChanged, this, &OscLink::onAllAnswer);
    connect(&model, &ShowModel::screenChanged, this, &OscLink::onScreen);
    // What the stage would take follows its bar, its screen, the buzz
    // window, the teams and the all-teams round.
    auto states = [this] { sendStates(false); };
    connect(&model, &ShowModel::actionsChanged, this, states);
    connect(&model, &ShowModel::screenChanged, this, states);
    connect(&model, &ShowModel::buzzChanged, this, states);
    connect(&model, &ShowModel::scoresChanged, this, states);
    connect(&model, &ShowModel::allAnswerChanged, this, states);
}

OscLink::~OscLink() = default;

OscLink::Config OscLink::configFrom(const Settings &s)
{
    Config c;
    c.targets = s.oscTargets();
    c.receivePort = s.oscReceivePort();
    c.allowed = s.oscAllowedAddresses();
    return c;
}

void OscLink::apply(const Config &config)
{
    // Targets whose name did not resolve are looked up again.
    bool failed = false;
    {
        QMutexLocker l(&m_sendLock);
        for (const auto &p : m_targets)
            failed |= p->failed;
    }
    // The targets are rebuilt when their text changed or when any target failed. An unchanged,
    // healthy list keeps its sockets and pending lookups.
    if (config.targets != m_targetText || failed)
        openTargets(config.targets);
    if (config.allowed != m_allowedText) {
        QStringList bad;
        m_allowed = osc::parseAllowed(config.allowed, &bad);
        m_allowedText = config.allowed;
        if (!bad.isEmpty() && m_model.messages())
            m_model.messages()->post(ShowMessage::Level::Warning, kSource,
                                     QStringLiteral("OSC允许地址中的“%1”不是地址，已忽略").arg(bad.join(QStringLiteral("”“"))));
    }
    // The receiver is reopened on a port change, or when the same nonzero port failed to bind
    // before and left m_receiver null.
    if (config.receivePort != m_receivePort || (config.receivePort != 0 && !m_receiver))
        openReceiver(config.receivePort);
}

// Reports the port actually bound. It is 0 with no receiver, even when a port is configured.
quint16 OscLink::receivePort() const { return m_receiver ? m_receiver->localPort() : 0; }

// ---------------------------------------------------------------- out

void OscLink::closeTargets()
{
    QMutexLocker l(&m_sendLock);
    // Destroying the Peers closes their sockets and aborts their pending lookups.
    m_targets.clear();
}

void OscLink::openTargets(const QString &text)
{
    // closeTargets takes m_sendLock by itself, so it runs before this function locks.
    closeTargets();
    QMutexLocker lock(&m_sendLock);
    m_targetText = text;
    QStringList bad;
    const QList<osc::Target> targets = osc::parseTargets(text, &bad);
    if (!bad.isEmpty() && m_model.messages())
        m_model.messages()->post(ShowMessage::Level::Warning, kSource,
                                 QStringLiteral("OSC发送目标中的“%1”不是“地址:端口”，已忽略").arg(bad.join(QStringLiteral("”“"))));
    for (const osc::Target &t : targets) {
        // m_targets owns the Peer before any lookup starts, and p stays valid until the list is
        // cleared.
        auto peer = std::make_unique<Peer>();
        peer->target = t;
        Peer *p = peer.get();
        m_targets.push_back(std::move(peer));
        // A literal address is connected at once. Only names go through QHostInfo.
        if (QHostAddress a; a.setAddress(t.host)) {
            if (const QString why = p->open(a); !why.isEmpty())
                targetFailed(p, why);
            continue;
        }
        // The callback runs on this object's thread. It retakes m_sendLock because send() may be
        // running on the judging thread at the same time.
        p->lookupId = QHostInfo::lookupHost(t.host, this, [this, p](const QHostInfo &info) {
            QMutexLocker l(&m_sendLock);
            p->lookupId = -1;
            const QList<QHostAddress> all = info.addresses();
            // A failed lookup discards what was waiting. The peer stays failed until apply() sees
            // it and rebuilds the targets.
            if (info.error() != QHostInfo::NoError || all.isEmpty()) {
                p->failed = true;
                p->waiting.clear();
                targetFailed(p, info.errorString());
                return;
            }
            // IPv4 first: most desks listen there only.
            QHostAddress a = all.first();
            for (const QHostAddress &x : all)
                if (x.protocol() == QAbstractSocket::IPv4Protocol) {
                    a = x;
                    break;
                }
            if (const QString why = p->open(a); !why.isEmpty()) {
                p->waiting.clear();
                targetFailed(p, why);
                return;
            }
            // The waiting datagrams are taken out of the peer and written in the order they were
            // queued.
            const QList<QByteArray> waiting = std::exchange(p->waiting, {});
            for (const QByteArray &d : waiting)
                write(p, d);
        });
    }
    // The lock is released first because sendStates calls send(), which takes it again.
    lock.unlock();
    // A deck learns at once what the stage would take.
    m_last.states.clear();
    sendStates(true);
}

void OscLink::send(const QByteArray &path, const QList<osc::Arg> &args)
{
    QMutexLocker l(&m_sendLock);
    if (m_targets.empty())
        return;
    // Encoded once, then the same bytes go to every target.
    const QByteArray bytes = osc::encode(path, args);
    for (const auto &p : m_targets) {
        // A connected peer gets the datagram now. A failed peer only adds to the error count. A
        // peer still resolving queues it, and datagrams beyond 256 waiting are dropped.
        if (p->fd >= 0)
            write(p.get(), bytes);
        else if (p->failed)
            ++m_errors; // listed once already
        else if (p->waiting.size() < 256)
            p->waiting << bytes; // the name is being looked up
    }
}

void OscLink::write(Peer *p, const QByteArray &bytes)
{
    // Never waits: a full socket buffer drops the datagram, as a refusal does.
    const ssize_t n = ::send(p->fd, bytes.constData(), size_t(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    // Any short send counts as a failure. With n not negative there is no errno, so EMSGSIZE
    // supplies the text.
    if (n == bytes.size()) {
        ++m_sent;
        return;
    }
    targetFailed(p, QString::fromLocal8Bit(std::strerror(n < 0 ? errno : EMSGSIZE)));
}

void OscLink::targetFailed(Peer *p, const QString &why)
{
    ++m_errors;
    // Only the first failure of a peer reaches the debug log and the message list. Later failures
    // only raise m_errors.
    if (!p->errorListed)
        qCInfo(lcOsc) << "osc target" << p->label() << why;
    // Without a message log errorListed stays unset, so each later failure still reaches lcOsc.
    if (p->errorListed || !m_model.messages())
        return;
    p->errorListed = true;
    // Queued: a send may fail on the judging thread.
    m_model.messages()->postQueued(ShowMessage::Level::Warning, kSource,
                             QStringLiteral("OSC发送目标 %1 无法送达（%2）；演出照常进行，此后的错误只计数").arg(p->label(), why));
}

void OscLink::sendStates(bool all)
{
    // With no targets the state map is left untouched. openTargets later sends the full set
    // anyway.
    if (targetCount() == 0)
        return;
    for (const QString &id : osc::commandIds()) {
        const bool on = osc::commandEnabled(m_model, id);
        const auto it = m_last.states.constFind(id);
        // Only changed states are sent unless all is set. An id seen for the first time is always
        // sent.
        if (!all && it != m_last.states.constEnd() && *it == on)
            continue;
        m_last.states.insert(id, on);
        send("/quizdesk/state", {id, int(on)});
    }
}

void OscLink::baseline()
{
    m_last.round = m_model.round();
    m_last.roundName = m_model.roundName();
    // The round is stored with the question number, so the same number in another round counts as
    // a new question.
    m_last.questionRound = m_model.round();
    m_last.questionNumber = m_model.question().number;
    m_last.questionKind = m_model.question().shown.kind;
    m_last.revealed = m_model.question().revealed;
    m_last.buzzWindow = m_model.buzz().window;
    // The three flags start as if the current phase had already been reported, so baseline()
    // itself causes no message.
    m_last.buzzOpened = m_model.buzz().phase != ShowModel::BuzzPhase::Closed;
    m_last.buzzDecided = m_model.buzz().phase == ShowModel::BuzzPhase::Decided;
    m_last.buzzClosed = m_model.buzz().phase == ShowModel::BuzzPhase::Closed;
    m_last.countdownSeconds = m_model.countdown().seconds;
    m_last.countdownRunning = m_model.countdown().running;
    m_last.scores = m_model.scores().scores;
    m_teamNames = m_model.scores().teamNames;
    m_last.allAnswerPhase = int(m_model.allAnswer().phase());
    m_last.screen = m_model.screen();
}

void OscLink::onRound()
{
    if (m_model.round() == m_last.round && m_model.roundName() == m_last.roundName)
        return;
    m_last.round = m_model.round();
    m_last.roundName = m_model.roundName();
    // The round name is trimmed when sent, but the comparison uses the untrimmed name.
    send("/quizdesk/round", {m_last.round, m_last.roundName.trimmed()});
}

void OscLink::onQuestion()
{
    const ShowModel::Question &q = m_model.question();
    // A question with no shown kind is never announced. A new number, round or kind is announced
    // and resets revealed, so that the new question's reveal is sent.
    if (!q.shown.kind.isEmpty()
        && (q.number != m_last.questionNumber || m_model.round() != m_last.questionRound || q.shown.kind != m_last.questionKind)) {
        m_last.questionNumber = q.number;
        m_last.questionRound = m_model.round();
        m_last.questionKind = q.shown.kind;
        m_last.revealed = false;
        send("/quizdesk/question", {q.number, q.shown.kind});
    }
    // Revealing sends /quizdesk/reveal only for a shown question. Hiding it again only updates the
    // snapshot.
    if (q.revealed != m_last.revealed) {
        m_last.revealed = q.revealed;
        if (q.revealed && !q.shown.kind.isEmpty())
            send("/quizdesk/reveal");
    }
}

void OscLink::onBuzz()
{
    const ShowModel::Buzz &b = m_model.buzz();
    using P = ShowModel::BuzzPhase;
    // A new window id while the phase is not Closed marks a new opening. If the previous window
    // was opened but never reported closed, its close is sent first.
    if (b.window != m_last.buzzWindow && b.phase != P::Closed) {
        // A new opening of the window.
        if (!m_last.buzzClosed && m_last.buzzOpened)
            send("/quizdesk/buzz/closed");
        m_last.buzzWindow = b.window;
        m_last.buzzOpened = m_last.buzzDecided = m_last.buzzClosed = false;
    }
    // A window id that changed while Closed is ignored, and the old window's flags are kept.
    if (b.window != m_last.buzzWindow)
        return;
    // Open, Countdown and Decided all count as opened, so a window that is already Decided still
    // sends open before its verdict.
    if ((b.phase == P::Open || b.phase == P::Countdown || b.phase == P::Decided) && !m_last.buzzOpened) {
        m_last.buzzOpened = true;
        send("/quizdesk/buzz/open");
    }
    // The verdict waits until a station is decided (decidedStation of 0 or more), and then is sent
    // at most once per window.
    if (b.phase == P::Decided && !m_last.buzzDecided && b.decidedStation >= 0) {
        m_last.buzzDecided = true;
        if (!claimVerdict(b.window)) {
            // Sent already by the thread that judged it.
        } else if (b.foul) {
            send("/quizdesk/buzz/foul", {b.decidedStation});
        } else {
            // The source is taken from the last decisive press of the winner in the log. The lead
            // is taken from the first press whose leadOf names the winner, and stays -1 when there
            // is none.
            double leadMs = -1;
            BuzzSource source = BuzzSource::Network;
            for (const BuzzPress &p : m_model.buzzLog()) {
                if (p.station == b.decidedStation && p.decisive())
                    source = p.source;
                if (p.leadOf == b.decidedStation && leadMs < 0)
                    leadMs = double(p.leadNs) / 1e6;
            }
            // Stations count from 1 and team names from index 0. A station with no name sends an
            // empty string.
            const QString team = m_model.scores().teamNames.value(b.decidedStation - 1).trimmed();
            send("/quizdesk/buzz/winner", {b.decidedStation, team, float(leadMs), sourceName(source)});
        }
    }
    if (b.phase == P::Closed && m_last.buzzOpened && !m_last.buzzClosed) {
        m_last.buzzClosed = true;
        send("/quizdesk/buzz/closed");
    }
}

void OscLink::followGate()
{
    if (m_gate == m_model.gate())
        return;
    // The old gate's connections to this link are cut first, so verdicts do not arrive twice.
    if (m_gate)
        disconnect(m_gate, nullptr, this, nullptr);
    m_gate = m_model.gate();
    // Direct: the verdict leaves for the lights on the thread that reached
    // it, whatever the GUI thread is busy painting.
    if (m_gate)
        connect(m_gate, &BuzzGate::judged, this, &OscLink::onJudged, Qt::DirectConnection);
}

bool OscLink::claimVerdict(int window)
{
    // The first caller for a window id, on either thread, gets true, and later callers for that id
    // get false. Example: if onJudged claims window 7 first, onBuzz sends nothing for window 7.
    QMutexLocker l(&m_sendLock);
    if (window == m_verdictWindow)
        return false;
    m_verdictWindow = window;
    return true;
}

void OscLink::onJudged(const BuzzPress &p)
{
    // Only the decisive press, judged before any decision, is reported from here.
    if (!p.decisive() || p.afterDecision || !claimVerdict(p.window))
        return;
    if (p.verdict == BuzzWindow::Verdict::Foul) {
        send("/quizdesk/buzz/foul", {p.station});
        return;
    }
    QString team;
    {
        // The names are copied under the lock because onScores replaces them on the GUI thread
        // while this runs on the judging thread.
        QMutexLocker l(&m_sendLock);
        team = m_teamNames.value(p.station - 1).trimmed();
    }
    // The lead is known only when another station presses, after the lights
    // should be on: -1 here.
    send("/quizdesk/buzz/winner", {p.station, team, -1.0f, sourceName(p.source)});
}

void OscLink::onCountdown()
{
    const ShowModel::Countdown &c = m_model.countdown();
    // A running countdown sends each new second, and also a restart at the same value. Negative
    // seconds are never sent.
    if (c.running && (c.seconds != m_last.countdownSeconds || !m_last.countdownRunning) && c.seconds >= 0)
        send("/quizdesk/countdown", {c.seconds});
    if (!c.running && m_last.countdownRunning)
        send("/quizdesk/countdown/end");
    // The snapshot is updated on every call, negative seconds included.
    m_last.countdownSeconds = c.seconds;
    m_last.countdownRunning = c.running;
}

void OscLink::onScores()
{
    const ShowModel::Scores &s = m_model.scores();
    {
        QMutexLocker l(&m_sendLock);
        m_teamNames = s.teamNames;
    }
    // Every station's score is tracked, but only stations below teamCount are sent, numbered from
    // 1.
    for (int i = 0; i < ShowModel::kStations; ++i) {
        if (s.scores[size_t(i)] == m_last.scores[size_t(i)])
            continue;
        m_last.scores[size_t(i)] = s.scores[size_t(i)];
        if (i < s.teamCount)
            send("/quizdesk/score", {i + 1, s.scores[size_t(i)]});
    }
}

void OscLink::onAllAnswer()
{
    using Ph = AllAnswerRound::Phase;
    const AllAnswerRound &r = m_model.allAnswer();
    const Ph phase = r.phase();
    const Ph last = Ph(m_last.allAnswerPhase);
    if (phase != last) {
        // Opening clears the remembered marks so that every mark of the new round is sent. Leaving
        // Open for any other phase sends closed.
        if (phase == Ph::Open) {
            m_last.marks.fill(0);
            send("/quizdesk/allanswer/open");
        } else if (last == Ph::Open) {
            send("/quizdesk/allanswer/closed");
        }
        if (phase == Ph::Idle)
            m_last.marks.fill(0);
        m_last.allAnswerPhase = int(phase);
    }
    // The results once the audience sees them, each mark once (a corrected
    // mark again).
    if (phase != Ph::Revealed && phase != Ph::Scored)
        return;
    for (int s = 1; s <= r.teamCount() && s <= ShowModel::kStations; ++s) {
        const AllAnswerRound::Mark m = r.entry(s).mark;
        // Marks are remembered as 1 for right, 2 for wrong and 0 for none. A mark going back to
        // none is remembered but not sent. The message carries 1 for right and 0 for wrong.
        const int v = m == AllAnswerRound::Mark::Right ? 1 : m == AllAnswerRound::Mark::Wrong ? 2 : 0;
        if (v == m_last.marks[size_t(s - 1)])
            continue;
        m_last.marks[size_t(s - 1)] = v;
        if (v != 0)
            send("/quizdesk/allanswer/result", {s, v == 1 ? 1 : 0});
    }
}

void OscLink::onScreen()
{
    if (m_model.screen() == m_last.screen)
        return;
    m_last.screen = m_model.screen();
    send("/quizdesk/screen", {screenName(m_last.screen)});
}

// ---------------------------------------------------------------- in

bool OscLink::openReceiver(int port)
{
    // The old socket and the rate buckets are dropped before any new bind, so a failed bind or
    // port 0 leaves no receiver.
    delete m_receiver;
    m_receiver = nullptr;
    m_receivePort = port;
    m_buckets.clear();
    if (port <= 0 || port > 65535)
        return false;
    m_receiver = new QUdpSocket(this);
    // Bound on all interfaces. The allow list, not the bind address, decides whose datagrams are
    // handled.
    if (!m_receiver->bind(QHostAddress::Any, quint16(port))) {
        if (m_model.messages())
            m_model.messages()->post(ShowMessage::Level::Error, kSource,
                                     QStringLiteral("OSC接收端口 %1 无法使用（%2），外部控制台的命令不会被接收")
                                         .arg(port)
                                         .arg(m_receiver->errorString()));
        delete m_receiver;
        m_receiver = nullptr;
        return false;
    }
    connect(m_receiver, &QUdpSocket::readyRead, this, &OscLink::readPending);
    return true;
}

void OscLink::readPending()
{
    // A bounded batch per turn: a flood never holds the stage; the rest
    // waits for the next turn of the event loop.
    for (int n = 0; n < 256 && m_receiver && m_receiver->hasPendingDatagrams(); ++n) {
        // Reading one byte past kMaxDatagram lets an oversized datagram show its size, so it is
        // refused as malformed below.
        const QNetworkDatagram d = m_receiver->receiveDatagram(kMaxDatagram + 1);
        const QHostAddress from = osc::plainAddress(d.senderAddress());
        const QString who = from.toString();
        // The address is checked before the rate, so refused addresses spend no tokens.
        if (!m_allowed.allows(from)) {
            refuse(who, Refusal::Address);
            continue;
        }
        if (!withinRate(who)) {
            refuse(who, Refusal::Flood);
            continue;
        }
        const QByteArray bytes = d.data();
        const std::optional<QList<osc::Message>> messages =
            bytes.size() > kMaxDatagram ? std::nullopt : osc::decode(bytes);
        if (!messages) {
            refuse(who, Refusal::Malformed);
            continue;
        }
        // One datagram can decode to several messages, and each is handled on its own.
        for (const osc::Message &m : *messages)
            handle(m, who);
    }
}

bool OscLink::withinRate(const QString &from)
{
    const qint64 now = m_now();
    // A new sender arriving when over 1024 buckets exist clears them all, so many source addresses
    // cannot grow the table without limit.
    if (!m_buckets.contains(from) && m_buckets.size() > 1024)
        m_buckets.clear(); // many senders at once: start afresh rather than grow
    Bucket &b = m_buckets[from];
    // An atMs of 0 marks a fresh bucket, which gets no refill for the time before it existed.
    if (b.atMs == 0)
        b.atMs = now;
    // Tokens refill at kPerSecond per second up to kBurst, and each datagram spends one. After 500
    // ms idle, half of kPerSecond is added back.
    b.tokens = qMin<double>(kBurst, b.tokens + double(now - b.atMs) * kPerSecond / 1000.0);
    b.atMs = now;
    if (b.tokens < 1)
        return false;
    b.tokens -= 1;
    return true;
}

void OscLink::handle(const osc::Message &m, const QString &from)
{
    if (m.path == "/quizdesk/cmd") {
        // cmd takes a command id and an optional station. Without the station, 0 is passed.
        if ((m.types != "s" && m.types != "si")) {
            refuse(from, Refusal::WrongTypes, QString::fromLatin1(m.types.left(16)));
            return;
        }
        const QString id = m.args.value(0).toString();
        const int station = m.types.size() > 1 ? m.args.value(1).toInt() : 0;
        const osc::CommandResult r = osc::runCommand(m_model, id, station, QStringLiteral("OSC %1").arg(from));
        switch (r.kind) {
        case osc::CommandResult::Kind::Ran: break;
        case osc::CommandResult::Kind::Unknown: refuse(from, Refusal::UnknownCommand, id.left(40)); break;
        case osc::CommandResult::Kind::NotTaken: refuse(from, Refusal::NotTaken, r.caption); break;
        // BadStation and BadValue both report the station number.
        case osc::CommandResult::Kind::BadStation:
        case osc::CommandResult::Kind::BadValue: refuse(from, Refusal::BadStation, QString::number(station)); break;
        }
        return;
    }
    if (m.path == "/quizdesk/station") {
        if (m.types != "i") {
            refuse(from, Refusal::WrongTypes, QString::fromLatin1(m.types.left(16)));
            return;
        }
        // /quizdesk/station runs the station command with the given number.
        const int n = m.args.value(0).toInt();
        const osc::CommandResult r = osc::runCommand(m_model, QStringLiteral("station"), n, QStringLiteral("OSC %1").arg(from));
        if (r.kind == osc::CommandResult::Kind::NotTaken)
            refuse(from, Refusal::NotTaken, r.caption);
        else if (r.kind != osc::CommandResult::Kind::Ran)
            refuse(from, Refusal::BadStation, QString::number(n));
        return;
    }
    refuse(from, Refusal::UnknownPath, QString::fromUtf8(m.path.left(60)));
}

void OscLink::refuse(const QString &from, Refusal why, const QString &detail)
{
    ++m_refused;
    QString reason;
    switch (why) {
    case Refusal::Address: reason = QStringLiteral("地址不在“OSC允许地址”中，命令未执行"); break;
    case Refusal::Malformed: reason = QStringLiteral("数据包不是有效的OSC消息"); break;
    case Refusal::UnknownPath: reason = QStringLiteral("未知的OSC地址“%1”").arg(detail); break;
    case Refusal::UnknownCommand: reason = QStringLiteral("未知命令“%1”").arg(detail); break;
    case Refusal::WrongTypes: reason = QStringLiteral("参数类型不对（“%1”）").arg(detail); break;
    case Refusal::BadStation: reason = QStringLiteral("台号 %1 超出范围").arg(detail); break;
    case Refusal::NotTaken: reason = QStringLiteral("“%1”此刻不可用").arg(detail); break;
    case Refusal::Flood: reason = QStringLiteral("数据包过多，超出的部分已丢弃"); break;
    }
    // One row per source and reason per window (gathered_rows.h); beyond a
    // few dozen senders at once (forged source addresses) they share a row.
    QString key = from + QLatin1Char('\n') + QString::number(int(why));
    QString text = QStringLiteral("OSC %1：%2").arg(from, reason);
    // Once kListedSenders windows are open, a refusal from a new sender joins one shared row per
    // reason. A sender that already has an open row keeps it.
    if (m_rows.openCount() >= kListedSenders && !m_rows.isOpen(kSource, key)) {
        key = QStringLiteral("*\n") + QString::number(int(why));
        text = QStringLiteral("OSC 多个其他地址：%1").arg(reason);
    }
    m_rows.post(ShowMessage::Level::Warning, kSource, key, text, m_now());
    // The timer is started so that a gathered row is listed even when no further refusal arrives.
    if (!m_rowTimer.isActive())
        m_rowTimer.start();
}
