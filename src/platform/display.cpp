// openDisplay: the window and its screen.  The window closes when the program ends, however
// it ends (a failed start-up leaves through std::exit), because a static closes it.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>
#include <string_view>

#include "backend.h"
#include "platform.h"
#include "screen.h"

namespace {

// The program file's name without its directory and extension.
std::string_view programName(std::span<char> buffer) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    std::string_view path = length > 0 ? std::string_view(buffer.data(), std::size_t(length))
                                       : std::string_view(program_invocation_name);
    if (const std::size_t slash = path.rfind('/'); slash != std::string_view::npos) {
        path.remove_prefix(slash + 1);
    }
    if (const std::size_t dot = path.rfind('.'); dot != std::string_view::npos && dot > 0) {
        path = path.substr(0, dot);
    }
    return path;
}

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

}  // namespace

int openDisplay(int width, int height) {
    if (width != platform::screenWidth || height != platform::screenHeight) return 1;
    // A second call keeps the window and its screen as they are.
    if (windowOpened && platform::screenIsOpen()) return 0;
    std::array<char, 4096> buffer{};
    if (!platform::backend::openWindow(programName(buffer))) return 1;
    static const WindowCloser closer;
    windowOpened = true;
    platform::openScreen();
    platform::backend::present();
    return 0;
}
