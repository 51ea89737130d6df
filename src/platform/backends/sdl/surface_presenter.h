// Presenting where the processor draws the window: the screen scaled into the window's
// pixels (window_pixels.h) by the screen scaler, sharp, with black bars.  A window of
// exactly the screen's size on an X server that provably shares this process's memory
// needs no copy at all: the screen's own pages are lent to the server
// (x11_shared_screen.h).  Otherwise the changed rows go into the window's pixels once.
//
// The window's pixels hold what was last presented, so an exposure while the screen is
// locked sends them again without reading the screen, which may be half drawn.  Where the
// screen itself is shown, there is no such copy: such an exposure is left until the next
// present, which then shows the whole frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>

#include "drawing/screen.h"
#include "presenting/letterbox.h"
#include "presenting/screen_scaler.h"
#include "window_pixels.h"
#include "x11_shared_screen.h"

namespace platform::sdl {

class SurfacePresenter {
  public:
    SurfacePresenter(SDL_Window* window, std::unique_ptr<WindowPixels> pixels)
        : window_(window), pixels_(std::move(pixels)) {}

    // Copies the screen's rows into the window's pixels.
    void upload(RowRange rows, std::span<const std::uint32_t> pixels);
    // After an upload, shows the rows uploaded since the last render, or the whole frame
    // when none were; alone (the screen locked), shows again what was last presented.
    void render();

  private:
    // The window's pixels at its present size; for a new size, the scale is worked out
    // again and all of it is due.
    std::optional<WindowPixels::View> currentView();
    static bool showsScreenAsItIs(const WindowPixels::View& view) {
        return view.width == screenWidth && view.height == screenHeight;
    }
    // Whether the window shows the screen's own pages, lent to the X server at the first
    // chance.
    bool showsScreenItself(const WindowPixels::View& view, std::span<const std::uint32_t> pixels);

    SDL_Window* window_;
    std::unique_ptr<WindowPixels> pixels_;
    presenting::Letterbox box_;
    presenting::ScreenScaler scaler_;
    bool screenDue_ = true;  // the window's pixels lack the screen: every row is to be copied
    bool wholeDue_ = true;   // all of the window is to be sent, bars included
    RowRange uploaded_;      // screen rows changed since the last render
    bool uploadedSinceRender_ = false;
    bool sharingTried_ = false;
    std::unique_ptr<SharedScreen> sharedScreen_;
};

}  // namespace platform::sdl
