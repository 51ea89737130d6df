// The screen scaled into a window-sized picture of 32-bit pixels, sharp: every window pixel
// shows the screen pixel under its centre's column and row.  At a whole-number scale each
// screen pixel becomes a square of that many window pixels; in between, columns and rows
// of two neighbouring widths alternate evenly.  The window's byte layout must be the
// screen's (blue lowest), its top byte unused.
//
// The maps from screen to window columns and rows are worked out once per size, so a
// frame is one read of the changed screen rows and one write of the window rows they
// cover, with nothing allocated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "drawing/screen.h"

namespace platform::presenting {

class ScreenScaler {
  public:
    // The scale for an area of width x height window pixels (the letterbox's); both at
    // least 1.
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // The window rows, counted from the area's top, that the screen rows cover.
    RowRange areaRows(RowRange screenRows) const;

    // Writes the screen's rows, scaled, into the area whose top left pixel is at `origin`,
    // `pitch` bytes from one window row to the next.
    void scaleRows(std::span<const std::uint32_t> screen, RowRange rows, std::byte* origin,
                   std::ptrdiff_t pitch) const;

    // Areas up to this wide are scaled between whole scales through a map of columns; wider
    // ones, column by column of the screen.
    static constexpr int mappedWidthLimit = 8192;

  private:
    int width_ = 0;
    int height_ = 0;
    // How many window columns each screen column becomes: widthPerPixel_ or one more.
    int widthPerPixel_ = 0;
    std::array<std::uint8_t, screenWidth> widerColumn_{};
    // The screen column each window column shows.
    std::array<std::uint16_t, mappedWidthLimit> sourceColumn_{};
    // The window row each screen row starts at; the last entry is the area's height.
    std::array<int, screenHeight + 1> rowStart_{};
};

}  // namespace platform::presenting
