// Nothing is allocated while the race runs: every allocation of this program is counted,
// and the count must not move across the frames of a headless race.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "stages.h"
#include "test_race.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(NoAllocationTest, FramesOfARaceAllocateNothing) {
    test_race::startHeadlessRace();
    // Keys of both kinds, held and typed, reach the loop while it runs; all are scripted
    // before counting starts.
    headless::pressKeyAt(200, 72);
    headless::releaseKeyAt(900, 72);
    headless::typeKeyAt(300, "\xffH");
    headless::typeKeyAt(400, "a");
    headless::requestCloseAt(500);
    headless::typeKeyAt(2000, "\x1b");

    const long before = allocations.load();
    const std::vector<int> counted(100);
    ASSERT_EQ(allocations.load(), before + 1) << "the count sees allocations";
    runRace();
    const long during = allocations.load() - before - 1;

    EXPECT_GT(race.frameCount, 60);
    EXPECT_EQ(during, 0) << "allocations in " << race.frameCount << " frames";
    releasePictures();
    headless::reset();
}

}  // namespace
