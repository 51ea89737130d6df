// The yardsticks every other figure is read against: copying the screen, and a bare
// read-modify-write pass over the same bytes.  Their arrays lie on the same 2 MiB pages as
// the screen and the big pictures, so that the pages favour neither side of a ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "os/large_pages.h"
#include "platform.h"

namespace {

constexpr std::size_t screenPixelCount =
    std::size_t{platform::screenWidth} * platform::screenHeight;
using Pixels = std::vector<std::uint32_t, platform::LargePageAllocator<std::uint32_t>>;

void BM_ScreenMemcpy(benchmark::State& state) {
    Pixels from(screenPixelCount, 0x11223344u);
    Pixels to(screenPixelCount);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), screenPixelCount * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{screenPixelCount * 4});
}
BENCHMARK(BM_ScreenMemcpy);

// Reads a picture and the screen and writes the screen, with the least work in between:
// the floor for any blend of one over the other.
void BM_ScreenReadModifyWrite(benchmark::State& state) {
    Pixels picture(screenPixelCount, 0x11223344u);
    Pixels screen(screenPixelCount, 0x55667788u);
    for (auto _ : state) {
        for (std::size_t i = 0; i < screenPixelCount; ++i)
            screen[i] ^= picture[i];
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{screenPixelCount * 4});
}
BENCHMARK(BM_ScreenReadModifyWrite);

}  // namespace
