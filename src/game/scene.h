// Drawing of the race and of the victory screen.  Both only read the state.
#pragma once

#include <cstdint>
#include <string_view>

// One frame over what the screen already shows: the background at a quarter opacity, the
// wind gauge, every racer's balloon, rope and basket, and the status line.  Runs inside
// the screen lock.
void drawScene();

// The trophy and its text over the last frame of the race.
void drawVictory();

inline constexpr int playerColumn = 100;
inline constexpr int backgroundOpacity = 60;
inline constexpr std::uint32_t gaugeColour = 0x55FFFFFF;
inline constexpr std::uint32_t ropeColour = 0xFF000000;
inline constexpr std::uint32_t statusColour = 0xFFFFFFFF;
inline constexpr std::uint32_t victoryTextColour = 0xFF000000;
inline constexpr int statusX = 2;
inline constexpr int statusY = 2;
inline constexpr int trophyX = 277;
inline constexpr int trophyY = 147;
inline constexpr int victoryTextX = 344;
inline constexpr int victoryTextY = 240;
inline constexpr std::string_view victoryText = "YOU'RE WINNER!";

// Frames shown as whole seconds at a nominal 60 a second, halves to even.
int displayedSeconds(int frameCount);
