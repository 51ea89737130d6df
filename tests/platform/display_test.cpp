/*
 * Opens the simulated display, draws into platform::screenPixels() and compares that with
 * headless::shownPixels(), the picture the window got. headless::presentCount() tells how often a
 * picture was handed over, which catches presents that the pixels alone would not reveal. Locks
 * nest, and a change reaches the window when the last one is released.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drawing/screen.h"
#include "headless.h"
#include "lost_display.h"
#include "platform.h"

namespace {

class Display : public ::testing::Test {
  protected:
    void SetUp() override { headless::reset(); }
};

// An empty span fails on purpose: std::all_of is true for no pixels, so a screen that had not
// opened would pass as black.
bool allBlack(std::span<const std::uint32_t> pixels) {
    return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(),
                                          [](std::uint32_t p) { return p == 0xFF000000u; });
}

TEST_F(Display, OpensOnlyTheOneSizeAndShowsOpaqueBlack) {
    for (const auto& [width, height] : {std::pair{640, 480}, {800, 601}, {0, 0}, {-800, -600}}) {
        EXPECT_EQ(openDisplay(width, height), 1) << width << " x " << height;
        EXPECT_FALSE(platform::screenIsOpen());
    }
    ASSERT_EQ(openDisplay(platform::screenWidth, platform::screenHeight), 0);
    EXPECT_TRUE(allBlack(platform::screenPixels()));
    EXPECT_TRUE(allBlack(headless::shownPixels()));
    // Again: nothing changes.
    EXPECT_EQ(openDisplay(platform::screenWidth, platform::screenHeight), 0);
}

TEST_F(Display, NoWindowMeansCodeOneAndNoScreen) {
    headless::refuseDisplay(true);
    EXPECT_EQ(openDisplay(platform::screenWidth, platform::screenHeight), 1);
    EXPECT_FALSE(platform::screenIsOpen());
    EXPECT_EQ(headless::presentCount(), 0);
}

TEST_F(Display, WindowShowsTheScreenOnlyAtTheOutermostUnlock) {
    ASSERT_EQ(openDisplay(platform::screenWidth, platform::screenHeight), 0);
    // Opening presents too, so the count is compared with this starting value and not with zero.
    const int presentsAtOpening = headless::presentCount();
    // The very last pixel lies in the one row marked below, whose range excludes its end: from
    // screenHeight - 1 up to screenHeight.
    const std::size_t pixel = std::size_t{platform::screenWidth} * platform::screenHeight - 1;
    lockScreen();
    lockScreen();
    platform::screenPixels()[pixel] = 0xFF123456u;
    platform::markRowsChanged(platform::screenHeight - 1, platform::screenHeight);
    sleepMs(20);  // a pause inside the lock shows nothing
    // Two locks are held, so this release leaves one and the window keeps its black.
    unlockScreen();
    EXPECT_EQ(headless::shownPixels()[pixel], 0xFF000000u);
    unlockScreen();
    EXPECT_EQ(headless::shownPixels()[pixel], 0xFF123456u);
    EXPECT_EQ(headless::presentCount(), presentsAtOpening + 1);
}

// A backend is never asked to present while the screen is locked.
TEST_F(Display, OpenedInsideALockIsShownOnlyAtTheUnlock) {
    lockScreen();
    ASSERT_EQ(openDisplay(platform::screenWidth, platform::screenHeight), 0);
    EXPECT_EQ(headless::presentCount(), 0);
    unlockScreen();
    EXPECT_EQ(headless::presentCount(), 1);
    EXPECT_TRUE(allBlack(headless::shownPixels()));
}

// Closing the window through a connection that is gone could wait for ever, so no exit
// handler may run on the way out.
TEST_F(Display, LostDisplayEndsWithOneLineAndStatusOneRunningNoExitHandler) {
#if !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "no child process to watch end here";
#else
    // Anchored at both ends, the pattern fails if the exit handler adds its own line to stderr.
    std::string line = "^";
    line += platform::gameName;
    line += ": the display went away\n$";
    EXPECT_EXIT(
        {
            std::atexit([] { std::fputs("an exit handler ran\n", stderr); });
            platform::endForLostDisplay("the display went away");
        },
        ::testing::ExitedWithCode(1), line);
#endif
}

}  // namespace
