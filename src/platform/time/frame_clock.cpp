// sleepMs: the pause that paces the race.  The window is kept alive by pumping its events
// about every 10 ms while the pause lasts.
#include "time/frame_clock.h"

#include <algorithm>

#include "backend.h"
#include "platform.h"

namespace {
constexpr std::int64_t pumpIntervalNs = 10'000'000;
}

int sleepMs(int milliseconds) {
    using namespace platform;
    const std::int64_t start = backend::monotonicNs();
    const std::int64_t wake =
        frame_clock::nextTickAtOrAfter(start + std::int64_t{std::max(milliseconds, 0)} * 1'000'000);
    for (;;) {
        backend::pumpEvents();
        const std::int64_t now = backend::monotonicNs();
        if (now >= wake) return 0;
        backend::sleepNs(std::min(wake - now, pumpIntervalNs));
    }
}
