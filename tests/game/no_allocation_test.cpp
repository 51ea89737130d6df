// Nothing is allocated while the race runs: every allocation of this program is counted,
// and the count must not move across the frames of a headless race.
#include <gtest/gtest.h>

#include <new>

#include "stages.h"
#include "support/allocation_count.h"
#include "test_race.h"

namespace {

TEST(NoAllocationTest, FramesOfARaceAllocateNothing) {
    test_race::startHeadlessRace();
    // Keys of both kinds, held and typed, reach the loop while it runs; all are scripted
    // before counting starts.
    headless::pressKeyAt(200, scanCodeUp);
    headless::releaseKeyAt(900, scanCodeUp);
    headless::typeKeyAt(300, "\xffH");
    headless::typeKeyAt(400, "a");
    headless::requestCloseAt(500);
    headless::typeKeyAt(2000, "\x1b");

    const std::int64_t before = support::allocationCount();
    // Called by name: a compiler may leave out a new-expression whose memory goes unused.
    ::operator delete(::operator new(100));
    ASSERT_EQ(support::allocationCount(), before + 1) << "the count sees allocations";
    runRace();
    const std::int64_t during = support::allocationCount() - before - 1;

    EXPECT_GT(race.frameCount, 60);
    EXPECT_EQ(during, 0) << "allocations in " << race.frameCount << " frames";
    releasePictures();
    headless::reset();
}

}  // namespace
