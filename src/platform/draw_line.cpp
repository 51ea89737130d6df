// Lines: Bresenham's walk along the longer axis.  Where the screen edge cuts a line, the
// walk starts at the first step whose long-axis coordinate is on the screen, with the
// short-axis position and decision value it would have had there, so the inside part is
// exactly the part of the whole line and no line takes more than one screen's width of
// steps.
#include <algorithm>
#include <cstdint>
#include <span>

#include "draw_support.h"
#include "pixel_rules.h"
#include "platform.h"
#include "screen.h"

using namespace platform;

namespace {

__extension__ using Wide = __int128;

std::int64_t signOf(std::int64_t v) {
    return (v > 0) - (v < 0);
}

}  // namespace

void drawLine(float x1, float y1, float x2, float y2, std::uint32_t colour) {
    if (!screenIsOpen()) return;
    if (!isPosition(x1) || !isPosition(y1) || !isPosition(x2) || !isPosition(y2)) return;
    const std::int64_t ax = pixelPosition(x1);
    const std::int64_t ay = pixelPosition(y1);
    const std::int64_t bx = pixelPosition(x2);
    const std::int64_t by = pixelPosition(y2);

    const std::int64_t dx = bx - ax;
    const std::int64_t dy = by - ay;
    const bool alongX = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const std::int64_t longStart = alongX ? ax : ay;
    const std::int64_t shortStart = alongX ? ay : ax;
    const std::int64_t longStep = signOf(alongX ? dx : dy);
    const std::int64_t shortStep = signOf(alongX ? dy : dx);
    const std::int64_t longLength = (alongX ? dx : dy) * longStep;
    const std::int64_t shortLength = (alongX ? dy : dx) * shortStep;
    const std::int64_t longLimit = alongX ? screenWidth : screenHeight;
    const std::int64_t shortLimit = alongX ? screenHeight : screenWidth;

    // Steps t (0..longLength) whose long-axis coordinate longStart + longStep * t is on
    // the screen.
    std::int64_t firstStep = 0;
    std::int64_t lastStep = longLength;
    if (longStep >= 0) {
        firstStep = std::max(firstStep, -longStart);
        lastStep = std::min(lastStep, longLimit - 1 - longStart);
    } else {
        firstStep = std::max(firstStep, longStart - (longLimit - 1));
        lastStep = std::min(lastStep, longStart);
    }
    if (firstStep > lastStep) return;

    // After t steps the short axis has moved floor((2 * short * t + long) / (2 * long))
    // pixels; the decision value follows from that.
    std::int64_t shortMoved = 0;
    std::int64_t decision = 2 * shortLength - longLength;
    if (longLength > 0 && firstStep > 0) {
        shortMoved = static_cast<std::int64_t>((Wide{2} * shortLength * firstStep + longLength) /
                                               (Wide{2} * longLength));
        decision = static_cast<std::int64_t>(Wide{2} * shortLength * (firstStep + 1) - longLength -
                                             Wide{2} * longLength * shortMoved);
    }

    const ScopedScreenLock lock;
    const std::span<std::uint32_t> screen = screenPixels();
    const auto alpha = static_cast<int>(colour >> 24);
    int topRow = screenHeight;
    int bottomRow = -1;
    std::int64_t longPos = longStart + longStep * firstStep;
    std::int64_t shortPos = shortStart + shortStep * shortMoved;
    for (std::int64_t t = firstStep; t <= lastStep; ++t) {
        if (shortPos >= 0 && shortPos < shortLimit) {
            const auto column = static_cast<int>(alongX ? longPos : shortPos);
            const auto row = static_cast<int>(alongX ? shortPos : longPos);
            std::uint32_t& pixel = screen[static_cast<std::size_t>(row) * screenWidth +
                                          static_cast<std::size_t>(column)];
            pixel = alpha == 255 ? colour : pixels::blendChannels(colour, pixel, alpha);
            topRow = std::min(topRow, row);
            bottomRow = std::max(bottomRow, row);
        }
        if (decision >= 0) {
            shortPos += shortStep;
            decision -= 2 * longLength;
        }
        decision += 2 * shortLength;
        longPos += longStep;
    }
    if (bottomRow >= topRow) markRowsChanged(topRow, bottomRow + 1);
}
