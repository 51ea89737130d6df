#include "texture_presenter.h"

#include <algorithm>
#include <utility>

#include "presenting/letterbox.h"

namespace platform::sdl {
namespace {

// The screen's pixels fit a texture with an alpha byte and one whose top byte is unused
// alike.  The texture takes the window's own format where the renderer offers it, so that
// the renderer has no pixel to convert.
std::uint32_t textureFormat(SDL_Renderer* renderer, SDL_Window* window) {
    constexpr std::uint32_t withoutAlpha = SDL_PIXELFORMAT_RGB888;
    SDL_RendererInfo info{};
    if (SDL_GetWindowPixelFormat(window) == withoutAlpha &&
        SDL_GetRendererInfo(renderer, &info) == 0) {
        const std::span offered(info.texture_formats, info.num_texture_formats);
        if (std::find(offered.begin(), offered.end(), withoutAlpha) != offered.end())
            return withoutAlpha;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

TexturePresenter::TexturePresenter(SDL_Window* window, Renderer renderer)
    : window_(window), renderer_(std::move(renderer)) {
    recreateTexture();
}

void TexturePresenter::recreateTexture() {
    texture_.reset(SDL_CreateTexture(renderer_.get(), textureFormat(renderer_.get(), window_),
                                     SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight));
    if (!texture_) return;
    // The screen's alpha byte is no transparency.
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_.get(), scaleMode_);
}

void TexturePresenter::upload(RowRange rows, std::span<const std::uint32_t> pixels) {
    if (rows.empty() || pixels.empty()) return;
    const SDL_Rect area{0, rows.begin, screenWidth, rows.end - rows.begin};
    SDL_UpdateTexture(texture_.get(), &area, pixels.data() + std::size_t(rows.begin) * screenWidth,
                      screenWidth * int(sizeof(std::uint32_t)));
}

void TexturePresenter::render() {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return;
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) return;
    const presenting::Letterbox box = presenting::letterbox(width, height);
    const SDL_Rect area{box.area.x, box.area.y, box.area.width, box.area.height};
    // Whole-number scales are drawn pixel for pixel; in between, smoothing looks better
    // than columns of uneven width.
    if (const SDL_ScaleMode mode = box.wholeScale ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
        mode != scaleMode_) {
        SDL_SetTextureScaleMode(texture_.get(), mode);
        scaleMode_ = mode;
    }
    if (area.w != width || area.h != height) {  // the bars
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
    }
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &area);
    SDL_RenderPresent(renderer_.get());
}

}  // namespace platform::sdl
