/*
 * Compares each pad's new state with the last one kept for its slot, and turns the difference into
 * held steering and typed keys. The steering goes through held_controls, where each slot is a
 * source of its own; the typed text goes straight to the keyboard. Both unplug and forgetAll clear
 * what is remembered, but only unplug also lets go of the held keys.
 */
#include "input/gamepad_steering.h"

#include <array>
#include <optional>

#include "input/key_translation.h"
#include "input/keyboard.h"

namespace platform::gamepad_steering {
namespace {

struct Slot {
    PadState last;
    bool stickUp = false;
    bool stickDown = false;
};

std::array<Slot, slotCount> slots{};

bool validSlot(int slot) {
    return slot >= 0 && slot < slotCount;
}

// Whether the stick holds its way now, given whether it held it before.
bool stickHolds(bool heldBefore, int pushed) {
    // At a push of 13000 a held stick stays held (above 12288), while a released one stays
    // released (below 16384).
    return heldBefore ? pushed > stickReleasesWithin : pushed >= stickHoldsFrom;
}

void typeOnPress(bool before, bool now, int usage) {
    if (before || !now) return;
    if (const std::optional<keys::KeyText> text = keys::keyText(usage, {}))
        keyboard::typeKey(text->view());
}

}  // namespace

void update(int slot, const PadState& pad) {
    if (!validSlot(slot)) return;
    Slot& s = slots[slot];
    // Taken before the stick flags are overwritten. D-pad and stick count as one control, so
    // pressing one while the other already holds types no second arrow.
    const bool upBefore = s.last.dpadUp || s.stickUp;
    const bool downBefore = s.last.dpadDown || s.stickDown;
    s.stickUp = stickHolds(s.stickUp, -pad.stickY);
    s.stickDown = stickHolds(s.stickDown, pad.stickY);
    const held_controls::Steering steering{.up = pad.dpadUp || s.stickUp,
                                           .down = pad.dpadDown || s.stickDown};
    held_controls::hold(held_controls::gamepadSource(slot), steering);
    typeOnPress(upBefore, steering.up, keys::usage::up);
    typeOnPress(downBefore, steering.down, keys::usage::down);
    typeOnPress(s.last.confirm, pad.confirm, keys::usage::enter);
    typeOnPress(s.last.back, pad.back, keys::usage::escape);
    s.last = pad;
}

void unplug(int slot) {
    if (!validSlot(slot)) return;
    held_controls::release(held_controls::gamepadSource(slot));
    slots[slot] = {};
}

void forgetAll() {
    slots.fill({});
}

}  // namespace platform::gamepad_steering
