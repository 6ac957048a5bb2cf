#include "host/web/settle_policy.h"

#include <algorithm>
#include <cmath>

namespace settle {

qint64 settleNs(const QList<PhoneLink> &joined)
{
    double worst = 0;
    for (const PhoneLink &l : joined) {
        // A touch reaches the host at most one round trip after it was made
        // (the touch time is credited no earlier than arrival minus the
        // host-measured round trip).
        const double rtt = std::max(l.hostRttMs, l.recentRttMs);
        if (std::isfinite(rtt) && rtt > 0)
            worst = std::max(worst, rtt);
    }
    return qint64(std::min(worst, kCapMs) * 1e6);
}

} // namespace settle
