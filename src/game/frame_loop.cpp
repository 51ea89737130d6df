#include <cstdlib>
#include <string>

#include "failure_report.h"
#include "physics.h"
#include "race_state.h"
#include "scene.h"
#include "stages.h"

namespace {

constexpr char escapeKey = '\x1b';

bool isEscape(const std::string& key) {
    return key.size() == 1 && key[0] == escapeKey;
}

void discardTypedKeys() {
    while (!nextKey().empty()) {
    }
}

}  // namespace

void startUp() {
    checkStep(openDisplay(platform::screenWidth, platform::screenHeight), step::openDisplay);
    seedRandomFromClock();
    loadPictures();
    placeRacers();
}

void runRace() {
    for (;;) {
        stepPhysics();
        lockScreen();
        drawScene();
        unlockScreen();
        checkStep(sleepMs(framePauseMs), step::framePause);
        // One key leaves the buffer every frame, the winning frame included.
        const bool escapeTyped = isEscape(nextKey());
        if (escapeTyped || raceWon()) return;
    }
}

bool raceWon() {
    return race.place == 1;
}

void showVictory() {
    drawVictory();
    checkStep(sleepMs(victoryPauseMs), step::victoryPause);
    // Keys typed during the pause could end the wait before the player saw the trophy.
    discardTypedKeys();
    waitForKey();
}

void shutDown() {
    releasePictures();
    std::exit(EXIT_SUCCESS);
}
