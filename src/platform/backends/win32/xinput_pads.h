// Gamepads through XInput, which Windows has in its system folder since Windows 8 (and
// DirectX's runtime before): loaded from there at run time, so that the game still starts
// where it is missing and imports nothing beyond Windows' own libraries.  The pads are read
// by polling and handed to input/gamepad_steering.h.
#pragma once

namespace platform::win32 {

void openGamepads();
// Reads the pads whose state may have changed; cheap to call often.
void pollGamepads();
// Lets go of whatever the pads held.
void closeGamepads();

}  // namespace platform::win32
