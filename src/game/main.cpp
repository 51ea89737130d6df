#include "stages.h"

int main() {
    startUp();
    runRace();
    if (raceWon()) showVictory();
    shutDown();
}
