// A headless race with pictures painted in memory: plain colours that the tests can find
// on the screen.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "headless.h"
#include "pictures/picture_store.h"
#include "race_state.h"
#include "drawing/screen.h"

namespace test_race {

inline constexpr std::uint32_t basketColour = 0xFF8B4513;
inline constexpr std::uint32_t trophyColour = 0xFFFFD700;
// The trophy's left columns stay in the key colour, so the race shows through there.
inline constexpr int trophyKeyColumns = 10;

// Red 200, green from the column, blue 0x40: shows which background column lies where.
inline std::uint32_t backgroundAt(int column) {
    return 0xFFC80040u | (static_cast<std::uint32_t>(column & 0xFF) << 8);
}
inline std::uint32_t balloonColour(int index) {
    return 0xFF000000u | (0x101820u * static_cast<std::uint32_t>(index + 1));
}

template <typename Paint>
Picture paintedPicture(int width, int height, Paint paint) {
    const Picture picture = createPicture(width, height);
    const platform::PictureView view = platform::pictureView(picture);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            view.pixels[static_cast<std::size_t>(row * width + column)] = paint(column, row);
    platform::pictureChanged(picture);
    return picture;
}

// Opens the headless display, paints the nine pictures and places the racers; the first
// numbers of the random source are scripted when given.
inline void startHeadlessRace(std::span<const double> placementNumbers = {}) {
    headless::reset();
    race = RaceState{};
    pictures = PictureSet{};
    openDisplay(platform::screenWidth, platform::screenHeight);
    pictures.backgroundPicture = paintedPicture(
        backgroundWidth, backgroundHeight, [](int column, int) { return backgroundAt(column); });
    for (int i = 0; i < balloonPictureCount; ++i) {
        pictures.balloonPictures[static_cast<std::size_t>(i)] =
            paintedPicture(balloonWidth, balloonHeight, [i](int, int) { return balloonColour(i); });
    }
    pictures.basketPicture =
        paintedPicture(basketWidth, basketHeight, [](int, int) { return basketColour; });
    pictures.trophyPicture = paintedPicture(trophyWidth, trophyHeight, [](int column, int) {
        return column < trophyKeyColumns ? opaqueKeyColour : trophyColour;
    });
    if (!placementNumbers.empty()) headless::scriptRandom(placementNumbers);
    placeRacers();
}

inline std::uint32_t screenAt(int column, int row) {
    return platform::screenPixels()[static_cast<std::size_t>(row * platform::screenWidth + column)];
}
inline std::uint32_t rgb(std::uint32_t pixel) {
    return pixel & 0xFFFFFF;
}

struct Point {
    int column;
    int row;
    friend bool operator==(Point, Point) = default;
};

// The pixels that drawText sets for this text, found by drawing it alone on a fresh
// black screen.  Leaves the headless machine reset.
inline std::vector<Point> textPixels(float x, float y, std::string_view text) {
    headless::reset();
    openDisplay(platform::screenWidth, platform::screenHeight);
    drawText(x, y, text, 0xFFFFFFFF);
    std::vector<Point> set;
    for (int row = 0; row < platform::screenHeight; ++row)
        for (int column = 0; column < platform::screenWidth; ++column)
            if (rgb(screenAt(column, row)) == 0xFFFFFF) set.push_back({column, row});
    headless::reset();
    return set;
}

// The pixels of the given colour inside a box.
inline std::vector<Point> pixelsOfColour(std::uint32_t colour, int left, int top, int width,
                                         int height) {
    std::vector<Point> found;
    for (int row = top; row < top + height; ++row)
        for (int column = left; column < left + width; ++column)
            if (rgb(screenAt(column, row)) == rgb(colour)) found.push_back({column, row});
    return found;
}

}  // namespace test_race
