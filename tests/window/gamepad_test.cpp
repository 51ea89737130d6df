// Gamepads in the real window, played through SDL's own virtual pads: what the d-pad, the
// stick and the buttons do to the game's keys, two pads at once, and pads unplugged while
// held.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "drawing/screen.h"
#include "platform.h"
#include "virtual_display.h"
#include "support/key_buffer.h"

namespace {

// A pad that SDL takes for a plugged-in game controller, its buttons and axes numbered as
// the controller API names them.
class VirtualPad {
  public:
    // If attaching or opening fails, joystick_ stays null and plugged() returns false, so each
    // test asserts plugged() before using the pad.
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return;
        joystick_.reset(SDL_JoystickOpen(index));
        // The index from attaching is only a place in SDL's device list and can shift as pads come
        // and go; the instance id stays with this pad, so unplug() searches by it.
        if (joystick_) instance_ = SDL_JoystickInstanceID(joystick_.get());
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool plugged() const { return joystick_ != nullptr; }
    void press(SDL_GameControllerButton button, bool down = true) {
        SDL_JoystickSetVirtualButton(joystick_.get(), button, down ? 1 : 0);
    }
    void release(SDL_GameControllerButton button) { press(button, false); }
    void tilt(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_.get(), axis, value);
    }
    // Closes the handle, then detaches the device whose instance id matches. The null check makes
    // a second call harmless, which matters because the destructor calls this again after a test
    // has unplugged the pad itself.
    void unplug() {
        if (!joystick_) return;
        joystick_.reset();
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == instance_) SDL_JoystickDetachVirtual(index);
        }
    }

  private:
    struct Closer {
        void operator()(SDL_Joystick* joystick) const { SDL_JoystickClose(joystick); }
    };
    std::unique_ptr<SDL_Joystick, Closer> joystick_;
    SDL_JoystickID instance_ = -1;
};

// The game's pauses read the pads as they read the keys.
void settle() {
    // Several short pauses instead of one, about 50 ms in all, so the pads are read more than once
    // before a test looks at the result.
    for (int i = 0; i < 5; ++i)
        sleepMs(10);
}

// The two directions are independent: with two pads, both can be true at once.
struct Held {
    bool up;
    bool down;
    friend bool operator==(Held, Held) = default;
};
// Lets a failed EXPECT_EQ print the two states in words.
std::ostream& operator<<(std::ostream& out, Held h) {
    return out << "{up " << h.up << ", down " << h.down << "}";
}
// Settles before reading, so a press, tilt or unplug made just before the call has reached the key
// state.
Held held() {
    settle();
    return {keyHeld(scanCodeUp), keyHeld(scanCodeDown)};
}
constexpr Held none{false, false};
constexpr Held up{true, false};
constexpr Held down{false, true};

// The X server and the window are opened once and shared by the suite's tests. The outcome is kept
// in statics and judged in SetUp, where a missing server skips the test but a window that fails to
// open on a running server fails it.
class Gamepads : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        xServer = std::make_unique<VirtualDisplay>();
        serverStarted = xServer->start("1024x768x24");
        if (serverStarted) openingResult = openDisplay(platform::screenWidth, platform::screenHeight);
    }
    static void TearDownTestSuite() {
        // The window is a client of the X server, so it is closed before the server is stopped.
        platform::closeScreen();
        platform::backend::closeWindow();
        xServer.reset();
    }
    void SetUp() override {
        if (!serverStarted) GTEST_SKIP() << "no virtual X server (Xvfb) to open the window on";
        ASSERT_EQ(openingResult, 0) << "no window on a running X server";
        // Lets anything left from the previous test's pad arrive first, then empties the buffer,
        // so that the test counts only its own keys.
        settle();
        drainKeyBuffer();
    }
    static inline std::unique_ptr<VirtualDisplay> xServer;
    static inline bool serverStarted = false;
    static inline int openingResult = -1;
};

TEST_F(Gamepads, DpadAndStickPastItsDeadZoneHoldUpAndDown) {
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(held(), up);
    pad.release(SDL_CONTROLLER_BUTTON_DPAD_UP);
    pad.press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(held(), down);
    pad.release(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(held(), none);
    // Axis values run from -32768 to 32767 with negative meaning up, so this is about 31% of the
    // travel, and the 30000 used below about 92%.
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTY, -10000);
    EXPECT_EQ(held(), none) << "a stick inside its dead zone";
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    EXPECT_EQ(held(), up);
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    EXPECT_EQ(held(), down);
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    pad.tilt(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(held(), none) << "the stick pushed sideways steers nothing";
    // One key for each of the four holds above, d-pad then stick; the tilt inside the dead zone
    // and the sideways push typed nothing.
    EXPECT_EQ(drainKeyBuffer(), (std::vector<std::string>{"\xffH", "\xffP", "\xffH", "\xffP"}));
}

TEST_F(Gamepads, ConfirmButtonEndsTheWaitAfterAWinAndBackGivesUp) {
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    // SetUp ran before this pad existed, so whatever plugging it in may cause is cleared here; a
    // stray key would end the wait below too early.
    settle();
    drainKeyBuffer();
    pad.press(SDL_CONTROLLER_BUTTON_A);
    waitForKey();  // the victory screen's wait: it would never return without a key
    EXPECT_EQ(nextKey(), "\r");
    pad.release(SDL_CONTROLLER_BUTTON_A);
    pad.press(SDL_CONTROLLER_BUTTON_BACK);
    settle();
    // The whole buffer is compared, so this also shows that releasing the confirm button typed
    // nothing.
    EXPECT_EQ(drainKeyBuffer(), (std::vector<std::string>{"\x1b"}));
}

TEST_F(Gamepads, TwoPadsSteerApartAndAPadUnpluggedWhileHeldLetsGo) {
    VirtualPad first;
    VirtualPad second;
    ASSERT_TRUE(first.plugged() && second.plugged()) << SDL_GetError();
    first.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    second.press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    // The second pad now holds Up by its d-pad and Down by its stick, so unplugging it must drop
    // Down while Up survives through the first pad.
    second.tilt(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    EXPECT_EQ(held(), (Held{true, true}));
    second.unplug();
    EXPECT_EQ(held(), up) << "the first pad still holds Up";
    first.unplug();
    EXPECT_EQ(held(), none);
}

}  // namespace
