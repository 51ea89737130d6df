// The headless twin's controls, for tests: a virtual clock that pauses advance without
// waiting, a scripted keyboard and random source, and a display that can be refused.
// The screen is read through platform::screenPixels(), what the window shows through
// shownPixels().
//
// A wait that could only hang fails loudly instead: once the virtual clock has run an
// hour past the last delivered event with no scripted event left, the program reports it
// on standard error and aborts.  So does presenting while the screen is locked.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace headless {

// Back to a fresh machine: display closed, keyboard empty, clock at 0, no script,
// displays openable.
void reset();

// The virtual clock, in milliseconds since reset.
std::int64_t nowMs();

// Events that happen when the virtual clock reaches the given time (now, if it has
// passed); they are delivered in time order by the next pause or key query.  A typed key
// is one key as nextKey() gives it ("a", "\x1b", "\xffH"); other texts are ignored.
// Typing does not press: held keys are scripted apart, by scan code.
void typeKeyAt(std::int64_t ms, std::string_view text);
void pressKeyAt(std::int64_t ms, int scanCode);
void releaseKeyAt(std::int64_t ms, int scanCode);
void loseFocusAt(std::int64_t ms);
void gainFocusAt(std::int64_t ms);
void requestCloseAt(std::int64_t ms);

// Called at every event pump (the pauses, the key queries), before the due events are
// delivered: a scripted player can look at the game's state and press or release keys
// from here (at nowMs(), to take effect at once).
void onPump(std::function<void()> callback);

// The numbers nextRandom() returns next, in order, before it falls back to its
// generator; and how many numbers it has returned since reset.
void scriptRandom(std::span<const double> values);
std::int64_t randomDraws();

// Makes the next openDisplay fail as if there were no display.
void refuseDisplay(bool refuse);

// How many times the screen was presented since reset.
int presentCount();

// What the window shows: the screen as it was at the last presenting (all 0 before the
// first, empty while no display was opened since reset).
std::span<const std::uint32_t> shownPixels();

}  // namespace headless
