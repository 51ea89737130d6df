/*
 * Ends the program on a failed platform call: messageFor puts the code into words, and a code
 * outside 1 to 3 is reported as an unknown error under its own number.
 */
#include "failure_report.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* messageFor(int code) {
    switch (code) {
        case 1:
            return "illegal function call";
        case 2:
            return "file not found";
        case 3:
            return "file I/O error";
        default:
            return "unknown error";
    }
}

}  // namespace

void abortWithReport(int code, int stepNumber) {
    std::fprintf(stderr, "\nAborting due to runtime error %d (%s) at line %d of %s()\n\n", code,
                 messageFor(code), stepNumber, sourceModuleName);
    std::fflush(stderr);
    std::exit(code);
}
