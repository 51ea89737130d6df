// The 60 Hz cadence that pauses end on, on the backend's monotonic clock.
#pragma once

#include <cstdint>

namespace platform::frame_clock {

inline constexpr std::int64_t nsPerSecond = 1'000'000'000;
inline constexpr std::int64_t ticksPerSecond = 60;

// The first tick at or after the time: ticks fall on the 60ths of every whole second
// of the clock, so the cadence needs no state and never drifts.
constexpr std::int64_t nextTickAtOrAfter(std::int64_t ns) {
    const std::int64_t second = ns / nsPerSecond;
    const std::int64_t into = ns % nsPerSecond;
    const std::int64_t tick = (into * ticksPerSecond + nsPerSecond - 1) / nsPerSecond;
    return second * nsPerSecond + tick * nsPerSecond / ticksPerSecond;
}

}  // namespace platform::frame_clock
