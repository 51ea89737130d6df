// The contract between the platform and a backend: the window, the presenting of the
// screen, the events, and time.  Three backends implement it, each in its own folder under
// backends/: SDL2 for the desktop window, the browser's canvas, and the headless twin that
// the tests run the whole game on.  A program links exactly one of them.
//
// The screen a backend shows (drawing/screen.h) is 800 x 600 pixels, row after row with
// no padding, each a 32-bit word 0xAARRGGBB in the machine's byte order (so B, G, R, A in
// memory on a little-endian machine).  Its alpha byte is no transparency: picture copies
// carry their picture's alpha into it and lines and text their colour's, so a backend must
// show every pixel opaque, whatever that byte holds.  The screen's address and size never
// change while it is open; a backend may lend its pages to the display (the SDL backend
// shares them with a local X server) as long as it keeps both their address and contents.
//
// Threads: there is one, the game's.  Every function here is called from inside a platform
// call the game made, and a backend calls back into the platform only on that thread and
// only from inside these functions.  No backend keeps a thread of its own.
//
// Giving control back: the game's loop never returns to its host.  sleepNs is the one place
// where a backend gives its host a turn (a browser's event loop gets it there); present may
// wait only until the display has taken the frame, and pumpEvents must never block.
//
// What a backend may call: the screen's view for presenting (screenPixels, takeChangedRows,
// screenIsLocked, markRowsChanged to ask for a full redraw), the keyboard's feed
// (input/keyboard.h) with keys translated by input/key_translation.h, and nothing of the
// game.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::backend {

// Opens the window for the 800 x 600 screen; false (with nothing left open) when no
// window can be opened.
bool openWindow(std::string_view title);
void closeWindow();

// Shows the screen's changed rows (platform::takeChangedRows()).  Called at the outermost
// unlock, and never while the screen is locked.
void present();

// Delivers the window's pending events: keys to the keyboard, focus changes, close
// requests, exposure.  Called from the pauses and the key queries; returns at once.
void pumpEvents();

// A monotonic clock, in nanoseconds, and a pause on it (the headless twin's clock is
// virtual: its pause advances the clock and returns at once).
std::int64_t monotonicNs();
void sleepNs(std::int64_t nanoseconds);

// Wall-clock time in whole seconds, for seeding the random source.
std::int64_t wallClockSeconds();

}  // namespace platform::backend
