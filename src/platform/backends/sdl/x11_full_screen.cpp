/*
 * Moves and resizes the window by direct X requests. The only state is before_: enter() fills it,
 * and leave() uses it once and clears it, so a leave() without an enter() does nothing. Both end
 * with XSync, so the server has handled the requests when they return.
 */
#include "x11_full_screen.h"

#include <X11/Xatom.h>

namespace platform::sdl::x11 {

bool ManualFullScreen::windowManagerRuns(::Display* display, ::Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    // True asks only for an existing atom: None means no client has named it on this server, so
    // the property cannot be set.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    // A missing property is still Success, with type None and count 0, hence the further tests.
    const bool named = XGetWindowProperty(display, attributes.root, check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &value) == Success &&
                       type == XA_WINDOW && count == 1;
    if (value != nullptr) XFree(value);
    return named;
}

void ManualFullScreen::enter(::Display* display, ::Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return;
    ::Window child = 0;
    int x = 0;
    int y = 0;
    // A window's own x and y count from its parent; translating its corner 0, 0 gives its place on
    // the root.
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    before_ = Rectangle{x, y, unsigned(attributes.width), unsigned(attributes.height)};
    XMoveResizeWindow(display, window, 0, 0, unsigned(WidthOfScreen(attributes.screen)),
                      unsigned(HeightOfScreen(attributes.screen)));
    XRaiseWindow(display, window);
    XSync(display, False);
}

void ManualFullScreen::leave(::Display* display, ::Window window) {
    if (!before_) return;
    XMoveResizeWindow(display, window, before_->x, before_->y, before_->width, before_->height);
    XSync(display, False);
    before_.reset();
}

}  // namespace platform::sdl::x11
