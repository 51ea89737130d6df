// The screen shown smaller than its own size, by averaging: each picture pixel takes the
// colour of the screen pixels under it, each weighed by the share of the picture pixel it
// covers (to 1/256 of a screen pixel's width and height).  A line one pixel thin keeps its
// share of every picture pixel it crosses, instead of vanishing between the pixels a
// sharp reduction would pick.  Each byte but the top one is averaged on its own, so the
// picture's words keep the screen's byte order, whichever it is, with the top byte 0xFF.
//
// The weights are worked out once per size; a reduction reads every screen pixel once
// per picture column it lies under (once or twice) and allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "drawing/screen.h"

namespace platform::presenting {

class ScreenReducer {
  public:
    // A picture of width x height pixels, each clamped to 1 .. the screen's size.
    void resize(int width, int height);
    int width() const { return columns_.count; }
    int height() const { return rows_.count; }

    // The whole screen reduced into `picture`, width() * height() words.
    void reduce(std::span<const std::uint32_t> screen, std::span<std::uint32_t> picture);

  private:
    // One screen pixel under a picture pixel, and how much of it is (in 1/256ths).
    struct Tap {
        std::uint16_t source = 0;
        std::uint16_t weight = 0;
    };
    // Along one axis: each picture cell's taps, `first[i]` up to `first[i + 1]`, and the
    // sum of their weights, the cell's size in 1/256ths of a screen pixel.
    template <int ScreenSize>
    struct Axis {
        int count = 0;
        std::array<std::uint16_t, ScreenSize + 1> first{};
        std::array<std::uint32_t, ScreenSize> size{};
        std::array<Tap, 2 * ScreenSize> taps{};
        void resize(int cells);
    };

    // One screen row reduced across: per picture column, red, green and blue.
    void reduceRow(const std::uint32_t* row, std::uint32_t* sums) const;

    Axis<screenWidth> columns_;
    Axis<screenHeight> rows_;
    // The last screen row reduced across, which the next picture row may start with.
    int cachedRow_ = -1;
    std::array<std::uint32_t, 3 * screenWidth> cached_{};
    std::array<std::uint32_t, 3 * screenWidth> across_{};
    std::array<std::uint64_t, 3 * screenWidth> down_{};
};

}  // namespace platform::presenting
