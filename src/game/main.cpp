/*
 * Either answers the command line or plays the game: with an argument the process ends before the
 * display is opened, and without one start-up, the race, the victory screen if won, and shutdown
 * follow in that order.
 */
#include <cstdio>
#include <string_view>

#include "platform.h"
#include "stages.h"

namespace {

using platform::gameName;
// The precision in %.*s must be an int, and printing by length needs no terminating zero after the
// name.
const int nameLength = int(gameName.size());

constexpr const char* help =
    "Race eleven hot-air balloons over a landscape.  You steer the twelfth, up and down\n"
    "only, and the wind, whose strength changes with height and distance, pushes every\n"
    "balloon to the right.  You start last; lead the field to win.\n"
    "\n"
    "  Up, Down (or keypad 8, 2)   rise and sink while held\n"
    "  Escape                      ends the race; after a win, any key ends the game\n"
    "  A gamepad: d-pad or left stick to rise and sink, Back to end the race, A after a win\n"
    "\n"
    "  --help                      prints this and ends\n"
    "  --version                   prints the version and ends\n";

// An exit status that no failure of the game itself gives, for arguments it does not take.
constexpr int wrongArgumentsStatus = 64;

void printUsage(std::FILE* stream) {
    std::fprintf(stream, "Usage: %.*s [--help | --version]\n", nameLength, gameName.data());
}

// Needs argc of at least 2, since it reads argv[1] at once. An option counts only when alone:
// "--help --version" makes argc 3 and is refused as too many arguments.
int answerArguments(int argc, char** argv) {
    const std::string_view first = argv[1];
    if (argc == 2 && first == "--help") {
        printUsage(stdout);
        std::fputs(help, stdout);
        return 0;
    }
    if (argc == 2 && first == "--version") {
        std::printf("%.*s %s\n", nameLength, gameName.data(), BALLOONS_VERSION);
        return 0;
    }
    if (argc == 2)
        std::fprintf(stderr, "%.*s: unknown argument '%s'\n", nameLength, gameName.data(), argv[1]);
    else
        std::fprintf(stderr, "%.*s: too many arguments\n", nameLength, gameName.data());
    printUsage(stderr);
    return wrongArgumentsStatus;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) return answerArguments(argc, argv);
    startUp();
    runRace();
    // runRace also returns on Escape, so the place is asked again; Escape typed in the winning
    // frame still leads to the trophy.
    if (raceWon()) showVictory();
    shutDown();
}
