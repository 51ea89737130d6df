#include "x11_failures.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace platform::sdl::x11 {
namespace {

std::array<char, 64> programName{};
::Window gameWindow = 0;

// Written straight to the descriptor: the program ends before any buffer would be flushed.
[[noreturn]] void endWithLine(std::string_view what) {
    std::array<char, 512> line{};
    const int length = std::snprintf(line.data(), line.size(), "%s: %.*s\n", programName.data(),
                                     int(what.size()), what.data());
    if (length > 0) {
        [[maybe_unused]] const ssize_t written =
            write(STDERR_FILENO, line.data(), std::min(std::size_t(length), line.size() - 1));
    }
    std::_Exit(EXIT_FAILURE);
}

int connectionLost(::Display* display) {
    std::array<char, 256> what{};
    std::snprintf(what.data(), what.size(), "lost the connection to the display %s",
                  DisplayString(display));
    endWithLine(what.data());
}

int requestRefused(::Display* display, XErrorEvent* error) {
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
    endWithLine(what.data());
}

}  // namespace

void endProgramOnDisplayFailure(std::string_view name) {
    const std::size_t length = std::min(name.size(), programName.size() - 1);
    std::copy_n(name.begin(), length, programName.begin());
    programName[length] = '\0';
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
    endWithLine("the window was destroyed by another program");
}

}  // namespace platform::sdl::x11
