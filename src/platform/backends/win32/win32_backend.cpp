// The window on the Windows API alone (user32, gdi32, kernel32 and winmm).  Everything
// happens on the game's thread inside its platform calls: the outermost unlock presents,
// and the pauses and key queries deliver the window's messages.
#include <windows.h>

#include "backend.h"
#include "dib_presenter.h"
#include "drawing/screen.h"
#include "game_window.h"
#include "report_box.h"
#include "win32_clock.h"
#include "xinput_pads.h"

namespace platform::backend {
namespace {

HWND window = nullptr;

}  // namespace

bool openWindow(std::string_view title) {
    if (window != nullptr) return true;
    // Before anything can fail, so that a report of this very step is seen.
    win32::showUnseenReportAtExit();
    window = win32::openGameWindow(title);
    if (window == nullptr) return false;
    win32::startFineTimer();
    win32::openGamepads();
    return true;
}

void closeWindow() {
    win32::closeGamepads();
    win32::closeGameWindow();
    win32::stopFineTimer();
    window = nullptr;
}

void present() {
    if (window == nullptr || screenIsLocked()) return;
    win32::allowPainting(true);
    const HDC dc = GetDC(window);
    win32::showRows(dc, win32::clientSize(window), takeChangedRows());
    ReleaseDC(window, dc);
}

void pumpEvents() {
    if (window == nullptr) return;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    win32::pollGamepads();
}

}  // namespace platform::backend
