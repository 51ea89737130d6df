#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"
#include "input/key_events.h"
#include "platform.h"
#include "support/key_buffer.h"

namespace {

namespace usage = platform::keys::usage;
using platform::key_events::Response;

constexpr platform::keys::Modifiers none{};
constexpr platform::keys::Modifiers alt{.alt = true};

class KeyEvents : public ::testing::Test {
  protected:
    void SetUp() override { headless::reset(); }
};

Response down(int key, bool repeat = false, platform::keys::Modifiers modifiers = none) {
    return platform::key_events::keyDown(key, modifiers, repeat);
}
void up(int key) {
    platform::key_events::keyUp(key);
}

// The keyboard counts presses, so a press on every repeat would keep the key held after
// its one release.
TEST_F(KeyEvents, RepeatsTypeAgainButOneReleaseLetsGo) {
    down(usage::up);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(down(usage::up, true), Response::none);
    EXPECT_TRUE(keyHeld(scanCodeUp));
    up(usage::up);
    EXPECT_FALSE(keyHeld(scanCodeUp));
    EXPECT_EQ(drainKeyBuffer(), std::vector<std::string>(4, "\xffH"));
}

TEST_F(KeyEvents, AltEnterAsksForFullScreenOnceAndTypesNothing) {
    EXPECT_EQ(down(usage::enter, false, alt), Response::toggleFullScreen);
    EXPECT_EQ(down(usage::enter, true, alt), Response::none);
    EXPECT_EQ(down(usage::keypadEnter, false, alt), Response::toggleFullScreen);
    EXPECT_EQ(down(usage::enter), Response::none);
    EXPECT_EQ(drainKeyBuffer(), (std::vector<std::string>{"\r"}));
}

TEST_F(KeyEvents, LosingTheFocusReleasesEveryKeyUntilPressedAgain) {
    down(usage::up);
    down(usage::keypad8);  // the same scan code, pressed twice
    down(usage::down);
    platform::key_events::focusLost();
    EXPECT_FALSE(keyHeld(scanCodeUp));
    EXPECT_FALSE(keyHeld(scanCodeDown));
    platform::key_events::focusGained();
    down(usage::up, true);  // still down: it goes on repeating
    EXPECT_FALSE(keyHeld(scanCodeUp));
    up(usage::up);
    up(usage::keypad8);
    down(usage::up);
    EXPECT_TRUE(keyHeld(scanCodeUp));
    up(usage::up);  // one release for one press, the ones from before are forgotten
    EXPECT_FALSE(keyHeld(scanCodeUp));
}

// A display server may report the first repeat of a key held while the window was away as
// a fresh press.
TEST_F(KeyEvents, KeyHeldBeforeTheFocusCameBackHoldsOnlyAfterItsRelease) {
    platform::key_events::focusLost();
    platform::key_events::focusGained();
    platform::key_events::heldBeforeFocus(usage::up);
    down(usage::up);
    EXPECT_FALSE(keyHeld(scanCodeUp));
    up(usage::up);
    down(usage::up);
    EXPECT_TRUE(keyHeld(scanCodeUp));
    EXPECT_EQ(drainKeyBuffer(), std::vector<std::string>(2, "\xffH"));
}

TEST_F(KeyEvents, KeyArrivingWhileAwayBringsTheFocusBack) {
    platform::key_events::focusLost();
    down(usage::down);
    EXPECT_TRUE(keyHeld(scanCodeDown));
}

TEST_F(KeyEvents, CloseRequestIsTypedAsItsKey) {
    platform::key_events::closeRequested();
    EXPECT_EQ(drainKeyBuffer(), (std::vector<std::string>{std::string(closeRequestKey)}));
}

TEST_F(KeyEvents, UsagesOutsideTheTableAreIgnored) {
    for (const int nonsense : {0, -1, usage::count, 100000}) {
        EXPECT_EQ(down(nonsense), Response::none);
        up(nonsense);
    }
    EXPECT_EQ(nextKey(), "");
}

}  // namespace
