// The program's stages, run once each in this order; showVictory only after a win.
#pragma once

// Opens the window, seeds the random source, loads the pictures and places the racers.
void startUp();
// Frame after frame until Escape is typed or the player leads.
void runRace();
bool raceWon();
// The trophy, a pause whose keys are discarded, then a wait for one more key.
void showVictory();
// Releases the pictures and ends the program with exit status 0.
[[noreturn]] void shutDown();

inline constexpr int framePauseMs = 5;
inline constexpr int victoryPauseMs = 2000;
