// Presenting where the processor draws the window: the screen's changed rows go straight
// into the window's own surface, which the X server reads through shared memory, so a
// frame crosses memory once in this process.  At 1 x the rows are copied as they are; at a
// whole-number scale every pixel is repeated into its square; in between the frame is
// smoothed into the letterbox.  The surface holds what was last presented: an exposure
// sends it again without reading the screen, which may be half drawn.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>

#include "drawing/screen.h"
#include "letterbox.h"

namespace platform::sdl {

class SurfacePresenter {
  public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    // Whether the window has a surface to draw into.
    bool hasSurface() { return currentSurface() != nullptr; }
    // Copies the screen's rows into the window's surface.
    void upload(RowRange rows, std::span<const std::uint32_t> pixels);
    // Shows the rows uploaded since the last render, or, when none were, the whole surface
    // again.
    void render();

  private:
    struct SurfaceDeleter {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };

    // The window's surface, made anew by SDL whenever the window's size changed; a new one
    // is made black and all of it is due.
    SDL_Surface* currentSurface();
    void copyRows(SDL_Surface* surface, RowRange rows, std::span<const std::uint32_t> pixels);
    SDL_Surface* screenAsSurface(std::span<const std::uint32_t> pixels);
    // The window rows that the screen rows cover.
    SDL_Rect windowRows(RowRange rows) const;

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the window's
    Letterbox box_;
    bool sameFormat_ = false;  // the surface's pixels are the screen's, less the alpha byte
    bool screenDue_ = true;    // the surface lacks the screen: every row is to be copied
    bool wholeDue_ = true;     // all of the surface is to be sent, bars included
    RowRange uploaded_;        // screen rows copied since the last render
    // The screen's pixels seen as an SDL surface, for SDL's converting and smoothing blits.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> screenView_;
};

}  // namespace platform::sdl
