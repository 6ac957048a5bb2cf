/*
 * Reads CLOCK_MONOTONIC as a single nanosecond count for stamping presses.
 */
#include "host/buzz/buzz_entry.h"

#include <ctime>

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
