// Lines: Bresenham's walk along the longer axis.  Where the screen edge cuts a line, the
// walk covers only the steps whose pixel is on the screen, starting with the short-axis
// position and decision value it would have had there, so the inside part is exactly the
// part of the whole line, no line takes more than a screen's width of steps, and the
// inner loop needs no bounds test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "drawing/draw_support.h"
#include "drawing/screen.h"
#include "pixel_rules.h"
#include "platform.h"

using namespace platform;

namespace {

// Positions are at most farAway from the origin, so a line's lengths along either axis stay
// within 2^41: what the exact arithmetic below is made for.
static_assert(farAway <= std::int64_t{1} << 40);

struct Division {
    std::int64_t quotient;
    std::int64_t remainder;
};

// (a * b + c) / d rounded down, and its remainder, for a < 2^43, b < 2^42, 0 <= c < d and
// 0 < d < 2^43, with a quotient below 2^63.  The product would need up to 85 bits, so b is
// taken 14 bits at a time, as in long division, and no partial sum reaches 2^58.
Division mulAddDivide(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
    constexpr int digitBits = 14;
    constexpr std::int64_t digitMask = (std::int64_t{1} << digitBits) - 1;
    std::int64_t quotient = 0;
    std::int64_t remainder = 0;
    for (int shift = 2 * digitBits; shift >= 0; shift -= digitBits) {
        const std::int64_t part = (remainder << digitBits) + a * ((b >> shift) & digitMask);
        quotient = (quotient << digitBits) + part / d;
        remainder = part % d;
    }
    remainder += c;
    if (remainder >= d) {
        ++quotient;
        remainder -= d;
    }
    return {quotient, remainder};
}

// A whole line in long-axis terms: pixel t (0..longLength) lies longStep * t along the long
// axis and shortStep * k(t) along the short one, where
// k(t) = floor((2 * shortLength * t + longLength) / (2 * longLength)).
struct Walk {
    bool alongX;
    std::int64_t longStart, shortStart;
    std::int64_t longStep, shortStep;  // -1, 0 or 1
    std::int64_t longLength, shortLength;
    std::int64_t longLimit, shortLimit;  // the screen's size along each axis

    // k(t), and the remainder from which the walk's decision value follows.
    Division shortMovedAt(std::int64_t t) const {
        return mulAddDivide(2 * shortLength, t, longLength, 2 * longLength);
    }
    // The decision value the walk holds at step t, shortMoved being k(t) and its remainder.
    std::int64_t decisionAt(const Division& shortMoved) const {
        return shortMoved.remainder + 2 * shortLength - 2 * longLength;
    }
    // The first step at which the short axis has moved k pixels (0 <= k <= shortLength):
    // the least t with 2 * shortLength * t + longLength >= 2 * longLength * k.
    std::int64_t firstStepWithMoved(std::int64_t k) const {
        if (k <= 0) return 0;
        const Division d = mulAddDivide(longLength, 2 * k - 1, 0, 2 * shortLength);
        return d.quotient + (d.remainder > 0 ? 1 : 0);
    }
};

Walk walkBetween(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
    const std::int64_t dx = bx - ax;
    const std::int64_t dy = by - ay;
    const bool alongX = std::abs(dx) >= std::abs(dy);
    const std::int64_t longDelta = alongX ? dx : dy;
    const std::int64_t shortDelta = alongX ? dy : dx;
    return Walk{alongX,
                alongX ? ax : ay,
                alongX ? ay : ax,
                (longDelta > 0) - (longDelta < 0),
                (shortDelta > 0) - (shortDelta < 0),
                std::abs(longDelta),
                std::abs(shortDelta),
                alongX ? screenWidth : screenHeight,
                alongX ? screenHeight : screenWidth};
}

// The counts n for which start + step * n lies in 0..limit-1, for a step of -1, 0 or 1.
struct CountRange {
    std::int64_t first, last;
};
CountRange countsInside(std::int64_t start, std::int64_t step, std::int64_t limit) {
    return step >= 0 ? CountRange{-start, limit - 1 - start}
                     : CountRange{start - (limit - 1), start};
}

// The steps of a walk whose pixels lie on the screen, and the walk's state at the first.
struct VisibleSteps {
    std::int64_t first, last;
    std::int64_t shortMovedFirst;  // k(first)
    std::int64_t decision;         // the decision value at step first
    std::int64_t shortMovedLast;   // k(last)
};

std::optional<VisibleSteps> visibleSteps(const Walk& w) {
    const CountRange longInside = countsInside(w.longStart, w.longStep, w.longLimit);
    const CountRange shortInside = countsInside(w.shortStart, w.shortStep, w.shortLimit);
    // k(t) never falls as t grows, so the steps whose short-axis position is on the screen
    // run from the first at which k reaches its least visible value to the last before it
    // passes its greatest.
    const std::int64_t leastMoved = std::max<std::int64_t>(shortInside.first, 0);
    const std::int64_t mostMoved = std::min(shortInside.last, w.shortLength);
    if (leastMoved > mostMoved) return std::nullopt;
    const std::int64_t first =
        std::max({std::int64_t{0}, longInside.first, w.firstStepWithMoved(leastMoved)});
    std::int64_t last = std::min(longInside.last, w.longLength);
    if (mostMoved < w.shortLength) last = std::min(last, w.firstStepWithMoved(mostMoved + 1) - 1);
    if (first > last) return std::nullopt;
    const Division movedFirst = w.shortMovedAt(first);
    return VisibleSteps{first, last, movedFirst.quotient, w.decisionAt(movedFirst),
                        w.shortMovedAt(last).quotient};
}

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

    const Walk w = walkBetween(ax, ay, bx, by);
    const std::optional<VisibleSteps> visible = visibleSteps(w);
    if (!visible) return;
    const std::int64_t longPos = w.longStart + w.longStep * visible->first;
    const std::int64_t shortPos = w.shortStart + w.shortStep * visible->shortMovedFirst;
    const std::int64_t column = w.alongX ? longPos : shortPos;
    const std::int64_t row = w.alongX ? shortPos : longPos;
    const std::int64_t lastRow = w.alongX ? w.shortStart + w.shortStep * visible->shortMovedLast
                                          : w.longStart + w.longStep * visible->last;
    const std::ptrdiff_t longStride = w.alongX ? w.longStep : w.longStep * screenWidth;
    const std::ptrdiff_t shortStride = w.alongX ? w.shortStep * screenWidth : w.shortStep;
    const std::ptrdiff_t index = row * screenWidth + column;
    const std::int64_t steps = visible->last - visible->first + 1;

    const ScopedScreenLock lock;
    const std::span<std::uint32_t> screen = screenPixels();
    if ((colour >> 24) == 0xFF) {
        walkLine<true>(screen, index, longStride, shortStride, steps, visible->decision,
                       w.shortLength, w.longLength, colour);
    } else {
        walkLine<false>(screen, index, longStride, shortStride, steps, visible->decision,
                        w.shortLength, w.longLength, colour);
    }
    markRowsChanged(static_cast<int>(std::min(row, lastRow)),
                    static_cast<int>(std::max(row, lastRow)) + 1);
}
