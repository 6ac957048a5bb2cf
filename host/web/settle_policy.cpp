/*
 * Turns the host's round-trip measurements of a phone link into how far before its arrival a press
 * may be credited (creditMs) and the wider window before a claim is distrusted (allowanceMs). From
 * these it credits one claimed touch and sets the buzz gate's settle time, the largest credit
 * among the joined phones.
 */
#include "host/web/settle_policy.h"

#include <algorithm>
#include <cmath>

namespace settle {

double creditMs(const PhoneLink &link)
{
    const double low = link.lowestRttMs, high = std::max(link.lowestRttMs, link.highestRttMs);
    if (!std::isfinite(low) || !std::isfinite(high) || low < 0)
        return -1;
    // Example: lowest 40 and highest 70 give 20 + 30 = 50 ms; a highest below the lowest counts as
    // no spread.
    return std::min(low / 2 + (high - low), kCapMs);
}

double allowanceMs(const PhoneLink &link)
{
    const double credit = creditMs(link);
    return credit < 0 ? -1 : std::min(credit + kSlackMs, kCapMs);
}

Credit credit(double claimedMs, double arrivalMs, const PhoneLink &link)
{
    const double allowance = allowanceMs(link);
    if (allowance < 0 || !std::isfinite(claimedMs))
        return {arrivalMs, false};
    if (claimedMs < arrivalMs - allowance)
        return {arrivalMs, true};
    // A claim after its own arrival is a clock the sync has not caught up with.
    return {std::clamp(claimedMs, arrivalMs - creditMs(link), arrivalMs), false};
}

qint64 settleNs(const QList<PhoneLink> &joined)
{
    // Starting at 0 makes unmeasured links (-1) count as nothing; a capped 150 ms becomes
    // 150,000,000 ns.
    double worst = 0;
    for (const PhoneLink &l : joined)
        worst = std::max(worst, creditMs(l));
    return qint64(worst * 1e6);
}

} // namespace settle
