// The drawing operations on one frame's load: the two background copies, 24 picture copies
// of balloon and basket size, 312 short lines and a line of text; and the blend alone, by
// the operation and by each row kernel.  Read them against the baselines of the same run.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "drawing/pixel_kernels.h"
#include "drawing/screen.h"
#include "os/large_pages.h"
#include "pictures/picture_store.h"
#include "platform.h"
#include "race_pictures.h"
#include "race_state.h"
#include "scene.h"

namespace {

constexpr std::size_t screenColumns = platform::screenWidth;
constexpr std::size_t screenRows = platform::screenHeight;
constexpr std::size_t backgroundColumns = backgroundWidth;

std::uint32_t randomOpaque(std::mt19937& random) {
    std::uint32_t p = 0;
    do {
        p = 0xFF000000u | (static_cast<std::uint32_t>(random()) & 0xFFFFFFu);
    } while ((p & 0xFFFFFFu) == keyColour);
    return p;
}

// A balloon's envelope is roughly an ellipse over a narrow neck; the rest is key colour.
bool insideBalloon(int x, int y) {
    const double dx = (x - 79.5) / 80.0;
    const double dy = (y - 72.0) / 73.0;
    if (dy <= 1.0 && dx * dx + dy * dy <= 1.0) return true;
    return y > 140 && std::abs(x - 79.5) < 20.0 - (y - 140) * 0.4;
}

// The basket: a solid box whose two top corners are cut away.
bool insideBasket(int x, int y) {
    return !(y < 3 && (x < 3 || x > 28));
}

struct Frame {
    Picture background;
    std::array<Picture, 6> balloons{};
    Picture basket;
};

Picture makePicture(int width, int height, bool (*inside)(int, int), std::mt19937& random) {
    const Picture picture = createPicture(width, height);
    const platform::PictureView view = platform::pictureView(picture);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            view.pixels[static_cast<std::size_t>(y * width + x)] =
                inside(x, y) ? randomOpaque(random) : opaqueKeyColour;
        }
    }
    platform::pictureChanged(picture);
    return picture;
}

// Made once: the screen and the pictures live for the whole benchmark program.
const Frame& frame() {
    static const Frame made = [] {
        std::mt19937 random(7);
        platform::openScreen();
        Frame f;
        f.background = makePicture(
            backgroundWidth, backgroundHeight, [](int, int) { return true; }, random);
        for (Picture& balloon : f.balloons)
            balloon = makePicture(balloonWidth, balloonHeight, insideBalloon, random);
        f.basket = makePicture(basketWidth, basketHeight, insideBasket, random);
        return f;
    }();
    return made;
}

constexpr float scrollX = -1037.0f;

void drawBackground(const Frame& f) {
    blendPicture(f.background, scrollX, 0, backgroundOpacity);
    blendPicture(f.background, scrollX + backgroundWidth, 0, backgroundOpacity);
}

// Twelve racers spread over the screen and a little beyond it, as in a race.
void drawRacers(const Frame& f, int frameNumber) {
    for (int i = 0; i < startingRacerCount; ++i) {
        const float left = static_cast<float>(-60 + i * 75);
        const float top = static_cast<float>(40 + (i * 97 + frameNumber) % 380);
        const float swing = left + 1.5f * std::cos(static_cast<float>(i + frameNumber) / 10.0f);
        drawPicture(f.balloons[static_cast<std::size_t>(i % 6)], left, top);
        drawLine(left + 80, top + 171, swing + 80, top + 173, 0xFF000000u);
        drawPicture(f.basket, swing + 64, top + 173);
    }
}

// The gauge's line lengths for one distance, worked out once: the wind is the game's cost,
// not the drawing's.
void drawGauge() {
    static const std::array<float, 300> lengths = [] {
        std::array<float, 300> l{};
        for (std::size_t i = 0; i < l.size(); ++i) {
            const double row = 2.0 * static_cast<double>(i);
            l[i] = static_cast<float>(32.0 * std::abs(std::sin(3.0 + (row - 85) / 100.0)));
        }
        return l;
    }();
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const auto row = static_cast<float>(2 * i);
        drawLine(0, row, lengths[i], row, 0x55FFFFFFu);
    }
}

void BM_DrawingFrame(benchmark::State& state) {
    const Frame& f = frame();
    int frameNumber = 0;
    lockScreen();
    for (auto _ : state) {
        drawBackground(f);
        drawGauge();
        drawRacers(f, frameNumber++);
        drawText(2, 2, "Place: 12 / 12 Time: 42", 0xFFFFFFFFu);
        benchmark::ClobberMemory();
    }
    unlockScreen();
}
BENCHMARK(BM_DrawingFrame);

void BM_DrawingBlend(benchmark::State& state) {
    const Frame& f = frame();
    lockScreen();
    for (auto _ : state) {
        drawBackground(f);
        benchmark::ClobberMemory();
    }
    unlockScreen();
}
BENCHMARK(BM_DrawingBlend);

void BM_DrawingPictureCopies(benchmark::State& state) {
    const Frame& f = frame();
    int frameNumber = 0;
    lockScreen();
    for (auto _ : state) {
        drawRacers(f, frameNumber++);
        benchmark::ClobberMemory();
    }
    unlockScreen();
}
BENCHMARK(BM_DrawingPictureCopies);

// The gauge and the ropes: many short lines, where the cost of a call shows.
void BM_DrawingLines(benchmark::State& state) {
    frame();
    int frameNumber = 0;
    lockScreen();
    for (auto _ : state) {
        drawGauge();
        for (int i = 0; i < startingRacerCount; ++i) {
            const float left = static_cast<float>(-60 + i * 75);
            const float top = static_cast<float>(40 + (i * 97 + frameNumber) % 380);
            drawLine(left + 80, top + 171, left + 81, top + 173, 0xFF000000u);
        }
        ++frameNumber;
        benchmark::ClobberMemory();
    }
    unlockScreen();
}
BENCHMARK(BM_DrawingLines);

// One row kernel over a whole screen's worth of pixels, without the operation around it.
void BM_BlendKernel(benchmark::State& state) {
    const auto kernels = platform::pixels::availableBlendKernels();
    const auto& kernel = kernels[static_cast<std::size_t>(state.range(0))];
    const platform::pixels::BlendRow run = state.range(1) ? kernel.runKeyless : kernel.run;
    state.SetLabel(std::string(kernel.name) + (state.range(1) ? " keyless" : ""));
    std::mt19937 random(11);
    std::vector<std::uint32_t> picture(screenColumns * screenRows);
    std::vector<std::uint32_t> screen(screenColumns * screenRows);
    for (auto& p : picture)
        p = randomOpaque(random);
    for (auto& p : screen)
        p = randomOpaque(random);
    for (auto _ : state) {
        for (std::size_t row = 0; row < screenRows; ++row) {
            run(std::span(picture).subspan(row * screenColumns, screenColumns),
                std::span(screen).subspan(row * screenColumns, screenColumns), 61, {});
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlendKernel)
    ->ArgsProduct({benchmark::CreateDenseRange(
                       0, static_cast<int>(platform::pixels::availableBlendKernels().size()) - 1,
                       1),
                   {0, 1}});

// The fastest kernel over a screen's worth of pixels whose rows stay in the first-level
// cache: its arithmetic alone, the floor no arrangement of the memory can go below.
void BM_BlendKernelInCache(benchmark::State& state) {
    const platform::pixels::BlendRow run = platform::pixels::fastestBlendKernel().runKeyless;
    // A picture row and a screen row of this length fit the cache together.
    constexpr std::size_t rowLength = 2 * screenColumns;
    std::mt19937 random(11);
    std::vector<std::uint32_t> picture(rowLength);
    std::vector<std::uint32_t> screen(rowLength);
    for (auto& p : picture)
        p = randomOpaque(random);
    for (auto& p : screen)
        p = randomOpaque(random);
    for (auto _ : state) {
        for (std::size_t pass = 0; pass < screenColumns * screenRows / rowLength; ++pass)
            run(picture, screen, 61, {});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlendKernelInCache);

// The kernel over the background's two half-rows at scroll -1037, with the rows in ordinary
// memory and in the 2 MiB pages the store gives big pictures: what the pages alone are worth.
template <class Allocator>
void BM_BlendKernelHalfRows(benchmark::State& state) {
    const platform::pixels::BlendRow run = platform::pixels::fastestBlendKernel().runKeyless;
    std::mt19937 random(11);
    std::vector<std::uint32_t, Allocator> picture(backgroundColumns * screenRows);
    std::vector<std::uint32_t, Allocator> screen(screenColumns * screenRows);
    for (auto& p : picture)
        p = randomOpaque(random);
    for (auto& p : screen)
        p = randomOpaque(random);
    const auto halfRows = [&](std::size_t firstColumn, std::size_t screenColumn,
                              std::size_t count) {
        for (std::size_t row = 0; row < screenRows; ++row) {
            const auto source =
                std::span(picture).subspan(row * backgroundColumns + firstColumn, count);
            const auto target =
                std::span(screen).subspan(row * screenColumns + screenColumn, count);
            // Like the game's blend, asking for the next row's lines on the way.
            const platform::pixels::NextRow next =
                row + 1 < screenRows ? platform::pixels::NextRow{source.data() + backgroundColumns,
                                                                 target.data() + screenColumns}
                                     : platform::pixels::NextRow{};
            run(source, target, 61, next);
        }
    };
    for (auto _ : state) {
        halfRows(1037, 0, 563);
        halfRows(0, 563, 237);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlendKernelHalfRows<std::allocator<std::uint32_t>>)
    ->Name("BM_BlendKernelHalfRows/small_pages");
BENCHMARK(BM_BlendKernelHalfRows<platform::LargePageAllocator<std::uint32_t>>)
    ->Name("BM_BlendKernelHalfRows/large_pages");

}  // namespace
