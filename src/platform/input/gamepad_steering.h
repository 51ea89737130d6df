// A gamepad plays like the keyboard, the same on every backend: the d-pad, or the left
// stick pushed past its dead zone, holds Up or Down; the face button that confirms (the
// lowest of the four) types Enter, which ends the wait after a win; Back (Select, View)
// types Escape and gives the race up.  A press of Up or Down types its arrow, once, as a
// key pressed without repeat does.  Each pad sits in a slot of its own, so two pads steer
// side by side and an unplugged one lets go of what it held.
#pragma once

#include "input/held_controls.h"

namespace platform::gamepad_steering {

inline constexpr int slotCount = held_controls::gamepadSlots;

// A stick's axis as SDL and XInput report it, -32768 to 32767.  The stick holds once it
// is pushed past half way, and lets go again only back inside three eighths, so that a
// stick resting near the line does not flicker between held and released.
inline constexpr int stickHoldsFrom = 16384;
inline constexpr int stickReleasesWithin = 12288;

// What a pad's controls are doing now.  stickY is the left stick's vertical axis with
// down positive, as SDL and the browser give it (XInput's up is positive: its backend
// turns the sign round).
struct PadState {
    bool dpadUp = false;
    bool dpadDown = false;
    bool confirm = false;
    bool back = false;
    int stickY = 0;
};

// The pad in the slot (0 to slotCount - 1) is in this state now; what changed since its
// last state is pressed, released and typed.  A pad seen for the first time starts from
// everything released.
void update(int slot, const PadState& pad);
// The pad has gone: whatever it held is let go, and its next state starts afresh.
void unplug(int slot);
// Forgets every pad without touching the keyboard: for a keyboard that was reset.
void forgetAll();

}  // namespace platform::gamepad_steering
