// Memory shared with the X server, used only where it is provably shared.  An X server in
// another System V IPC namespace (a container sharing the X socket is the common case)
// attaches whatever segment has our segment's number in its own namespace, maybe another
// program's: a window would then show that program's pixels.  So every segment, once
// attached, is checked: the server copies a row of it, filled with a pattern no other
// memory holds, into a pixmap of ours, and the pixmap is read back through the connection
// itself.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

namespace platform::sdl::x11 {

// Whether the X server could share memory with this process at all: on this machine, with
// the shared-memory extension.
bool mayShareMemory(Display* display);

// Has the X server attach the image's segment (made, mapped and described in `segment`)
// and checks that it reads this very memory, through a pixmap made on `drawable` at the
// image's depth.  False, with the segment detached again on the server's side, when it
// refuses the segment or reads other memory under its number.  The image's first row is
// overwritten.
bool attachProvenSegment(Display* display, Drawable drawable, XImage& image,
                         XShmSegmentInfo& segment);

}  // namespace platform::sdl::x11
