// The end of a program whose display has gone: the connection to it lost, its window
// destroyed by another program, a request refused.  Nothing more can be shown, and
// closing the window through a connection that is gone could wait for a reply for ever.
#pragma once

#include <string_view>

namespace platform {

// Writes one line, the game's name and why ("balloons: lost the connection to the display
// :0"), on standard error and ends the program at once with exit status 1, running no exit
// handler: the window is not closed and nothing more is sent to the display.
[[noreturn]] void endForLostDisplay(std::string_view why);

}  // namespace platform
