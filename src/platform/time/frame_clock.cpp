// sleepMs: the pause that paces the race, on the schedule of time/present_pacing.h.  The
// window is kept alive by pumping its events at least every 25 ms while the pause lasts:
// often enough for a long pause (the victory's two seconds) to redraw and answer promptly,
// and rarely enough that a frame's own pause, 5 ms and on to the next tick of the frame
// clock, is one sleep and one wake-up.
#include "time/frame_clock.h"

#include <algorithm>

#include "backend.h"
#include "platform.h"
#include "time/present_pacing.h"

namespace {
constexpr std::int64_t pumpIntervalNs = 25'000'000;
}

int sleepMs(int milliseconds) {
    using namespace platform;
    const std::int64_t start = backend::monotonicNs();
    const std::int64_t wake =
        present_pacing::startPause(start, std::int64_t{std::max(milliseconds, 0)} * 1'000'000);
    for (;;) {
        backend::pumpEvents();
        const std::int64_t now = backend::monotonicNs();
        if (now >= wake) return 0;
        backend::sleepNs(std::min(wake - now, pumpIntervalNs));
    }
}
