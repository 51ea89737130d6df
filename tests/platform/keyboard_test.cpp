/*
 * Drives the key buffer and the held-key state through the headless platform, on a simulated
 * clock. Typed keys go through the buffer to nextKey() in order, while presses and releases change
 * only what keyHeld() answers. Events given a time are scheduled first and arrive once sleepMs()
 * or waitForKey() lets the clock reach them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"
#include "input/keyboard.h"
#include "platform.h"
#include "drawing/screen.h"
#include "support/key_buffer.h"

namespace {

constexpr int up = scanCodeUp;
constexpr int down = scanCodeDown;

class Keyboard : public ::testing::Test {
  protected:
    void SetUp() override { headless::reset(); }
};

TEST_F(Keyboard, FullBufferPushesOutTheOldestAndKeepsTheOrder) {
    // Two keys more than the buffer holds.
    const std::string keys =
        std::string("abcdefghijklmnopqrstuvwxyz").substr(0, platform::keyBufferCapacity + 2);
    for (const char key : keys)
        platform::keyboard::typeKey(std::string(1, key));
    std::vector<std::string> expected;
    // The first two keys typed are the ones lost. This holds for a capacity up to 24, since the
    // alphabet has only 26 letters to overfill the buffer with.
    for (const char key : keys.substr(2))
        expected.emplace_back(1, key);
    EXPECT_EQ(drainKeyBuffer(), expected);
    EXPECT_EQ(nextKey(), "");
}

TEST_F(Keyboard, KeysComeOutWholeOnePerCall) {
    for (const std::string_view key : {"\x1b", "\xffH", "\r", "\xff\x1b", "A"}) {
        platform::keyboard::typeKey(key);
    }
    // Two-character keys stay two characters, so none of them can pass for Escape.
    EXPECT_EQ(drainKeyBuffer(), (std::vector<std::string>{"\x1b", "\xffH", "\r", "\xff\x1b", "A"}));
}

TEST_F(Keyboard, TextsThatAreNoKeyAreIgnored) {
    // A key is one character, or \xff followed by one more. The closing "z" shows that refused
    // texts do not block a good one.
    for (const std::string_view text : {"", "ab", "\xffHH", "a\xff", "z"}) {
        platform::keyboard::typeKey(text);
    }
    EXPECT_EQ(drainKeyBuffer(), (std::vector<std::string>{"z"}));
}

TEST_F(Keyboard, CloseRequestArrivesAsAKeyAndClosesNothing) {
    ASSERT_EQ(openDisplay(platform::screenWidth, platform::screenHeight), 0);
    headless::requestCloseAt(10);
    sleepMs(20);
    EXPECT_EQ(nextKey(), closeRequestKey);
    EXPECT_FALSE(platform::screenPixels().empty());
}

// Having a key in the buffer is not enough to end the wait: a key that was already there at the
// last nextKey() call does not count, as "b" shows.
TEST_F(Keyboard, WaitForKeyReturnsOnlyForAKeyTypedAfterTheLastNextKey) {
    headless::typeKeyAt(0, "a");
    headless::typeKeyAt(0, "b");
    headless::typeKeyAt(1000, "c");
    waitForKey();  // "a" and "b" came after the last (no) nextKey
    EXPECT_EQ(headless::nowMs(), 0);
    EXPECT_EQ(nextKey(), "a");
    waitForKey();  // "b" is still there, but it is old
    EXPECT_GE(headless::nowMs(), 1000);
    // The 60 ms of slack allow for a wait that notices the key a little after it arrives.
    EXPECT_LE(headless::nowMs(), 1060);
    EXPECT_EQ(drainKeyBuffer(), (std::vector<std::string>{"b", "c"}));  // left in the buffer
}

TEST_F(Keyboard, WaitingForAKeyThatNeverComesFailsLoudly) {
#if !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "no child process to watch end here";
#else
    EXPECT_DEATH(waitForKey(), "wait forever");
#endif
}

TEST_F(Keyboard, HeldKeysFollowPressReleaseAndTheFocus) {
    struct Step {
        std::int64_t ms;
        void (*event)(std::int64_t, int);
        bool upHeld;
    };
    // One key is still down when the focus goes at 400, and the press at 600 adds another, so it
    // takes the releases at both 700 and 800 to let go. The lambdas drop the scan code so that
    // focus events fit the same function pointer.
    const Step steps[] = {
        {100, headless::pressKeyAt, true},
        {200, headless::pressKeyAt, true},    // keypad 8 as well
        {300, headless::releaseKeyAt, true},  // one of the two still down
        {400, [](std::int64_t ms, int) { headless::loseFocusAt(ms); }, false},
        {500, [](std::int64_t ms, int) { headless::gainFocusAt(ms); }, false},  // still down
        {600, headless::pressKeyAt, true},                                      // pressed again
        {700, headless::releaseKeyAt, true},
        {800, headless::releaseKeyAt, false},
        {900, [](std::int64_t ms, int) { headless::loseFocusAt(ms); }, false},
        {1000, headless::pressKeyAt, false},  // pressed while away
        {1100, [](std::int64_t ms, int) { headless::gainFocusAt(ms); }, false},
    };
    for (const Step& step : steps)
        step.event(step.ms, up);
    for (const Step& step : steps) {
        // Looks 50 ms after each event, before the next one is due. Subtracting the current time
        // keeps pauses that overrun to a tick from adding up.
        sleepMs(int(step.ms + 50 - headless::nowMs()));
        EXPECT_EQ(keyHeld(up), step.upHeld) << "at " << step.ms << " ms";
        EXPECT_FALSE(keyHeld(down));
    }
}

TEST_F(Keyboard, HeldKeysAreIndependentOfTheBuffer) {
    headless::pressKeyAt(0, up);
    headless::typeKeyAt(0, "\xffH");
    EXPECT_TRUE(keyHeld(up));
    EXPECT_EQ(nextKey(), "\xffH");
    // Taking the typed key out of the buffer must not release the held one.
    EXPECT_TRUE(keyHeld(up));
    EXPECT_EQ(nextKey(), "");
    for (const int nonsense : {-1, 256, 100000})
        EXPECT_FALSE(keyHeld(nonsense));
}

}  // namespace
