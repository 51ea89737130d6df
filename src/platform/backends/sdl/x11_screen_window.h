// A window on the X screen that the display's name gives, for servers of several screens.
// SDL takes every screen's display to begin at the same corner, so it puts each new
// window on its first screen, whichever the user named (":0.1" is the second); there the
// window would be drawn with another screen's resources and refused.  On such a server
// the window is made on the named screen here, as SDL would make it, and handed to SDL.
#pragma once

#include <X11/Xlib.h>

#include <string_view>

namespace platform::sdl::x11 {

// A window of the size, centred on the connection's default screen, titled, asking for the
// events SDL reads and taking part in the close request; 0 where it cannot be made.
::Window createOnNamedScreen(::Display* display, std::string_view title, int width, int height);

}  // namespace platform::sdl::x11
