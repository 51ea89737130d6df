#include "sdl_presenter.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <string_view>

namespace platform::sdl {
namespace {

struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
using SdlRenderer = std::unique_ptr<SDL_Renderer, RendererDeleter>;

// The largest rectangle of the screen's shape that fits the drawable area, centred.
SDL_Rect letterbox(int width, int height) {
    SDL_Rect r{};
    if (std::int64_t{width} * screenHeight <= std::int64_t{height} * screenWidth) {
        r.w = width;
        r.h = int(std::int64_t{width} * screenHeight / screenWidth);
    } else {
        r.h = height;
        r.w = int(std::int64_t{height} * screenWidth / screenHeight);
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

// Whole-number scales are drawn pixel for pixel; in between, smoothing looks better
// than columns of uneven width.
SDL_ScaleMode scaleModeFor(const SDL_Rect& r) {
    const bool whole = r.w % screenWidth == 0 && r.w / screenWidth * screenHeight == r.h;
    return whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
}

// Whether the renderer draws with the processor through an emulated graphics card, as
// on a machine without one (or a virtual X server): there SDL's own software renderer
// is several times cheaper.
bool isEmulatedGraphicsCard(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (!std::string_view(info.name).starts_with("opengl")) return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    constexpr unsigned glRenderer = 0x1F01;
    const unsigned char* name = getString(glRenderer);
    if (name == nullptr) return false;
    const std::string_view card(reinterpret_cast<const char*>(name));
    for (const std::string_view emulated : {"llvmpipe", "softpipe", "swrast", "Software"}) {
        if (card.find(emulated) != std::string_view::npos) return true;
    }
    return false;
}

// Whether the X server may lend this process a graphics card: without one of these
// extensions its OpenGL can only be emulated on the processor, and trying it would load a
// whole shader compiler for nothing (a fifth of a second and some 70 MB).  Other display
// systems are asked through the renderer itself.
bool mayHaveGraphicsCard(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0;
        int firstEvent = 0;
        int firstError = 0;
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &firstEvent, &firstError))
            return true;
    }
    return false;
}

SdlRenderer createRenderer(SDL_Window* window) {
    const char* chosenDriver = SDL_getenv("SDL_RENDER_DRIVER");
    const bool driverChosen = chosenDriver != nullptr && *chosenDriver != '\0';
    SdlRenderer renderer;
    // Without vsync: the pauses pace the frames, and waiting for the display as well
    // would halve the frame rate whenever the two drift apart.
    if (driverChosen || mayHaveGraphicsCard(window))
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
    if (renderer && !driverChosen && isEmulatedGraphicsCard(renderer.get())) renderer.reset();
    if (!renderer) {
        // The window's pixels then go to the X server as they are, not through the
        // emulated card again.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    }
    return renderer;
}

// The screen's pixels fit a texture with an alpha byte and one whose top byte is unused
// alike.  The texture takes the window's own format where the renderer offers it: the
// software renderer then copies it into the window row by row, where a texture with
// alpha would be converted pixel by pixel, every frame.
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

std::optional<Presenter> Presenter::create(SDL_Window* window) {
    Presenter p;
    p.window_ = window;
    p.renderer_.reset(createRenderer(window).release());
    if (!p.renderer_) return std::nullopt;
    p.recreateTexture();
    if (!p.texture_) return std::nullopt;
    return p;
}

void Presenter::recreateTexture() {
    texture_.reset(SDL_CreateTexture(renderer_.get(), textureFormat(renderer_.get(), window_),
                                     SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight));
    if (!texture_) return;
    // The screen's alpha byte is no transparency.
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_.get(), scaleMode_);
}

void Presenter::upload(RowRange rows, std::span<const std::uint32_t> pixels) {
    if (rows.empty() || pixels.empty()) return;
    const SDL_Rect area{0, rows.begin, screenWidth, rows.end - rows.begin};
    SDL_UpdateTexture(texture_.get(), &area, pixels.data() + std::size_t(rows.begin) * screenWidth,
                      screenWidth * int(sizeof(std::uint32_t)));
}

void Presenter::render() {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) return;
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) return;
    const SDL_Rect target = letterbox(width, height);
    if (const SDL_ScaleMode mode = scaleModeFor(target); mode != scaleMode_) {
        SDL_SetTextureScaleMode(texture_.get(), mode);
        scaleMode_ = mode;
    }
    if (target.w != width || target.h != height) {  // the bars
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
    }
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
    SDL_RenderPresent(renderer_.get());
}

}  // namespace platform::sdl
