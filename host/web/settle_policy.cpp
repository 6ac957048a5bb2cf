#include "host/web/settle_policy.h"

#include <algorithm>
#include <cmath>

namespace settle {

double allowanceMs(const PhoneLink &link)
{
    const double low = link.lowestRttMs, high = std::max(link.lowestRttMs, link.highestRttMs);
    if (!std::isfinite(low) || !std::isfinite(high) || low < 0)
        return -1;
    return std::min(low / 2 + (high - low) + kSlackMs, kCapMs);
}

qint64 settleNs(const QList<PhoneLink> &joined)
{
    double worst = 0;
    for (const PhoneLink &l : joined)
        worst = std::max(worst, allowanceMs(l));
    return qint64(worst * 1e6);
}

} // namespace settle
