// The key buffer and the held keys, which every backend fills through the rules of
// input/key_events.h.
#include "input/keyboard.h"

#include <array>
#include <string>

#include "backend.h"
#include "input/gamepad_steering.h"
#include "input/held_controls.h"
#include "input/key_translation.h"
#include "input/pointer_steering.h"
#include "platform.h"

namespace platform::keyboard {
namespace {

constexpr std::int64_t checkIntervalNs = 10'000'000;

// A ring of fixed slots, so that typing never allocates.
std::array<keys::KeyText, keyBufferCapacity> ring;
int oldest = 0;
int count = 0;
// Keys that entered since the last nextKey(): what waitForKey() waits for.
int enteredSinceTaken = 0;
bool waiting = false;

constexpr int scanCodeCount = 256;
// Up and keypad 8 share a scan code; each press of either counts until its release.
std::array<int, scanCodeCount> downCount{};
// A key counts as held only when it went down while the window had the focus.
std::array<bool, scanCodeCount> pressedInFocus{};
bool focused = true;

bool validScanCode(int scanCode) {
    return scanCode >= 0 && scanCode < scanCodeCount;
}

bool isKeyText(std::string_view text) {
    return text.size() == 1 || (text.size() == 2 && text[0] == '\xff');
}

}  // namespace

void typeKey(std::string_view text) {
    if (!isKeyText(text)) return;
    if (count == keyBufferCapacity) {
        oldest = (oldest + 1) % keyBufferCapacity;
        --count;
    }
    keys::KeyText& key = ring[(oldest + count) % keyBufferCapacity];
    key.length = text.size();
    text.copy(key.text.data(), key.length);
    ++count;
    ++enteredSinceTaken;
}

void pressKey(int scanCode) {
    if (!validScanCode(scanCode)) return;
    ++downCount[scanCode];
    if (focused) pressedInFocus[scanCode] = true;
}

void releaseKey(int scanCode) {
    if (!validScanCode(scanCode) || downCount[scanCode] == 0) return;
    if (--downCount[scanCode] == 0) pressedInFocus[scanCode] = false;
}

void loseFocus() {
    focused = false;
    pressedInFocus.fill(false);
}

void gainFocus() {
    focused = true;
}

void resetKeyboard() {
    pointer_steering::liftAll();
    gamepad_steering::forgetAll();
    held_controls::forgetAll();
    oldest = 0;
    count = 0;
    enteredSinceTaken = 0;
    downCount.fill(0);
    pressedInFocus.fill(false);
    focused = true;
}

bool waitingForKey() {
    return waiting;
}

}  // namespace platform::keyboard

bool keyHeld(int scanCode) {
    using namespace platform::keyboard;
    platform::backend::pumpEvents();
    return validScanCode(scanCode) && focused && pressedInFocus[scanCode];
}

std::string nextKey() {
    using namespace platform::keyboard;
    platform::backend::pumpEvents();
    enteredSinceTaken = 0;
    if (count == 0) return {};
    const platform::keys::KeyText& key = ring[oldest];
    oldest = (oldest + 1) % platform::keyBufferCapacity;
    --count;
    return std::string(key.view());
}

void waitForKey() {
    using namespace platform::keyboard;
    waiting = true;
    for (;;) {
        platform::backend::pumpEvents();
        if (enteredSinceTaken > 0) break;
        platform::backend::sleepNs(checkIntervalNs);
    }
    waiting = false;
}
