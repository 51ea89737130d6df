// The one screen page, the nesting lock and the record of changed rows.  The page is
// static storage, so opening the screen cannot fail and never allocates.
#include "drawing/screen.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "backend.h"
#include "os/large_pages.h"
#include "platform.h"
#include "time/present_pacing.h"

namespace platform {
namespace {

constexpr std::uint32_t openingPixel = 0xFF000000u;

constexpr std::size_t pixelCount = std::size_t{screenWidth} * screenHeight;
constexpr std::size_t pageBytes = pixelCount * sizeof(std::uint32_t);

constexpr std::size_t largePagePixels = largePageBytes / sizeof(std::uint32_t);

// One large page more than the screen needs, so that an aligned window of it lies on whole
// 2 MiB pages (static storage is placed with no such alignment).  The unused rest is never
// touched, so it costs address space and no memory.
alignas(64) std::array<std::uint32_t, roundUpToLargePage(pageBytes) / sizeof(std::uint32_t) +
                                          largePagePixels> storage;

std::span<std::uint32_t, pixelCount> page() {
    static const std::span<std::uint32_t, pixelCount> window = [] {
        const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
        const std::size_t skipped =
            (largePageBytes - address % largePageBytes) % largePageBytes / sizeof(std::uint32_t);
        const std::span<std::uint32_t, pixelCount> aligned(storage.data() + skipped, pixelCount);
        adviseLargePages(aligned.data(), roundUpToLargePage(pageBytes));
        return aligned;
    }();
    return window;
}

// Everything runs on the game's one thread (see backend.h), so plain values serve.
bool open = false;
int lockDepth = 0;
RowRange changed;

}  // namespace

void openScreen() {
    const std::span<std::uint32_t, pixelCount> pixels = page();
    std::fill(pixels.begin(), pixels.end(), openingPixel);
    open = true;
    markRowsChanged(0, screenHeight);
}

void closeScreen() {
    open = false;
    changed = {};
}

bool screenIsOpen() {
    return open;
}

std::span<std::uint32_t> screenPixels() {
    if (!open) return {};
    return page();
}

bool screenIsLocked() {
    return lockDepth > 0;
}

void markRowsChanged(int beginRow, int endRow) {
    beginRow = std::clamp(beginRow, 0, screenHeight);
    endRow = std::clamp(endRow, 0, screenHeight);
    if (beginRow >= endRow) return;
    if (changed.empty()) {
        changed = {beginRow, endRow};
    } else {
        changed.begin = std::min(changed.begin, beginRow);
        changed.end = std::max(changed.end, endRow);
    }
}

RowRange takeChangedRows() {
    const RowRange rows = changed;
    changed = {};
    return rows;
}

}  // namespace platform

void lockScreen() {
    ++platform::lockDepth;
}

void unlockScreen() {
    using namespace platform;
    // An unlock without a lock is ignored rather than letting the count go negative.
    if (lockDepth == 0) return;
    --lockDepth;
    if (lockDepth == 0 && screenIsOpen()) present_pacing::offerFrame();
}
