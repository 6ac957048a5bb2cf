#include "host/buzz/input_priority.h"

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Low in the real-time range: above every time-sharing thread, below the
// kernel's and the sound server's real-time threads.
constexpr int kRealTimePriority = 5;
constexpr int kRaisedNice = -10;
} // namespace

InputPriority raiseInputThreadPriority()
{
    sched_param param{};
    param.sched_priority = kRealTimePriority;
    // SCHED_RESET_ON_FORK: a child process started from this thread (an
    // external player, say) does not inherit the real-time policy.
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0)
        return InputPriority::RealTime;
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    if (::setpriority(PRIO_PROCESS, tid, kRaisedNice) == 0)
        return InputPriority::Raised;
    return InputPriority::Default;
}

QString inputPriorityName(InputPriority p)
{
    switch (p) {
    case InputPriority::RealTime:
        return QStringLiteral("real-time");
    case InputPriority::Raised:
        return QStringLiteral("raised");
    case InputPriority::Default:
        break;
    }
    return QStringLiteral("default");
}
