/*
 * Accepts a shared segment only after a round trip shows that the server reads the same memory.
 * mayShareMemory() is the cheap test to make first; attachProvenSegment() then attaches, tests
 * with a pattern and detaches if that fails. Refusals arrive through Xlib's process-wide error
 * handler and the attachFailed flag, so two attachments must not run at once.
 */
#include "x11_shared_memory.h"

#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string_view>

namespace platform::sdl::x11 {
namespace {

bool attachFailed = false;
// Xlib's default handler would end the program on a refused attach. This one notes any X error
// raised while it is installed.
int noteAttachFailure(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

// Pixels that only this process, at this moment, would write; never 0, which the
// generator would keep.
std::uint32_t patternSeed() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return (std::uint32_t(ticks) ^ (std::uint32_t(getpid()) * 2654435761u)) | 1u;
}

// One xorshift step: a state of 1 becomes 8193, stays so after the right shift, and ends as
// 270369. A state of 0 would stay 0.
std::uint32_t nextPattern(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Whether the server, asked to copy the image's first row into a pixmap, copies what this
// process wrote there.
bool serverSeesWhatWeWrote(Display* display, Drawable drawable, XImage& image) {
    const int width = std::min(image.width, 256);
    // Bits outside the colour masks need not survive the copy, so they are left out of both the
    // pattern and the comparison.
    const std::uint32_t colourBits =
        std::uint32_t(image.red_mask | image.green_mask | image.blue_mask);
    std::uint32_t state = patternSeed();
    auto* row = reinterpret_cast<std::uint32_t*>(image.data);
    for (int x = 0; x < width; ++x)
        row[x] = nextPattern(state) & colourBits;

    const Pixmap pixmap =
        XCreatePixmap(display, drawable, unsigned(width), 1, unsigned(image.depth));
    const GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XShmPutImage(display, pixmap, gc, &image, 0, 0, 0, 0, unsigned(width), 1, False);
    XImage* seen = XGetImage(display, pixmap, 0, 0, unsigned(width), 1, AllPlanes, ZPixmap);
    bool same = seen != nullptr && seen->bits_per_pixel == 32;
    for (int x = 0; same && x < width; ++x)
        same = (std::uint32_t(XGetPixel(seen, x, 0)) & colourBits) == row[x];
    if (seen != nullptr) XDestroyImage(seen);
    XFreeGC(display, gc);
    XFreePixmap(display, pixmap);
    return same;
}

}  // namespace

bool mayShareMemory(Display* display) {
    // ":0" and "unix:0" pass; "localhost:10.0" does not, as such a name may lead to another
    // machine.
    const std::string_view name = DisplayString(display);
    const bool local = name.starts_with(':') || name.starts_with("unix:");
    return local && XShmQueryExtension(display);
}

bool attachProvenSegment(Display* display, Drawable drawable, XImage& image,
                         XShmSegmentInfo& segment) {
    attachFailed = false;
    const auto previous = XSetErrorHandler(noteAttachFailure);
    XShmAttach(display, &segment);
    // Requests are only queued until now; the sync brings a refusal to the handler before the flag
    // is read.
    XSync(display, False);
    const bool attached = !attachFailed;
    // The flag is read again because the copy can fail too, and its error comes in before the
    // reply to XGetImage.
    const bool proven =
        attached && serverSeesWhatWeWrote(display, drawable, image) && !attachFailed;
    if (attached && !proven) XShmDetach(display, &segment);
    // Errors from the detach must also arrive before the previous handler is put back.
    XSync(display, False);
    XSetErrorHandler(previous);
    return proven;
}

}  // namespace platform::sdl::x11
