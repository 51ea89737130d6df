// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend.h"
#include "platform.h"
#include "drawing/screen.h"
#include "sdl_window.h"
#include "virtual_display.h"
#include "support/key_buffer.h"

namespace {

using platform::screenHeight;
using platform::screenWidth;

// Colours are 0xAARRGGBB with the alpha byte full. WindowImage::at fills in the same byte, so
// values read back compare equal without masking.
constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t red = 0xFFFF0000u;
constexpr std::uint32_t green = 0xFF00FF00u;
constexpr std::uint32_t blue = 0xFF0000FFu;
constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t yellow = 0xFFFFFF00u;

struct Mark {
    int x;
    int y;
    std::uint32_t colour;
};
// Single pixels in the four corners, and a block in the middle.
constexpr Mark corners[] = {{0, 0, red},
                            {screenWidth - 1, 0, green},
                            {0, screenHeight - 1, blue},
                            {screenWidth - 1, screenHeight - 1, white}};
// The block covers columns 390 to 409 and rows 290 to 309, so column 410 and column 389 are the
// nearest ones that must stay black.
constexpr int blockX = 390;
constexpr int blockY = 290;
constexpr int blockSize = 20;

// The tests call this between lockScreen and unlockScreen. It writes straight into the pixel
// memory, so it has to report the changed rows itself.
void drawMarks() {
    const std::span<std::uint32_t> screen = platform::screenPixels();
    for (const Mark& m : corners)
        screen[std::size_t(m.y) * screenWidth + m.x] = m.colour;
    for (int y = blockY; y < blockY + blockSize; ++y) {
        for (int x = blockX; x < blockX + blockSize; ++x)
            screen[std::size_t(y) * screenWidth + x] = yellow;
    }
    platform::markRowsChanged(0, screenHeight);
}

Display* xDisplay() {
    SDL_SysWMinfo info;
    // SDL reads the version field to know which layout of the structure the caller was built with,
    // so it must be filled in before the call.
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(platform::sdl::window(), &info) ? info.info.x11.display : nullptr;
}

// Resizes the window with its corner at the X screen's, so that all of it can be read.
void resize(int width, int height) {
    // Both calls are requests that the X server carries out later, so tests call settle before
    // they read the window. The position matters because XGetImage fails for a window that reaches
    // beyond the X screen.
    SDL_SetWindowSize(platform::sdl::window(), width, height);
    SDL_SetWindowPosition(platform::sdl::window(), 0, 0);
}

// What the window's drawing area shows, read back from the X server.
class WindowImage {
  public:
    // Takes one snapshot at construction; later drawing does not alter it, so a test makes a new
    // object for each look. Without a window or its X11 details the size stays 0 x 0 and there is
    // no image.
    WindowImage() {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_Window* window = platform::sdl::window();
        if (window == nullptr || !SDL_GetWindowWMInfo(window, &info)) return;
        XWindowAttributes attributes;
        // Waits until the server has processed the requests already sent on SDL's own connection,
        // so that the attributes and the image reflect them.
        XSync(info.info.x11.display, False);
        // The size comes from the X server and not from SDL, so the tests' size checks prove that
        // a resize really reached the window.
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes);
        width_ = attributes.width;
        height_ = attributes.height;
        image_.reset(XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(width_),
                               unsigned(height_), AllPlanes, ZPixmap));
    }
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t at(int x, int y) const {
        // A pixel of a 24-bit window carries no alpha, so it is set here. Without an image the
        // result is 0, which equals none of the test colours. Coordinates are not checked: callers
        // must stay within width() and height().
        return image_ ? 0xFF000000u | std::uint32_t(XGetPixel(image_.get(), x, y)) : 0;
    }

  private:
    // An XImage and its pixel data were allocated by Xlib and have to be released by its own
    // function, not by delete.
    struct Deleter {
        void operator()(XImage* image) const { XDestroyImage(image); }
    };
    std::unique_ptr<XImage, Deleter> image_;
    int width_ = 0;
    int height_ = 0;
};

// Lets the window handle its events for a while: resizes and exposures take a round
// trip to the X server.
void settle() {
    // The sync makes the server act on what was sent; the ten pauses of 10 ms then leave about a
    // tenth of a second for its answers to arrive and be handled.
    XSync(xDisplay(), False);
    for (int i = 0; i < 10; ++i)
        sleepMs(10);
}

// One X server and one window serve the whole suite. SetUp restores the size and a black picture
// before each test, but not the key buffer or full screen: tests that type keys drain the buffer,
// and tests that enter full screen leave it again.
class RealWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        xServer = std::make_unique<VirtualDisplay>();
        // The X screen must hold the largest windows the tests ask for, 2000 x 1200 and 1600 x
        // 1200. Its depth of 24 bits matches the colour comparison in WindowImage::at.
        serverStarted = xServer->start("2048x1536x24");
        if (serverStarted)
            openingResult = openDisplay(platform::screenWidth, platform::screenHeight);
    }
    static void TearDownTestSuite() {
        // The window goes before its X server does.
        platform::closeScreen();
        platform::backend::closeWindow();
        xServer.reset();
    }
    void SetUp() override {
        // A missing server skips the test, while a server without a window fails it. Either way
        // GoogleTest does not run the test's body, which may therefore count on a window.
        if (!serverStarted) GTEST_SKIP() << "no virtual X server (Xvfb) to open the window on";
        ASSERT_EQ(openingResult, 0) << "no window on a running X server";
        resize(screenWidth, screenHeight);
        // Starting from black lets a test take any other colour as its own drawing. Settling
        // afterwards makes sure the black picture is on the window before the body begins.
        lockScreen();
        std::fill(platform::screenPixels().begin(), platform::screenPixels().end(), black);
        platform::markRowsChanged(0, screenHeight);
        unlockScreen();
        settle();
    }
    static inline std::unique_ptr<VirtualDisplay> xServer;
    static inline bool serverStarted = false;
    // Starts at -1, so an opening that was not tried cannot be mistaken for success, which is 0.
    static inline int openingResult = -1;
};

// Whatever the program's file is called: this test program is not the game.
TEST_F(RealWindow, IsTitledWithTheGamesName) {
    EXPECT_EQ(std::string_view(SDL_GetWindowTitle(platform::sdl::window())), platform::gameName);
    const Uint32 flags = SDL_GetWindowFlags(platform::sdl::window());
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_FALSE(flags & SDL_WINDOW_FULLSCREEN);
}

// A virtual X server offers no direct rendering, so the window is drawn through its own
// surface, with no renderer: an OpenGL tried first would load an emulated card for nothing.
TEST_F(RealWindow, DrawsThroughItsOwnSurfaceWhereThereIsNoDirectRendering) {
    // An empty variable counts as no choice, so the test still runs then.
    if (const char* chosen = std::getenv("SDL_RENDER_DRIVER"); chosen && *chosen)
        GTEST_SKIP() << "SDL_RENDER_DRIVER chooses the renderer";
    EXPECT_EQ(SDL_GetRenderer(platform::sdl::window()), nullptr);
    // Linux lists every file mapped into the process here, so a library loaded at any moment and
    // still in memory shows up, even if no renderer uses it. The match is on part of the line, so
    // longer names beginning with libGL count too.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        EXPECT_EQ(line.find("libGL"), std::string::npos) << line;
        EXPECT_EQ(line.find("libLLVM"), std::string::npos) << line;
    }
}

TEST_F(RealWindow, ShowsTheDrawnPixelsAtTheirPlacesAlsoAtTwiceTheSize) {
    lockScreen();
    drawMarks();
    unlockScreen();
    // The picture is drawn once, before the loop. The second pass therefore also checks that a
    // resize alone redraws the window from the kept pixels.
    for (const int scale : {1, 2}) {
        resize(screenWidth * scale, screenHeight * scale);
        settle();
        const WindowImage shown;
        ASSERT_EQ(shown.width(), screenWidth * scale);
        ASSERT_EQ(shown.height(), screenHeight * scale);
        for (const Mark& m : corners) {
            // At scale 2 a screen pixel becomes a 2 x 2 square, and d picks its first and last
            // pixel on the diagonal: the mark at (0, 0) is looked for at (0, 0) and (1, 1). At
            // scale 1 both values of d are 0.
            for (const int d : {0, scale - 1}) {
                EXPECT_EQ(shown.at(m.x * scale + d, m.y * scale + d), m.colour)
                    << "scale " << scale << ", (" << m.x << ", " << m.y << ")";
            }
        }
        // The block's first and last pixels must be yellow and its neighbours to the right and
        // left black. At scale 2 that means yellow from column 780 to 819, and black at 820 and
        // 779.
        EXPECT_EQ(shown.at(blockX * scale, blockY * scale), yellow);
        EXPECT_EQ(shown.at((blockX + blockSize) * scale - 1, (blockY + blockSize) * scale - 1),
                  yellow);
        EXPECT_EQ(shown.at((blockX + blockSize) * scale, blockY * scale), black);
        EXPECT_EQ(shown.at(blockX * scale - 1, blockY * scale), black);
    }
}

TEST_F(RealWindow, KeepsTheShapeInAWindowOfAnotherShape) {
    lockScreen();
    drawMarks();
    unlockScreen();
    resize(1800, 600);  // bars of 500 on either side
    settle();
    const WindowImage shown;
    ASSERT_EQ(shown.width(), 1800);
    // The height fits at 1 x, so the picture is 800 wide and starts at (1800 - 800) / 2 = 500. The
    // corner marks are single pixels, so a shift by one column would already fail.
    EXPECT_EQ(shown.at(500, 0), red);
    EXPECT_EQ(shown.at(1299, 599), white);
    for (const int x : {0, 499, 1300, 1799})
        EXPECT_EQ(shown.at(x, 0), black) << x;
}

// Where the window shows anything but black along its middle row and its middle column:
// the place and size of the frame it shows.
struct Extent {
    // A value of -1 means that nothing lit was found in that direction; the size is then 0.
    int left = -1;
    int top = -1;
    int width = 0;
    int height = 0;
};
Extent shownExtent(const WindowImage& shown) {
    Extent e;
    const auto lit = [&](int x, int y) { return shown.at(x, y) != black; };
    // Width and height count the lit pixels instead of subtracting the ends, so a black gap inside
    // the frame makes them too small and fails the comparison.
    for (int x = 0; x < shown.width(); ++x) {
        if (!lit(x, shown.height() / 2)) continue;
        if (e.left < 0) e.left = x;
        ++e.width;
    }
    for (int y = 0; y < shown.height(); ++y) {
        if (!lit(shown.width() / 2, y)) continue;
        if (e.top < 0) e.top = y;
        ++e.height;
    }
    return e;
}

// The frame fills the largest rectangle of its own shape that fits the window, centred, at
// whole-number scales and in between; the bars beside it stay black.
TEST_F(RealWindow, KeepsTheShapeAtEveryWindowSize) {
    lockScreen();
    // An all-white frame makes every pixel of the picture differ from the black bars, which
    // shownExtent depends on.
    std::fill(platform::screenPixels().begin(), platform::screenPixels().end(), white);
    platform::markRowsChanged(0, screenHeight);
    unlockScreen();
    struct Size {
        int width;
        int height;
    };
    constexpr Size windows[] = {{1000, 600}, {800, 900},   {1234, 777}, {640, 480},
                                {333, 1000}, {1600, 1200}, {2000, 1200}};
    for (const Size window : windows) {
        SCOPED_TRACE(std::to_string(window.width) + " x " + std::to_string(window.height));
        resize(window.width, window.height);
        settle();
        const WindowImage shown;
        ASSERT_EQ(shown.width(), window.width);
        ASSERT_EQ(shown.height(), window.height);
        // Compares the two shapes by cross-multiplying, which avoids fractions. For 1234 x 777,
        // 740400 > 621600, so the window is too wide: the frame is 777 * 800 / 600 = 1036 wide,
        // with a bar of 99 on the left. A window of equal shape, such as 1600 x 1200, takes the
        // other branch and has no bars.
        const bool wide = window.width * screenHeight > window.height * screenWidth;
        const int width = wide ? window.height * screenWidth / screenHeight : window.width;
        const int height = wide ? window.height : window.width * screenHeight / screenWidth;
        const Extent e = shownExtent(shown);
        // One pixel of tolerance allows for rounding: in 333 x 1000 the exact height is 249.75,
        // which the division above cuts to 249.
        EXPECT_NEAR(e.width, width, 1);
        EXPECT_NEAR(e.height, height, 1);
        EXPECT_NEAR(e.left, (window.width - width) / 2, 1);
        EXPECT_NEAR(e.top, (window.height - height) / 2, 1);
    }
}

// Declared early because the next test needs it, while its definition stands with the key helpers.
void pushWindowEvent(SDL_WindowEventID id);

TEST_F(RealWindow, NeverShowsTheScreenWhileItIsLocked) {
    lockScreen();
    drawMarks();
    // The line crosses the block at row 300 and leaves the block's corner at (390, 290) yellow, so
    // that corner can be checked throughout.
    drawLine(0, 300, screenWidth - 1, 300, white);  // locks and unlocks inside the lock
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    settle();
    EXPECT_EQ(WindowImage().at(blockX, blockY), black) << "shown by an exposure or an inner unlock";
    resize(1600, 1200);  // redrawn while locked
    settle();
    EXPECT_EQ(WindowImage().at(blockX * 2, blockY * 2), black);
    // The yellow seen after this unlock shows that the drawing was held back and not lost, which
    // the black readings alone could not tell.
    unlockScreen();
    settle();
    EXPECT_EQ(WindowImage().at(blockX * 2, blockY * 2), yellow);
}

// ---- Keys, fed to the window as SDL events ----

void pushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode symbol, Uint16 mod, bool repeat) {
    // The event is zeroed first so that fields not set below hold no stray values. SDL copies it
    // into its queue, where it waits until events are next handled; tests that query keys right
    // afterwards rely on the query handling them.
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.windowID = SDL_GetWindowID(platform::sdl::window());
    event.key.keysym = {scancode, symbol, mod, 0};
    SDL_PushEvent(&event);
}

// Puts only the notice into SDL's queue. The X window itself is not exposed, closed or given the
// focus, so a test sees just the program's answer to the event.
void pushWindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = Uint8(id);
    event.window.windowID = SDL_GetWindowID(platform::sdl::window());
    SDL_PushEvent(&event);
}

TEST_F(RealWindow, KeysEnterTheBufferAsThePcGivesThem) {
    // The modifiers travel inside the event, so no modifier key has to be pressed first. An empty
    // expected text means that the key must add nothing to the buffer.
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode symbol;
        Uint16 mod;
        std::string expected;
    };
    // Extended keys give two characters, 0xFF and then a code. Caps Lock and Shift together cancel
    // out, and Num Lock decides between a digit and an arrow on the keypad. The text for F10 is
    // written in two pieces because D is a hexadecimal digit and would otherwise be read as part
    // of the \xff escape.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, "\x1b"},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, "\r"},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, "\b"},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, "\t"},
        {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "a"},
        {SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, "A"},
        {SDL_SCANCODE_A, SDLK_a, KMOD_CAPS, "A"},
        {SDL_SCANCODE_A, SDLK_a, KMOD_CAPS | KMOD_RSHIFT, "a"},
        {SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, "!"},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " "},
        {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, "\xffH"},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NUM, "\xffP"},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, "\xffK"},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, "\xffM"},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, "\xffS"},
        {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, "\xffH"},
        {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, "8"},
        {SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NONE, "\xffP"},
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, "\xff;"},
        {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE,
         "\xff"
         "D"},
        {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, "\xff\x86"},
        {SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT, "\xffk"},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, ""},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, ""},
        {SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, ""},
    };
    drainKeyBuffer();
    for (const Case& c : cases) {
        pushKey(SDL_KEYDOWN, c.scancode, c.symbol, c.mod, false);
        pushKey(SDL_KEYUP, c.scancode, c.symbol, c.mod, false);
        // Compares the whole list, so a release that typed something, or a key entered twice,
        // fails as well as a wrong character.
        const std::vector<std::string> keys = drainKeyBuffer();
        EXPECT_EQ(keys, c.expected.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{c.expected})
            << SDL_GetScancodeName(c.scancode) << " with modifiers " << c.mod;
    }
}

TEST_F(RealWindow, HeldArrowsAndKeypadArrowsAnswerWhateverTheRepeat) {
    struct Case {
        SDL_Scancode scancode;
        Uint16 mod;
        int scanCode;
    };
    for (const Case& c : {Case{SDL_SCANCODE_UP, KMOD_NONE, scanCodeUp},
                          {SDL_SCANCODE_DOWN, KMOD_NONE, scanCodeDown},
                          {SDL_SCANCODE_KP_8, KMOD_NUM, scanCodeUp},
                          {SDL_SCANCODE_KP_8, KMOD_NONE, scanCodeUp},
                          {SDL_SCANCODE_KP_2, KMOD_NUM, scanCodeDown}}) {
        // The sequence is a press, three repeats and a release: the key must count as held after
        // the press and after the repeats, and no longer after the release. The keypad cases
        // expect the arrow's scan code with Num Lock on as well as off.
        pushKey(SDL_KEYDOWN, c.scancode, SDL_GetKeyFromScancode(c.scancode), c.mod, false);
        EXPECT_TRUE(keyHeld(c.scanCode)) << SDL_GetScancodeName(c.scancode);
        for (int i = 0; i < 3; ++i) {
            pushKey(SDL_KEYDOWN, c.scancode, SDL_GetKeyFromScancode(c.scancode), c.mod, true);
        }
        EXPECT_TRUE(keyHeld(c.scanCode));
        pushKey(SDL_KEYUP, c.scancode, SDL_GetKeyFromScancode(c.scancode), c.mod, false);
        EXPECT_FALSE(keyHeld(c.scanCode)) << SDL_GetScancodeName(c.scancode);
        // One press and three repeats make 4; the release adds none. Draining also empties the
        // buffer for the next case, whose count would otherwise include these keys.
        EXPECT_EQ(drainKeyBuffer().size(), 4u);  // the press and its repeats
    }
}

TEST_F(RealWindow, CloseRequestIsAKeyAndTheWindowStaysOpen) {
    drainKeyBuffer();
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(nextKey(), closeRequestKey);
    EXPECT_NE(platform::sdl::window(), nullptr);
    EXPECT_FALSE(SDL_HasEvent(SDL_QUIT));
}

TEST_F(RealWindow, AltEnterSwitchesToFullScreenAndBackAndTypesNothing) {
    drainKeyBuffer();
    // The second pass returns to a window, which later tests need because SetUp does not leave
    // full screen.
    for (const bool full : {true, false}) {
        pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, false);
        pushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, false);
        settle();
        EXPECT_EQ(bool(SDL_GetWindowFlags(platform::sdl::window()) & SDL_WINDOW_FULLSCREEN_DESKTOP),
                  full);
    }
    // An empty string means no key is waiting, so neither Alt+Enter reached the buffer as a
    // Return.
    EXPECT_EQ(nextKey(), "");
}

// No window manager answers on this X server, so the X window never changes its size: after
// full screen and back, every pixel it shows must be the screen's again, at 1 x.
TEST_F(RealWindow, FullScreenAndBackShowsEveryPixelOfTheScreenAgain) {
    lockScreen();
    drawMarks();
    unlockScreen();
    for (int toggle = 0; toggle < 2; ++toggle) {
        pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, false);
        pushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, false);
        settle();
    }
    int width = 0;
    int height = 0;
    // Checks SDL's idea of the size here and the X server's below, since the two could disagree
    // after the switch.
    SDL_GetWindowSize(platform::sdl::window(), &width, &height);
    EXPECT_EQ(width, screenWidth);
    EXPECT_EQ(height, screenHeight);
    const WindowImage shown;
    ASSERT_EQ(shown.width(), screenWidth);
    ASSERT_EQ(shown.height(), screenHeight);
    const std::span<const std::uint32_t> screen = platform::screenPixels();
    // Differences are counted and reported once, as an expectation for each pixel could print
    // hundreds of thousands of messages. Or-ing with black sets the alpha byte, so whatever the
    // screen's memory holds there does not matter.
    int differing = 0;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x)
            differing += shown.at(x, y) != (black | screen[std::size_t(y) * screenWidth + x]);
    }
    EXPECT_EQ(differing, 0) << "pixels of the window that differ from the screen";
}

// A client of its own that takes the keyboard focus away from the game's window and gives
// it back, while xdotool holds keys down through the X server.
class FocusThief {
  public:
    // Opens a second connection to the server named by DISPLAY. other_ is set last, after the
    // game's window is known, so ready() being true means that both windows can be given the
    // focus.
    FocusThief() : x_(XOpenDisplay(nullptr)) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (x_ == nullptr || !SDL_GetWindowWMInfo(platform::sdl::window(), &info)) return;
        game_ = info.info.x11.window;
        other_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 50, 50, 0, 0, 0);
        // X refuses the focus to a window that is not viewable, so it is mapped, and the sync
        // completes that before focus() is called.
        XMapWindow(x_, other_);
        XSync(x_, False);
    }
    ~FocusThief() {
        if (x_ == nullptr) return;
        if (other_ != 0) XDestroyWindow(x_, other_);
        XCloseDisplay(x_);
    }
    bool ready() const { return other_ != 0; }
    void focusGame() { focus(game_); }
    void focusOther() { focus(other_); }

  private:
    void focus(::Window window) {
        // The focus is set directly through the server. The sync has the request carried out, and
        // settle then gives the game's window time to handle the focus events that follow.
        XSetInputFocus(x_, window, RevertToParent, CurrentTime);
        XSync(x_, False);
        settle();
    }
    ::Display* x_;
    ::Window game_ = 0;
    ::Window other_ = 0;
};

bool xdotool(const char* action) {
    // True only if the command ran and returned 0, so a missing xdotool gives false. The action
    // goes to a shell as it stands; callers pass fixed words.
    return std::system((std::string("xdotool ") + action + " >/dev/null 2>&1").c_str()) == 0;
}

// Uses real key state in the X server instead of pushed events: the key stays down there while the
// focus moves away and back, and the server's own repeats must not count as a new press.
TEST_F(RealWindow, KeyHeldWhileTheFocusReturnsCountsOnlyOncePressedAgain) {
    FocusThief thief;
    ASSERT_TRUE(thief.ready());
    thief.focusGame();
    if (!xdotool("keydown Up")) GTEST_SKIP() << "no xdotool to press keys with";
    settle();
    EXPECT_TRUE(keyHeld(scanCodeUp));
    thief.focusOther();
    EXPECT_FALSE(keyHeld(scanCodeUp));
    thief.focusGame();
    for (int i = 0; i < 100; ++i)
        sleepMs(10);  // past the X server's delay before repeating
    EXPECT_FALSE(keyHeld(scanCodeUp)) << "still held from before";
    // The key has to go up first, or the next keydown would not be a fresh press.
    xdotool("keyup Up");
    settle();
    xdotool("keydown Up");
    settle();
    EXPECT_TRUE(keyHeld(scanCodeUp)) << "pressed again";
    // Leaves no key down in the X server, which the other tests share.
    xdotool("keyup Up");
    settle();
    EXPECT_FALSE(keyHeld(scanCodeUp));
    drainKeyBuffer();
}

// Covers the same rule with pushed events alone, so it runs without xdotool too.
TEST_F(RealWindow, LosingTheFocusReleasesHeldKeys) {
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, false);
    ASSERT_TRUE(keyHeld(scanCodeUp));
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(keyHeld(scanCodeUp));
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(keyHeld(scanCodeUp));  // still down, but not pressed since
    // Completes the press begun above, and the drain removes the key it typed, so that the next
    // test starts with an empty buffer.
    pushKey(SDL_KEYUP, SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, false);
    drainKeyBuffer();
}

}  // namespace
