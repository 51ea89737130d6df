// The screen inside the platform: one page of screenWidth x screenHeight (platform.h)
// 0xAARRGGBB pixels that drawing writes straight into, the nesting lock, and the record of
// rows changed since the window last showed them.
#pragma once

#include <cstdint>
#include <span>

#include "platform.h"

namespace platform {

// Rows begin..end-1; empty when begin >= end.
struct RowRange {
    int begin = 0;
    int end = 0;
    bool empty() const { return begin >= end; }
};

// Makes the screen exist, every pixel 0xFF000000, and marks every row changed.
void openScreen();
void closeScreen();
bool screenIsOpen();

// The pixels, row after row; empty while the screen is closed.
std::span<std::uint32_t> screenPixels();

bool screenIsLocked();
// Called by each drawing operation for the rows it wrote.
void markRowsChanged(int beginRow, int endRow);
// The rows changed since the last call, and forgets them: the presenting backend's view.
RowRange takeChangedRows();

}  // namespace platform
