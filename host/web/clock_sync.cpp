/*
 * Keeps one device's recent clock samples and derives the offset, its error bound and the host
 * time of a press from the sample with the lowest bound.
 */
#include "host/web/clock_sync.h"

#include <algorithm>
#include <cmath>

void ClockSync::reset()
{
    m_samples.clear();
    m_hasSuspect = false;
}

bool ClockSync::consistent(const Sample &a, const Sample &b) const
{
    return std::fabs(a.offset - b.offset) <= boundOf(a) + boundOf(b) + kSlackMs;
}

double ClockSync::boundOf(const Sample &s) const
{
    // Age is measured from the newest sample's host time, so m_samples must not be empty. Example:
    // rtt 20, age 60000 gives 10 + 3 = 13 ms.
    const double age = std::max(0.0, m_samples.back().at - s.at);
    return s.rtt / 2 + age * kDriftPerMs;
}

const ClockSync::Sample &ClockSync::best() const
{
    // Lowest bound, not lowest round trip: rtt 10 and 120 s old gives 5 + 6 = 11 ms, which beats a
    // fresh rtt 24 (12 ms) but loses to a fresh rtt 20 (10 ms).
    return *std::min_element(m_samples.begin(), m_samples.end(),
                             [this](const Sample &a, const Sample &b) { return boundOf(a) < boundOf(b); });
}

void ClockSync::addSample(double c, double r, double rtt)
{
    if (!std::isfinite(c) || !std::isfinite(r) || !std::isfinite(rtt) || rtt < 0 || rtt > 10000)
        return;
    // Example: c = 1000, r = 5000, rtt = 40 gives offset 3980.
    const Sample s{r - c - rtt / 2, rtt, r};
    if (!m_samples.empty() && !consistent(s, best())) {
        // Either a stray sample or the device clock stepped: a second one
        // that agrees with the first decides for the step.
        if (m_hasSuspect && consistent(s, m_suspect)) {
            // Step accepted: only the earlier suspect survives, and s is pushed after it below.
            m_samples.clear();
            m_samples.push_back(m_suspect);
            m_hasSuspect = false;
        } else {
            m_suspect = s;
            m_hasSuspect = true;
            return;
        }
    } else {
        // An agreeing sample drops any pending suspect, so a step needs two disagreeing samples in
        // a row.
        m_hasSuspect = false;
    }
    m_samples.push_back(s);
    while (int(m_samples.size()) > kKept)
        m_samples.pop_front();
}

double ClockSync::offsetMs() const { return m_samples.empty() ? 0 : best().offset; }

double ClockSync::boundMs() const { return m_samples.empty() ? 0 : boundOf(best()); }

double ClockSync::oneWayMs() const
{
    double worst = 0;
    const int n = int(m_samples.size());
    for (int i = std::max(0, n - 4); i < n; ++i)
        worst = std::max(worst, m_samples[size_t(i)].rtt);
    return worst / 2;
}

ClockSync::Mapping ClockSync::toHost(double deviceMs, double arrivalMs) const
{
    Mapping m;
    m.hostMs = arrivalMs;
    if (m_samples.empty() || !std::isfinite(deviceMs))
        return m;
    const Sample &b = best();
    double h = deviceMs + b.offset;
    const double bound = boundOf(b);
    // Beyond the slack the mapped time is refused. Within it, the time is clamped to the arrival.
    if (h > arrivalMs + kSlackMs)
        return m; // pressed after it arrived: not a real time
    h = std::min(h, arrivalMs);
    m.hostMs = h;
    m.corrected = true;
    m.boundMs = bound;
    return m;
}
