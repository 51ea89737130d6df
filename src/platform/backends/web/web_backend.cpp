// The page's canvas.  Everything runs on the page's one thread, inside the game's own
// platform calls: the outermost unlock presents the changed rows, and the pauses give the
// browser its turn (the game is linked with Asyncify, so a pause suspends it and the page
// resumes it later).  The page names its canvas as Module.canvas; its size on the page,
// and what the page shows when the game ends, are the page's business.
#include <emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "backend.h"
#include "drawing/screen.h"
#include "os/posix_clock.h"
#include "web_events.h"

namespace {

using namespace platform;

// The canvas takes bytes R, G, B, A; the screen's words are 0xAARRGGBB.  Every pixel is
// shown opaque, whatever its alpha byte holds.
constexpr std::uint32_t canvasWord(std::uint32_t pixel) {
    const std::uint32_t red = (pixel >> 16) & 0xFFu;
    const std::uint32_t blue = pixel & 0xFFu;
    return 0xFF000000u | (blue << 16) | (pixel & 0x0000FF00u) | red;
}
static_assert(canvasWord(0x00112233u) == 0xFF332211u);

// The rows in the canvas's order, converted here and handed to the canvas from here.
std::array<std::uint32_t, std::size_t{screenWidth} * screenHeight> canvasPixels;

// clang-format off
EM_JS(int, attachCanvas, (const std::uint32_t* pixels, int width, int height), {
    const canvas = Module.canvas;
    const context = canvas && canvas.getContext && canvas.getContext('2d', {alpha: false});
    if (!context) return 0;
    canvas.width = width;
    canvas.height = height;
    context.imageSmoothingEnabled = false;
    Module.screenView = {context, pixels, width, height, image: null};
    Module.framesShown = 0;
    return 1;
});

// Rows begin..end-1 of the converted pixels onto the canvas.  The image over the module's
// memory is made again only when that memory has grown, which replaces its buffer.
EM_JS(void, showRows, (int begin, int end), {
    const view = Module.screenView;
    if (!view.image || view.image.data.buffer !== HEAPU8.buffer) {
        const bytes = new Uint8ClampedArray(HEAPU8.buffer, view.pixels, view.width * view.height * 4);
        view.image = new ImageData(bytes, view.width, view.height);
    }
    view.context.putImageData(view.image, 0, 0, 0, begin, view.width, end - begin);
    Module.framesShown++;
});

EM_JS(void, detachCanvas, (), { Module.screenView = null; });

// A pause that gives the browser its turn: the game is suspended until the timer fires.
EM_ASYNC_JS(void, pauseOnPage, (double milliseconds), {
    await new Promise((resolve) => setTimeout(resolve, milliseconds));
});
// clang-format on

bool attached = false;

}  // namespace

namespace platform::backend {

bool openWindow(std::string_view) {
    if (attached) return true;
    if (!attachCanvas(canvasPixels.data(), screenWidth, screenHeight)) return false;
    attached = true;
    web::listenToPage();
    return true;
}

void closeWindow() {
    if (!attached) return;
    web::stopListening();
    detachCanvas();
    attached = false;
}

void present() {
    if (!attached || screenIsLocked()) return;
    const RowRange rows = takeChangedRows();
    if (rows.empty()) return;
    const std::span<const std::uint32_t> screen = screenPixels();
    const std::size_t begin = std::size_t(rows.begin) * screenWidth;
    const std::size_t end = std::size_t(rows.end) * screenWidth;
    for (std::size_t i = begin; i < end; ++i)
        canvasPixels[i] = canvasWord(screen[i]);
    showRows(rows.begin, rows.end);
}

std::int64_t monotonicNs() {
    return os::monotonicNs();
}

// Whole milliseconds, rounded up: a pause that ended early would only be followed by
// another one, and a browser never wakes a timer before its time.
void sleepNs(std::int64_t nanoseconds) {
    if (nanoseconds <= 0) return;
    pauseOnPage(double((nanoseconds + 999'999) / 1'000'000));
}

std::int64_t wallClockSeconds() {
    return os::wallClockSeconds();
}

}  // namespace platform::backend
