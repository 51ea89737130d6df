#include "game_window.h"

#include <algorithm>
#include <array>
#include <string>

#include "backend.h"
#include "dib_presenter.h"
#include "drawing/screen.h"
#include "input/key_events.h"
#include "lost_display.h"
#include "os/wide_text.h"
#include "platform.h"
#include "scan_codes.h"

namespace platform::win32 {
namespace {

constexpr wchar_t className[] = L"BalloonsGameWindow";
constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD fullScreenStyle = WS_POPUP;
// The icon of the game's resources, which the executable's icon is too.
constexpr WORD gameIcon = 1;

HWND window = nullptr;
bool closing = false;
bool paintingAllowed = false;

struct FullScreen {
    bool on = false;
    WINDOWPLACEMENT windowed{};
};
FullScreen fullScreen;

// ---- Keys ---------------------------------------------------------------------------------

keys::Modifiers currentModifiers() {
    return {.shift = GetKeyState(VK_SHIFT) < 0,
            .ctrl = GetKeyState(VK_CONTROL) < 0,
            .alt = GetKeyState(VK_MENU) < 0,
            .capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0,
            .numLock = (GetKeyState(VK_NUMLOCK) & 1) != 0};
}

// The key cap's character in the user's layout, lowercase for a letter; a dead key (an
// accent waiting for its letter) types nothing by itself.
int layoutSymbol(WPARAM virtualKey) {
    const UINT c = MapVirtualKeyW(UINT(virtualKey), MAPVK_VK_TO_CHAR);
    if (c == 0) return keys::usLayout;
    if (c & 0x80000000u) return 0;
    if (c >= 'A' && c <= 'Z') return int(c - 'A' + 'a');
    return int(c);
}

int usageOf(LPARAM lParam) {
    return usageOfScanCode(scanCodeOf(lParam), extendedOf(lParam));
}

// Keys already down when the focus comes: Windows goes on repeating them into this window,
// and they count as held only once pressed again here.
void markKeysHeldBeforeFocus() {
    for (int virtualKey = 1; virtualKey < 256; ++virtualKey) {
        if (GetAsyncKeyState(virtualKey) >= 0) continue;
        const UINT code = MapVirtualKeyW(UINT(virtualKey), MAPVK_VK_TO_VSC_EX);
        if (const int usage = usageOfScanCode(int(code & 0xFF), (code & 0xFF00) == 0xE000))
            key_events::heldBeforeFocus(usage);
    }
}

// ---- Full screen --------------------------------------------------------------------------

void toggleFullScreen() {
    if (!fullScreen.on) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        fullScreen.windowed.length = sizeof fullScreen.windowed;
        if (!GetWindowPlacement(window, &fullScreen.windowed) ||
            !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
            return;
        const RECT& r = monitor.rcMonitor;
        SetWindowLongPtrW(window, GWL_STYLE, fullScreenStyle | WS_VISIBLE);
        SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        SetWindowLongPtrW(window, GWL_STYLE, windowStyle | WS_VISIBLE);
        SetWindowPlacement(window, &fullScreen.windowed);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    fullScreen.on = !fullScreen.on;
    InvalidateRect(window, nullptr, FALSE);
}

// ---- Painting -----------------------------------------------------------------------------

void paint(HWND w) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(w, &ps);
    const SIZE client = clientSize(w);
    if (!paintingAllowed) {
        RECT all{0, 0, client.cx, client.cy};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    } else {
        // A half-drawn screen is not shown: the frame's end presents it whole.
        showBars(dc, client);
        markRowsChanged(0, screenHeight);
        if (!screenIsLocked()) showRows(dc, client, takeChangedRows());
    }
    EndPaint(w, &ps);
}

LRESULT CALLBACK windowProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const bool repeat = (lParam & (LPARAM{1} << 30)) != 0;
            if (key_events::keyDown(usageOf(lParam), currentModifiers(), repeat,
                                    layoutSymbol(wParam)) ==
                key_events::Response::toggleFullScreen) {
                toggleFullScreen();
                return 0;
            }
            // The system's own keys, Alt+F4 among them, which asks to close.
            if (message == WM_SYSKEYDOWN) break;
            return 0;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            key_events::keyUp(usageOf(lParam));
            if (message == WM_SYSKEYUP) break;
            return 0;
        case WM_SYSCOMMAND:
            // Alt or F10 alone would open the window menu and stop the race while it is open.
            if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
            break;
        case WM_SETFOCUS:
            key_events::focusGained();
            markKeysHeldBeforeFocus();
            return 0;
        case WM_KILLFOCUS:
            key_events::focusLost();
            return 0;
        case WM_CLOSE:
            key_events::closeRequested();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // painting covers the whole client area
        case WM_PAINT:
            paint(w);
            return 0;
        case WM_ENDSESSION:
            if (wParam) endForLostDisplay("the session is ending");
            return 0;
        case WM_DESTROY:
            if (!closing) endForLostDisplay("the window was destroyed");
            return 0;
        default:
            break;
    }
    return DefWindowProcW(w, message, wParam, lParam);
}

// Windows would otherwise scale the window's picture on a desktop of more than 96 dots per
// inch, blurring it: the game draws in the display's own pixels instead.
void beAwareOfDpi() {
    using SetContext = BOOL(WINAPI*)(HANDLE);
    const HMODULE user = GetModuleHandleW(L"user32.dll");
    // Through the type of no arguments that every function pointer may be cast to.
    const auto setContext = reinterpret_cast<SetContext>(
        reinterpret_cast<void (*)()>(GetProcAddress(user, "SetProcessDpiAwarenessContext")));
    const HANDLE perMonitorV2 = reinterpret_cast<HANDLE>(-4);
    if (setContext == nullptr || !setContext(perMonitorV2)) SetProcessDPIAware();
}

bool registerClass(HINSTANCE instance) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    c.lpfnWndProc = windowProcedure;
    c.hInstance = instance;
    c.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(gameIcon));
    c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    c.lpszClassName = className;
    return RegisterClassExW(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The window's outer rectangle for a client area of the screen's size, centred on the
// desktop's work area (the desktop without its task bar).
RECT centredWindow() {
    RECT frame{0, 0, screenWidth, screenHeight};
    AdjustWindowRectEx(&frame, windowStyle, FALSE, 0);  // the client area's place in it
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const LONG clientX = work.left + (work.right - work.left - screenWidth) / 2;
    const LONG clientY = work.top + (work.bottom - work.top - screenHeight) / 2;
    // Never with the title bar above the desktop's top edge, where it could not be grabbed.
    const LONG x = std::max(work.left, clientX + frame.left);
    const LONG y = std::max(work.top, clientY + frame.top);
    return {x, y, x + frame.right - frame.left, y + frame.bottom - frame.top};
}

}  // namespace

HWND openGameWindow(std::string_view title) {
    if (window != nullptr) return window;
    beAwareOfDpi();
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registerClass(instance)) return nullptr;
    const RECT r = centredWindow();
    const std::wstring name = os::wide(title);
    window =
        CreateWindowExW(0, className, name.c_str(), windowStyle, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return nullptr;
    closing = false;
    fullScreen = {};
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    if (GetFocus() != window) key_events::focusLost();
    return window;
}

void closeGameWindow() {
    if (window == nullptr) return;
    closing = true;
    paintingAllowed = false;
    DestroyWindow(window);
    window = nullptr;
    UnregisterClassW(className, GetModuleHandleW(nullptr));
}

SIZE clientSize(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return {r.right - r.left, r.bottom - r.top};
}

void allowPainting(bool allowed) {
    paintingAllowed = allowed;
}

}  // namespace platform::win32
