// How the SDL window shows the screen: a renderer and a streaming texture that holds what
// was last presented, drawn letterboxed into whatever size the window has, so that the
// game always sees 800 x 600.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "drawing/screen.h"

namespace platform::sdl {

class Presenter {
  public:
    // Picks the renderer for the window (see the .cpp for which); none when the window can
    // be drawn into by neither.
    static std::optional<Presenter> create(SDL_Window* window);

    // Copies the screen's rows into what the window shows next.
    void upload(RowRange rows, std::span<const std::uint32_t> pixels);
    // Draws what was last uploaded into the window, at its present size.
    void render();
    // After a render-device reset the texture is gone with the device.
    void recreateTexture();

  private:
    struct RendererDeleter {
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    };
    struct TextureDeleter {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };

    SDL_Window* window_ = nullptr;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
    SDL_ScaleMode scaleMode_ = SDL_ScaleModeNearest;
};

}  // namespace platform::sdl
