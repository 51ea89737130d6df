/*
 * Shrinks the screen by area averaging in two passes, across each row and then down the columns.
 * Resizing turns each axis into lists of weighted source pixels, and must come before reducing,
 * which otherwise finds no rows and writes nothing. Sums stay undivided through both passes, so
 * rounding of colours happens once, in the final division.
 */
#include "presenting/screen_reducer.h"

#include <algorithm>

namespace platform::presenting {
namespace {

constexpr std::uint32_t unit = 256;

}  // namespace

// Cell i of `cells` spans [edge(i), edge(i + 1)) in 1/256ths of a screen pixel, the edges
// rounded to the nearest 1/256th, so the cells tile the screen exactly.
template <int ScreenSize>
void ScreenReducer::Axis<ScreenSize>::resize(int cells) {
    // At least 1 keeps the edge division from dividing by zero; at most ScreenSize means each
    // inner edge splits one pixel at most, so the taps fit in 2 * ScreenSize.
    count = std::clamp(cells, 1, ScreenSize);
    const auto edge = [this](int i) {
        return std::uint32_t((std::uint64_t{unit} * ScreenSize * std::uint64_t(i) + std::uint64_t(count) / 2) /
                             std::uint64_t(count));
    };
    int tap = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t from = edge(i);
        const std::uint32_t to = edge(i + 1);
        first[std::size_t(i)] = std::uint16_t(tap);
        size[std::size_t(i)] = to - from;
        // For 800 pixels in 300 cells, cell 0 ends at 683: pixels 0 and 1 weigh 256, pixel 2
        // weighs 171, and its other 85 go to cell 1.
        for (std::uint32_t pixel = from / unit; pixel * unit < to; ++pixel) {
            const std::uint32_t covered = std::min(to, (pixel + 1) * unit) - std::max(from, pixel * unit);
            taps[std::size_t(tap++)] = {std::uint16_t(pixel), std::uint16_t(covered)};
        }
    }
    first[std::size_t(count)] = std::uint16_t(tap);
}

void ScreenReducer::resize(int width, int height) {
    columns_.resize(width);
    rows_.resize(height);
    cachedRow_ = -1;
}

// Even one column over a full row sums to at most 800 * 256 * 255, which fits 32 bits; the sums
// down need 64.
void ScreenReducer::reduceRow(const std::uint32_t* row, std::uint32_t* sums) const {
    for (int x = 0; x < columns_.count; ++x) {
        std::uint32_t red = 0;
        std::uint32_t green = 0;
        std::uint32_t blue = 0;
        for (int t = columns_.first[std::size_t(x)]; t < columns_.first[std::size_t(x) + 1]; ++t) {
            const Tap tap = columns_.taps[std::size_t(t)];
            const std::uint32_t pixel = row[tap.source];
            red += tap.weight * ((pixel >> 16) & 0xFFu);
            green += tap.weight * ((pixel >> 8) & 0xFFu);
            blue += tap.weight * (pixel & 0xFFu);
        }
        sums[3 * x] = red;
        sums[3 * x + 1] = green;
        sums[3 * x + 2] = blue;
    }
}

void ScreenReducer::reduce(std::span<const std::uint32_t> screen, std::span<std::uint32_t> picture) {
    const int width = columns_.count;
    const std::size_t sums = 3 * std::size_t(width);
    // The screen may have changed since the last call, so no row carries over.
    cachedRow_ = -1;
    for (int y = 0; y < rows_.count; ++y) {
        std::fill_n(down_.begin(), sums, std::uint64_t{0});
        for (int t = rows_.first[std::size_t(y)]; t < rows_.first[std::size_t(y) + 1]; ++t) {
            const Tap tap = rows_.taps[std::size_t(t)];
            // The row on the edge between two picture rows is reduced across only once.
            if (tap.source != cachedRow_) {
                reduceRow(&screen[std::size_t(tap.source) * screenWidth], across_.data());
                // Only a picture row's last source row can be shared with the next one.
                if (t + 1 == rows_.first[std::size_t(y) + 1]) {
                    std::copy_n(across_.begin(), sums, cached_.begin());
                    cachedRow_ = tap.source;
                }
            } else {
                std::copy_n(cached_.begin(), sums, across_.begin());
            }
            for (std::size_t i = 0; i < sums; ++i)
                down_[i] += std::uint64_t{tap.weight} * across_[i];
        }
        const std::uint64_t area = std::uint64_t{rows_.size[std::size_t(y)]};
        std::uint32_t* out = &picture[std::size_t(y) * std::size_t(width)];
        for (int x = 0; x < width; ++x) {
            // The weights' total; adding half of it rounds to nearest, and an average never
            // exceeds 255, so no channel spills into its neighbour.
            const std::uint64_t whole = area * columns_.size[std::size_t(x)];
            const auto channel = [&](int c) {
                return std::uint32_t((down_[3 * std::size_t(x) + std::size_t(c)] + whole / 2) / whole);
            };
            out[x] = 0xFF000000u | (channel(0) << 16) | (channel(1) << 8) | channel(2);
        }
    }
}

}  // namespace platform::presenting
