#include <cstdio>
#include <string_view>

#include "stages.h"

namespace {

constexpr const char* usage = "Usage: balloons [--help | --version]\n";

constexpr const char* help =
    "Race eleven hot-air balloons over a landscape in a window.  You steer the twelfth,\n"
    "up and down only, and the wind, whose strength changes with height and distance,\n"
    "pushes every balloon to the right.  You start last; lead the field to win.\n"
    "\n"
    "  Up, Down (or keypad 8, 2)   rise and sink while held\n"
    "  Escape                      ends the race; after a win, any key ends the game\n"
    "\n"
    "  --help                      prints this and ends\n"
    "  --version                   prints the version and ends\n";

// An exit status that no failure of the game itself gives, for arguments it does not take.
constexpr int wrongArgumentsStatus = 64;

int answerArguments(int argc, char** argv) {
    const std::string_view first = argv[1];
    if (argc == 2 && first == "--help") {
        std::fputs(usage, stdout);
        std::fputs(help, stdout);
        return 0;
    }
    if (argc == 2 && first == "--version") {
        std::printf("balloons %s\n", BALLOONS_VERSION);
        return 0;
    }
    if (argc == 2)
        std::fprintf(stderr, "balloons: unknown argument '%s'\n", argv[1]);
    else
        std::fputs("balloons: too many arguments\n", stderr);
    std::fputs(usage, stderr);
    return wrongArgumentsStatus;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) return answerArguments(argc, argv);
    startUp();
    runRace();
    if (raceWon()) showVictory();
    shutDown();
}
