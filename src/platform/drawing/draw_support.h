// What the four drawing operations share: turning a position into a pixel, the lock held
// for the length of one operation, and clipping a box to the screen.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform.h"
#include "drawing/screen.h"

namespace platform {

// Farther out than anything that can reach the screen, yet far from overflowing the
// sums and products the operations form from positions.
inline constexpr std::int64_t farAway = std::int64_t{1} << 40;

// Nearest integer, halves away from zero; anything beyond farAway (infinities included)
// is taken as farAway, and so is NaN, which lies nowhere on the screen.
inline std::int64_t pixelPosition(float v) {
    constexpr auto limit = static_cast<float>(farAway);
    if (std::isnan(v) || v >= limit) return farAway;
    if (v <= -limit) return -farAway;
    // Exact in double: a float below 2^40 needs at most 41 bits once the half is added.
    return static_cast<std::int64_t>(static_cast<double>(v) + (v < 0 ? -0.5 : 0.5));
}

inline bool isPosition(float v) {
    return !std::isnan(v);
}

class ScopedScreenLock {
  public:
    ScopedScreenLock() { lockScreen(); }
    ~ScopedScreenLock() { unlockScreen(); }
    ScopedScreenLock(const ScopedScreenLock&) = delete;
    ScopedScreenLock& operator=(const ScopedScreenLock&) = delete;
};

// The part of a width x height box at (x, y) that lies on the screen, in screen
// coordinates; empty when none does.
struct ClippedBox {
    int left = 0;
    int top = 0;
    int right = 0;   // one past the last column
    int bottom = 0;  // one past the last row
    bool empty() const { return left >= right || top >= bottom; }
};

inline ClippedBox clipToScreen(std::int64_t x, std::int64_t y, std::int64_t width,
                               std::int64_t height) {
    const auto clampColumn = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, screenWidth));
    };
    const auto clampRow = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, screenHeight));
    };
    return ClippedBox{clampColumn(x), clampRow(y), clampColumn(x + width), clampRow(y + height)};
}

}  // namespace platform
