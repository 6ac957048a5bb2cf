#include "host/web/phone_session.h"

#include "common/message_log.h"
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/station_registry.h"
#include "host/web/settle_policy.h"
#include "host/web/web_server.h"
#include "host/web/web_worker.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace webdetail {

// ---- PhoneSession.

PhoneSession::PhoneSession(Worker &worker, SocketLink &link) : WebSession(worker, link) {}

void PhoneSession::opened()
{
    // A socket that never says hello holds a descriptor for nothing.
    QTimer::singleShot(worker().owner().helloDeadlineMs(), this, [this] {
        if (m_device.isEmpty() && !link().closing)
            close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("no hello"));
    });
    // The first round trip at once: presses are judged at arrival until the
    // host has measured one.
    worker().ping(link());
}

int PhoneSession::station() const
{
    return m_holder.isEmpty() ? 0 : const_cast<PhoneSession *>(this)->worker().phones().stationOf(m_holder);
}

settle::PhoneLink PhoneSession::hostLink() const { return {link().lowestRttMs(), link().highestRttMs()}; }

double PhoneSession::allowanceMs() const { return settle::allowanceMs(hostLink()); }

void PhoneSession::text(const QByteArray &bytes, double now)
{
    const phone::Incoming in = phone::parse(bytes);
    using K = phone::Incoming::Kind;
    switch (in.kind) {
    case K::Invalid:
        misbehaved(in.error);
        return;
    case K::Sync:
        syncRequest(in, now);
        return;
    case K::Hello:
        hello(in.device);
        return;
    default:
        break;
    }
    if (m_holder.isEmpty()) {
        misbehaved(QStringLiteral("no hello"));
        return;
    }
    switch (in.kind) {
    case K::Claim:
        claim(in.station);
        break;
    case K::Release:
        release();
        break;
    case K::Buzz:
        buzz(in.ms, now);
        break;
    default:
        // Frames of further views (answers and the like) go to their handler.
        if (const auto h = worker().phones().handlers.value(int(in.kind)))
            h(PhoneFrame{station(), m_device, in, qint64(now * 1e6)});
        break;
    }
}

void PhoneSession::syncRequest(const phone::Incoming &in, double now)
{
    if (in.hasExchange) {
        // Only an exchange the host really answered counts. Its round trip
        // is the page's word: it refines the offset (a longer one only
        // widens the sample's bound), while how early a press may be
        // credited stays with the host's own round trips (allowanceMs()).
        const double *e = in.exchange;
        const auto it = std::find_if(m_replies.begin(), m_replies.end(),
                                     [e](const Reply &r) { return r.c == e[0] && r.r == e[1] && r.s == e[2]; });
        if (it != m_replies.end())
            m_sync.addExchange(e[0], e[1], e[2], e[3]);
    } else if (link().rttKnown()) {
        // No exchange from the page: this request's way up lay within the
        // highest round trip the host has seen lately.
        m_sync.addSample(in.ms, now, link().highestRttMs());
    }
    const double sent = hostMsNow();
    m_replies.push_back(Reply{in.ms, now, sent});
    while (m_replies.size() > 8)
        m_replies.pop_front();
    send(phone::syncReply(in.ms, now, sent));
}

void PhoneSession::hello(const QString &device)
{
    const QString holder = QStringLiteral("phone:") + device;
    if (!m_holder.isEmpty() && m_holder != holder) {
        misbehaved(QStringLiteral("second device id"));
        return;
    }
    // A new page starts a new clock.
    m_sync.reset();
    m_replies.clear();
    m_device = device;
    m_holder = holder;
    PhoneHub &hub = worker().phones();
    hub.replaceOlder(*this);
    StationRegistry *reg = worker().owner().stations();
    const int held = reg ? reg->stationOf(holder) : 0;
    if (held > 0) {
        reg->claim(held, StationLink::Phone, holder, link().address); // online again, at this address
        reg->setRoundTrip(holder, link().highestRttMs());
        joined(held);
    } else {
        sendStations();
    }
    hub.updateJoined();
}

void PhoneSession::sendStations() { send(phone::stations(worker().phones().stationList(m_holder))); }

void PhoneSession::joined(int station)
{
    const Worker &w = worker();
    send(phone::claimed(station, w.names().value(station - 1)));
    send(phone::names(w.names()));
    send(phone::score(w.scores(), w.teams()));
    for (const auto &[key, frame] : w.sticky())
        send(frame);
    send(worker().phones().stateFrame(station));
}

void PhoneSession::claim(int station)
{
    StationRegistry *reg = worker().owner().stations();
    if (!reg || station < 1 || station > qMax(1, worker().teams()) || station > StationRegistry::kStations) {
        send(phone::refused(station, phone::Refusal::Range));
        return;
    }
    const int had = reg->stationOf(m_holder);
    if (had == station) {
        joined(station);
        return;
    }
    // A new station only while the operator lets phones join.
    if (!reg->joiningOpen()) {
        send(phone::refused(station, phone::Refusal::Closed));
        return;
    }
    const StationRegistry::Claim r = reg->claim(station, StationLink::Phone, m_holder, link().address);
    if (r == StationRegistry::Claim::HeldByOther) {
        send(phone::refused(station, phone::Refusal::Taken));
        return;
    }
    if (r == StationRegistry::Claim::OutOfRange) {
        send(phone::refused(station, phone::Refusal::Range));
        return;
    }
    if (had > 0) // one station per device: the new one replaces the old
        reg->release(had, m_holder);
    reg->setRoundTrip(m_holder, link().highestRttMs());
    joined(station);
    worker().phones().updateJoined();
}

void PhoneSession::release()
{
    StationRegistry *reg = worker().owner().stations();
    const int had = reg ? reg->stationOf(m_holder) : 0;
    if (had > 0)
        reg->release(had, m_holder);
    send(phone::released(had));
    sendStations();
    worker().phones().updateJoined();
}

void PhoneSession::buzz(double atMs, double arrivalMs)
{
    BuzzGate *gate = worker().owner().gate();
    const int st = station();
    if (st < 1 || !gate)
        return; // a page without a station has nothing to press
    const ClockSync::Mapping m = m_sync.toHost(atMs, arrivalMs);
    const qint64 arrivalNs = qint64(arrivalMs * 1e6);
    qint64 stampNs = arrivalNs;
    qint64 boundNs = -1;
    bool untrusted = false;
    if (m.corrected) {
        // Never credited earlier than the link's way up allows, whatever the
        // page claims; a claim beyond that and the page's handling is judged
        // at its arrival.
        const settle::PhoneLink measured = hostLink();
        const settle::Credit c = settle::credit(m.hostMs, arrivalMs, measured);
        stampNs = qint64(c.atMs * 1e6);
        untrusted = c.untrusted;
        if (!untrusted && settle::allowanceMs(measured) >= 0)
            boundNs = qint64(std::min(m.boundMs, settle::allowanceMs(measured)) * 1e6);
    }
    const BuzzPress p = gate->pressAt(st, BuzzSource::Phone, stampNs, arrivalNs, boundNs, untrusted);
    if (p.station < 0) {
        send(phone::state(QStringLiteral("early"), 0));
        return;
    }
    // Logged presses come back through judged(); the others are answered here.
    if (!p.held && p.seq == 0)
        worker().phones().answerPress(p);
}

void PhoneSession::closed()
{
    StationRegistry *reg = worker().owner().stations();
    // The station stays held: the device may come back.
    if (!m_holder.isEmpty() && reg && !worker().phones().deviceOnline(m_holder, this))
        reg->setOnline(m_holder, false);
}

void PhoneSession::gateChanged()
{
    const int s = station();
    if (s > 0)
        send(worker().phones().stateFrame(s));
}

void PhoneSession::record(const phone::Translated &t, const QByteArray &frame)
{
    Q_UNUSED(t)
    if (!m_holder.isEmpty())
        send(frame);
}

void PhoneSession::rttMeasured()
{
    if (StationRegistry *reg = worker().owner().stations(); reg && !m_holder.isEmpty())
        reg->setRoundTrip(m_holder, link().highestRttMs());
}

// ---- BoardSession: names, scores and state; it only listens.

void BoardSession::opened()
{
    const Worker &w = worker();
    send(phone::names(w.names()));
    send(phone::score(w.scores(), w.teams()));
    send(worker().phones().stateFrame(0));
}

void BoardSession::text(const QByteArray &bytes, double now)
{
    // It may keep its socket alive by sync.
    const phone::Incoming in = phone::parse(bytes);
    if (in.kind == phone::Incoming::Kind::Sync)
        send(phone::syncReply(in.ms, now, hostMsNow()));
    else
        misbehaved(in.kind == phone::Incoming::Kind::Invalid ? in.error : QStringLiteral("read-only page"));
}

void BoardSession::gateChanged() { send(worker().phones().stateFrame(0)); }

void BoardSession::record(const phone::Translated &t, const QByteArray &frame)
{
    if (t.forBoard)
        send(frame);
}

// ---- PhoneHub.

PhoneHub::PhoneHub(Worker &worker) : m_worker(worker) {}

QList<PhoneSession *> PhoneHub::phones() const
{
    QList<PhoneSession *> out;
    for (WebSession *s : m_worker.sessions(QStringLiteral("phone")))
        if (auto *p = dynamic_cast<PhoneSession *>(s))
            out << p;
    return out;
}

int PhoneHub::stationOf(const QString &holder) const
{
    StationRegistry *reg = m_worker.owner().stations();
    return reg && !holder.isEmpty() ? reg->stationOf(holder) : 0;
}

QList<phone::StationItem> PhoneHub::stationList(const QString &holder) const
{
    QList<phone::StationItem> list;
    StationRegistry *reg = m_worker.owner().stations();
    const int n = qBound(0, m_worker.teams(), 12);
    for (int s = 1; s <= n; ++s) {
        phone::StationItem it;
        it.n = s;
        it.name = m_worker.names().value(s - 1);
        if (reg) {
            const StationHold h = reg->hold(s);
            it.taken = !h.isFree();
            it.mine = !h.isFree() && h.holder == holder;
        }
        list << it;
    }
    return list;
}

QByteArray PhoneHub::stateFrame(const GatePhase &ph, int station)
{
    if (ph.kind == GatePhase::Kind::Decided) {
        const int winner = ph.foul ? 0 : ph.decidedStation;
        if (station > 0 && station == ph.decidedStation)
            return phone::state(ph.foul ? QStringLiteral("early") : QStringLiteral("won"), winner, ph.foul);
        return phone::state(QStringLiteral("locked"), winner);
    }
    // Before "开始" of modes 2 to 4 the window is open but a press is early.
    return phone::state(ph.pressable ? QStringLiteral("open") : QStringLiteral("waiting"), 0);
}

QByteArray PhoneHub::stateFrame(int station) const
{
    BuzzGate *gate = m_worker.owner().gate();
    if (!gate)
        return phone::state(QStringLiteral("waiting"), 0);
    return stateFrame(gate->phase(), station);
}

void PhoneHub::sendStateToAll()
{
    countdownShown = false;
    for (WebSession *s : m_worker.sessions())
        s->gateChanged();
    // In modes 2 and 3 the go signal comes 1.8 s after opening: tell the
    // pages when it is due.
    BuzzGate *gate = m_worker.owner().gate();
    if (gate) {
        const BuzzWindow w = gate->state();
        if (w.isOpen() && !w.goSignal() && w.goAtNs() > monotonicNs()) {
            const int ms = int((w.goAtNs() - monotonicNs()) / 1000000) + 1;
            QTimer::singleShot(ms, &m_worker, [this] { sendStateToAll(); });
        }
    }
}

void PhoneHub::stationsChanged()
{
    // Pages still choosing get the new list.
    for (PhoneSession *p : phones())
        if (!p->holder().isEmpty() && p->station() == 0)
            p->sendStations();
    updateJoined();
}

void PhoneHub::freed(int station, int link, const QString &holder)
{
    if (StationLink(link) != StationLink::Phone)
        return;
    for (PhoneSession *p : phones())
        if (p->holder() == holder) {
            p->send(phone::released(station));
            p->sendStations();
        }
    updateJoined();
}

void PhoneHub::judged(const BuzzPress &p)
{
    if (p.decisive())
        sendStateToAll();
    else
        answerPress(p);
}

void PhoneHub::answerPress(const BuzzPress &p)
{
    if (p.source != BuzzSource::Phone)
        return;
    QString s;
    bool final = false;
    switch (p.verdict) {
    case BuzzWindow::Verdict::Success:
    case BuzzWindow::Verdict::Foul:
        sendStateToAll();
        return;
    case BuzzWindow::Verdict::Mark:
    case BuzzWindow::Verdict::Ignore:
        // Mode 3: a marked station is out of this question.
        s = QStringLiteral("early");
        final = true;
        break;
    default:
        s = p.afterDecision ? QStringLiteral("locked") : QStringLiteral("early");
        break;
    }
    BuzzGate *gate = m_worker.owner().gate();
    const BuzzGate::Decision d = gate ? gate->decision() : BuzzGate::Decision();
    const QByteArray frame = phone::state(s, d.foul ? 0 : qMax(0, d.station), final);
    for (PhoneSession *ph : phones())
        if (!ph->holder().isEmpty() && ph->station() == p.station)
            ph->send(frame);
}

void PhoneHub::replaceOlder(PhoneSession &newer)
{
    for (PhoneSession *p : phones())
        if (p != &newer && p->holder() == newer.holder() && !p->link().closing) {
            p->send(phone::replaced());
            p->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("replaced"));
        }
}

bool PhoneHub::deviceOnline(const QString &holder, const PhoneSession *except) const
{
    for (PhoneSession *p : phones())
        if (p != except && p->holder() == holder && !p->link().closing)
            return true;
    return false;
}

void PhoneHub::updateJoined()
{
    int joinedCount = 0;
    for (PhoneSession *p : phones())
        if (!p->link().closing && p->station() > 0)
            ++joinedCount;
    m_worker.owner().setJoinedCount(joinedCount);
    updateSettle();
}

void PhoneHub::updateSettle()
{
    BuzzGate *gate = m_worker.owner().gate();
    if (!gate)
        return;
    QList<settle::PhoneLink> links;
    for (PhoneSession *p : phones()) {
        if (p->link().closing || p->station() == 0)
            continue;
        links << p->hostLink();
    }
    gate->setSettleNs(settle::settleNs(links));
}

} // namespace webdetail
