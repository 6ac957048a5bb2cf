#pragma once
// Small pieces the socket benchmarks share: the host clock in ms, a
// percentile of a sample, and waiting on a condition with the event loop
// running (so the servers in the same process keep serving).
#include "host/buzz/buzz_entry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace benchkit {

inline double nowMs() { return double(monotonicNs()) / 1e6; }

inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(std::min<double>(double(v.size() - 1), p * double(v.size() - 1) + 0.5))];
}

inline void waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer e;
    e.start();
    while (!done() && e.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace benchkit
