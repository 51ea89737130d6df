// Lines: Bresenham's walk along the longer axis.  Where the screen edge cuts a line, the
// walk covers only the steps whose pixel is on the screen, starting with the short-axis
// position and decision value it would have had there, so the inside part is exactly the
// part of the whole line, no line takes more than a screen's width of steps, and the
// inner loop needs no bounds test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "drawing/draw_support.h"
#include "pixel_rules.h"
#include "platform.h"
#include "drawing/screen.h"

using namespace platform;

namespace {

__extension__ using Wide = __int128;

std::int64_t signOf(std::int64_t v) {
    return (v > 0) - (v < 0);
}

// The smallest integer q with q >= a / b, for b > 0.
Wide ceilDiv(Wide a, Wide b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// One line in long-axis terms: pixel t (0..longLength) lies longStep * t along the long axis
// and shortStep * k(t) along the short one, where
// k(t) = floor((2 * shortLength * t + longLength) / (2 * longLength)).
struct Walk {
    std::int64_t longStart, shortStart;
    std::int64_t longStep, shortStep;
    std::int64_t longLength, shortLength;
    std::int64_t longLimit, shortLimit;

    std::int64_t shortMovedAt(std::int64_t t) const {
        if (t <= 0 || shortLength == 0) return 0;
        if (t >= longLength) return shortLength;
        return static_cast<std::int64_t>((Wide{2} * shortLength * t + longLength) /
                                         (Wide{2} * longLength));
    }
    // The first step at which the short axis has moved k pixels (0 <= k <= shortLength).
    std::int64_t firstStepWithMoved(std::int64_t k) const {
        if (k <= 0) return 0;
        return static_cast<std::int64_t>(
            ceilDiv(Wide{2} * longLength * k - longLength, Wide{2} * shortLength));
    }
};

template <bool opaque>
void paint(std::span<std::uint32_t> screen, std::ptrdiff_t index, std::uint32_t colour, int alpha) {
    std::uint32_t& pixel = screen[static_cast<std::size_t>(index)];
    pixel = opaque ? colour : pixels::blendChannels(colour, pixel, alpha);
}

template <bool opaque>
void walkLine(std::span<std::uint32_t> screen, std::ptrdiff_t index, std::ptrdiff_t longStride,
              std::ptrdiff_t shortStride, std::int64_t steps, std::int64_t decision,
              std::int64_t shortLength, std::int64_t longLength, std::uint32_t colour) {
    const auto alpha = static_cast<int>(colour >> 24);
    for (std::int64_t t = 0; t < steps; ++t) {
        paint<opaque>(screen, index, colour, alpha);
        if (decision >= 0) {
            index += shortStride;
            decision -= 2 * longLength;
        }
        decision += 2 * shortLength;
        index += longStride;
    }
}

// Columns first..last of one row in a translucent colour.  The rule
// d + floor((c - d) * a / 256) equals floor((c * a + d * (256 - a)) / 256), whose sums stay
// below 2^16, so red and blue are worked out side by side in one word, 16 bits apart.
void blendSpan(std::uint32_t* row, std::int64_t first, std::int64_t last, std::uint32_t colour) {
    const std::uint32_t alpha = colour >> 24;
    const std::uint32_t rest = 256 - alpha;
    const std::uint32_t colourRedBlue = (colour & 0x00FF00FFu) * alpha;
    const std::uint32_t colourGreen = (colour & 0x0000FF00u) * alpha;
    for (std::int64_t x = first; x <= last; ++x) {
        const std::uint32_t d = row[x];
        const std::uint32_t redBlue = ((d & 0x00FF00FFu) * rest + colourRedBlue) >> 8 & 0x00FF00FFu;
        const std::uint32_t green = ((d & 0x0000FF00u) * rest + colourGreen) >> 8 & 0x0000FF00u;
        row[x] = (d & 0xFF000000u) | redBlue | green;
    }
}

// A horizontal line is one span of its row, whichever way it runs; the gauge is hundreds
// of them a frame, so they skip the walk.
void drawRowSpan(std::int64_t row, std::int64_t fromColumn, std::int64_t toColumn,
                 std::uint32_t colour) {
    if (row < 0 || row >= screenHeight) return;
    const std::int64_t first = std::max<std::int64_t>(std::min(fromColumn, toColumn), 0);
    const std::int64_t last =
        std::min<std::int64_t>(std::max(fromColumn, toColumn), screenWidth - 1);
    if (first > last) return;

    const ScopedScreenLock lock;
    std::uint32_t* pixels = screenPixels().data() + row * screenWidth;
    if ((colour >> 24) == 0xFF) {
        std::fill(pixels + first, pixels + last + 1, colour);
    } else {
        blendSpan(pixels, first, last, colour);
    }
    markRowsChanged(static_cast<int>(row), static_cast<int>(row) + 1);
}

}  // namespace

void drawLine(float x1, float y1, float x2, float y2, std::uint32_t colour) {
    if (!screenIsOpen()) return;
    if (!isPosition(x1) || !isPosition(y1) || !isPosition(x2) || !isPosition(y2)) return;
    const std::int64_t ax = pixelPosition(x1);
    const std::int64_t ay = pixelPosition(y1);
    const std::int64_t bx = pixelPosition(x2);
    const std::int64_t by = pixelPosition(y2);
    if (ay == by) {
        drawRowSpan(ay, ax, bx, colour);
        return;
    }

    const std::int64_t dx = bx - ax;
    const std::int64_t dy = by - ay;
    const bool alongX = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    Walk w{};
    w.longStart = alongX ? ax : ay;
    w.shortStart = alongX ? ay : ax;
    w.longStep = signOf(alongX ? dx : dy);
    w.shortStep = signOf(alongX ? dy : dx);
    w.longLength = (alongX ? dx : dy) * w.longStep;
    w.shortLength = (alongX ? dy : dx) * w.shortStep;
    w.longLimit = alongX ? screenWidth : screenHeight;
    w.shortLimit = alongX ? screenHeight : screenWidth;

    // Steps whose long-axis coordinate is on the screen...
    std::int64_t firstStep = 0;
    std::int64_t lastStep = w.longLength;
    if (w.longStep >= 0) {
        firstStep = std::max(firstStep, -w.longStart);
        lastStep = std::min(lastStep, w.longLimit - 1 - w.longStart);
    } else {
        firstStep = std::max(firstStep, w.longStart - (w.longLimit - 1));
        lastStep = std::min(lastStep, w.longStart);
    }
    // ...and whose short-axis coordinate is too: k(t) grows with t, so they are the steps
    // from the first at which k reaches its least visible value to the last before it
    // passes its greatest.
    std::int64_t leastMoved = w.shortStep >= 0 ? -w.shortStart : w.shortStart - (w.shortLimit - 1);
    std::int64_t mostMoved = w.shortStep >= 0 ? w.shortLimit - 1 - w.shortStart : w.shortStart;
    leastMoved = std::max<std::int64_t>(leastMoved, 0);
    mostMoved = std::min(mostMoved, w.shortLength);
    if (leastMoved > mostMoved) return;
    if (w.shortLength > 0) {
        firstStep = std::max(firstStep, w.firstStepWithMoved(leastMoved));
        if (mostMoved < w.shortLength) {
            lastStep = std::min(lastStep, w.firstStepWithMoved(mostMoved + 1) - 1);
        }
    }
    if (firstStep > lastStep) return;

    const std::int64_t shortMoved = w.shortMovedAt(firstStep);
    const auto decision =
        static_cast<std::int64_t>(Wide{2} * w.shortLength * (firstStep + 1) - w.longLength -
                                  Wide{2} * w.longLength * shortMoved);
    const std::int64_t longPos = w.longStart + w.longStep * firstStep;
    const std::int64_t shortPos = w.shortStart + w.shortStep * shortMoved;
    const std::int64_t column = alongX ? longPos : shortPos;
    const std::int64_t row = alongX ? shortPos : longPos;
    const std::int64_t lastShortPos = w.shortStart + w.shortStep * w.shortMovedAt(lastStep);
    const std::int64_t lastRow = alongX ? lastShortPos : w.longStart + w.longStep * lastStep;

    const std::ptrdiff_t longStride = alongX ? w.longStep : w.longStep * screenWidth;
    const std::ptrdiff_t shortStride = alongX ? w.shortStep * screenWidth : w.shortStep;
    const std::ptrdiff_t index = row * screenWidth + column;
    const std::int64_t steps = lastStep - firstStep + 1;

    const ScopedScreenLock lock;
    const std::span<std::uint32_t> screen = screenPixels();
    if ((colour >> 24) == 0xFF) {
        walkLine<true>(screen, index, longStride, shortStride, steps, decision, w.shortLength,
                       w.longLength, colour);
    } else {
        walkLine<false>(screen, index, longStride, shortStride, steps, decision, w.shortLength,
                        w.longLength, colour);
    }
    markRowsChanged(static_cast<int>(std::min(row, lastRow)),
                    static_cast<int>(std::max(row, lastRow)) + 1);
}
