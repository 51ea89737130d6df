// Where in a window of any size the screen is shown: the largest rectangle of the
// screen's shape that fits, centred, with black bars beside or above and below it.
#pragma once

#include <cstdint>

#include "platform.h"

namespace platform::presenting {

// In the window's pixels, from its top-left corner.
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Letterbox {
    Area area;
    // 1, 2, 3 ... when every screen pixel becomes a square of that many window pixels;
    // 0 when the area is of no whole-number scale.
    int wholeScale = 0;
};

constexpr Letterbox letterbox(int width, int height) {
    Letterbox box;
    Area& a = box.area;
    if (std::int64_t{width} * screenHeight <= std::int64_t{height} * screenWidth) {
        a.width = width;
        a.height = int(std::int64_t{width} * screenHeight / screenWidth);
    } else {
        a.height = height;
        a.width = int(std::int64_t{height} * screenWidth / screenHeight);
    }
    a.x = (width - a.width) / 2;
    a.y = (height - a.height) / 2;
    if (a.width % screenWidth == 0 && a.width / screenWidth * screenHeight == a.height)
        box.wholeScale = a.width / screenWidth;
    return box;
}

}  // namespace platform::presenting
