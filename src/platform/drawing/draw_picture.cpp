// The two picture operations.  Clipping is done once per call; the rows are then drawn
// by unchecked kernels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "drawing/draw_support.h"
#include "drawing/pixel_kernels.h"
#include "drawing/screen.h"
#include "pictures/picture_data.h"
#include "platform.h"

using namespace platform;

namespace {

// Whether columns begin..end-1 of the row hold no key pixel.  Runs are maximal, so only
// one run can cover them.
bool coveredByOneRun(const PictureData& data, std::size_t row, int begin, int end) {
    const std::uint32_t last = data.rowRunStart[row + 1];
    for (std::uint32_t r = data.rowRunStart[row]; r < last; ++r) {
        if (data.runs[r].begin <= begin && data.runs[r].end >= end) return true;
    }
    return false;
}

// One row of the part of a picture that lands on the screen.
struct ShownRow {
    std::size_t pictureRow;
    int firstColumn;  // picture columns firstColumn..endColumn-1 land on the screen
    int endColumn;
    const std::uint32_t* source;  // the picture row, from its column 0
    std::uint32_t* target;        // the screen pixel under picture column firstColumn
    bool last;                    // the bottom row of the part on the screen
};

// What both picture copies share: the failures they report, the position rounded and
// clipped, the lock, and the changed rows marked.  drawRow draws one shown row.
template <class DrawRow>
int copyPicture(Picture picture, float x, float y, bool drawsNothing, DrawRow drawRow) {
    if (!screenIsOpen()) return 1;
    const PictureData* data = livePicture(picture);
    if (!data) return 1;
    if (drawsNothing) return 0;
    const std::int64_t left = pixelPosition(x);
    const std::int64_t top = pixelPosition(y);
    const ClippedBox box = clipToScreen(left, top, data->width, data->height);
    if (box.empty()) return 0;

    const ScopedScreenLock lock;
    const std::span<std::uint32_t> screen = screenPixels();
    const auto width = static_cast<std::size_t>(data->width);
    for (int row = box.top; row < box.bottom; ++row) {
        const auto pictureRow = static_cast<std::size_t>(row - top);
        drawRow(
            *data,
            ShownRow{pictureRow, static_cast<int>(box.left - left),
                     static_cast<int>(box.right - left), data->pixels.data() + pictureRow * width,
                     screen.data() + static_cast<std::size_t>(row) * screenWidth + box.left,
                     row + 1 == box.bottom});
    }
    markRowsChanged(box.top, box.bottom);
    return 0;
}

}  // namespace

int drawPicture(Picture picture, float x, float y) {
    return copyPicture(picture, x, y, false, [](const PictureData& data, const ShownRow& row) {
        const std::uint32_t runEnd = data.rowRunStart[row.pictureRow + 1];
        for (std::uint32_t r = data.rowRunStart[row.pictureRow]; r < runEnd; ++r) {
            const OpaqueRun run = data.runs[r];
            const int begin = std::max(run.begin, row.firstColumn);
            const int end = std::min(run.end, row.endColumn);
            if (begin < end) {
                std::memcpy(row.target + (begin - row.firstColumn), row.source + begin,
                            static_cast<std::size_t>(end - begin) * sizeof(std::uint32_t));
            }
        }
    });
}

int blendPicture(Picture picture, float x, float y, int opacity) {
    // Opacity 0 draws nothing, though its weight 1/256 would.
    const bool drawsNothing = opacity <= 0;
    const int weight = std::min(opacity, 255) + 1;
    static const pixels::BlendKernel& kernel = pixels::fastestBlendKernel();
    return copyPicture(
        picture, x, y, drawsNothing, [weight](const PictureData& data, const ShownRow& row) {
            const auto count = static_cast<std::size_t>(row.endColumn - row.firstColumn);
            const std::span<const std::uint32_t> source(row.source + row.firstColumn, count);
            const std::span<std::uint32_t> target(row.target, count);
            const bool keyless =
                coveredByOneRun(data, row.pictureRow, row.firstColumn, row.endColumn);
            const pixels::NextRow next =
                row.last ? pixels::NextRow{}
                         : pixels::NextRow{source.data() + data.width, target.data() + screenWidth};
            (keyless ? kernel.runKeyless : kernel.run)(source, target, weight, next);
        });
}
