// A player who started the game from the desktop has no console to read its failure report
// in: what the game writes to standard error is then kept, and shown in a message box when
// the program ends.
#pragma once

namespace platform::win32 {

// Does nothing when standard error reaches a console, a file or a pipe.
void showUnseenReportAtExit();

}  // namespace platform::win32
