// The real window, on SDL2.  Everything happens on the game's own thread, inside the
// platform calls: the outermost unlock presents (sdl_presenter.h), and the pauses and key
// queries pump the events.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "backend.h"
#include "drawing/screen.h"
#include "input/key_events.h"
#include "os/posix_clock.h"
#include "platform.h"
#include "sdl_gamepads.h"
#include "sdl_presenter.h"
#include "sdl_window.h"
#include "x11_failures.h"
#include "x11_full_screen.h"
#include "x11_screen_window.h"
#include "x11_window.h"

namespace {

// A window SDL did not make itself (x11_screen_window.h) is only forgotten by SDL, so its X
// window is destroyed here.
struct WindowDeleter {
    void operator()(SDL_Window* w) const {
        const bool foreign = SDL_GetWindowFlags(w) & SDL_WINDOW_FOREIGN;
        const std::optional<platform::sdl::X11Window> x11 = platform::sdl::x11WindowOf(w);
        SDL_DestroyWindow(w);
        if (foreign && x11) XDestroyWindow(x11->display, x11->window);
    }
};

// Shuts SDL's video down again when the window it was started for goes.
struct VideoSubsystem {
    bool started = false;
    VideoSubsystem() = default;
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    VideoSubsystem(VideoSubsystem&& other) noexcept
        : started(std::exchange(other.started, false)) {}
    VideoSubsystem& operator=(VideoSubsystem&& other) noexcept {
        if (this != &other) {
            reset();
            started = std::exchange(other.started, false);
        }
        return *this;
    }
    ~VideoSubsystem() { reset(); }
    void reset() {
        if (!std::exchange(started, false)) return;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
};

struct WindowParts {
    VideoSubsystem video;  // first made, last gone
    platform::sdl::GamepadSubsystem gamepads;
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::optional<platform::sdl::Presenter> presenter;  // destroyed before the window
    SDL_Point sizeBeforeFullScreen{};
    platform::sdl::x11::ManualFullScreen manualFullScreen;
};

std::optional<WindowParts> display;

bool isBlindDriver(std::string_view driver) {
    return driver == "dummy" || driver == "offscreen";
}

bool nonEmpty(const char* value) {
    return value != nullptr && *value != '\0';
}

// Set again before every start, because SDL_Quit forgets them.
void setHints(const char* driver) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    // Ctrl+C in the terminal must still end the program; and the close box must not
    // quit SDL behind the game's back.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
}

// Starts SDL's video on a driver that shows a window.  Left to itself SDL would go on to
// drivers that need no display server, and a program without a display would "open" a
// window that nobody sees; so unless the user names a driver, only a display server's
// own is tried.
VideoSubsystem startVideo() {
    VideoSubsystem video;
    std::array<const char*, 2> drivers{};
    if (nonEmpty(SDL_getenv("SDL_VIDEODRIVER"))) {
        drivers[0] = SDL_getenv("SDL_VIDEODRIVER");
    } else {
        std::size_t n = 0;
        if (nonEmpty(SDL_getenv("DISPLAY"))) drivers[n++] = "x11";
        if (nonEmpty(SDL_getenv("WAYLAND_DISPLAY"))) drivers[n++] = "wayland";
    }
    for (const char* driver : drivers) {
        if (driver == nullptr) break;
        setHints(driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            SDL_Quit();
            continue;
        }
        video.started = true;
        if (!isBlindDriver(SDL_GetCurrentVideoDriver())) return video;
        video.reset();
    }
    return video;
}

// ---- Keys -----------------------------------------------------------------------------

// SDL's scan codes are the keys' HID usages.
platform::keys::Modifiers modifiersOf(Uint16 mod) {
    return {.shift = (mod & KMOD_SHIFT) != 0,
            .ctrl = (mod & KMOD_CTRL) != 0,
            .alt = (mod & KMOD_ALT) != 0,
            .capsLock = (mod & KMOD_CAPS) != 0,
            .numLock = (mod & KMOD_NUM) != 0};
}

// ---- The X window ---------------------------------------------------------------------

// SDL passes on no news of the window's destruction, so the X server's own is watched for:
// once another program has destroyed the window, there is nothing left to show the game in.
void watchForDestruction(SDL_Window* window) {
    const std::optional<platform::sdl::X11Window> x11 = platform::sdl::x11WindowOf(window);
    if (!x11) return;
    platform::sdl::x11::watchGameWindow(x11->window);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool destroysWindow(const SDL_SysWMmsg& message, SDL_Window* window) {
    if (message.subsystem != SDL_SYSWM_X11) return false;
    const XEvent& event = message.msg.x11.event;
    if (event.type != DestroyNotify) return false;
    const std::optional<platform::sdl::X11Window> x11 = platform::sdl::x11WindowOf(window);
    return x11 && event.xdestroywindow.window == x11->window;
}

// ---- Opening ----------------------------------------------------------------------------

using Window = std::unique_ptr<SDL_Window, WindowDeleter>;

// On a server of several X screens, SDL's window lands on the first; where the display's
// name gives another, the window is made there instead (x11_screen_window.h).
Window createWindowOnNamedScreen(const std::string& title) {
    Window window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   platform::screenWidth, platform::screenHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                       SDL_WINDOW_HIDDEN));
    if (!window || platform::sdl::isOnNamedScreen(window.get())) return window;
    ::Display* x = platform::sdl::x11WindowOf(window.get())->display;
    window.reset();
    const ::Window made = platform::sdl::x11::createOnNamedScreen(x, title, platform::screenWidth,
                                                                  platform::screenHeight);
    if (made == 0) return window;
    window.reset(SDL_CreateWindowFrom(reinterpret_cast<const void*>(made)));
    if (!window) {
        XDestroyWindow(x, made);
        return window;
    }
    SDL_SetWindowTitle(window.get(), title.c_str());
    SDL_SetWindowResizable(window.get(), SDL_TRUE);
    return window;
}

SDL_Keycode keyOfKeysym(KeySym symbol) {
    if (symbol >= 0x20 && symbol <= 0x7E) return SDL_Keycode(symbol);  // Latin-1 is ASCII
    switch (symbol) {
        case XK_Up:
            return SDLK_UP;
        case XK_Down:
            return SDLK_DOWN;
        case XK_Left:
            return SDLK_LEFT;
        case XK_Right:
            return SDLK_RIGHT;
        case XK_Home:
            return SDLK_HOME;
        case XK_End:
            return SDLK_END;
        case XK_Prior:
            return SDLK_PAGEUP;
        case XK_Next:
            return SDLK_PAGEDOWN;
        case XK_Insert:
            return SDLK_INSERT;
        case XK_Delete:
            return SDLK_DELETE;
        case XK_Return:
            return SDLK_RETURN;
        case XK_Escape:
            return SDLK_ESCAPE;
        case XK_Tab:
            return SDLK_TAB;
        case XK_BackSpace:
            return SDLK_BACKSPACE;
        case XK_KP_Up:
        case XK_KP_8:
            return SDLK_KP_8;
        case XK_KP_Down:
        case XK_KP_2:
            return SDLK_KP_2;
        case XK_KP_Left:
        case XK_KP_4:
            return SDLK_KP_4;
        case XK_KP_Right:
        case XK_KP_6:
            return SDLK_KP_6;
        default:
            return SDLK_UNKNOWN;
    }
}

// Keys that were already down when the window got the focus back: the X server goes on
// repeating such a key into the window, and SDL reports its first repeat as a fresh press.
// Other display servers do not repeat keys into a window, so there nothing is marked.
void markKeysHeldBeforeFocus(SDL_Window* window) {
    const std::optional<platform::sdl::X11Window> x11 = platform::sdl::x11WindowOf(window);
    if (!x11) return;
    ::Display* x = x11->display;
    std::array<char, 32> down{};
    XQueryKeymap(x, down.data());
    for (int code = 8; code < 256; ++code) {
        if (!(down[std::size_t(code / 8)] & (1 << (code % 8)))) continue;
        const SDL_Keycode key = keyOfKeysym(XkbKeycodeToKeysym(x, KeyCode(code), 0, 0));
        if (key == SDLK_UNKNOWN) continue;
        if (const SDL_Scancode scancode = SDL_GetScancodeFromKey(key))
            platform::key_events::heldBeforeFocus(scancode);
    }
}

// Where no window manager answers, SDL's request for full screen changes nothing of the X
// window, yet SDL takes the screen's size for the window's; so there the window itself is
// moved over the screen (x11_full_screen.h).  Leaving full screen asks for the size from
// before by name, which SDL then holds to whoever answers.
void toggleFullScreen(WindowParts& d) {
    SDL_Window* window = d.window.get();
    const std::optional<platform::sdl::X11Window> x11 = platform::sdl::x11WindowOf(window);
    const bool manual =
        x11 && !platform::sdl::x11::ManualFullScreen::windowManagerRuns(x11->display, x11->window);
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, d.sizeBeforeFullScreen.x, d.sizeBeforeFullScreen.y);
        if (x11) d.manualFullScreen.leave(x11->display, x11->window);
    } else {
        SDL_GetWindowSize(window, &d.sizeBeforeFullScreen.x, &d.sizeBeforeFullScreen.y);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (manual) d.manualFullScreen.enter(x11->display, x11->window);
    }
}

// Characters come from the layout's key, so that a letter is the one on the key cap.
void handleKeyDown(WindowParts& d, const SDL_KeyboardEvent& event) {
    using namespace platform::key_events;
    const SDL_Keysym& key = event.keysym;
    if (keyDown(key.scancode, modifiersOf(key.mod), event.repeat != 0, key.sym) ==
        Response::toggleFullScreen)
        toggleFullScreen(d);
}

bool hasFocus(SDL_Window* window) {
    const Uint32 flags = SDL_GetWindowFlags(window);
    return (flags & SDL_WINDOW_INPUT_FOCUS) && !(flags & SDL_WINDOW_MINIMIZED);
}

// Whether the window must be drawn again.
bool handleWindowEvent(WindowParts& d, const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            platform::key_events::focusLost();
            return false;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (hasFocus(d.window.get())) {
                platform::key_events::focusGained();
                markKeysHeldBeforeFocus(d.window.get());
            }
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            platform::key_events::closeRequested();
            return false;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            return true;
        default:
            return false;
    }
}

// Reading the X connection takes a few system calls, and the game asks for its events
// several times a frame, in each key query and each piece of a pause: the connection is
// read at most every 2 ms, a small part of a key's way to the screen.  Events already in
// SDL's queue are taken at every call.
void readDisplayConnection() {
    constexpr std::int64_t readIntervalNs = 2'000'000;
    static std::int64_t lastReadNs = 0;
    const std::int64_t now = platform::backend::monotonicNs();
    if (now - lastReadNs < readIntervalNs) return;
    lastReadNs = now;
    SDL_PumpEvents();
}

}  // namespace

namespace platform::sdl {
SDL_Window* window() {
    return display ? display->window.get() : nullptr;
}
}  // namespace platform::sdl

namespace platform::backend {

bool openWindow(std::string_view title) {
    if (display) return true;
    sdl::x11::endProgramOnDisplayFailure();
    WindowParts d;
    d.video = startVideo();
    if (!d.video.started) return false;
    d.gamepads = sdl::GamepadSubsystem::start();
    d.window = createWindowOnNamedScreen(std::string(title));
    if (!d.window) return false;
    d.presenter = sdl::Presenter::create(d.window.get());
    if (!d.presenter) return false;
    // Shown only now: trying a renderer may make the window anew, and a player would see
    // the first one flash up and vanish.
    SDL_ShowWindow(d.window.get());
    SDL_StopTextInput();
    watchForDestruction(d.window.get());
    display = std::move(d);
    if (!hasFocus(display->window.get())) key_events::focusLost();
    return true;
}

void closeWindow() {
    display.reset();
}

void present() {
    if (!display) return;
    display->presenter->upload(takeChangedRows(), screenPixels());
    display->presenter->render();
}

void pumpEvents() {
    if (!display) return;
    readDisplayConnection();
    bool redraw = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (event.type) {
            case SDL_KEYDOWN:
                handleKeyDown(*display, event.key);
                break;
            case SDL_KEYUP:
                key_events::keyUp(event.key.keysym.scancode);
                break;
            case SDL_WINDOWEVENT:
                redraw |= handleWindowEvent(*display, event.window);
                break;
            case SDL_SYSWMEVENT:
                if (destroysWindow(*event.syswm.msg, display->window.get()))
                    sdl::x11::endProgramWindowDestroyed();
                break;
            case SDL_RENDER_DEVICE_RESET:
                display->presenter->recreateTexture();
                [[fallthrough]];
            case SDL_RENDER_TARGETS_RESET:
                markRowsChanged(0, screenHeight);
                redraw = true;
                break;
            default:
                sdl::handleGamepadEvent(event);
                break;
        }
    }
    if (!redraw) return;
    if (screenIsLocked()) {
        display->presenter->render();  // what was shown last, until the frame is whole
    } else {
        present();
    }
}

std::int64_t monotonicNs() {
    return os::monotonicNs();
}

void sleepNs(std::int64_t nanoseconds) {
    os::sleepNs(nanoseconds);
}

std::int64_t wallClockSeconds() {
    return os::wallClockSeconds();
}

}  // namespace platform::backend
