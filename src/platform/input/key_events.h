// The keyboard's feed, as a backend sees its keys.  A backend translates its own key codes
// to USB HID usages (input/key_translation.h) and hands every key event over here, and
// nothing else: the rules that make the game's keys the same on every backend are kept
// here once.
//
//  - A key held down is pressed once and typed again on every repeat: the keyboard counts
//    presses (Up and keypad 8 share a scan code), so a press on each repeat would leave the
//    key held for ever.
//  - Alt+Enter types nothing and presses nothing; keyDown asks the backend to switch
//    between the window and full screen instead.
//  - Losing the focus releases every key; a key still down when the focus comes back
//    counts as held only once it has been released and pressed again.
//  - A request to close the window is typed as closeRequestKey and closes nothing.
//
// A backend whose device reports no releases (a terminal reads only the characters typed)
// calls keyDown with repeat false for a key's first character and true for each one that
// follows while the key goes on repeating, and calls keyUp itself once no character of
// that key has come for longer than the device's repeat delay (about half a second); a
// steering key then reads as held from its first character to a little after its last.
#pragma once

#include "input/key_translation.h"

namespace platform::key_events {

enum class Response { none, toggleFullScreen };

// A key went down, or repeated.  layoutSymbol is the character on the key cap in the
// user's layout (see keys::keyText).
Response keyDown(int usage, keys::Modifiers modifiers, bool repeat,
                 int layoutSymbol = keys::usLayout);
void keyUp(int usage);

// A key that was already down when the window got the focus back, as far as the backend
// can tell: its next key-down, repeat or not, does not press it.
void heldBeforeFocus(int usage);

void focusLost();
void focusGained();

void closeRequested();

// Forgets every key, for a fresh start.
void reset();

}  // namespace platform::key_events
