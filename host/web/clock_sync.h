#pragma once
// ClockSync: one device's clock against the host's monotonic clock, from
// request/response exchanges over its socket, and the mapping of a press's
// device time to host time.
//
// A sample is one exchange: the device's time when it sent (c), the host's
// time when the request arrived (r) and the exchange's round trip (rtt,
// without the host's own handling time). Whatever the split of the round trip
// into the two directions, the host clock at c lay in [r - rtt, r], so
// offset = r - c - rtt/2 is off by at most rtt/2. The offset is taken from
// the kept sample with the lowest round trip; its half round trip is the
// error bound.
//
// A device clock that steps (a suspended phone, a clock reset) shows up as
// samples whose intervals cannot overlap the best one's: two such samples in
// a row that agree with each other replace everything kept before them.
//
// Queueing on the way (busy Wi-Fi) only lengthens a round trip, so the
// sample with the least of it is the truest; samples are kept over a long
// horizon (kKept exchanges, about two minutes at the page's pace) and an old
// sample's bound grows by the drift two clocks may have had since
// (kDriftPerMs), so a fresh sample wins once the old one's advantage is gone.
// What no round-trip sync can tell is how a round trip splits into its two
// directions: on a link whose two directions differ, the offset is off by up
// to half their difference, and the bound says so.
// A reloaded page starts a new clock: the server calls reset().
//
// All times in milliseconds (doubles); no clock is read here.
#include <QtGlobal>
#include <deque>

class ClockSync {
public:
    static constexpr int kKept = 64;        // the latest samples kept
    static constexpr double kDriftPerMs = 50e-6; // 50 ppm between two clocks
    static constexpr double kSlackMs = 2.0; // drift and timer granularity between samples

    void reset();
    // One exchange. A negative or absurd round trip (> 10 s) is ignored.
    void addSample(double deviceSentMs, double hostReceivedMs, double rttMs);
    // The same from the four times of a full exchange: device send c, host
    // receive r, host send s, device receive d.
    void addExchange(double c, double r, double s, double d) { addSample(c, r, (d - c) - (s - r)); }

    bool synced() const { return !m_samples.empty(); }
    double offsetMs() const;  // host = device + offset
    double boundMs() const;   // error bound of the offset (half the best round trip, plus drift since)
    // How long a message from the device takes to reach the host, as of late:
    // half the largest round trip of the last few samples.
    double oneWayMs() const;
    int sampleCount() const { return int(m_samples.size()); }

    // A press at device time deviceMs that arrived at arrivalMs: the device
    // time on the host clock, unless there is no sync or it is later than
    // the arrival; then the arrival. A time before a window's opening stays
    // before it (the gate judges it so); how much earlier than its arrival a
    // press may be is the caller's check, by the host's own round trips.
    struct Mapping {
        double hostMs = 0;
        bool corrected = false; // false: judged at the arrival
        double boundMs = 0;     // error bound of hostMs (0 when not corrected)
    };
    Mapping toHost(double deviceMs, double arrivalMs) const;

private:
    struct Sample {
        double offset;
        double rtt;
        double at; // host time of the sample
    };
    bool consistent(const Sample &a, const Sample &b) const;
    double boundOf(const Sample &s) const;
    const Sample &best() const;

    std::deque<Sample> m_samples;
    bool m_hasSuspect = false;
    Sample m_suspect{0, 0, 0};
};
