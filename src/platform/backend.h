// The contract between the platform and a backend: the window, the presenting of the
// screen, the events, and time.  Each backend lives in its own folder under backends/,
// with a CMakeLists.txt that calls balloons_add_backend (cmake/balloons_add_backend.cmake)
// and one add_subdirectory line in backends/CMakeLists.txt; a program links exactly one.
// Besides this header a backend needs only the ones named here: drawing/screen.h,
// input/key_events.h with input/key_translation.h, input/pointer_steering.h and
// input/gamepad_steering.h for pointers and gamepads, lost_display.h, os/posix_clock.h on
// a POSIX system, and presenting/ for a window of any size.
//
// The screen.  It is platform::screenWidth x platform::screenHeight pixels (platform.h), row
// after row with no padding, each a 32-bit word 0xAARRGGBB in the machine's byte order (so
// B, G, R, A in memory on a little-endian machine).  Its alpha byte is no transparency:
// picture copies carry their picture's alpha into it and lines and text their colour's, so
// a backend shows every pixel opaque, whatever that byte holds.  The screen's address and
// size never change while it is open; a backend may lend its pages to the display (as to a
// local X server's shared memory) as long as it keeps both their address and contents.
//
// Call order, from start to exit:
//  1. openDisplay calls openWindow(platform::gameName) once; the screen is not open yet,
//     so openWindow must not read it.  After it succeeds the screen opens, every row
//     changed, and present() shows it black.  A failed openWindow leaves nothing open and
//     is never followed by closeWindow.
//  2. While the game runs: present() at the outermost unlockScreen (so also after each
//     drawing operation made outside a lock) and from a pause; pumpEvents() from every pause
//     and key query; monotonicNs() and sleepNs() from the pauses; wallClockSeconds() when
//     the random source is seeded.  Nothing is called between the game's own calls.
//  3. At the program's end by std::exit (a normal end, or a failed step's report): the
//     screen closes, then closeWindow() is called, from a static's destructor.  A program
//     ended by std::_Exit (a lost display) or abort calls nothing more.
//
// Who presents when.  The platform calls present() with the screen unlocked and the rows
// changed since the last present waiting in takeChangedRows(), at the outermost unlock or,
// for a frame it kept back, in a later pause (time/present_pacing.h).  The backend may call
// its own present() too, but only while screenIsLocked() is false: the screen may be half
// drawn while it is locked.
//
// Exposure.  When the display has lost what it showed (the window uncovered, resized, its
// device reset), the backend shows the screen again at once: while the screen is unlocked
// by present(), after markRowsChanged(0, screenHeight) unless it keeps a whole copy of
// what it last showed; while the screen is locked only from such a copy of its own, or
// else not until the next present, which comes at the end of the frame being drawn.
//
// A display that cannot keep up shows the latest frame less often; it never slows the race
// clock.  present() shows the frame and returns once the display has taken it, however long
// that is: the platform times it, keeps back the frames finished behind schedule (their
// rows wait in takeChangedRows() with the newer ones) and shows the latest in a pause that
// has the time, so the last frame drawn is always shown in the end.  The race counts
// frames, and the pauses keep their cadence whatever present() costs; a backend keeps no
// pacing of its own and never waits in present() for the display to catch up.
//
// Keys, focus and the close request go to input/key_events.h, pointers and gamepads to
// their steering headers, and nothing goes to the keyboard directly.  The close request (a
// close box, Alt+F4) is key_events::closeRequested() and closes nothing.  Alt+Enter comes
// back from key_events::keyDown as Response::toggleFullScreen.
//
// A lost display (its connection gone, the window destroyed by another program, a request
// refused) ends the program through platform::endForLostDisplay(why) (lost_display.h): one
// line "<game's name>: <why>" on standard error and exit status 1, and nothing more sent to
// the display.
//
// Standard error is for the game's failure report and the lost-display line alone; a
// backend writes nothing else there.  The report is written before std::exit, so before
// closeWindow: a backend whose display is the device standard error goes to (a terminal)
// holds back what is written there while its window is open and writes it out once it has
// given the device back, in closeWindow, and before endForLostDisplay.
//
// Signals keep their default actions, so that Ctrl+C and kill end the game as they end any
// program; a backend installs no handler of its own and stops its toolkit from installing
// one.  It may ignore SIGPIPE where writing to a lost display would raise it, and a backend
// that changes its device's state (a terminal's modes) may catch the ending signals to
// restore that state, then raise them again with the default action.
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
// (input/key_events.h) and the steering of pointers and gamepads, endForLostDisplay, and
// nothing of the game.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform::backend {

// Opens the window for the screen, titled title (the game's name); false, with nothing
// left open, when no window can be opened.
bool openWindow(std::string_view title);
void closeWindow();

// Shows the screen's changed rows (platform::takeChangedRows()).  Never called while the
// screen is locked.
void present();

// Delivers the window's pending events: keys, focus changes and close requests to
// input/key_events.h, exposure to a redraw.  Returns at once; never blocks.
void pumpEvents();

// A monotonic clock, in nanoseconds, and a pause on it.  sleepNs may return early (a
// signal, the host's turn ending) or late by the timer's grain: every pause loops on
// monotonicNs until its time has come.  It returns at once when not positive.  (The headless
// twin's clock is virtual: its pause advances the clock and returns at once.)
std::int64_t monotonicNs();
void sleepNs(std::int64_t nanoseconds);

// Wall-clock time in whole seconds, for seeding the random source.
std::int64_t wallClockSeconds();

}  // namespace platform::backend
