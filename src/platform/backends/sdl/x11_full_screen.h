// Full screen where no window manager runs on the X screen.  SDL asks a window manager for
// full screen and, with none to answer, the X window keeps its size while SDL takes the
// screen's for the window's.  So there the window is moved and sized over the whole screen
// here, and put back exactly where it was on the way out.
#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace platform::sdl::x11 {

class ManualFullScreen {
  public:
    // Whether a window manager that follows the common conventions runs on the window's
    // screen: it names its check window on the root window.
    static bool windowManagerRuns(::Display* display, ::Window window);

    // Covers the window's screen with the window, after noting where it was.
    void enter(::Display* display, ::Window window);
    // Puts the window back where it was before enter(); nothing if it was not entered.
    void leave(::Display* display, ::Window window);

  private:
    struct Rectangle {
        int x, y;
        unsigned width, height;
    };
    std::optional<Rectangle> before_;
};

}  // namespace platform::sdl::x11
