/*
 * Makes one top-level window with plain Xlib calls and leaves it unmapped, so the caller decides
 * when it appears. Root, depth, visual and colour map are all taken from the default screen,
 * because X refuses a window whose parts do not match.
 */
#include "x11_screen_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <array>
#include <string>

namespace platform::sdl::x11 {

::Window createOnNamedScreen(::Display* display, std::string_view title, int width, int height) {
    const int screen = DefaultScreen(display);
    const ::Window root = RootWindow(display, screen);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.border_pixel = 0;
    attributes.colormap = DefaultColormap(display, screen);
    // The events SDL asks for on the windows it makes itself.
    attributes.event_mask = FocusChangeMask | EnterWindowMask | LeaveWindowMask | ExposureMask |
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | PropertyChangeMask | StructureNotifyMask |
                            KeymapStateMask;
    // Half the spare room goes on each side: 800 wide on a 1920 wide screen starts at x = 560. A
    // window larger than the screen gets a negative start.
    const ::Window window = XCreateWindow(
        display, root, (DisplayWidth(display, screen) - width) / 2,
        (DisplayHeight(display, screen) - height) / 2, unsigned(width), unsigned(height), 0,
        DefaultDepth(display, screen), InputOutput, DefaultVisual(display, screen),
        CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    if (window == 0) return 0;
    // A string_view need not end in a zero byte, which XStoreName relies on.
    const std::string name(title);
    XStoreName(display, window, name.c_str());
    // XStoreName sets the older WM_NAME; this property carries the title as UTF-8, its length
    // counted without a closing zero.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.data()), int(name.size()));
    // With this protocol set, a window manager asks for the close by a message instead of cutting
    // the connection.
    std::array<Atom, 1> protocols{XInternAtom(display, "WM_DELETE_WINDOW", False)};
    XSetWMProtocols(display, window, protocols.data(), int(protocols.size()));
    return window;
}

}  // namespace platform::sdl::x11
