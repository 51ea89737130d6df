// The screen's own memory lent to the X server, so that a window showing it at 1 x needs no
// copy at all: the pages under the screen are swapped, contents and address kept, for
// pages of a shared-memory segment that the X server reads the window's pixels from.
// Drawing goes on writing to the same addresses; presenting is a request to the server to
// take the changed rows, waited for before the game draws again.
//
// Only whole pages can be shared, and the screen's last row ends inside a page of its
// own: that row goes through a small second segment, copied there at each present.  When
// the screen's memory is given back, it is private again with the same contents.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>
#include <span>

#include "drawing/screen.h"

namespace platform::sdl {

class SharedScreen {
  public:
    // Null where the X server cannot be shown to read this process's memory (a remote
    // display, no shared-memory extension, another IPC namespace: x11_shared_memory.h),
    // where the window's pixels are not the screen's, or where the screen does not begin
    // on a page.
    static std::unique_ptr<SharedScreen> create(Display* display, Window window,
                                                std::span<const std::uint32_t> screen);
    SharedScreen(const SharedScreen&) = delete;
    SharedScreen& operator=(const SharedScreen&) = delete;
    // Gives the pages back without a word to the X server, which may be gone by then: it
    // lets go of the segments when the connection closes.
    ~SharedScreen();

    // Has the X server draw the rows into the window at its top left corner, and waits
    // until it has.
    void show(RowRange rows);

  private:
    struct Segment {
        XShmSegmentInfo info{};
        XImage* image = nullptr;
    };
    SharedScreen(Display* display, Window window, std::span<const std::uint32_t> screen)
        : display_(display), window_(window), screen_(screen) {}

    Display* display_;
    Window window_;
    GC gc_ = nullptr;  // of the window's own screen
    std::span<const std::uint32_t> screen_;
    std::size_t sharedBytes_ = 0;  // the whole pages from the screen's start
    int sharedRows_ = 0;           // the rows that lie wholly in them
    Segment screenPages_;          // mapped over the screen
    Segment lastRows_;             // the rows after them, copied
};

}  // namespace platform::sdl
