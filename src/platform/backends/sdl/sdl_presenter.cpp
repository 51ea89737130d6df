#include "sdl_presenter.h"

#include <string_view>
#include <utility>

#include "x11_window.h"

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

}  // namespace

std::optional<Presenter> Presenter::create(SDL_Window* window) {
    if (TexturePresenter::Renderer renderer = graphicsCardRenderer(window)) {
        TexturePresenter texture(window, std::move(renderer));
        if (!texture.hasTexture()) return std::nullopt;
        return Presenter(std::move(texture));
    }
    // The window's pixels then go to the X server as they are, not through an emulated
    // card that SDL would otherwise put behind the window's surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SurfacePresenter surface(window);
    if (!surface.hasSurface()) return std::nullopt;
    return Presenter(std::move(surface));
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
