// How the program ends when the X display fails it: the connection lost (the server killed
// or shut down, the client killed from outside), the game's window destroyed by another
// program, or a request refused.  Each ends the program through endForLostDisplay
// (lost_display.h).
#pragma once

namespace platform::sdl::x11 {

// Takes over Xlib's handlers of both kinds of failure.  Called before the toolkit opens the
// display, whose own error handler then passes the errors it does not expect on to ours.  Writing to a connection the server has closed
// then fails instead of raising SIGPIPE.
void endProgramOnDisplayFailure();

// The X window that shows the game, so that an error about it is reported as the window
// having gone.
void watchGameWindow(unsigned long window);

[[noreturn]] void endProgramWindowDestroyed();

}  // namespace platform::sdl::x11
