// Where in a window of any size the 800 x 600 screen is shown: the largest rectangle of
// the screen's shape that fits, centred, with black bars beside or above and below it.
#pragma once

#include <SDL_rect.h>

#include <cstdint>

#include "drawing/screen.h"

namespace platform::sdl {

struct Letterbox {
    SDL_Rect area{};
    // 1, 2, 3 ... when every screen pixel becomes a square of that many window pixels;
    // 0 when the area is of no whole-number scale.
    int wholeScale = 0;
};

inline Letterbox letterbox(int width, int height) {
    Letterbox box;
    SDL_Rect& r = box.area;
    if (std::int64_t{width} * screenHeight <= std::int64_t{height} * screenWidth) {
        r.w = width;
        r.h = int(std::int64_t{width} * screenHeight / screenWidth);
    } else {
        r.h = height;
        r.w = int(std::int64_t{height} * screenWidth / screenHeight);
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    if (r.w % screenWidth == 0 && r.w / screenWidth * screenHeight == r.h)
        box.wholeScale = r.w / screenWidth;
    return box;
}

}  // namespace platform::sdl
