// Loading the background: a 1600 x 600 24-bit file, read by loadPicture and by SDL2's
// SDL_LoadBMP in the same run.  The file is written by the benchmark; both readers find it
// in the page cache, so the figures compare decoding, not the disk.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "pictures/bmp_decoder.h"
#include "platform.h"
#include "race_pictures.h"
#include "support/bmp_builder.h"

namespace {

// Removed when the program ends.
class BackgroundFile {
  public:
    // The path is fixed before the write, so the destructor has a name to remove even when writing
    // fails; ok() then tells the cases to skip.
    BackgroundFile() {
        // The process id keeps two benchmark programs running at once from writing, or removing,
        // each other's file.
        path_ = (std::filesystem::temp_directory_path() /
                 ("balloons-bench-background-" + std::to_string(getpid()) + ".bmp"))
                    .string();
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(backgroundWidth) *
                                          backgroundHeight);
        // Each channel is cut to eight bits and wraps, while the top byte stays 0. At x = 40, y =
        // 100: 280 & 0xFF = 0x18, 300 & 0xFF = 0x2C and 140 = 0x8C, giving 0x00182C8C.
        for (int y = 0; y < backgroundHeight; ++y)
            for (int x = 0; x < backgroundWidth; ++x)
                pixels[static_cast<std::size_t>(y) * backgroundWidth + x] =
                    static_cast<std::uint32_t>((x * 7) & 0xFF) << 16 |
                    static_cast<std::uint32_t>((y * 3) & 0xFF) << 8 |
                    static_cast<std::uint32_t>((x + y) & 0xFF);
        ok_ = test_bmp::writeFile(
            path_, test_bmp::rgb24(backgroundWidth, backgroundHeight, pixels).bytes());
    }
    ~BackgroundFile() { std::filesystem::remove(path_); }
    // A copy would hold the same path, and the first of the two destroyed would delete the file
    // under the other.
    BackgroundFile(const BackgroundFile&) = delete;
    BackgroundFile& operator=(const BackgroundFile&) = delete;

    const std::string& path() const { return path_; }
    bool ok() const { return ok_; }

  private:
    std::string path_;
    bool ok_ = false;
};

// The file is written on the first call and shared by the cases that read it. Each of them calls
// this before its loop, so the writing is never timed.
const BackgroundFile& background() {
    static const BackgroundFile file;
    return file;
}

// The budget table in main.cpp finds this case and BM_SdlLoadBmp24Bit1600x600 by name; after a
// rename its line would read "not run".
void BM_LoadPicture24Bit1600x600(benchmark::State& state) {
    if (!background().ok()) return state.SkipWithError("cannot write the picture file");
    // Made once outside the loop, so the time covers reading into an existing picture and not
    // creating one.
    const Picture picture = createPicture(backgroundWidth, backgroundHeight);
    for (auto _ : state) {
        if (loadPicture(background().path(), picture) != 0) {
            // SkipWithError does not leave the loop by itself, hence the break; the picture is
            // still destroyed below.
            state.SkipWithError("loadPicture failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    destroyPicture(picture);
    // Counts three bytes a pixel without the file's headers: 1600 * 600 * 3 = 2,880,000 bytes an
    // iteration.
    state.SetBytesProcessed(state.iterations() * std::int64_t{backgroundWidth} * backgroundHeight *
                            3);
}
BENCHMARK(BM_LoadPicture24Bit1600x600)->Unit(benchmark::kMicrosecond);

// The decoder alone, over the file's bytes in memory, into a plain buffer.
void BM_DecodeBmp24Bit1600x600(benchmark::State& state) {
    const std::vector<std::byte> file =
        test_bmp::rgb24(backgroundWidth, backgroundHeight,
                        std::vector<std::uint32_t>(backgroundWidth * backgroundHeight, 0x123456))
            .bytes();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(backgroundWidth) * backgroundHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::decodeBmp(
            file, platform::PictureView{backgroundWidth, backgroundHeight, pixels}));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DecodeBmp24Bit1600x600)->Unit(benchmark::kMicrosecond);

// Each form of the 24-bit row conversion over the picture's rows, the portable one first.
void BM_Rgb24Rows1600x600(benchmark::State& state, platform::Rgb24Row run) {
    // Rows lie end to end, 1600 * 3 = 4800 bytes each, so row y starts at byte y * 4800.
    const std::vector<std::byte> rows(std::size_t{backgroundWidth} * backgroundHeight * 3,
                                      std::byte{0x56});
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(backgroundWidth) * backgroundHeight);
    for (auto _ : state) {
        for (std::size_t y = 0; y < backgroundHeight; ++y)
            benchmark::DoNotOptimize(
                run(std::span(rows).subspan(y * backgroundWidth * 3, backgroundWidth * 3),
                    std::span(pixels).subspan(y * backgroundWidth, backgroundWidth)));
        benchmark::ClobberMemory();
    }
}
// The kernels are listed by a call, so their cases are registered in a loop rather than by the
// macro. The constant exists only for its initializer, which runs before main starts the
// benchmarks.
const int registerRgb24Rows = [] {
    for (const platform::Rgb24Kernel& kernel : platform::availableRgb24Kernels())
        benchmark::RegisterBenchmark(("BM_Rgb24Rows1600x600/" + std::string(kernel.name)).c_str(),
                                     BM_Rgb24Rows1600x600, kernel.run)
            ->Unit(benchmark::kMicrosecond);
    return 0;
}();

void BM_SdlLoadBmp24Bit1600x600(benchmark::State& state) {
    if (!background().ok()) return state.SkipWithError("cannot write the picture file");
    for (auto _ : state) {
        // SDL allocates a new surface on every load, so allocating and freeing it are part of this
        // time.
        SDL_Surface* surface = SDL_LoadBMP(background().path().c_str());
        if (surface == nullptr) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        benchmark::DoNotOptimize(surface->pixels);
        SDL_FreeSurface(surface);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{backgroundWidth} * backgroundHeight *
                            3);
}
BENCHMARK(BM_SdlLoadBmp24Bit1600x600)->Unit(benchmark::kMicrosecond);

// What the game would need from SDL: the same file as 32-bit 0xAARRGGBB pixels.
void BM_SdlLoadBmpTo32Bit1600x600(benchmark::State& state) {
    if (!background().ok()) return state.SkipWithError("cannot write the picture file");
    for (auto _ : state) {
        SDL_Surface* loaded = SDL_LoadBMP(background().path().c_str());
        SDL_Surface* surface =
            loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        // Freed only after the conversion has read it. SDL accepts null here, so a failed load
        // needs no branch of its own.
        SDL_FreeSurface(loaded);
        if (surface == nullptr) {
            state.SkipWithError(SDL_GetError());
            break;
        }
        benchmark::DoNotOptimize(surface->pixels);
        SDL_FreeSurface(surface);
    }
    // Still the file's three bytes a pixel, not the four of the converted surface, so the rate
    // compares directly with the other readers.
    state.SetBytesProcessed(state.iterations() * std::int64_t{backgroundWidth} * backgroundHeight *
                            3);
}
BENCHMARK(BM_SdlLoadBmpTo32Bit1600x600)->Unit(benchmark::kMicrosecond);

}  // namespace
