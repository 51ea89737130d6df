// The game's window: a class of its own, a client area of the screen's size centred on the
// desktop, resizable and maximisable, and a borderless full screen on its monitor.  Its
// window procedure hands keys, focus and close requests to input/key_events.h and repaints
// from the screen.
#pragma once

#include <windows.h>

#include <string_view>

namespace platform::win32 {

// Opens the window and shows it; nullptr when it cannot be opened.
HWND openGameWindow(std::string_view title);
// Closes it; a window that goes any other way ends the program as a lost display.
void closeGameWindow();

// The client area's size, 0 x 0 while minimised.
SIZE clientSize(HWND window);

// Whether the screen may be read for painting: false until the first present.
void allowPainting(bool allowed);

}  // namespace platform::win32
