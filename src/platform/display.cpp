// openDisplay: the window and its screen.  The window closes when the program ends, however
// it ends (a failed start-up leaves through std::exit), because a static closes it.
#include "backend.h"
#include "drawing/screen.h"
#include "os/standard_streams.h"
#include "platform.h"

namespace {

// Closes the window when the program ends.  Made at the first opening, inside main, it
// goes before the statics of the screen and the backend that it uses.
struct WindowCloser {
    WindowCloser() = default;
    WindowCloser(const WindowCloser&) = delete;
    WindowCloser& operator=(const WindowCloser&) = delete;
    ~WindowCloser() {
        platform::closeScreen();
        platform::backend::closeWindow();
    }
};

bool windowOpened = false;

// Runs when the program is loaded, before any other initialisation of ours can open a file
// and long before the display's connection is made.
[[gnu::constructor(101)]] void openStandardStreamsFirst() {
    platform::os::openClosedStandardStreams();
}

}  // namespace

int openDisplay(int width, int height) {
    if (width != platform::screenWidth || height != platform::screenHeight) return 1;
    // A second call keeps the window and its screen as they are.
    if (windowOpened && platform::screenIsOpen()) return 0;
    if (!platform::backend::openWindow(platform::gameName)) return 1;
    static const WindowCloser closer;
    windowOpened = true;
    platform::openScreen();
    // Opened inside a lock, the screen is shown at the outermost unlock instead.
    if (!platform::screenIsLocked()) platform::backend::present();
    return 0;
}
