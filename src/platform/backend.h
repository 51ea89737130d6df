// What a backend provides to the platform: the window, the presenting of the screen,
// the events, and time.  Two backends implement it: SDL2 for the real window, and the
// headless twin for tests.  A program links exactly one of them.
#pragma once

#include <cstdint>
#include <optional>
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
// requests, exposure.  Called from the pauses and the key queries.
void pumpEvents();

// A monotonic clock, in nanoseconds, and a pause on it (the headless twin's clock is
// virtual: its pause advances the clock and returns at once).
std::int64_t monotonicNs();
void sleepNs(std::int64_t nanoseconds);

// Wall-clock time in whole seconds, for seeding the random source.
std::int64_t wallClockSeconds();

// Asked once for every number nextRandom() returns: a number that replaces the
// generator's (the headless twin's script), or none.  The real window never has one.
std::optional<double> nextScriptedRandom();

}  // namespace platform::backend
