// Shows the screen in the window's client area through GDI, as a device-independent bitmap:
// a 32-bit top-down BI_RGB bitmap holds exactly the screen's 0xAARRGGBB words (B, G, R and
// an ignored byte in memory), so the pixels go to the window as they are, unconverted.
#pragma once

#include <windows.h>

#include "drawing/screen.h"

namespace platform::win32 {

// The picture keeps its 4:3 shape in a window of any size, with black bars, and is shown
// pixel for pixel at whole scales.  At 1 x only the changed rows are sent.
void showRows(HDC dc, SIZE client, RowRange rows);
// The whole client area: the bars and every row, as after the window was uncovered.
void showEverything(HDC dc, SIZE client);
// Only the bars, for a repaint while the screen is half drawn.
void showBars(HDC dc, SIZE client);

}  // namespace platform::win32
