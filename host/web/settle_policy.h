#pragma once
// How long the buzz gate holds presses while phones are joined: long enough
// that a touch made before a press already at the gate can still arrive and
// be judged first. Only the host's own measurements of each phone's link
// count (its round trip to the page, timed by the host); the page's own
// report never widens the wait. A pure function of its inputs (no clocks, no
// sockets).
#include <QList>
#include <QtGlobal>

namespace settle {

constexpr double kCapMs = 150.0;

// One joined phone's link as the host measured it.
struct PhoneLink {
    // Host-measured round trip of the socket (lowest of recent pings or of
    // the host's own sync replies); < 0: not measured yet.
    double hostRttMs = -1;
    // Recent worst host-measured round trip (queueing included).
    double recentRttMs = -1;
};

// The settle time in ns: the longest time any joined phone's touch can take
// to reach the host (its recent worst round trip, which covers its error
// bound plus the way here), capped at kCapMs; 0 with no phone joined.
qint64 settleNs(const QList<PhoneLink> &joined);

} // namespace settle
