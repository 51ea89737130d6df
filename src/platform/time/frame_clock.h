// The cadence of platform::framesPerSecond that pauses end on, on the backend's monotonic
// clock.
#pragma once

#include <cstdint>

#include "platform.h"

namespace platform::frame_clock {

inline constexpr std::int64_t nsPerSecond = 1'000'000'000;
inline constexpr std::int64_t ticksPerSecond = framesPerSecond;

// The first tick at or after the time: ticks fall on the equal parts of every whole second
// of the clock, so the cadence needs no state and never drifts.
constexpr std::int64_t nextTickAtOrAfter(std::int64_t ns) {
    const std::int64_t second = ns / nsPerSecond;
    const std::int64_t into = ns % nsPerSecond;
    const std::int64_t tick = (into * ticksPerSecond + nsPerSecond - 1) / nsPerSecond;
    return second * nsPerSecond + tick * nsPerSecond / ticksPerSecond;
}

}  // namespace platform::frame_clock
