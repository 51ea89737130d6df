#include "sdl_presenter.h"

#include <string_view>
#include <utility>

#include "sdl_window_surface.h"
#include "x11_window.h"
#include "x11_window_image.h"

namespace platform::sdl {
namespace {

// Whether the renderer draws with the processor through an emulated graphics card, as
// on a machine without one (or a virtual X server): there the window's own surface is
// several times cheaper.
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
    const std::optional<X11Window> x11 = x11WindowOf(window);
    if (!x11) return true;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0;
        int firstEvent = 0;
        int firstError = 0;
        if (XQueryExtension(x11->display, extension, &opcode, &firstEvent, &firstError))
            return true;
    }
    return false;
}

// A renderer on a graphics card, or on the one SDL_RENDER_DRIVER names; none where only
// the processor would draw.
TexturePresenter::Renderer graphicsCardRenderer(SDL_Window* window) {
    const char* chosenDriver = SDL_getenv("SDL_RENDER_DRIVER");
    const bool driverChosen = chosenDriver != nullptr && *chosenDriver != '\0';
    if (driverChosen && std::string_view(chosenDriver) == "software") return nullptr;
    TexturePresenter::Renderer renderer;
    // Without vsync: the pauses pace the frames, and waiting for the display as well
    // would halve the frame rate whenever the two drift apart.
    if (driverChosen || mayHaveGraphicsCard(window))
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
    if (renderer && !driverChosen && isEmulatedGraphicsCard(renderer.get())) renderer.reset();
    return renderer;
}

// The window's pixels for the processor to draw into: on X, an image of our own; elsewhere
// the toolkit's window surface, which goes to the display as it is, not through an
// emulated card that SDL would otherwise put behind it.
std::unique_ptr<WindowPixels> processorPixels(SDL_Window* window) {
    if (const std::optional<X11Window> x11 = x11WindowOf(window))
        return X11WindowImage::create(x11->display, x11->window);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SdlWindowSurface::create(window);
}

std::optional<Presenter> withTexture(SDL_Window* window, TexturePresenter::Renderer renderer) {
    TexturePresenter texture(window, std::move(renderer));
    if (!texture.hasTexture()) return std::nullopt;
    return Presenter(std::move(texture));
}

}  // namespace

std::optional<Presenter> Presenter::create(SDL_Window* window) {
    if (TexturePresenter::Renderer renderer = graphicsCardRenderer(window))
        return withTexture(window, std::move(renderer));
    if (std::unique_ptr<WindowPixels> pixels = processorPixels(window))
        return Presenter(SurfacePresenter(window, std::move(pixels)));
    // A window whose pixels the processor cannot write as they are (a depth of 30 bits, say)
    // is still drawn by any renderer the toolkit has for it, emulated or not.
    if (TexturePresenter::Renderer renderer{SDL_CreateRenderer(window, -1, 0)})
        return withTexture(window, std::move(renderer));
    return std::nullopt;
}

void Presenter::upload(RowRange rows, std::span<const std::uint32_t> pixels) {
    std::visit([&](auto& way) { way.upload(rows, pixels); }, way_);
}

void Presenter::render() {
    std::visit([](auto& way) { way.render(); }, way_);
}

void Presenter::recreateTexture() {
    if (auto* texture = std::get_if<TexturePresenter>(&way_)) texture->recreateTexture();
}

}  // namespace platform::sdl
