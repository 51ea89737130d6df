// Drawing of the race and of the victory screen.  Both only read the state.
#pragma once

#include <cstdint>

#include "scene_geometry.h"

// One frame over what the screen already shows: the background at a quarter opacity, the
// wind gauge, every racer's balloon, rope and basket, and the status line.  Runs inside
// the screen lock.
void drawScene();

// The trophy and its text over the last frame of the race.
void drawVictory();

inline constexpr int backgroundOpacity = 60;
inline constexpr std::uint32_t gaugeColour = 0x55FFFFFF;
inline constexpr std::uint32_t ropeColour = 0xFF000000;
inline constexpr std::uint32_t statusColour = 0xFFFFFFFF;
inline constexpr std::uint32_t victoryTextColour = 0xFF000000;

// Frames shown as whole seconds at a nominal 60 a second, halves to even.
int displayedSeconds(int frameCount);
