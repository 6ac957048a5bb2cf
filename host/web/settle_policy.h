#pragma once
// How far a phone's claimed touch time may lie before its arrival, and how
// long the buzz gate therefore holds presses while phones are joined. Only
// the host's own measurements of each phone's link count (the round trips
// of its pings); the page's own report never widens either. A pure function
// of its inputs (no clocks, no sockets).
//
// A touch reaches the host after the page's own handling and the way up,
// and the way up takes at most the link's round trip, however the round trip
// splits into its two directions (no round trip can see that split). The
// allowance is the highest recent host-measured round trip plus a small
// slack for the page's handling: an honest phone's touch stays within it on
// any link, and a page that claims more is judged at its arrival. What a
// lying page can still gain over an honest one on the same link is the part
// of the round trip its press did not spend on the way up (about half of
// it); one that delays its pongs to widen that shows a long round trip to
// the operator and is held to the cap.
#include <QList>
#include <QtGlobal>

namespace settle {

constexpr double kCapMs = 150.0;
// The page's own time from the touch event to sending its press.
constexpr double kSlackMs = 5.0;

// One joined phone's link as the host measured it (ms; < 0: not yet).
struct PhoneLink {
    double lowestRttMs = -1;
    double highestRttMs = -1;
};

// How much earlier than its arrival a press of this link may be credited
// (ms, at most kCapMs); -1 while nothing is measured (judged at arrival).
double allowanceMs(const PhoneLink &link);

// The settle time in ns: the largest allowance of the joined phones (a
// press credited that early may still be on its way), 0 with none.
qint64 settleNs(const QList<PhoneLink> &joined);

} // namespace settle
