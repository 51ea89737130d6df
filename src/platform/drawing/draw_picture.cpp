// The two picture operations.  Clipping is done once per call; the rows are then drawn
// by unchecked kernels.
#include <cstdint>
#include <cstring>
#include <span>

#include "drawing/draw_support.h"
#include "pictures/picture_data.h"
#include "drawing/pixel_kernels.h"
#include "platform.h"
#include "drawing/screen.h"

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
        const pixels::NextRow next =
            row + 1 < box.bottom
                ? pixels::NextRow{source.data() + data->width, target.data() + screenWidth}
                : pixels::NextRow{};
        blend(source, target, weight, next);
    }
    markRowsChanged(box.top, box.bottom);
    return 0;
}
