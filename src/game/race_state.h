// The whole state of the game: the twelve racers, the counters that the physics step and
// the drawing share, and the nine pictures.  One instance of each lives for the whole run.
#pragma once

#include <array>
#include <cstdint>

#include "platform.h"
#include "race_pictures.h"
#include "scene_geometry.h"

struct Racer {
    double x = 0.0;
    double y = 0.0;
    double vx = 0.0;
    double vy = 0.0;
    std::int32_t targetY = 0;
    Picture picture;
};

inline constexpr int playerRacer = 1;
inline constexpr int startingRacerCount = 12;

struct RaceState {
    std::int32_t frameCount = 0;
    std::int32_t scrollX = 0;
    std::int32_t racerCount = 0;
    std::int32_t place = 0;
    // Racers are numbered 1 to 12, the player first; slot 0 is never used.
    std::array<Racer, startingRacerCount + 1> racers{};
};

struct PictureSet {
    Picture backgroundPicture;
    std::array<Picture, balloonPictureCount> balloonPictures{};
    Picture basketPicture;
    Picture trophyPicture;
};

extern RaceState race;
extern PictureSet pictures;

inline Racer& racer(int number) {
    return race.racers[static_cast<std::size_t>(number)];
}
inline Racer& player() {
    return racer(playerRacer);
}

// Every basket starts on the bottom edge of the screen.
inline constexpr double startHeight = platform::screenHeight - racerHeight;
// A computer racer heads for a height whose balloon top lies on one of the screen's rows.
inline constexpr int targetRange = platform::screenHeight;

// 0 to range - 1 from the next number of the random source, rounded down.
int randomPick(int range);

// Creates and fills the nine pictures from the working directory; the first file that
// does not load ends the program with its report.
void loadPictures();
// Puts the racers on the start line; needs the random source seeded.
void placeRacers();
void releasePictures();
