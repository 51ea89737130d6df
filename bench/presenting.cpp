// Presenting: the screen scaled into a window's pixels, as the desktop window does at
// every present, at 1 x, 2 x and the full screens of 2560 x 1440 and 3840 x 2160 (their
// 4:3 areas 1920 x 1440 and 2880 x 2160, sharp between whole scales).  Beside them, where
// SDL is found, its smoothed stretch on the same work (peers.cpp).  The window's pixels
// lie on large pages, like the screen.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "drawing/screen.h"
#include "os/large_pages.h"
#include "presenting/screen_scaler.h"

namespace {

using Pixels = std::vector<std::uint32_t, platform::LargePageAllocator<std::uint32_t>>;

// A mid-grey screen with a pattern, so that nothing about the pixels is special.
Pixels patternedScreen() {
    Pixels screen(std::size_t{platform::screenWidth} * platform::screenHeight);
    for (std::size_t i = 0; i < screen.size(); ++i)
        screen[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    return screen;
}

void BM_PresentScaled(benchmark::State& state) {
    const int windowWidth = int(state.range(0));
    const int windowHeight = int(state.range(1));
    const Pixels screen = patternedScreen();
    Pixels window(std::size_t(windowWidth) * std::size_t(windowHeight));
    // The letterbox of a 4:3 picture in the window, as the presenters place it.
    const int areaHeight = std::min(windowHeight, windowWidth * 3 / 4);
    const int areaWidth = areaHeight * 4 / 3;
    const int left = (windowWidth - areaWidth) / 2;
    platform::presenting::ScreenScaler scaler;
    scaler.resize(areaWidth, areaHeight);
    auto* origin = reinterpret_cast<std::byte*>(window.data() + left);
    const std::ptrdiff_t pitch = std::ptrdiff_t(windowWidth) * 4;
    for (auto _ : state) {
        scaler.scaleRows(screen, {0, platform::screenHeight}, origin, pitch);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{areaWidth} * areaHeight * 4);
}
BENCHMARK(BM_PresentScaled)
    ->Args({800, 600})
    ->Args({1600, 1200})
    ->Args({2560, 1440})
    ->Args({3840, 2160});

}  // namespace
