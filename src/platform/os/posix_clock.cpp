/*
 * Reads the system clocks and sleeps by a relative pause.
 */
#include "os/posix_clock.h"

#include <time.h>

#include <cerrno>

namespace platform::os {

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void sleepNs(std::int64_t nanoseconds) {
    if (nanoseconds <= 0) return;
    // 1,500,000,000 becomes 1 s and 500,000,000 ns.
    timespec left{time_t(nanoseconds / 1'000'000'000), long(nanoseconds % 1'000'000'000)};
    // An interrupted call stores the remaining time in left, which the next turn sleeps.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
    }
}

std::int64_t wallClockSeconds() {
    return std::int64_t(time(nullptr));
}

}  // namespace platform::os
