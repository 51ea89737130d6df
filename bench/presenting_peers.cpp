// SDL's own scaling on the work of BM_PresentScaled (presenting.cpp), where SDL is found:
// its smoothed stretch, which the desktop window used between whole scales before it had a
// scaler of its own, and its sharp scaled blit.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/screen.h"

namespace {

// Times SDL stretching one patterned screen into the 4:3 area of a window whose size comes from
// the case's two arguments. Both surfaces are made before the timed loop, so only the stretch
// itself is measured. The owning pointers free them on every return, and the registrations choose
// which of SDL's two calls the loop makes.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

enum class Stretch { smoothed, sharp };

void BM_PresentSdlStretch(benchmark::State& state, Stretch stretch) {
    const int windowWidth = int(state.range(0));
    const int windowHeight = int(state.range(1));
    std::vector<std::uint32_t> screenPixels(std::size_t{platform::screenWidth} *
                                            platform::screenHeight);
    // Pixel 1 becomes 0xFF9E3779: the multiplier shifted right by 8, with the top byte set.
    for (std::size_t i = 0; i < screenPixels.size(); ++i)
        screenPixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    // This surface borrows screenPixels, so the vector is declared first and outlives it.
    const Surface screen(SDL_CreateRGBSurfaceWithFormatFrom(
        screenPixels.data(), platform::screenWidth, platform::screenHeight, 32,
        platform::screenWidth * 4, SDL_PIXELFORMAT_RGB888));
    const Surface window(
        SDL_CreateRGBSurfaceWithFormat(0, windowWidth, windowHeight, 32, SDL_PIXELFORMAT_RGB888));
    if (!screen || !window) {
        state.SkipWithError("SDL could not make the surfaces");
        return;
    }
    SDL_SetSurfaceBlendMode(screen.get(), SDL_BLENDMODE_NONE);
    // A 2560 x 1440 window gives min(1440, 1920) = 1440 rows and 1920 columns, starting at column
    // 320.
    const int areaHeight = std::min(windowHeight, windowWidth * 3 / 4);
    const int areaWidth = areaHeight * 4 / 3;
    SDL_Rect area{(windowWidth - areaWidth) / 2, 0, areaWidth, areaHeight};
    for (auto _ : state) {
        if (stretch == Stretch::smoothed) {
            SDL_SoftStretchLinear(screen.get(), nullptr, window.get(), &area);
        } else {
            // The area lies wholly inside the window, so nothing is clipped and every pass does
            // the same work.
            SDL_BlitScaled(screen.get(), nullptr, window.get(), &area);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_PresentSdlStretch, smoothed, Stretch::smoothed)
    ->Args({1600, 1200})
    ->Args({2560, 1440})
    ->Args({3840, 2160});
BENCHMARK_CAPTURE(BM_PresentSdlStretch, sharp, Stretch::sharp)
    ->Args({2560, 1440})
    ->Args({3840, 2160});

}  // namespace
