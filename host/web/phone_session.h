#pragma once
// The phone stations over the web: one PhoneSession per phone socket (hello,
// station claims, presses, clock sync, the hello deadline) and the PhoneHub
// that holds what concerns all phones at once (station lists, the gate's
// state as each phone sees it, verdicts, the settle time). The scoreboard's
// read-only socket is a BoardSession.
//
// Trust: a page is untrusted. A press's touch time is mapped through the
// page's clock sync, but it is never credited earlier than its arrival minus
// the allowance of the round trips the host measured itself on that socket
// (its pings; settle_policy.h); an earlier claim is judged at its arrival and
// logged "时间不可信". The page's reported exchanges only
// refine the offset: their round trip counts up to the host-measured one.
// A new device takes a station only while joining is open
// (StationRegistry::joiningOpen); a device that holds one always gets it
// back. A socket that has not said hello within WebServer::helloDeadlineMs() is closed.
// A second socket of one device (a second tab) takes over: the older is told
// "replaced" and closed.
//
// Web thread only.
#include "host/web/clock_sync.h"
#include "host/web/settle_policy.h"
#include "host/web/web_session.h"

#include <QHash>
#include <deque>
#include <functional>

struct BuzzPress;
struct GatePhase;

namespace webdetail {

class PhoneSession : public WebSession {
public:
    PhoneSession(Worker &worker, SocketLink &link);
    void opened() override;
    void text(const QByteArray &frame, double arrivalMs) override;
    void closed() override;
    void gateChanged() override;
    void record(const phone::Translated &t, const QByteArray &frame) override;
    void rttMeasured() override;

    const QString &device() const { return m_device; }
    const QString &holder() const { return m_holder; }
    int station() const; // 0: none
    const ClockSync &sync() const { return m_sync; }
    // The link as the host measured it, and how much earlier than its
    // arrival a press may be credited (settle_policy.h; -1 while unmeasured).
    settle::PhoneLink hostLink() const;
    double allowanceMs() const;
    void joined(int station);
    void sendStations();

private:
    void hello(const QString &device);
    void claim(int station);
    void release();
    void buzz(double atMs, double arrivalMs);
    void syncRequest(const phone::Incoming &in, double arrivalMs);

    QString m_device;
    QString m_holder; // "phone:" + device
    ClockSync m_sync;
    // The host's latest sync replies (c, r, s), to check the exchanges a
    // page reports against what the host sent.
    struct Reply {
        double c, r, s;
    };
    std::deque<Reply> m_replies;
};

class BoardSession : public WebSession {
public:
    using WebSession::WebSession;
    void opened() override;
    void text(const QByteArray &frame, double arrivalMs) override;
    void gateChanged() override;
    void record(const phone::Translated &t, const QByteArray &frame) override;
};

// A phone frame of a kind the station rules do not handle themselves (for
// further views that collect phones' input).
struct PhoneFrame {
    int station = 0;
    QString device;
    phone::Incoming in;
    qint64 arrivalNs = 0;
};
using PhoneFrameHandler = std::function<void(const PhoneFrame &)>;

class PhoneHub {
public:
    explicit PhoneHub(Worker &worker);

    QList<PhoneSession *> phones() const;
    int stationOf(const QString &holder) const;
    QList<phone::StationItem> stationList(const QString &holder) const;
    // The state frame as station sees it (0: the scoreboard).
    QByteArray stateFrame(int station) const;
    static QByteArray stateFrame(const GatePhase &phase, int station);

    void stationsChanged();
    void freed(int station, int link, const QString &holder);
    void judged(const BuzzPress &p);
    void answerPress(const BuzzPress &p);
    void sendStateToAll();
    void updateJoined();
    void updateSettle();
    // The device came back on another socket: older ones give way.
    void replaceOlder(PhoneSession &newer);
    bool deviceOnline(const QString &holder, const PhoneSession *except) const;

    bool countdownShown = false;
    QHash<int, PhoneFrameHandler> handlers; // by phone::Incoming::Kind

private:
    Worker &m_worker;
};

} // namespace webdetail
