#include "lost_display.h"

#include <cstdio>
#include <cstdlib>

#include "platform.h"

namespace platform {

void endForLostDisplay(std::string_view why) {
    // Standard error is unbuffered: the line is out before the program ends.
    std::fprintf(stderr, "%.*s: %.*s\n", int(gameName.size()), gameName.data(), int(why.size()),
                 why.data());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace platform
