#pragma once
// Scheduling of the threads that read buzz-ins (network and serial line).
//
// A press is judged on the thread that reads it, so how fast that thread runs
// after its socket or line becomes readable is the judgement's latency. Under
// the normal time-sharing policy a woken thread may wait for a busy thread's
// time slice (several milliseconds on a loaded two-core machine). The reading
// threads only run briefly per wake-up, so they ask for a low real-time
// priority, which lets them run the moment data arrives; where that is not
// allowed (no CAP_SYS_NICE and no RLIMIT_RTPRIO), they ask for a higher
// time-sharing priority (nice -10), and else keep the default.
#include <QString>

enum class InputPriority {
    RealTime,  // SCHED_FIFO
    Raised,    // nice below 0
    Default,   // neither was allowed
};

// Applies the policy to the calling thread and returns what it got.
InputPriority raiseInputThreadPriority();

// "real-time", "raised", "default" (for logs and benchmark output).
QString inputPriorityName(InputPriority p);
