// The screen onto the page's 2D canvas (Module.canvas), at the size the page asks for in
// device pixels (Module.pictureSize).  At the screen's own size or larger the canvas holds
// the game's own pixels, 800 x 600, and the page enlarges it sharply; smaller, the canvas
// is that size and holds the screen reduced by averaging (presenting/screen_reducer.h),
// so that no line of one pixel is lost.  The page may ask for the screen again at a new
// size at any time, the race's end included: Module._balloonsShowScreenAgain().
#pragma once

#include <cstdint>
#include <span>

namespace platform::web {

// False when the page has no canvas that can show the screen.
bool attachPresenter();
// Shows the screen, whose rows begin..end-1 have changed.
void showScreen(std::span<const std::uint32_t> screen, int begin, int end);
// The game no longer draws; the last frame stays on the canvas for the page.
void detachPresenter();

}  // namespace platform::web
