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

}  // namespace

void startUp() {
    checkStep(openDisplay(displayWidth, displayHeight), step::openDisplay);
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
    while (!nextKey().empty()) {
    }
    waitForKey();
}

void shutDown() {
    releasePictures();
    std::exit(EXIT_SUCCESS);
}
