// The page's canvas.  Everything runs on the page's one thread, inside the game's own
// platform calls: the outermost unlock presents the changed rows, and the pauses give the
// browser its turn (the game is linked with Asyncify, so a pause suspends it and the page
// resumes it later).  The page names its canvas as Module.canvas; its size on the page,
// and what the page shows when the game ends, are the page's business.
#include <emscripten.h>

#include <cstdint>

#include "backend.h"
#include "canvas_presenter.h"
#include "drawing/screen.h"
#include "input/keyboard.h"
#include "os/posix_clock.h"
#include "web_events.h"

namespace {

using namespace platform;

// clang-format off
// The page is told once that the program waits for any key (after a win, the victory
// screen's wait): how the race ended is the page's to say.
EM_JS(void, tellPageKeyAwaited, (), {
    if (Module.onKeyAwaited) Module.onKeyAwaited();
});

// A pause that gives the browser its turn: the game is suspended until the timer fires.
EM_ASYNC_JS(void, pauseOnPage, (double milliseconds), {
    await new Promise((resolve) => setTimeout(resolve, milliseconds));
});
// clang-format on

bool attached = false;
bool toldKeyAwaited = false;

}  // namespace

namespace platform::backend {

bool openWindow(std::string_view) {
    if (attached) return true;
    if (!web::attachPresenter()) return false;
    attached = true;
    web::listenToPage();
    return true;
}

void closeWindow() {
    if (!attached) return;
    web::stopListening();
    web::detachPresenter();
    attached = false;
}

void present() {
    if (!attached) return;
    const RowRange rows = takeChangedRows();
    if (rows.empty()) return;
    web::showScreen(screenPixels(), rows.begin, rows.end);
}

std::int64_t monotonicNs() {
    return os::monotonicNs();
}

// Whole milliseconds, rounded up: a pause that ended early would only be followed by
// another one, and a browser never wakes a timer before its time.
void sleepNs(std::int64_t nanoseconds) {
    if (keyboard::waitingForKey() && !toldKeyAwaited) {
        toldKeyAwaited = true;
        tellPageKeyAwaited();
    }
    if (nanoseconds <= 0) return;
    pauseOnPage(double((nanoseconds + 999'999) / 1'000'000));
}

std::int64_t wallClockSeconds() {
    return os::wallClockSeconds();
}

}  // namespace platform::backend
