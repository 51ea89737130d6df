// The real window, on SDL2.  Everything happens on the game's own thread, inside the
// platform calls: the outermost unlock presents, and the pauses and key queries pump the
// events.  The screen's changed rows go into a streaming texture that is drawn letterboxed
// into whatever size the window has, so the game always sees 800 x 600.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "backend.h"
#include "drawing/screen.h"
#include "input/key_translation.h"
#include "input/keyboard.h"
#include "sdl_window.h"

namespace {

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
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
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture;
    SDL_ScaleMode scaleMode = SDL_ScaleModeNearest;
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

// ---- Presenting -----------------------------------------------------------------------

// The largest rectangle of the screen's shape that fits the drawable area, centred.
SDL_Rect letterbox(int width, int height) {
    using platform::screenHeight;
    using platform::screenWidth;
    SDL_Rect r{};
    if (std::int64_t{width} * screenHeight <= std::int64_t{height} * screenWidth) {
        r.w = width;
        r.h = int(std::int64_t{width} * screenHeight / screenWidth);
    } else {
        r.h = height;
        r.w = int(std::int64_t{height} * screenWidth / screenHeight);
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

// Whole-number scales are drawn pixel for pixel; in between, smoothing looks better
// than columns of uneven width.
SDL_ScaleMode scaleModeFor(const SDL_Rect& r) {
    const bool whole = r.w % platform::screenWidth == 0 &&
                       r.w / platform::screenWidth * platform::screenHeight == r.h;
    return whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
}

// Draws the texture, which holds what was last presented, into the window.
void render(WindowParts& d) {
    if (SDL_GetWindowFlags(d.window.get()) & SDL_WINDOW_MINIMIZED) return;
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(d.renderer.get(), &width, &height) != 0) return;
    const SDL_Rect target = letterbox(width, height);
    if (const SDL_ScaleMode mode = scaleModeFor(target); mode != d.scaleMode) {
        SDL_SetTextureScaleMode(d.texture.get(), mode);
        d.scaleMode = mode;
    }
    if (target.w != width || target.h != height) {  // the bars
        SDL_SetRenderDrawColor(d.renderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(d.renderer.get());
    }
    SDL_RenderCopy(d.renderer.get(), d.texture.get(), nullptr, &target);
    SDL_RenderPresent(d.renderer.get());
}

void uploadChangedRows(WindowParts& d) {
    const platform::RowRange rows = platform::takeChangedRows();
    const std::span<const std::uint32_t> pixels = platform::screenPixels();
    if (rows.empty() || pixels.empty()) return;
    const SDL_Rect area{0, rows.begin, platform::screenWidth, rows.end - rows.begin};
    SDL_UpdateTexture(d.texture.get(), &area,
                      pixels.data() + std::size_t(rows.begin) * platform::screenWidth,
                      platform::screenWidth * int(sizeof(std::uint32_t)));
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

// ---- Opening ----------------------------------------------------------------------------

// Whether the renderer draws with the processor through an emulated graphics card, as
// on a machine without one (or a virtual X server): there SDL's own software renderer
// is several times cheaper.
bool isEmulatedGraphicsCard(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (!std::string_view(info.name).starts_with("opengl")) return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    constexpr unsigned glRenderer = 0x1F01;
    const unsigned char* name = getString(glRenderer);
    if (name == nullptr) return false;
    const std::string_view card(reinterpret_cast<const char*>(name));
    for (const std::string_view emulated : {"llvmpipe", "softpipe", "swrast", "Software"}) {
        if (card.find(emulated) != std::string_view::npos) return true;
    }
    return false;
}

// Whether the X server may lend this process a graphics card: without one of these
// extensions its OpenGL can only be emulated on the processor, and trying it would load a
// whole shader compiler for nothing (a fifth of a second and some 70 MB).  Other display
// systems are asked through the renderer itself.
bool mayHaveGraphicsCard(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0;
        int firstEvent = 0;
        int firstError = 0;
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &firstEvent, &firstError))
            return true;
    }
    return false;
}

std::unique_ptr<SDL_Renderer, RendererDeleter> createRenderer(SDL_Window* window) {
    const bool driverChosen = nonEmpty(SDL_getenv("SDL_RENDER_DRIVER"));
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    // Without vsync: the pauses pace the frames, and waiting for the display as well
    // would halve the frame rate whenever the two drift apart.
    if (driverChosen || mayHaveGraphicsCard(window))
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
    if (renderer && !driverChosen && isEmulatedGraphicsCard(renderer.get())) renderer.reset();
    if (!renderer) {
        // The window's pixels then go to the X server as they are, not through the
        // emulated card again.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    }
    return renderer;
}

// Keys that were already down when the window got the focus back.  The X server goes on
// repeating such a key into the window, and its first repeat would look like a fresh
// press; so these keys count as held only after they have been released and pressed.
std::array<bool, SDL_NUM_SCANCODES> heldFromElsewhere{};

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

// Asks the X server which keys are down now; other display servers do not repeat keys
// into a window, so there nothing is marked.
void markKeysHeldFromElsewhere(SDL_Window* window) {
    heldFromElsewhere.fill(false);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    ::Display* x = info.info.x11.display;
    std::array<char, 32> down{};
    XQueryKeymap(x, down.data());
    for (int code = 8; code < 256; ++code) {
        if (!(down[std::size_t(code / 8)] & (1 << (code % 8)))) continue;
        const SDL_Keycode key = keyOfKeysym(XkbKeycodeToKeysym(x, KeyCode(code), 0, 0));
        if (key == SDLK_UNKNOWN) continue;
        if (const SDL_Scancode scancode = SDL_GetScancodeFromKey(key)) {
            heldFromElsewhere[scancode] = true;
        }
    }
}

// The screen's pixels fit a texture with an alpha byte and one whose top byte is unused
// alike.  The texture takes the window's own format where the renderer offers it: the
// software renderer then copies it into the window row by row, where a texture with
// alpha would be converted pixel by pixel, every frame.
std::uint32_t textureFormat(SDL_Renderer* renderer, SDL_Window* window) {
    constexpr std::uint32_t withoutAlpha = SDL_PIXELFORMAT_RGB888;
    SDL_RendererInfo info{};
    if (SDL_GetWindowPixelFormat(window) == withoutAlpha &&
        SDL_GetRendererInfo(renderer, &info) == 0) {
        const std::span offered(info.texture_formats, info.num_texture_formats);
        if (std::find(offered.begin(), offered.end(), withoutAlpha) != offered.end())
            return withoutAlpha;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

std::unique_ptr<SDL_Texture, TextureDeleter> createTexture(SDL_Renderer* renderer,
                                                           SDL_Window* window,
                                                           SDL_ScaleMode scaleMode) {
    std::unique_ptr<SDL_Texture, TextureDeleter> texture(
        SDL_CreateTexture(renderer, textureFormat(renderer, window), SDL_TEXTUREACCESS_STREAMING,
                          platform::screenWidth, platform::screenHeight));
    if (!texture) return texture;
    // The screen's alpha byte is no transparency.
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture.get(), scaleMode);
    return texture;
}

void toggleFullScreen(SDL_Window* window) {
    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void handleKeyDown(WindowParts& d, const SDL_KeyboardEvent& event) {
    using namespace platform::keys;
    const SDL_Keysym& key = event.keysym;
    const Modifiers modifiers = modifiersOf(key.mod);
    if (togglesFullScreen(key.scancode, modifiers)) {
        if (!event.repeat) toggleFullScreen(d.window.get());
        return;
    }
    // A held key stays held however often it repeats.
    if (!event.repeat && !heldFromElsewhere[key.scancode]) {
        if (const int scanCode = pcScanCode(key.scancode)) platform::keyboard::pressKey(scanCode);
    }
    // Characters come from the layout's key, so that a letter is the one on the key cap.
    if (const std::optional<KeyText> text = keyText(key.scancode, modifiers, key.sym))
        platform::keyboard::typeKey(text->view());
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
            platform::keyboard::loseFocus();
            return false;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (hasFocus(d.window.get())) {
                markKeysHeldFromElsewhere(d.window.get());
                platform::keyboard::gainFocus();
            }
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            platform::keyboard::typeKey("\xffk");
            return false;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            return true;
        default:
            return false;
    }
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
    WindowParts d;
    d.video = startVideo();
    if (!d.video.started) return false;
    const std::string titleText(title);
    d.window.reset(SDL_CreateWindow(titleText.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, screenWidth, screenHeight,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!d.window) return false;
    d.renderer = createRenderer(d.window.get());
    if (!d.renderer) return false;
    d.texture = createTexture(d.renderer.get(), d.window.get(), d.scaleMode);
    if (!d.texture) return false;
    SDL_StopTextInput();
    display = std::move(d);
    if (!hasFocus(display->window.get())) keyboard::loseFocus();
    return true;
}

void closeWindow() {
    display.reset();
}

void present() {
    if (!display || screenIsLocked()) return;
    uploadChangedRows(*display);
    render(*display);
}

void pumpEvents() {
    if (!display) return;
    bool redraw = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_KEYDOWN:
                handleKeyDown(*display, event.key);
                break;
            case SDL_KEYUP:
                heldFromElsewhere[event.key.keysym.scancode] = false;
                if (const int scanCode = keys::pcScanCode(event.key.keysym.scancode)) {
                    keyboard::releaseKey(scanCode);
                }
                break;
            case SDL_WINDOWEVENT:
                redraw |= handleWindowEvent(*display, event.window);
                break;
            case SDL_RENDER_DEVICE_RESET:  // the texture is gone with the device
                display->texture = createTexture(display->renderer.get(), display->window.get(),
                                                 display->scaleMode);
                [[fallthrough]];
            case SDL_RENDER_TARGETS_RESET:
                markRowsChanged(0, screenHeight);
                redraw = true;
                break;
            default:
                break;
        }
    }
    if (!redraw) return;
    if (screenIsLocked()) {
        render(*display);  // what was shown last, until the frame is whole
    } else {
        present();
    }
}

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void sleepNs(std::int64_t nanoseconds) {
    if (nanoseconds <= 0) return;
    timespec left{time_t(nanoseconds / 1'000'000'000), long(nanoseconds % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
    }
}

std::int64_t wallClockSeconds() {
    return std::int64_t(time(nullptr));
}

}  // namespace platform::backend
