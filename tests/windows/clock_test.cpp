// The Windows clock and its pauses: a pause on the waitable timer lasts at least its time,
// whether or not the fine tick is on, and not a whole order of magnitude more (a due time in
// the wrong unit, or taken as a point in time rather than a span, would be).
#include <gtest/gtest.h>

#include <cstdint>

#include "backend.h"
#include "win32_clock.h"

namespace {

using platform::backend::monotonicNs;
using platform::backend::sleepNs;

void expectPausesLastTheirTime() {
    for (const std::int64_t wanted : {1'000'000LL, 2'500'000LL, 16'666'667LL}) {
        const std::int64_t before = monotonicNs();
        sleepNs(wanted);
        const std::int64_t took = monotonicNs() - before;
        EXPECT_GE(took, wanted) << "a pause of " << wanted << " ns";
        EXPECT_LT(took, wanted + 500'000'000) << "a pause of " << wanted << " ns";
    }
}

TEST(WindowsClock, PausesLastAtLeastTheirTimeWithAndWithoutTheFineTick) {
    expectPausesLastTheirTime();
    platform::win32::startFineTimer();
    expectPausesLastTheirTime();
    platform::win32::stopFineTimer();
}

}  // namespace
