// Where the running program's file is, for the window's title.
#pragma once

#include <string>

namespace platform::os {

// The path of the program's file as the system tells it, or the name it was started by
// where the system tells nothing; "balloons" where neither is known (as in a browser).
std::string programPath();

}  // namespace platform::os
