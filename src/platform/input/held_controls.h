// Up and Down held by the controls beside the keyboard: the fingers, pen or mouse on a
// page, and each gamepad.  Each of them is a source that says what it holds now; the
// steering keys are held while the keyboard or any source holds them, and a source that
// goes away lets go of exactly what it held, whatever the others still hold.
#pragma once

namespace platform::held_controls {

struct Steering {
    bool up = false;
    bool down = false;
    friend bool operator==(Steering, Steering) = default;
};

// The pointers on a page count as one source; each gamepad slot is another.
inline constexpr int pointerSource = 0;
inline constexpr int gamepadSlots = 8;
constexpr int gamepadSource(int slot) {
    return 1 + slot;
}
inline constexpr int sourceCount = 1 + gamepadSlots;

// The source now holds exactly this; Up and Down go down or up as its hold changes.
void hold(int source, Steering steering);
// Lets go of what the source held.
void release(int source);
// Forgets every source without touching the keyboard: for a keyboard that was reset.
void forgetAll();

}  // namespace platform::held_controls
