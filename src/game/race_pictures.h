// The nine pictures that the game loads from its working directory at start-up, in the
// order it loads them: each file's name, the size its picture is created at, and the
// start-up step that a file which does not load is reported at.  The build paints and
// installs exactly the files named here: CMake reads their names from this table.
#pragma once

#include <array>
#include <string_view>

// The sizes that the geometry of the race and of the drawing is built on.
inline constexpr int backgroundWidth = 1600;
inline constexpr int backgroundHeight = 600;
inline constexpr int balloonWidth = 160;
inline constexpr int balloonHeight = 171;
inline constexpr int basketWidth = 32;
inline constexpr int basketHeight = 25;
inline constexpr int trophyWidth = 246;
inline constexpr int trophyHeight = 306;

struct PictureFile {
    std::string_view fileName;
    int width;
    int height;
    int loadStep;
};

inline constexpr int balloonPictureCount = 6;

inline constexpr PictureFile backgroundFile{"background.bmp", backgroundWidth, backgroundHeight,
                                            27};
// Balloon 0 is the player's.
inline constexpr std::array<PictureFile, balloonPictureCount> balloonFiles{{
    {"b0.bmp", balloonWidth, balloonHeight, 30},
    {"b1.bmp", balloonWidth, balloonHeight, 30},
    {"b2.bmp", balloonWidth, balloonHeight, 30},
    {"b3.bmp", balloonWidth, balloonHeight, 30},
    {"b4.bmp", balloonWidth, balloonHeight, 30},
    {"b5.bmp", balloonWidth, balloonHeight, 30},
}};
inline constexpr PictureFile basketFile{"basket.bmp", basketWidth, basketHeight, 33};
inline constexpr PictureFile trophyFile{"trophy.bmp", trophyWidth, trophyHeight, 35};

inline constexpr std::array<PictureFile, 9> pictureFiles{
    backgroundFile,  balloonFiles[0], balloonFiles[1], balloonFiles[2], balloonFiles[3],
    balloonFiles[4], balloonFiles[5], basketFile,      trophyFile};
