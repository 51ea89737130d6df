// The report that ends the program when a checked platform call fails.
#pragma once

namespace step {
// Start-up; each picture's load has the step of its file (race_pictures.h).
inline constexpr int openDisplay = 23;
// Every frame.
inline constexpr int blendFirstBackground = 95;
inline constexpr int blendSecondBackground = 96;
inline constexpr int drawBalloon = 106;
inline constexpr int drawBasket = 108;
inline constexpr int drawStatus = 112;
inline constexpr int framePause = 115;
// The victory screen.
inline constexpr int drawTrophy = 119;
inline constexpr int drawVictoryText = 120;
inline constexpr int victoryPause = 121;
}  // namespace step

// Shown in every report as the place of the failing step.
inline constexpr const char* sourceModuleName = "balloons";

// Writes the report for this code and step to standard error and ends the program with
// the code as its exit status.
[[noreturn]] void abortWithReport(int code, int stepNumber);

// A non-zero code ends the program at once.
inline void checkStep(int code, int stepNumber) {
    if (code != 0) abortWithReport(code, stepNumber);
}
