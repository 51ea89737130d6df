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

}  // namespace platform::sdl
