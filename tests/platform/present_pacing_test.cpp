#include "time/present_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "backend.h"
#include "headless.h"
#include "platform.h"

namespace {

constexpr std::int64_t ms = 1'000'000;

struct Race {
    int frames = 0;
    int shown = 0;
};

// Ten seconds of the race's frames, each 2 ms of drawing, then presenting in `presentNs`
// when the schedule shows the frame, then the frame's 5 ms pause, which shows a frame kept
// back where that fits.
Race tenSecondsPresentingIn(std::int64_t presentNs) {
    using namespace platform::present_pacing;
    Schedule schedule;
    Race race;
    bool kept = false;
    for (std::int64_t now = 0; now < 10'000 * ms; ++race.frames) {
        now += 2 * ms;
        kept = !schedule.showsFrameAt(now);
        if (!kept) {
            now += presentNs;
            ++race.shown;
        }
        const std::int64_t end = schedule.pauseEnd(now, 5 * ms);
        if (kept && keptFrameFits(now, end, presentNs)) {
            now += presentNs;
            ++race.shown;
        }
        now = std::max(now, end);
    }
    return race;
}

// A display too slow for every frame shows fewer of them, and the race keeps its 60 frames
// a second; one slower than the catch-up limit for a single frame slows the race instead
// of never showing it.
TEST(PresentPacing, SlowDisplayCostsShownFramesNotRaceTime) {
    struct Case {
        std::int64_t presentNs;
        int minShown;
        int maxShown;
    };
    const Case cases[] = {
        {1 * ms, 600, 600},  {9 * ms, 600, 600},  // just fits the frame
        {20 * ms, 200, 400}, {45 * ms, 100, 200}, {90 * ms, 50, 100},
    };
    for (const Case& c : cases) {
        const Race race = tenSecondsPresentingIn(c.presentNs);
        // Behind the clock by at most the catch-up limit, never ahead of it.
        constexpr int framesOfTheLimit = int(platform::present_pacing::catchUpLimitNs *
                                             platform::framesPerSecond / (1000 * ms)) +
                                         1;
        EXPECT_LE(race.frames, 600) << "presenting in " << c.presentNs / ms << " ms";
        EXPECT_GE(race.frames, 600 - framesOfTheLimit)
            << "presenting in " << c.presentNs / ms << " ms";
        EXPECT_GE(race.shown, c.minShown) << "presenting in " << c.presentNs / ms << " ms";
        EXPECT_LE(race.shown, c.maxShown) << "presenting in " << c.presentNs / ms << " ms";
    }
    const Race stalled = tenSecondsPresentingIn(200 * ms);
    EXPECT_LT(stalled.frames, 100);
    EXPECT_EQ(stalled.shown, stalled.frames);
}

// A frame kept back while the race catches up is shown by the first pause that has the
// time, so that the last frame drawn (the victory screen among them) is always shown in
// the end.  The headless display shows a frame in no time.
TEST(PresentPacing, FrameKeptBackIsShownByThePauseAfterIt) {
    headless::reset();
    ASSERT_EQ(openDisplay(platform::screenWidth, platform::screenHeight), 0);
    sleepMs(5);
    platform::backend::sleepNs(40 * ms);  // a frame that ran long
    sleepMs(5);
    const int before = headless::presentCount();
    lockScreen();
    unlockScreen();
    EXPECT_EQ(headless::presentCount(), before) << "shown although the race is behind";
    sleepMs(5);
    EXPECT_EQ(headless::presentCount(), before + 1);
}

}  // namespace
