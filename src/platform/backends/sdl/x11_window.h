// The X display and window behind an SDL window, for the few things SDL does not ask the
// X server itself.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>

namespace platform::sdl {

struct X11Window {
    ::Display* display = nullptr;
    ::Window window = 0;
};

// None where another display system shows the window.
inline std::optional<X11Window> x11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return X11Window{info.info.x11.display, info.info.x11.window};
}

// Whether an X window is on the screen its connection was opened for; any other window is.
inline bool isOnNamedScreen(SDL_Window* window) {
    const std::optional<X11Window> x11 = x11WindowOf(window);
    XWindowAttributes attributes{};
    if (!x11 || !XGetWindowAttributes(x11->display, x11->window, &attributes)) return true;
    return XScreenNumberOfScreen(attributes.screen) == DefaultScreen(x11->display);
}

}  // namespace platform::sdl
