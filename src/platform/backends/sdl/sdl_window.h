// The SDL backend's window, for the tests that drive the real window (resizing it, reading
// it back).  Null while no window is open.
#pragma once

struct SDL_Window;

namespace platform::sdl {
SDL_Window* window();
}  // namespace platform::sdl
