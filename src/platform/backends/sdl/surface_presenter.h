// Presenting where the processor draws the window, through the window's own surface, which
// the X server reads through shared memory.  A window of exactly the screen's size on an X
// server of this machine needs no copy at all: the screen's own pages are lent to the
// server (x11_shared_screen.h).  Otherwise the changed rows go into the surface once: at
// 1 x as they are, at a whole-number scale with every pixel repeated into its square, in
// between smoothed into the letterbox.
//
// The surface holds what was last presented, so an exposure while the screen is locked
// sends it again without reading the screen, which may be half drawn.  Where the screen
// itself is shown, there is no such copy: such an exposure is left until the next present,
// which then shows the whole frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>

#include "drawing/screen.h"
#include "letterbox.h"
#include "x11_shared_screen.h"

namespace platform::sdl {

class SurfacePresenter {
  public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    // Whether the window has a surface to draw into.
    bool hasSurface() { return currentSurface() != nullptr; }
    // Copies the screen's rows into the window's surface.
    void upload(RowRange rows, std::span<const std::uint32_t> pixels);
    // After an upload, shows the rows uploaded since the last render, or the whole frame
    // when none were; alone (the screen locked), shows again what was last presented.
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
    // Whether the surface is the screen's size and format, bars and scaling none.
    bool showsScreenAsItIs() const {
        return sameFormat_ && surface_->w == screenWidth && surface_->h == screenHeight;
    }
    // Whether the window shows the screen's own pages, lent to the X server at the first
    // chance.
    bool showsScreenItself(std::span<const std::uint32_t> pixels);
    // The window rows that the screen rows cover.
    SDL_Rect windowRows(RowRange rows) const;

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the window's
    Letterbox box_;
    bool sameFormat_ = false;  // the surface's pixels are the screen's, less the alpha byte
    bool screenDue_ = true;    // the surface lacks the screen: every row is to be copied
    bool wholeDue_ = true;     // all of the surface is to be sent, bars included
    RowRange uploaded_;        // screen rows changed since the last render
    bool uploadedSinceRender_ = false;
    bool sharingTried_ = false;
    std::unique_ptr<SharedScreen> sharedScreen_;
    // The screen's pixels seen as an SDL surface, for SDL's converting and smoothing blits.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> screenView_;
};

}  // namespace platform::sdl
