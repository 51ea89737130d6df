// Each source presses the steering keys once more into the keyboard, which counts the
// presses of a key: it stays held until the last of its holders lets go.
#include "input/held_controls.h"

#include <array>

#include "input/keyboard.h"
#include "platform.h"

namespace platform::held_controls {
namespace {

std::array<Steering, sourceCount> held{};

void change(bool before, bool now, int scanCode) {
    if (before == now) return;
    if (now) {
        keyboard::pressKey(scanCode);
    } else {
        keyboard::releaseKey(scanCode);
    }
}

}  // namespace

void hold(int source, Steering steering) {
    if (source < 0 || source >= sourceCount) return;
    Steering& before = held[source];
    change(before.up, steering.up, scanCodeUp);
    change(before.down, steering.down, scanCodeDown);
    before = steering;
}

void release(int source) {
    hold(source, {});
}

void forgetAll() {
    held.fill({});
}

}  // namespace platform::held_controls
