// The clock of every POSIX backend: the system's monotonic clock, a pause on it, and the
// wall clock.
#pragma once

#include <cstdint>

namespace platform::os {

std::int64_t monotonicNs();
// Sleeps the whole time, whatever signals arrive meanwhile; nothing when not positive.
void sleepNs(std::int64_t nanoseconds);
std::int64_t wallClockSeconds();

}  // namespace platform::os
