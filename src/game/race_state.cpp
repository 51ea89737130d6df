#include "race_state.h"

#include <cmath>

RaceState race;
PictureSet pictures;

int randomPick(int range) {
    return static_cast<int>(std::floor(nextRandom() * static_cast<double>(range)));
}

void placeRacers() {
    race.racerCount = startingRacerCount;
    for (int i = 0; i < race.racerCount; ++i) {
        Racer& r = racer(i + 1);
        r.x = i * static_cast<double>(balloonWidth);
        r.y = startHeight;
        // The target is drawn before the picture: the start order of the random source.
        r.targetY = randomPick(targetRange);
        r.picture = i == 0 ? pictures.balloonPictures[0]
                           : pictures.balloonPictures[static_cast<std::size_t>(
                                 randomPick(balloonPictureCount - 1) + 1)];
    }
}
