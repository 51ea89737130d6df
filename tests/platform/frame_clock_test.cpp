#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backend.h"
#include "headless.h"
#include "platform.h"

namespace {

constexpr std::int64_t ms = 1'000'000;

class FrameClock : public ::testing::Test {
  protected:
    void SetUp() override { headless::reset(); }
};

// The index of the tick a pause ended on, or -1 when it ended between ticks.
std::int64_t tickIndex(std::int64_t ns) {
    constexpr std::int64_t perSecond = platform::framesPerSecond;
    const std::int64_t index = (ns * perSecond + 999'999'999) / 1'000'000'000;
    return index * 1'000'000'000 / perSecond == ns ? index : -1;
}

// Runs frames of the given work followed by sleepMs(5) for one simulated second and gives
// the tick that each pause ended on.
std::vector<std::int64_t> ticksOfOneSecond(std::int64_t (*workOfFrame)(int)) {
    std::vector<std::int64_t> ticks;
    for (int frame = 0; platform::backend::monotonicNs() < 1'000 * ms; ++frame) {
        platform::backend::sleepNs(workOfFrame(frame));
        EXPECT_EQ(sleepMs(5), 0);
        ticks.push_back(tickIndex(platform::backend::monotonicNs()));
    }
    return ticks;
}

TEST_F(FrameClock, FramesThatFitTheirTickRunAtSixtyASecond) {
    const std::vector<std::int64_t> ticks = ticksOfOneSecond([](int) { return 6 * ms; });
    ASSERT_EQ(ticks.size(), 60u);
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i], std::int64_t(i + 1));
}

// The race counts frames: a frame that ran long is made up by the pauses after it, which
// last only their own length until the schedule is met; a stall longer than the limit is
// let go instead of being raced through.
TEST_F(FrameClock, AnOverrunIsMadeUpAfterwardsButAStallIsNot) {
    struct Case {
        std::int64_t overrunNs;
        std::size_t frames;  // in the simulated second
    };
    for (const Case c : {Case{40 * ms, 60}, Case{90 * ms, 60}, Case{300 * ms, 42}}) {
        headless::reset();
        static std::int64_t overrun;
        overrun = c.overrunNs;
        const std::vector<std::int64_t> ticks =
            ticksOfOneSecond([](int frame) { return frame == 10 ? overrun : 6 * ms; });
        ASSERT_EQ(ticks.size(), c.frames) << "overrun " << c.overrunNs;
        // Back on the ticks, one a frame, once made up or let go.
        for (std::size_t i = ticks.size() - 20; i < ticks.size(); ++i) {
            EXPECT_EQ(ticks[i], ticks[i - 1] + 1) << "overrun " << c.overrunNs << ", frame " << i;
        }
    }
}

TEST_F(FrameClock, PauseLastsAtLeastItsLengthThenUntilTheNextTick) {
    struct Case {
        std::int64_t startNs;
        int pauseMs;
        std::int64_t endNs;
    };
    const Case cases[] = {
        {0, 0, 0},                      // on a tick already
        {1, 0, 16'666'666},             // just past one
        {3 * ms, 2000, 2'016'666'666},  // keys or not, the whole pause
        {16'666'666, 5, 33'333'333},
        {999'999'999, 1, 1'016'666'666},  // across a second
        {5 * ms, -7, 16'666'666},         // a negative length is none
    };
    for (const Case& c : cases) {
        headless::reset();
        headless::typeKeyAt(c.startNs / ms + 1, "x");
        platform::backend::sleepNs(c.startNs);
        sleepMs(c.pauseMs);
        EXPECT_EQ(platform::backend::monotonicNs(), c.endNs)
            << "from " << c.startNs << " ns for " << c.pauseMs << " ms";
    }
}

TEST_F(FrameClock, LongPauseKeepsTheWindowAliveAtLeastEveryTwentyFiveMilliseconds) {
    std::vector<std::int64_t> pumps;
    headless::onPump([&] { pumps.push_back(platform::backend::monotonicNs()); });
    sleepMs(2000);
    ASSERT_GE(pumps.size(), 80u);
    for (std::size_t i = 1; i < pumps.size(); ++i)
        EXPECT_LE(pumps[i] - pumps[i - 1], 25 * ms);
}

// A frame's pause is the longest of the race's many, so it must take a single sleep.
TEST_F(FrameClock, FramePauseWakesOnce) {
    int pumps = 0;
    headless::onPump([&] { ++pumps; });
    for (int frame = 0; frame < 120; ++frame) {
        pumps = 0;
        platform::backend::sleepNs(frame *
                                   97'000);  // the frame's work, a different length each time
        sleepMs(5);
        EXPECT_EQ(pumps, 2) << "frame " << frame;  // before the sleep, and on waking
    }
}

}  // namespace
