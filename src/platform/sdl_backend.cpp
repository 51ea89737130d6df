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
#include "keyboard.h"
#include "screen.h"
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

// The PC's scan code (set 1) of a key; 0 for keys the PC keyboard lacks.  The arrows and
// the navigation block share their codes with the keypad, as on the PC.
int pcScanCode(SDL_Scancode key) {
    static constexpr std::array<std::uint8_t, 26> letters = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) return letters[key - SDL_SCANCODE_A];
    if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_0) return 0x02 + (key - SDL_SCANCODE_1);
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) return 0x3B + (key - SDL_SCANCODE_F1);
    if (key >= SDL_SCANCODE_KP_1 && key <= SDL_SCANCODE_KP_0) {
        static constexpr std::array<std::uint8_t, 10> keypad = {0x4F, 0x50, 0x51, 0x4B, 0x4C,
                                                                0x4D, 0x47, 0x48, 0x49, 0x52};
        return keypad[key - SDL_SCANCODE_KP_1];
    }
    switch (key) {
        case SDL_SCANCODE_ESCAPE:
            return 0x01;
        case SDL_SCANCODE_MINUS:
            return 0x0C;
        case SDL_SCANCODE_EQUALS:
            return 0x0D;
        case SDL_SCANCODE_BACKSPACE:
            return 0x0E;
        case SDL_SCANCODE_TAB:
            return 0x0F;
        case SDL_SCANCODE_LEFTBRACKET:
            return 0x1A;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 0x1B;
        case SDL_SCANCODE_RETURN:
            return 0x1C;
        case SDL_SCANCODE_KP_ENTER:
            return 0x1C;
        case SDL_SCANCODE_LCTRL:
            return 0x1D;
        case SDL_SCANCODE_RCTRL:
            return 0x1D;
        case SDL_SCANCODE_SEMICOLON:
            return 0x27;
        case SDL_SCANCODE_APOSTROPHE:
            return 0x28;
        case SDL_SCANCODE_GRAVE:
            return 0x29;
        case SDL_SCANCODE_LSHIFT:
            return 0x2A;
        case SDL_SCANCODE_BACKSLASH:
            return 0x2B;
        case SDL_SCANCODE_NONUSHASH:
            return 0x2B;
        case SDL_SCANCODE_COMMA:
            return 0x33;
        case SDL_SCANCODE_PERIOD:
            return 0x34;
        case SDL_SCANCODE_SLASH:
            return 0x35;
        case SDL_SCANCODE_KP_DIVIDE:
            return 0x35;
        case SDL_SCANCODE_RSHIFT:
            return 0x36;
        case SDL_SCANCODE_KP_MULTIPLY:
            return 0x37;
        case SDL_SCANCODE_LALT:
            return 0x38;
        case SDL_SCANCODE_RALT:
            return 0x38;
        case SDL_SCANCODE_SPACE:
            return 0x39;
        case SDL_SCANCODE_CAPSLOCK:
            return 0x3A;
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return 0x45;
        case SDL_SCANCODE_SCROLLLOCK:
            return 0x46;
        case SDL_SCANCODE_HOME:
            return 0x47;
        case SDL_SCANCODE_UP:
            return 0x48;
        case SDL_SCANCODE_PAGEUP:
            return 0x49;
        case SDL_SCANCODE_KP_MINUS:
            return 0x4A;
        case SDL_SCANCODE_LEFT:
            return 0x4B;
        case SDL_SCANCODE_RIGHT:
            return 0x4D;
        case SDL_SCANCODE_KP_PLUS:
            return 0x4E;
        case SDL_SCANCODE_END:
            return 0x4F;
        case SDL_SCANCODE_DOWN:
            return 0x50;
        case SDL_SCANCODE_PAGEDOWN:
            return 0x51;
        case SDL_SCANCODE_INSERT:
            return 0x52;
        case SDL_SCANCODE_DELETE:
            return 0x53;
        case SDL_SCANCODE_KP_PERIOD:
            return 0x53;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return 0x56;
        case SDL_SCANCODE_F11:
            return 0x57;
        case SDL_SCANCODE_F12:
            return 0x58;
        default:
            return 0;
    }
}

struct KeyText {
    std::array<char, 2> text{};
    std::size_t length = 0;
    std::string_view view() const { return {text.data(), length}; }
};

constexpr KeyText typed(char c) {
    return {{c, 0}, 1};
}
constexpr KeyText extended(int code) {
    return {{'\xff', char(code)}, 2};
}

char shiftedOnUsLayout(char c) {
    constexpr std::string_view plain = "1234567890-=[]\\;',./`";
    constexpr std::string_view shifted = "!@#$%^&*()_+{}|:\"<>?~";
    const std::size_t at = plain.find(c);
    return at == std::string_view::npos ? c : shifted[at];
}

// The function keys' codes, plain and with Shift, Ctrl and Alt, as the PC gives them:
// Alt+F4 is "\xffk", the same as a request to close the window.
int functionKeyCode(int index, bool shift, bool ctrl, bool alt) {
    if (index < 10) return (alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B) + index;
    return (alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85) + (index - 10);
}

// What a key press puts into the buffer: nothing for the modifiers and for keys the PC
// has no code for.
std::optional<KeyText> keyText(const SDL_Keysym& key) {
    const bool shift = key.mod & KMOD_SHIFT;
    const bool ctrl = key.mod & KMOD_CTRL;
    const bool alt = key.mod & KMOD_ALT;
    const bool numLock = key.mod & KMOD_NUM;
    const SDL_Scancode code = key.scancode;

    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return extended(functionKeyCode(code - SDL_SCANCODE_F1, shift, ctrl, alt));
    }
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_PERIOD) {
        if (numLock) return typed("1234567890."[code - SDL_SCANCODE_KP_1]);
        if (code == SDL_SCANCODE_KP_5) return std::nullopt;
        return extended(pcScanCode(code));
    }
    switch (code) {
        case SDL_SCANCODE_ESCAPE:
            return typed('\x1b');
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return typed('\r');
        case SDL_SCANCODE_BACKSPACE:
            return typed('\b');
        case SDL_SCANCODE_TAB:
            return shift ? extended(0x0F) : typed('\t');
        case SDL_SCANCODE_KP_DIVIDE:
            return typed('/');
        case SDL_SCANCODE_KP_MULTIPLY:
            return typed('*');
        case SDL_SCANCODE_KP_MINUS:
            return typed('-');
        case SDL_SCANCODE_KP_PLUS:
            return typed('+');
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_HOME:
        case SDL_SCANCODE_END:
        case SDL_SCANCODE_PAGEUP:
        case SDL_SCANCODE_PAGEDOWN:
        case SDL_SCANCODE_INSERT:
        case SDL_SCANCODE_DELETE:
            return extended(pcScanCode(code));
        default:
            break;
    }
    // Characters come from the layout's key, so that a letter is the one on the key cap.
    const SDL_Keycode symbol = key.sym;
    if (symbol >= 'a' && symbol <= 'z') {
        if (alt) return extended(pcScanCode(code));
        if (ctrl) return typed(char(symbol - 'a' + 1));
        const bool capital = shift != bool(key.mod & KMOD_CAPS);
        return typed(char(capital ? symbol - 'a' + 'A' : symbol));
    }
    if (symbol >= ' ' && symbol <= '~' && !alt && !ctrl) {
        return typed(shift ? shiftedOnUsLayout(char(symbol)) : char(symbol));
    }
    return std::nullopt;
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
    const SDL_Keysym& key = event.keysym;
    const bool isEnter =
        key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    if (isEnter && (key.mod & KMOD_ALT)) {
        if (!event.repeat) toggleFullScreen(d.window.get());
        return;
    }
    // A held key stays held however often it repeats.
    if (!event.repeat && !heldFromElsewhere[key.scancode]) {
        if (const int scanCode = pcScanCode(key.scancode)) platform::keyboard::pressKey(scanCode);
    }
    if (const std::optional<KeyText> text = keyText(key)) platform::keyboard::typeKey(text->view());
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
                if (const int scanCode = pcScanCode(event.key.keysym.scancode)) {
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

std::optional<double> nextScriptedRandom() {
    return std::nullopt;
}

}  // namespace platform::backend
