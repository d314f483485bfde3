// The CPU time a process has used so far, user and system, read while it
// runs: what the latency bench divides by the keys typed.
#pragma once

#include <sys/types.h>

#include <chrono>

namespace lorvex::bbshost::bench {

// From /proc/PID/schedstat, to the nanosecond where the kernel keeps it;
// else from /proc/PID/stat, in clock ticks. Zero once the process is gone.
std::chrono::nanoseconds processCpu(pid_t pid);

}  // namespace lorvex::bbshost::bench
