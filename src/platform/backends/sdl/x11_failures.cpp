/*
 * Turns Xlib's failure callbacks into a message for endForLostDisplay, which does not return. The
 * window id stored by watchGameWindow lets requestRefused tell a vanished game window from other
 * refused requests.
 */
#include "x11_failures.h"

#include <X11/Xlib.h>

#include <array>
#include <csignal>
#include <cstdio>

#include "lost_display.h"

namespace platform::sdl::x11 {
namespace {

::Window gameWindow = 0;

// Xlib cannot carry on after an I/O error, so this handler must not return. snprintf cuts an
// overlong display name to fit.
int connectionLost(::Display* display) {
    std::array<char, 256> what{};
    std::snprintf(what.data(), what.size(), "lost the connection to the display %s",
                  DisplayString(display));
    endForLostDisplay(what.data());
}

int requestRefused(::Display* display, XErrorEvent* error) {
    // The zero test keeps errors about resource 0 from matching before a window is watched.
    // Drawing requests report a missing window as BadDrawable, others as BadWindow; different
    // errors on the same window get the general message below.
    const bool gameWindowGone =
        gameWindow != 0 && error->resourceid == gameWindow &&
        (error->error_code == BadWindow || error->error_code == BadDrawable);
    if (gameWindowGone) endProgramWindowDestroyed();
    std::array<char, 128> reason{};
    XGetErrorText(display, error->error_code, reason.data(), int(reason.size()));
    std::array<char, 384> what{};
    std::snprintf(what.data(), what.size(),
                  "the display %s refused a request (%s; request %d.%d, resource 0x%lx)",
                  DisplayString(display), reason.data(), error->request_code, error->minor_code,
                  error->resourceid);
    endForLostDisplay(what.data());
}

}  // namespace

void endProgramOnDisplayFailure() {
    XSetIOErrorHandler(connectionLost);
    XSetErrorHandler(requestRefused);
    // A request written after the server has gone would otherwise end the program by the
    // signal, before Xlib could see the failed write and call its handler.
    std::signal(SIGPIPE, SIG_IGN);
}

void watchGameWindow(unsigned long window) {
    gameWindow = window;
}

void endProgramWindowDestroyed() {
    endForLostDisplay("the window was destroyed by another program");
}

}  // namespace platform::sdl::x11
