#include "sdl_window_surface.h"

namespace platform::sdl {
namespace {

// The toolkit makes each new window surface with no user data; the mark on an adopted one
// tells it from a new one that the toolkit may have put at the same address.
char adoptedMark;

}  // namespace

std::unique_ptr<SdlWindowSurface> SdlWindowSurface::create(SDL_Window* window) {
    std::unique_ptr<SdlWindowSurface> surface(new SdlWindowSurface(window));
    if (!surface->view()) return nullptr;
    return surface;
}

std::optional<WindowPixels::View> SdlWindowSurface::view() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->format->format != SDL_PIXELFORMAT_RGB888)
        return std::nullopt;
    const bool fresh = surface != surface_ || surface->userdata != &adoptedMark;
    if (fresh) {
        surface_ = surface;
        surface->userdata = &adoptedMark;
        SDL_FillRect(surface, nullptr, 0);
    }
    return View{static_cast<std::byte*>(surface->pixels), surface->pitch, surface->w, surface->h,
                fresh};
}

void SdlWindowSurface::send(int x, int y, int width, int height) {
    const SDL_Rect area{x, y, width, height};
    SDL_UpdateWindowSurfaceRects(window_, &area, 1);
}

}  // namespace platform::sdl
