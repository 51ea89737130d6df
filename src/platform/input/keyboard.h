// The keyboard's state inside the platform: the buffer of typed keys and the held keys.
// Backends feed it through the rules of input/key_events.h and the steering of pointers and
// gamepads (only the headless twin's scripts reach it directly); keyHeld, nextKey and
// waitForKey read it.
#pragma once

#include <string_view>

namespace platform::keyboard {

// A typed key enters the buffer; a full buffer drops its oldest key first.
void typeKey(std::string_view text);
// A key (by PC scan code) goes down or up.
void pressKey(int scanCode);
void releaseKey(int scanCode);
// Losing the focus releases every key; after the focus returns, a key that is still down
// counts as held only once it is pressed again.
void loseFocus();
void gainFocus();
// Forgets everything: empty buffer, no key held, by the keys or by any other control.
void resetKeyboard();
// Whether the program is waiting in waitForKey, so that a backend can tell its player
// that a key is wanted.
bool waitingForKey();

}  // namespace platform::keyboard
