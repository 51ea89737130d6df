// The four drawing operations by their rules, pixel by pixel and as plainly as can be, on a
// screen that the caller holds (platform::screenWidth x platform::screenHeight pixels, row
// after row): what the platform's
// drawing must match bit for bit.  Where the rules leave the screen's alpha byte open,
// these leave it as the platform does: a copied picture pixel or an opaque colour is
// written whole, a blend keeps the screen's alpha.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "drawing/font_cp437.h"
#include "pixel_rules.h"
#include "platform.h"

namespace reference {

using platform::screenHeight;
using platform::screenWidth;
using Screen = std::span<std::uint32_t>;

struct Picture {
    int width = 0;
    int height = 0;
    std::span<const std::uint32_t> pixels;  // row after row
};

// Nearest pixel, halves away from zero.  Anything farther out than 2^40, infinities
// included, counts as 2^40 that way, and NaN as 2^40: as far as the platform looks.
inline std::int64_t position(float v) {
    constexpr double far = 1099511627776.0;  // 2^40
    if (std::isnan(v) || v >= far) return static_cast<std::int64_t>(far);
    if (v <= -far) return -static_cast<std::int64_t>(far);
    return static_cast<std::int64_t>(std::round(static_cast<double>(v)));
}

// The screen pixel at (x, y), or nullptr off the screen.
inline std::uint32_t* pixelAt(Screen screen, std::int64_t x, std::int64_t y) {
    if (x < 0 || x >= screenWidth || y < 0 || y >= screenHeight) return nullptr;
    return &screen[static_cast<std::size_t>(y * screenWidth + x)];
}

// A colour of a line or a text laid on one pixel: opaque colours replace it, others move
// it by alpha / 256.
inline void paint(std::uint32_t* pixel, std::uint32_t colour) {
    if (pixel == nullptr) return;
    const auto alpha = static_cast<int>(colour >> 24);
    *pixel = alpha == 255 ? colour : platform::pixels::blendChannels(colour, *pixel, alpha);
}

// Every picture pixel but the key colour's, through rule(picture pixel, screen pixel).
template <class Rule>
void layPicture(Screen screen, const Picture& picture, float x, float y, Rule rule) {
    const std::int64_t left = position(x);
    const std::int64_t top = position(y);
    for (int row = 0; row < picture.height; ++row) {
        for (int column = 0; column < picture.width; ++column) {
            const std::uint32_t s =
                picture.pixels[static_cast<std::size_t>(row * picture.width + column)];
            std::uint32_t* d = pixelAt(screen, left + column, top + row);
            if (d != nullptr && !platform::pixels::isKey(s)) *d = rule(s, *d);
        }
    }
}

inline void drawPicture(Screen screen, const Picture& picture, float x, float y) {
    layPicture(screen, picture, x, y, [](std::uint32_t s, std::uint32_t) { return s; });
}

// Opacity a weighs the picture (a + 1) / 256; opacity 0 draws nothing.
inline void blendPicture(Screen screen, const Picture& picture, float x, float y, int opacity) {
    if (opacity <= 0) return;
    const int weight = (opacity > 255 ? 255 : opacity) + 1;
    layPicture(screen, picture, x, y, [weight](std::uint32_t s, std::uint32_t d) {
        return platform::pixels::blendChannels(s, d, weight);
    });
}

// The Bresenham walk from the first end to the second, one pixel per step along the longer
// axis, every pixel of the line visited.  A line with an end that is no number draws
// nothing.  A line of more than maxSteps pixels is not walked and false returned.
inline constexpr std::int64_t maxSteps = std::int64_t{1} << 20;

inline bool drawLine(Screen screen, float x1, float y1, float x2, float y2, std::uint32_t colour) {
    if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return true;
    std::int64_t x = position(x1);
    std::int64_t y = position(y1);
    const std::int64_t endX = position(x2);
    const std::int64_t endY = position(y2);
    const std::int64_t dx = std::abs(endX - x);
    const std::int64_t dy = std::abs(endY - y);
    const std::int64_t stepX = endX > x ? 1 : (endX < x ? -1 : 0);
    const std::int64_t stepY = endY > y ? 1 : (endY < y ? -1 : 0);
    const bool alongX = dx >= dy;
    const std::int64_t longLength = alongX ? dx : dy;
    const std::int64_t shortLength = alongX ? dy : dx;
    if (longLength + 1 > maxSteps) return false;
    std::int64_t decision = 2 * shortLength - longLength;
    for (std::int64_t i = 0; i <= longLength; ++i) {
        paint(pixelAt(screen, x, y), colour);
        if (decision >= 0) {
            (alongX ? y : x) += alongX ? stepY : stepX;
            decision -= 2 * longLength;
        }
        decision += 2 * shortLength;
        (alongX ? x : y) += alongX ? stepX : stepY;
    }
    return true;
}

// Each character's 8 x 8 glyph in the next cell to the right; only its set pixels drawn.
inline void drawText(Screen screen, float x, float y, std::string_view text, std::uint32_t colour) {
    const std::int64_t left = position(x);
    const std::int64_t top = position(y);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::int64_t cellLeft = left + static_cast<std::int64_t>(i) * 8;
        if (cellLeft >= screenWidth) return;  // the rest lies beyond the right edge
        const platform::Glyph& glyph = platform::fontCp437[static_cast<unsigned char>(text[i])];
        for (int row = 0; row < 8; ++row) {
            for (int bit = 0; bit < 8; ++bit) {
                if ((glyph[static_cast<std::size_t>(row)] & (0x80 >> bit)) != 0)
                    paint(pixelAt(screen, cellLeft + bit, top + row), colour);
            }
        }
    }
}

}  // namespace reference
