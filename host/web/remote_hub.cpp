/*
 * Tracks the connected remote pages and the one page that controls, turns the controller's JSON
 * presses into remote::run calls, and answers pages with state frames built around
 * remote::cueCard. Model signals only schedule a push through a zero-interval single-shot timer,
 * so a burst of changes in one event-loop pass yields one frame per page. A press pushes at once
 * and cancels that pending push. Frames leave through the send signal, which attach() wires to the
 * web server, and the server's relay callbacks drive open, receive and close.
 */
#include "host/web/remote_hub.h"

#include "common/message_log.h"
#include "host/show/remote_commands.h"
#include "host/show/show_model.h"
#include "host/web/join_address.h"
#include "host/web/web_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <cmath>

Q_LOGGING_CATEGORY(lcRemoteHub, "qd.remote")

RemoteHub::RemoteHub(ShowModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    // Several facts change together: one card after them.
    m_pushTimer.setSingleShot(true);
    // Interval 0 fires on the next event-loop pass, after every signal emitted in the current pass
    // has called schedulePush.
    m_pushTimer.setInterval(0);
    connect(&m_pushTimer, &QTimer::timeout, this, [this] { push(); });
    for (auto signal : {&ShowModel::actionsChanged, &ShowModel::roundChanged,
                        &ShowModel::questionChanged, &ShowModel::nextQuestionChanged, &ShowModel::countdownChanged,
                        &ShowModel::buzzChanged, &ShowModel::buzzLogChanged, &ShowModel::scoresChanged,
                        &ShowModel::allAnswerChanged})
        connect(&m_model, signal, this, &RemoteHub::schedulePush);
    connect(&m_model, &ShowModel::screenChanged, this, &RemoteHub::schedulePush);
}

void RemoteHub::schedulePush()
{
    // With no page connected nothing is sent, and a timer already running already covers this
    // change.
    if (!m_clients.isEmpty() && !m_pushTimer.isActive())
        m_pushTimer.start();
}

void RemoteHub::open(quint64 client)
{
    // A second open for the same id changes nothing, so each client appears in the list once.
    if (m_clients.contains(client))
        return;
    m_clients << client;
    // Another page already controls, so only the newcomer needs its first card.
    if (m_controller != 0) {
        push(client);
        return;
    }
    // It controls now: the others are told.
    m_controller = client;
    push();
}

void RemoteHub::close(quint64 client)
{
    m_clients.removeAll(client);
    if (m_controller != client)
        return;
    // Nobody controls until a page takes over (a page that comes back
    // gets control when it opens).
    m_controller = 0;
    push();
}

void RemoteHub::receive(quint64 client, const QByteArray &frame)
{
    if (!m_clients.contains(client))
        return;
    const QJsonObject m = QJsonDocument::fromJson(frame).object();
    const QString type = m.value(QLatin1String("t")).toString();
    if (type == QLatin1String("take")) {
        if (m_controller == client)
            return;
        // The previous controller (0 when there was none) is kept so that push can mark that
        // page's frame with taken.
        const quint64 old = m_controller;
        m_controller = client;
        if (MessageLog *log = m_model.messages())
            log->post(ShowMessage::Level::Notice, remote::kSource, remote::kSource + QStringLiteral("：另一台设备接管控制"));
        push(0, -1, false, old);
        return;
    }
    if (type != QLatin1String("cmd")) {
        qCWarning(lcRemoteHub) << "remote: message ignored";
        return;
    }
    // The page's own number for its press, echoed back: a whole number the
    // page can hold exactly, else none.
    const double idValue = m.value(QLatin1String("id")).toDouble(-1);
    // 9007199254740991 is 2^53 − 1, the largest whole number a double holds exactly; an id of
    // 12.5, -3 or none at all gives -1, so no ack is sent.
    const qint64 ack = idValue >= 0 && idValue <= 9007199254740991.0 && idValue == std::floor(idValue) ? qint64(idValue) : -1;
    if (client != m_controller) {
        qCInfo(lcRemoteHub) << "remote: a page that does not control pressed" << m.value(QLatin1String("cmd")).toString().left(40);
        // Only the pressing page is answered, with its ack and ok false, so its button stops
        // waiting while nothing runs.
        push(client, ack, false);
        return;
    }
    // The station: absent or 0 is the default one; anything but a whole
    // number is out of range.
    int station = 0;
    const QJsonValue s = m.value(QLatin1String("station"));
    if (!s.isUndefined() && !s.isNull()) {
        const double v = s.toDouble(-1);
        // A string, a boolean, 3.5 or a value above 99 all become -1, which remote::run receives
        // as out of range; 7 stays 7.
        station = (s.isDouble() && v >= 0 && v <= 99 && v == std::floor(v)) ? int(v) : -1;
    }
    // A mark's value: a whole number (-1, 0, 1 are taken), else none.
    int value = remote::kNoValue;
    const QJsonValue mv = m.value(QLatin1String("mark"));
    // A value outside -9..9 or with a fraction leaves kNoValue: 2 is kept, 1.5 is not.
    if (mv.isDouble() && mv.toDouble() >= -9 && mv.toDouble() <= 9 && mv.toDouble() == std::floor(mv.toDouble()))
        value = int(mv.toDouble());
    const remote::Decision d = remote::run(m_model, m.value(QLatin1String("cmd")).toString(), station, value);
    // The card after the stage ran the command (what follows later comes
    // with the next push).
    m_pushTimer.stop();
    // ok is true only when the command actually ran; any other decision still acknowledges the
    // press.
    push(0, ack, d.result == remote::Decision::Result::Run);
}

QByteArray RemoteHub::frameFor(quint64 client, const QJsonObject &card, qint64 ack, bool ok, bool taken) const
{
    QJsonObject f{{QStringLiteral("t"), QStringLiteral("state")},
                  {QStringLiteral("control"), m_controller == client ? QStringLiteral("mine")
                                              : m_controller == 0    ? QStringLiteral("none")
                                                                     : QStringLiteral("other")},
                  {QStringLiteral("card"), card}};
    // Frames that answer no press carry neither ack nor ok.
    if (ack >= 0) {
        f.insert(QStringLiteral("ack"), double(ack));
        f.insert(QStringLiteral("ok"), ok);
    }
    if (taken)
        f.insert(QStringLiteral("taken"), true);
    return QJsonDocument(f).toJson(QJsonDocument::Compact);
}

void RemoteHub::push(quint64 only, qint64 ack, bool ok, quint64 taken)
{
    if (m_clients.isEmpty())
        return;
    // The card is built once and shared by every page's frame; only control, ack and taken differ
    // per page.
    const QJsonObject card = remote::cueCard(m_model);
    for (quint64 c : std::as_const(m_clients)) {
        if (only != 0 && c != only)
            continue;
        // The ack goes to the page that pressed: the controller, or the one
        // page addressed.
        const bool acked = ack >= 0 && (only != 0 || c == m_controller);
        // Example: the controller presses id 5, giving push(0, 5, ok), so the controller's frame
        // has ack 5 and the others have none. A non-controller's press gives push(client, 5,
        // false), which reaches only that page, with ack 5.
        emit send(c, frameFor(c, card, acked ? ack : -1, ok, c == taken));
    }
}

void RemoteHub::attach(WebServer &server)
{
    const QString kind = QStringLiteral("remote");
    server.addPage({QStringLiteral("/remote"), QStringLiteral("/remote.html")}, QStringLiteral(":/web/remote.html"), kind);
    server.addFile(QStringLiteral("/remote.js"), QStringLiteral(":/web/remote.js"));
    WebServer::Relay relay;
    relay.context = this;
    relay.opened = [this](quint64 c) { open(c); };
    relay.frame = [this](quint64 c, const QByteArray &f) { receive(c, f); };
    relay.closed = [this](quint64 c) { close(c); };
    server.addRelayKind(kind, relay);
    // The QPointer makes frames emitted after the server is destroyed be dropped instead of
    // calling into it.
    connect(this, &RemoteHub::send, &server, [s = QPointer<WebServer>(&server)](quint64 c, const QByteArray &f) {
        if (s)
            s->sendToClient(c, f);
    });
}

QString RemoteHub::remoteUrl(const WebServer &server, const QString &address)
{
    const QString token = server.token(QStringLiteral("remote"));
    // Empty while the server is not listening or has no remote token; venueRemoteUrl passes that
    // empty result on.
    if (!server.isListening() || token.isEmpty())
        return QString();
    return QStringLiteral("http://%1:%2/remote?k=%3").arg(address).arg(server.port()).arg(token);
}

QString RemoteHub::venueRemoteUrl(const WebServer *server)
{
    if (!server)
        return QString();
    const JoinAddresses where = venueAddresses();
    // Without a venue address the loopback address is used, so the URL still works from this
    // machine.
    return remoteUrl(*server, where.primary.isEmpty() ? QStringLiteral("127.0.0.1") : where.primary);
}
