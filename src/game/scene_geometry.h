// Where the drawing puts things on the screen, in pixels: the racers' balloons, ropes and
// baskets, the status line, and the trophy with its text on the plaque painted for it.
#pragma once

#include <cmath>
#include <string_view>

#include "platform.h"
#include "race_pictures.h"

// The player's balloon always stands at this column; every other racer stands as far
// from it as it is ahead or behind.
inline constexpr int playerColumn = 100;

// The rope hangs from the middle of the balloon's bottom edge to the middle of the
// basket's top row, two empty rows lower.  Columns count from the balloon's left edge,
// shifted by the basket's swing at the rope's lower end and for the basket.
inline constexpr int ropeColumn = balloonWidth / 2;
inline constexpr int basketColumn = ropeColumn - basketWidth / 2;
inline constexpr int basketTop = balloonHeight + 2;
// A racer's rows, from the top of its balloon to the bottom of its basket.
inline constexpr int racerHeight = basketTop + basketHeight;
inline constexpr double swingAmplitude = 1.5;
inline constexpr double swingPeriodScale = 10.0;

inline double balloonLeft(double racerX, double playerX) {
    return racerX - playerX + playerColumn;
}
// The basket swings from side to side as the racer travels.
inline double swingLeft(double racerX, double left) {
    return left + swingAmplitude * std::cos(racerX / swingPeriodScale);
}

inline constexpr int statusX = 2;
inline constexpr int statusY = 2;

// The trophy stands in the middle of the screen; its text is centred on the same column.
inline constexpr int trophyX = (platform::screenWidth - trophyWidth) / 2;
inline constexpr int trophyY = (platform::screenHeight - trophyHeight) / 2;
inline constexpr std::string_view victoryText = "YOU'RE WINNER!";
inline constexpr int victoryTextWidth = static_cast<int>(victoryText.size()) * textCellSize;
inline constexpr int victoryTextX = platform::screenWidth / 2 - victoryTextWidth / 2;
inline constexpr int victoryTextY = 240;

// A box of pixels, its edges included.
struct PixelBox {
    int left;
    int top;
    int right;
    int bottom;
};

// In the trophy picture's own pixels: where the victory text lies, and the plaque painted
// round it so that the text stands on a plain light ground.
inline constexpr PixelBox victoryTextOnTrophy{victoryTextX - trophyX, victoryTextY - trophyY,
                                              victoryTextX - trophyX + victoryTextWidth - 1,
                                              victoryTextY - trophyY + textCellSize - 1};
inline constexpr int plaqueMarginX = 10;
inline constexpr int plaqueMarginY = 8;
inline constexpr PixelBox plaqueOnTrophy{
    victoryTextOnTrophy.left - plaqueMarginX, victoryTextOnTrophy.top - plaqueMarginY,
    victoryTextOnTrophy.right + plaqueMarginX, victoryTextOnTrophy.bottom + plaqueMarginY};
