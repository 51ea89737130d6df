// The controls beside the keyboard, as the game sees them: pointers and gamepads hold the
// steering keys and type keys exactly as the keyboard would, each source apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless.h"
#include "input/gamepad_steering.h"
#include "input/held_controls.h"
#include "input/keyboard.h"
#include "input/pointer_steering.h"
#include "platform.h"
#include "support/key_buffer.h"

namespace {

using platform::gamepad_steering::PadState;
namespace pointers = platform::pointer_steering;
namespace pads = platform::gamepad_steering;

class Controls : public ::testing::Test {
  protected:
    void SetUp() override { headless::reset(); }
};

// Both steering keys are read together, so an expectation also fails when the opposite key is held
// by mistake.
struct Held {
    bool up;
    bool down;
    friend bool operator==(Held, Held) = default;
};
Held held() {
    return {keyHeld(scanCodeUp), keyHeld(scanCodeDown)};
}
std::ostream& operator<<(std::ostream& out, Held h) {
    return out << "{up " << h.up << ", down " << h.down << "}";
}

constexpr Held none{false, false};
constexpr Held up{true, false};
constexpr Held down{false, true};

// Four sources hold Up: the keyboard, two pads and a finger on the upper half. Three let go, and a
// hold shared between them would already be gone.
TEST_F(Controls, EachSourceLetsGoOfItsOwnHoldOnly) {
    platform::keyboard::pressKey(scanCodeUp);
    pads::update(0, {.dpadUp = true});
    pads::update(1, {.dpadUp = true});
    pointers::press(7, 10);
    pads::unplug(0);
    pointers::lift(7);
    platform::keyboard::releaseKey(scanCodeUp);
    EXPECT_EQ(held(), up) << "the second pad still holds Up";
    pads::update(1, {});
    EXPECT_EQ(held(), none);
}

// The steps share one state and depend on their order. Row 300 divides the halves. While the
// second finger is down the first one's slide to 599 changes nothing, but its place is remembered:
// once the second lifts, Down is held.
TEST_F(Controls, PointerSteersByTheHalfItIsOnAndTheLastPressedWins) {
    struct Step {
        const char* what;
        void (*act)();
        Held expected;
    };
    const Step steps[] = {
        {"press on the last row of the upper half", [] { pointers::press(1, 299); }, up},
        {"slide to the first row of the lower half", [] { pointers::move(1, 300); }, down},
        {"a second finger on the upper half", [] { pointers::press(2, 0); }, up},
        {"the first finger slides up", [] { pointers::move(1, 10); }, up},
        {"the first finger slides down again", [] { pointers::move(1, 599); }, up},
        {"the second finger lifts: the first steers", [] { pointers::lift(2); }, down},
        {"a finger that was never down lifts", [] { pointers::lift(9); }, down},
        {"the first finger lifts", [] { pointers::lift(1); }, none},
        {"a press below the picture sinks", [] { pointers::press(3, 900); }, down},
        {"everything lifts", [] { pointers::liftAll(); }, none},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(held(), step.expected) << step.what;
    }
}

// The typed keys stay in the buffer after the finger lifts, so a tap too short to be seen as a
// held key is still noticed.
TEST_F(Controls, EveryPointerPressTypesTheArrowOfItsHalfSoATapEndsAWait) {
    pointers::press(1, 100);
    pointers::lift(1);
    pointers::press(1, 500);
    pointers::move(1, 100);  // sliding types nothing
    pointers::lift(1);
    EXPECT_EQ(drainKeyBuffer(), (std::vector<std::string>{"\xffH", "\xffP"}));
}

// One pointer more than the capacity is pressed. The first is on the lower half and the others on
// the upper, and lifting goes from the newest back, so a first finger still remembered would show
// at the end as Down.
TEST_F(Controls, MorePointersThanItKeepsPushOutTheFirstPressed) {
    pointers::press(0, 500);
    for (int id = 1; id <= pointers::pointerCapacity; ++id)
        pointers::press(id, 100);
    for (int id = pointers::pointerCapacity; id >= 1; --id)
        pointers::lift(id);
    EXPECT_EQ(held(), none) << "the first finger was pushed out and steers no more";
}

// Up is taken at -16384 and dropped at -12288. Between the two the answer depends on what came
// before: -16383 gives none both at the start and after the release, while -12289 keeps a hold
// already taken. The last two steps swing from full up to full down in one update, which must swap
// the keys.
TEST_F(Controls, StickHoldsPastHalfWayAndLetsGoOnlyWellInside) {
    struct Step {
        int stickY;
        Held expected;
    };
    const Step steps[] = {
        {-16383, none}, {-16384, up},   {-12289, up},   {-12288, none}, {-16383, none},
        {32767, down},  {12289, down},  {0, none},      {-32768, up},   {32767, down},
    };
    for (const Step& step : steps) {
        pads::update(0, {.stickY = step.stickY});
        EXPECT_EQ(held(), step.expected) << "stick at " << step.stickY;
    }
}

// Each update carries the pad's whole state, so a field left out means released or centred. The
// third update drops the D-pad while the stick stays at -20000, past the limit, so Up is neither
// released nor typed again.
TEST_F(Controls, DpadAndStickTogetherHoldUntilBothLetGo) {
    pads::update(0, {.dpadUp = true});
    pads::update(0, {.dpadUp = true, .stickY = -20000});
    pads::update(0, {.stickY = -20000});
    EXPECT_EQ(held(), up);
    pads::update(0, {});
    EXPECT_EQ(held(), none);
    EXPECT_EQ(drainKeyBuffer(), (std::vector<std::string>{"\xffH"})) << "one press, one arrow";
}

TEST_F(Controls, PadButtonsTypeTheKeyboardsKeysOncePerPress) {
    // A repeated state stands for a button kept down and must type nothing more. Back gives way to
    // D-pad down without an empty state between them, so each button's change has to be noticed
    // separately.
    const std::vector<PadState> states = {
        {.confirm = true}, {.confirm = true}, {}, {.back = true}, {.back = true},
        {.dpadDown = true}, {.dpadDown = true}, {}, {.dpadUp = true}};
    for (const PadState& state : states)
        pads::update(0, state);
    EXPECT_EQ(drainKeyBuffer(), (std::vector<std::string>{"\r", "\x1b", "\xffP", "\xffH"}));
}

TEST_F(Controls, UnpluggedPadReleasesWhatItHeldAndStartsAfreshWhenBack) {
    pads::update(2, {.dpadDown = true, .back = true});
    pads::unplug(2);
    EXPECT_EQ(held(), none);
    // Throws away what the first plug typed, so the Escape below can only come from the second.
    // Back is down in both updates; if unplugging kept the old state, it would look like a button
    // still held and type nothing.
    drainKeyBuffer();
    pads::update(2, {.back = true});
    EXPECT_EQ(drainKeyBuffer(), (std::vector<std::string>{"\x1b"})) << "the button pressed on the new plug";
}

// The pad has to report a release before its next press counts. The finger is never lifted, and
// its Down stays without effect even after focus returns, so the final state is Up alone.
TEST_F(Controls, ControlsHeldWhileUnfocusedCountOnlyOncePressedAgain) {
    platform::keyboard::loseFocus();
    pads::update(0, {.dpadUp = true});
    pointers::press(1, 500);
    platform::keyboard::gainFocus();
    EXPECT_EQ(held(), none);
    pads::update(0, {});
    pads::update(0, {.dpadUp = true});
    EXPECT_EQ(held(), up);
}

}  // namespace
