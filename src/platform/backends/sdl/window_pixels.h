// The pixels of a window that the processor draws, as the surface presenter writes them:
// 32 bits each, blue in the lowest byte, the top byte unused, at the window's present size.
#pragma once

#include <cstddef>
#include <optional>

namespace platform::sdl {

class WindowPixels {
  public:
    struct View {
        std::byte* pixels = nullptr;
        std::ptrdiff_t pitch = 0;  // bytes from one row to the next
        int width = 0;
        int height = 0;
        bool fresh = false;  // made anew for a new size, all black
    };

    virtual ~WindowPixels() = default;
    // None while the window has no pixels to draw into.
    virtual std::optional<View> view() = 0;
    // Sends the rectangle of the pixels to the window, and waits until the display has
    // taken it.
    virtual void send(int x, int y, int width, int height) = 0;
};

}  // namespace platform::sdl
