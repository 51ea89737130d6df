// How the program ends when the X display fails it: the connection lost (the server killed
// or shut down, the client killed from outside), the game's window destroyed by another
// program, or a request refused.  Each ends the program at once with one line on standard
// error and exit status 1, and nothing more is sent to the display on the way out: closing
// the window through a connection that is gone would wait for a reply for ever.
#pragma once

#include <string_view>

namespace platform::sdl::x11 {

// Takes over Xlib's handlers of both kinds of failure; the lines start with the program's
// name.  Called before the toolkit opens the display, whose own error handler then passes
// the errors it does not expect on to ours.  Writing to a connection the server has closed
// then fails instead of raising SIGPIPE.
void endProgramOnDisplayFailure(std::string_view programName);

// The X window that shows the game, so that an error about it is reported as the window
// having gone.
void watchGameWindow(unsigned long window);

[[noreturn]] void endProgramWindowDestroyed();

}  // namespace platform::sdl::x11
