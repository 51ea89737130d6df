// The window's pixels as the toolkit keeps them, for display systems other than X (where
// x11_window_image.h keeps them instead): the window's own surface, made anew by the
// toolkit whenever the window's size changed.
#pragma once

#include <SDL.h>

#include <memory>

#include "window_pixels.h"

namespace platform::sdl {

class SdlWindowSurface final : public WindowPixels {
  public:
    // None where the window has no surface in the screen's pixel layout.
    static std::unique_ptr<SdlWindowSurface> create(SDL_Window* window);

    std::optional<View> view() override;
    void send(int x, int y, int width, int height) override;

  private:
    explicit SdlWindowSurface(SDL_Window* window) : window_(window) {}

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the window's, last seen
};

}  // namespace platform::sdl
