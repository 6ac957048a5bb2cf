#pragma once
// How far a phone's claimed touch time may lie before its arrival, and how
// long the buzz gate therefore holds presses while phones are joined. Only
// the host's own measurements of each phone's link count (the round trips
// of its pings); the page's own report never widens either. A pure function
// of its inputs (no clocks, no sockets).
//
// A touch reaches the host after the page's own handling and the way up.
// The way up is about half the lowest round trip, plus whatever queueing the
// link shows (a one-way delay shows in full in a round trip: the spread
// between the lowest and the highest recent one). That much before its
// arrival is the earliest a press is credited (creditMs): a claim between
// it and the arrival is taken as the page says, an earlier one is moved up
// to it. A claim earlier still by more than a slack for the page's handling
// (allowanceMs) is not a touch any honest page reports: it is judged at its
// arrival and marked. So a lying page gains nothing over an honest one on a
// steady link but the queueing the link really shows; one that delays its
// pongs to widen the spread shows a long, erratic round trip to the operator
// and is held to the cap. No round trip shows how it splits into its two
// directions: on a link whose way up is much longer than its way down, an
// honest press may be moved up or judged at its arrival (and is marked so).
#include <QList>
#include <QtGlobal>

namespace settle {

constexpr double kCapMs = 150.0;
// The page's own time from the touch event to sending its press: a claim
// within it of the credit is moved up, not distrusted.
constexpr double kSlackMs = 10.0;

// One joined phone's link as the host measured it (ms; < 0: not yet).
struct PhoneLink {
    double lowestRttMs = -1;
    double highestRttMs = -1;
};

// How much earlier than its arrival a press of this link is credited at
// most (ms, at most kCapMs); -1 while nothing is measured (judged at arrival).
double creditMs(const PhoneLink &link);
// How much earlier than its arrival a claim may lie before it is judged at
// its arrival: creditMs plus the slack (at most kCapMs); -1 as creditMs.
double allowanceMs(const PhoneLink &link);

// What a claimed touch is credited with: the claim itself, moved up to the
// earliest credit of the link, or (untrusted) the arrival. A link not
// measured yet credits the arrival without distrust.
struct Credit {
    double atMs = 0;
    bool untrusted = false;
};
Credit credit(double claimedMs, double arrivalMs, const PhoneLink &link);

// The settle time in ns: the largest credit of the joined phones (a press
// credited that early may still be on its way), 0 with none.
qint64 settleNs(const QList<PhoneLink> &joined);

} // namespace settle
