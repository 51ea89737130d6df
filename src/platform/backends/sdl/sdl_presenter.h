// How the SDL window shows the screen, letterboxed into whatever size the window has, so
// that the game always sees 800 x 600: through the window's pixels where the processor
// draws the window (surface_presenter.h), through a renderer's streaming texture where a
// graphics card does, or where the window's pixels are of a kind the processor path does
// not write (texture_presenter.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "drawing/screen.h"
#include "surface_presenter.h"
#include "texture_presenter.h"

namespace platform::sdl {

class Presenter {
  public:
    // Picks the way for the window (see the .cpp for which); none when the window can be
    // drawn into by neither.
    static std::optional<Presenter> create(SDL_Window* window);

    // Copies the screen's rows into what the window shows next.
    void upload(RowRange rows, std::span<const std::uint32_t> pixels);
    // Shows what was last uploaded in the window, at its present size.
    void render();
    // After a render-device reset the texture is gone with the device.
    void recreateTexture();

  private:
  public:
    explicit Presenter(SurfacePresenter way) : way_(std::move(way)) {}
    explicit Presenter(TexturePresenter way) : way_(std::move(way)) {}

  private:
    std::variant<SurfacePresenter, TexturePresenter> way_;
};

}  // namespace platform::sdl
