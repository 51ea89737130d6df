#include "surface_presenter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "x11_window.h"

namespace platform::sdl {
namespace {

constexpr std::size_t rowBytes = screenWidth * sizeof(std::uint32_t);

// SDL makes each new window surface with no user data; the mark on an adopted one tells it
// from a new one that SDL may have put at the same address.
char adoptedMark;

// Each screen row becomes `scale` window rows of `scale` copies of each pixel.  Twice the
// size, the most common whole-number scale, writes both rows in one pass, which the
// compiler turns into vector unpacks.
void repeatRows(std::span<const std::uint32_t> screen, RowRange rows, int scale, std::byte* target,
                int pitch) {
    for (int y = rows.begin; y < rows.end; ++y) {
        const std::uint32_t* from = screen.data() + std::size_t(y) * screenWidth;
        std::byte* first = target + std::ptrdiff_t(y) * scale * pitch;
        auto* to = reinterpret_cast<std::uint32_t*>(first);
        if (scale == 2) {
            auto* below = reinterpret_cast<std::uint32_t*>(first + pitch);
            for (int x = 0; x < screenWidth; ++x) {
                const std::uint32_t pixel = from[x];
                to[2 * x] = to[2 * x + 1] = below[2 * x] = below[2 * x + 1] = pixel;
            }
            continue;
        }
        for (int x = 0; x < screenWidth; ++x) {
            std::fill_n(to, scale, from[x]);
            to += scale;
        }
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(first + std::ptrdiff_t(copy) * pitch, first, rowBytes * scale);
    }
}

}  // namespace

SDL_Surface* SurfacePresenter::currentSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || (surface == surface_ && surface->userdata == &adoptedMark))
        return surface;
    surface_ = surface;
    surface->userdata = &adoptedMark;
    box_ = letterbox(surface->w, surface->h);
    sameFormat_ = surface->format->format == SDL_PIXELFORMAT_RGB888;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    screenDue_ = true;
    wholeDue_ = true;
    return surface;
}

SDL_Surface* SurfacePresenter::screenAsSurface(std::span<const std::uint32_t> pixels) {
    if (!screenView_ || screenView_->pixels != pixels.data()) {
        // The alpha byte is left out, so that every pixel shows opaque.
        screenView_.reset(SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(pixels.data()), screenWidth, screenHeight, 32, int(rowBytes),
            SDL_PIXELFORMAT_RGB888));
        if (screenView_) SDL_SetSurfaceBlendMode(screenView_.get(), SDL_BLENDMODE_NONE);
    }
    return screenView_.get();
}

bool SurfacePresenter::showsScreenItself(std::span<const std::uint32_t> pixels) {
    if (!showsScreenAsItIs()) return false;
    if (!std::exchange(sharingTried_, true)) {
        if (const std::optional<X11Window> x11 = x11WindowOf(window_))
            sharedScreen_ = SharedScreen::create(x11->display, x11->window, pixels);
    }
    return sharedScreen_ != nullptr;
}

void SurfacePresenter::upload(RowRange rows, std::span<const std::uint32_t> pixels) {
    SDL_Surface* surface = currentSurface();
    if (surface == nullptr || pixels.empty()) return;
    uploadedSinceRender_ = true;
    if (screenDue_) rows = {0, screenHeight};
    if (rows.empty()) return;
    if (!showsScreenItself(pixels)) copyRows(surface, rows, pixels);
    screenDue_ = false;
    uploaded_ = uploaded_.empty() ? rows
                                  : RowRange{std::min(uploaded_.begin, rows.begin),
                                             std::max(uploaded_.end, rows.end)};
}

void SurfacePresenter::copyRows(SDL_Surface* surface, RowRange rows,
                                std::span<const std::uint32_t> pixels) {
    const SDL_Rect& area = box_.area;
    if (sameFormat_ && box_.wholeScale > 0) {
        auto* origin = static_cast<std::byte*>(surface->pixels) +
                       std::ptrdiff_t(area.y) * surface->pitch + std::ptrdiff_t(area.x) * 4;
        if (box_.wholeScale > 1) {
            repeatRows(pixels, rows, box_.wholeScale, origin, surface->pitch);
        } else if (surface->pitch == int(rowBytes)) {
            std::memcpy(origin + std::ptrdiff_t(rows.begin) * surface->pitch,
                        pixels.data() + std::size_t(rows.begin) * screenWidth,
                        rowBytes * std::size_t(rows.end - rows.begin));
        } else {
            for (int y = rows.begin; y < rows.end; ++y) {
                std::memcpy(origin + std::ptrdiff_t(y) * surface->pitch,
                            pixels.data() + std::size_t(y) * screenWidth, rowBytes);
            }
        }
        return;
    }
    SDL_Surface* screen = screenAsSurface(pixels);
    if (screen == nullptr) return;
    SDL_Rect target = area;
    if (sameFormat_) {
        // Smoothed, as the whole frame: each window row mixes two screen rows.
        SDL_SoftStretchLinear(screen, nullptr, surface, &target);
    } else {
        SDL_BlitScaled(screen, nullptr, surface, &target);
    }
}

SDL_Rect SurfacePresenter::windowRows(RowRange rows) const {
    const SDL_Rect& area = box_.area;
    if (box_.wholeScale == 0) return area;  // smoothing redraws the whole frame
    return {area.x, area.y + rows.begin * box_.wholeScale, area.w,
            (rows.end - rows.begin) * box_.wholeScale};
}

void SurfacePresenter::render() {
    SDL_Surface* surface = currentSurface();
    if (surface == nullptr) return;
    const bool afterUpload = std::exchange(uploadedSinceRender_, false);
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) {
        wholeDue_ = true;
        return;
    }
    if (sharedScreen_ && showsScreenAsItIs()) {
        if (!afterUpload) {
            wholeDue_ = true;  // the screen may be half drawn
            return;
        }
        sharedScreen_->show(wholeDue_ || uploaded_.empty() ? RowRange{0, screenHeight} : uploaded_);
    } else if (wholeDue_ || uploaded_.empty()) {
        SDL_UpdateWindowSurface(window_);
    } else {
        const SDL_Rect rows = windowRows(uploaded_);
        SDL_UpdateWindowSurfaceRects(window_, &rows, 1);
    }
    wholeDue_ = false;
    uploaded_ = {};
}

}  // namespace platform::sdl
