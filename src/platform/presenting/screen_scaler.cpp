#include "presenting/screen_scaler.h"

#include <algorithm>
#include <cstring>

namespace platform::presenting {
namespace {

// The first of `size` window cells whose centre lies in screen cell `index` of `count`:
// the least c with (c + 1/2) * count / size >= index.
int firstCell(int index, int count, int size) {
    const std::int64_t twice = 2 * std::int64_t{index} * size - count;
    if (twice <= 0) return 0;
    return int((twice + 2 * count - 1) / (2 * count));
}

// One screen row into one window row at a whole scale: each pixel `Scale` times.
template <int Scale>
void repeatPixels(const std::uint32_t* from, std::uint32_t* to) {
    for (int x = 0; x < screenWidth; ++x) {
        const std::uint32_t pixel = from[x];
        for (int i = 0; i < Scale; ++i)
            to[i] = pixel;
        to += Scale;
    }
}

// Between whole scales: each window pixel looked up through the map, one independent load
// and store each.
void mapPixels(const std::uint32_t* from, const std::uint16_t* sourceColumn, int width,
               std::uint32_t* to) {
    for (int c = 0; c < width; ++c)
        to[c] = from[sourceColumn[c]];
}

// Any other width: below 1 x, or above the widths spelt out.
void spreadRowAnyWidth(const std::uint32_t* from, int width, const std::uint8_t* wider,
                       std::uint32_t* to) {
    for (int x = 0; x < screenWidth; ++x) {
        const int count = width + wider[x];
        std::fill_n(to, count, from[x]);
        to += count;
    }
}

}  // namespace

void ScreenScaler::resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    widthPerPixel_ = width_ / screenWidth;
    for (int x = 0; x < screenWidth; ++x) {
        const int columns =
            firstCell(x + 1, screenWidth, width_) - firstCell(x, screenWidth, width_);
        widerColumn_[std::size_t(x)] = std::uint8_t(columns - widthPerPixel_);
    }
    for (int y = 0; y <= screenHeight; ++y)
        rowStart_[std::size_t(y)] = firstCell(y, screenHeight, height_);
    for (int c = 0; c < std::min(width_, mappedWidthLimit); ++c) {
        sourceColumn_[std::size_t(c)] =
            std::uint16_t((2 * std::int64_t{c} + 1) * screenWidth / (2 * std::int64_t{width_}));
    }
}

RowRange ScreenScaler::areaRows(RowRange screenRows) const {
    const int begin = std::clamp(screenRows.begin, 0, screenHeight);
    const int end = std::clamp(screenRows.end, begin, screenHeight);
    return {rowStart_[std::size_t(begin)], rowStart_[std::size_t(end)]};
}

void ScreenScaler::scaleRows(std::span<const std::uint32_t> screen, RowRange rows,
                             std::byte* origin, std::ptrdiff_t pitch) const {
    const bool allEven = width_ % screenWidth == 0;
    const std::uint8_t* wider = widerColumn_.data();
    const std::size_t areaRowBytes = std::size_t(width_) * sizeof(std::uint32_t);
    for (int y = std::max(rows.begin, 0); y < std::min(rows.end, screenHeight); ++y) {
        const int top = rowStart_[std::size_t(y)];
        const int bottom = rowStart_[std::size_t(y) + 1];
        if (top == bottom) continue;  // a screen row that falls between window rows
        const std::uint32_t* from = screen.data() + std::size_t(y) * screenWidth;
        std::byte* const first = origin + std::ptrdiff_t(top) * pitch;
        auto* to = reinterpret_cast<std::uint32_t*>(first);
        if (!allEven && width_ <= mappedWidthLimit) {
            mapPixels(from, sourceColumn_.data(), width_, to);
        } else if (!allEven) {
            spreadRowAnyWidth(from, widthPerPixel_, wider, to);
        } else {
            switch (widthPerPixel_) {
                case 1:
                    std::memcpy(to, from, areaRowBytes);
                    break;
                case 2:
                    repeatPixels<2>(from, to);
                    break;
                case 3:
                    repeatPixels<3>(from, to);
                    break;
                case 4:
                    repeatPixels<4>(from, to);
                    break;
                default:
                    spreadRowAnyWidth(from, widthPerPixel_, wider, to);
                    break;
            }
        }
        // The window rows below it repeat the first.
        for (int row = top + 1; row < bottom; ++row)
            std::memcpy(origin + std::ptrdiff_t(row) * pitch, first, areaRowBytes);
    }
}

}  // namespace platform::presenting
