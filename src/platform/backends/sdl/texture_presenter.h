// Presenting through a renderer that draws with a graphics card: a streaming texture holds
// what was last presented, and each render draws it letterboxed into the window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>

#include "drawing/screen.h"

namespace platform::sdl {

class TexturePresenter {
  public:
    struct RendererDeleter {
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    };
    using Renderer = std::unique_ptr<SDL_Renderer, RendererDeleter>;

    // Without a texture (hasTexture()) when the renderer cannot make one.
    TexturePresenter(SDL_Window* window, Renderer renderer);

    bool hasTexture() const { return texture_ != nullptr; }
    // Copies the screen's rows into the texture.
    void upload(RowRange rows, std::span<const std::uint32_t> pixels);
    // Draws the texture into the window, at its present size.
    void render();
    // After a render-device reset the texture is gone with the device.
    void recreateTexture();

  private:
    struct TextureDeleter {
        void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    };

    SDL_Window* window_ = nullptr;
    Renderer renderer_;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
    SDL_ScaleMode scaleMode_ = SDL_ScaleModeNearest;
};

}  // namespace platform::sdl
