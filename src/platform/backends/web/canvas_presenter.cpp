#include "canvas_presenter.h"

#include <emscripten.h>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "drawing/screen.h"
#include "presenting/screen_reducer.h"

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

constexpr std::size_t screenWords = std::size_t{screenWidth} * screenHeight;
// The last frame shown, in the canvas's order: what the canvas takes at the game's own
// size, what is reduced for a smaller one, and what is shown again at a new size, also
// once the screen has closed.
std::array<std::uint32_t, screenWords> lastFrame;
// The last frame reduced, for a canvas smaller than the game's size.
std::array<std::uint32_t, screenWords> reducedFrame;
presenting::ScreenReducer reducer;
bool attached = false;

// clang-format off
// The context asks to be shown as soon as it is drawn, which spares the page's compositor
// work on every frame.
EM_JS(int, attachCanvas, (const std::uint32_t* frame, int width, int height), {
    const canvas = Module.canvas;
    const context = canvas && canvas.getContext &&
                    canvas.getContext('2d', {alpha: false, desynchronized: true});
    if (!context) return 0;
    canvas.width = width;
    canvas.height = height;
    Module.screenView = {
        context,
        image: null,
        // The canvas's pixels in a rectangle, as R, G, B, A bytes.
        read: (x, y, w, h) => context.getImageData(x, y, w, h).data,
        // The same of the last frame at the game's own size, whatever the canvas's.
        readFrame: (x, y, w, h) => {
            const bytes = new Uint8Array(w * h * 4);
            for (let row = 0; row < h; ++row) {
                const from = frame + ((y + row) * width + x) * 4;
                bytes.set(HEAPU8.subarray(from, from + w * 4), row * w * 4);
            }
            return bytes;
        },
    };
    Module.framesShown = 0;
    return 1;
});

// The size the page shows the picture at, in device pixels.
EM_JS(void, askPictureSize, (int* size), {
    const wanted = Module.pictureSize || {width: 800, height: 600};
    HEAP32[size >> 2] = wanted.width;
    HEAP32[(size >> 2) + 1] = wanted.height;
});

// Rows begin..end-1 of a width x height picture in the canvas's order onto the canvas,
// which takes that size first.  The image over the module's memory is made again only when
// the size changes or that memory has grown, which replaces its buffer.
EM_JS(void, putRows, (const std::uint32_t* pixels, int width, int height, int begin, int end), {
    const view = Module.screenView;
    const canvas = view.context.canvas;
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    let image = view.image;
    if (!image || image.width !== width || image.height !== height || image.data.buffer !== HEAPU8.buffer) {
        image = view.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    }
    view.context.putImageData(image, 0, 0, 0, begin, width, end - begin);
    Module.framesShown++;
});
// clang-format on

// Four pixels at a time where the vectors are there: each word's red and blue bytes
// swapped and its alpha byte set.
void convert(const std::uint32_t* from, std::size_t count, std::uint32_t* to) {
    std::size_t i = 0;
#if defined(__wasm_simd128__)
    const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const v128_t pixels = wasm_v128_load(from + i);
        const v128_t swapped =
            wasm_i8x16_shuffle(pixels, pixels, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(to + i, wasm_v128_or(swapped, opaque));
    }
#endif
    for (; i < count; ++i)
        to[i] = canvasWord(from[i]);
}

// Shows the last frame, whose rows begin..end-1 are new, at the page's size.
void showLastFrame(int begin, int end) {
    std::array<int, 2> size{};
    askPictureSize(size.data());
    if (size[0] >= screenWidth && size[1] >= screenHeight) {
        putRows(lastFrame.data(), screenWidth, screenHeight, begin, end);
        return;
    }
    if (size[0] != reducer.width() || size[1] != reducer.height()) reducer.resize(size[0], size[1]);
    const std::size_t words = std::size_t(reducer.width()) * std::size_t(reducer.height());
    reducer.reduce(lastFrame, std::span(reducedFrame).first(words));
    putRows(reducedFrame.data(), reducer.width(), reducer.height(), 0, reducer.height());
}

}  // namespace

namespace platform::web {

bool attachPresenter() {
    attached = attachCanvas(lastFrame.data(), screenWidth, screenHeight) != 0;
    return attached;
}

void showScreen(std::span<const std::uint32_t> screen, int begin, int end) {
    if (!attached) return;
    const std::size_t from = std::size_t(begin) * screenWidth;
    convert(&screen[from], std::size_t(end - begin) * screenWidth, &lastFrame[from]);
    showLastFrame(begin, end);
}

void detachPresenter() {
    attached = false;
}

}  // namespace platform::web

// The page calls this when it shows the picture at a new size, during the race or after.
extern "C" EMSCRIPTEN_KEEPALIVE void balloonsShowScreenAgain() {
    showLastFrame(0, platform::screenHeight);
}
