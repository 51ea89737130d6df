/*
 * Checks that openDisplay returns 1 and leaves no SDL subsystem started when no display is named
 * or the chosen video driver shows nothing.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform.h"
#include "drawing/screen.h"

namespace {

TEST(NoDisplay, OpeningGivesCodeOneAndLeavesNothingOpen) {
    // All three are unset because a value left in the environment could still give SDL a driver to
    // open.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        unsetenv(name);
    EXPECT_EQ(openDisplay(platform::screenWidth, platform::screenHeight), 1);
    EXPECT_FALSE(platform::screenIsOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

TEST(NoDisplay, DriversThatShowNothingAreRefused) {
    for (const char* driver : {"dummy", "offscreen"}) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        EXPECT_EQ(openDisplay(platform::screenWidth, platform::screenHeight), 1) << driver;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << driver;
    }
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
