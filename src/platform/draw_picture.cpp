// The two picture operations.  Clipping is done once per call; the rows are then drawn
// by unchecked kernels.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "draw_support.h"
#include "picture_data.h"
#include "pixel_kernels.h"
#include "platform.h"
#include "screen.h"

using namespace platform;

namespace {

std::uint32_t* screenRow(std::span<std::uint32_t> screen, int row) {
    return screen.data() + static_cast<std::size_t>(row) * screenWidth;
}

// Whether columns begin..end-1 of the row hold no key pixel.  Runs are maximal, so only
// one run can cover them.
bool coveredByOneRun(const PictureData& data, std::size_t row, int begin, int end) {
    const std::uint32_t last = data.rowRunStart[row + 1];
    for (std::uint32_t r = data.rowRunStart[row]; r < last; ++r) {
        if (data.runs[r].begin <= begin && data.runs[r].end >= end) return true;
    }
    return false;
}

// Every row of a blend is a stream of its own, which the processor's prefetchers must find
// anew (and drop at each 4 KiB boundary), so the start of every half-row of a background
// would arrive late.  Asking for the next row's cache lines while this row is blended, a
// piece at a time, keeps the memory a row ahead without flooding it with requests.
constexpr std::size_t pixelsPerLine = 64 / sizeof(std::uint32_t);
constexpr std::size_t prefetchPiece = 8 * pixelsPerLine;

void prefetchLines(const std::uint32_t* first, std::size_t count) {
    for (std::size_t i = 0; i < count; i += pixelsPerLine)
        __builtin_prefetch(first + i);
}

void blendRowFetchingNext(pixels::BlendRow blend, std::span<const std::uint32_t> source,
                          std::span<std::uint32_t> target, const std::uint32_t* nextSource,
                          const std::uint32_t* nextTarget, int weight) {
    std::size_t at = 0;
    // Whole pieces have a fixed count, so their requests come without a loop around them.
    for (; at + prefetchPiece <= target.size(); at += prefetchPiece) {
        prefetchLines(nextSource + at, prefetchPiece);
        prefetchLines(nextTarget + at, prefetchPiece);
        blend(source.subspan(at, prefetchPiece), target.subspan(at, prefetchPiece), weight);
    }
    if (at < target.size()) {
        const std::size_t count = target.size() - at;
        prefetchLines(nextSource + at, count);
        prefetchLines(nextTarget + at, count);
        blend(source.subspan(at, count), target.subspan(at, count), weight);
    }
}

}  // namespace

int drawPicture(Picture picture, float x, float y) {
    if (!screenIsOpen()) return 1;
    const PictureData* data = livePicture(picture);
    if (!data) return 1;
    const std::int64_t left = pixelPosition(x);
    const std::int64_t top = pixelPosition(y);
    const ClippedBox box = clipToScreen(left, top, data->width, data->height);
    if (box.empty()) return 0;

    const ScopedScreenLock lock;
    const std::span<std::uint32_t> screen = screenPixels();
    // Picture columns that land on the screen.
    const auto firstColumn = static_cast<int>(box.left - left);
    const auto endColumn = static_cast<int>(box.right - left);
    for (int row = box.top; row < box.bottom; ++row) {
        const auto pictureRow = static_cast<std::size_t>(row - top);
        const std::uint32_t* source =
            data->pixels.data() + pictureRow * static_cast<std::size_t>(data->width);
        std::uint32_t* target = screenRow(screen, row);
        const std::uint32_t runEnd = data->rowRunStart[pictureRow + 1];
        for (std::uint32_t r = data->rowRunStart[pictureRow]; r < runEnd; ++r) {
            const OpaqueRun run = data->runs[r];
            const int begin = run.begin > firstColumn ? run.begin : firstColumn;
            const int end = run.end < endColumn ? run.end : endColumn;
            if (begin < end) {
                std::memcpy(target + (box.left + (begin - firstColumn)), source + begin,
                            static_cast<std::size_t>(end - begin) * sizeof(std::uint32_t));
            }
        }
    }
    markRowsChanged(box.top, box.bottom);
    return 0;
}

int blendPicture(Picture picture, float x, float y, int opacity) {
    if (!screenIsOpen()) return 1;
    const PictureData* data = livePicture(picture);
    if (!data) return 1;
    if (opacity <= 0) return 0;  // opacity 0 draws nothing, though its weight 1/256 would
    const int weight = (opacity < 255 ? opacity : 255) + 1;
    const std::int64_t left = pixelPosition(x);
    const std::int64_t top = pixelPosition(y);
    const ClippedBox box = clipToScreen(left, top, data->width, data->height);
    if (box.empty()) return 0;

    const ScopedScreenLock lock;
    static const pixels::BlendKernel& kernel = pixels::fastestBlendKernel();
    const std::span<std::uint32_t> screen = screenPixels();
    const auto firstColumn = static_cast<int>(box.left - left);
    const auto endColumn = static_cast<int>(box.right - left);
    const auto count = static_cast<std::size_t>(box.right - box.left);
    for (int row = box.top; row < box.bottom; ++row) {
        const auto pictureRow = static_cast<std::size_t>(row - top);
        const std::span<const std::uint32_t> source(
            data->pixels.data() + pictureRow * static_cast<std::size_t>(data->width) +
                static_cast<std::size_t>(firstColumn),
            count);
        const std::span<std::uint32_t> target(screenRow(screen, row) + box.left, count);
        const bool keyless = coveredByOneRun(*data, pictureRow, firstColumn, endColumn);
        const pixels::BlendRow blend = keyless ? kernel.runKeyless : kernel.run;
        if (row + 1 < box.bottom) {
            blendRowFetchingNext(blend, source, target, source.data() + data->width,
                                 target.data() + screenWidth, weight);
        } else {
            blend(source, target, weight);
        }
    }
    markRowsChanged(box.top, box.bottom);
    return 0;
}
