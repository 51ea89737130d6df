// The X window's pixels, kept by this process in an image of the window's size: in memory
// shared with the X server where the server provably reads it (x11_shared_memory.h),
// otherwise in memory of our own that each send copies to the server through the
// connection.  The window's real size is asked of the X server itself, since the toolkit's
// idea of it is wrong where no window manager answers.  The image is put with a graphics
// context of the window's own screen.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "window_pixels.h"

namespace platform::sdl {

class X11WindowImage final : public WindowPixels {
  public:
    // None where the window's visual does not take the screen's pixels as they are: a
    // true-colour visual (or the direct-colour one the toolkit gives an identity colour map)
    // of depth 24, 8 bits a colour, blue lowest, in 32-bit pixels.
    static std::unique_ptr<X11WindowImage> create(Display* display, Window window);
    X11WindowImage(const X11WindowImage&) = delete;
    X11WindowImage& operator=(const X11WindowImage&) = delete;
    ~X11WindowImage() override;

    std::optional<View> view() override;
    void send(int x, int y, int width, int height) override;

  private:
    X11WindowImage(Display* display, Window window, const XWindowAttributes& attributes);
    // A black image of the size, shared where that is proven.
    bool makeImage(int width, int height);
    void releaseImage();

    Display* display_;
    Window window_;
    Visual* visual_;
    int depth_;
    GC gc_;
    bool mayShare_;  // until the server was once found not to read our memory
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool shared_ = false;
    bool fresh_ = false;                    // made since the last view()
    std::vector<std::uint32_t> ownPixels_;  // the image's pixels where they are not shared
};

}  // namespace platform::sdl
