#include "presenting/screen_scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/allocation_count.h"

namespace {

using platform::RowRange;
using platform::screenHeight;
using platform::screenWidth;
using platform::presenting::ScreenScaler;

constexpr std::uint32_t untouched = 0xDEADBEEFu;
constexpr int margin = 3;  // window pixels around the area that are not the scaler's

// Every screen pixel different from its neighbours.
std::vector<std::uint32_t> numberedScreen() {
    std::vector<std::uint32_t> screen(std::size_t{screenWidth} * screenHeight);
    for (std::size_t i = 0; i < screen.size(); ++i)
        screen[i] = std::uint32_t(i) * 2654435761u;
    return screen;
}

// The screen pixel under the centre of area pixel (column, row).
std::uint32_t plainScaledPixel(const std::vector<std::uint32_t>& screen, int width, int height,
                               int column, int row) {
    const auto x = int((2 * std::int64_t{column} + 1) * screenWidth / (2 * std::int64_t{width}));
    const auto y = int((2 * std::int64_t{row} + 1) * screenHeight / (2 * std::int64_t{height}));
    return screen[std::size_t(y) * screenWidth + std::size_t(x)];
}

struct Window {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
    Window(int areaWidth, int areaHeight)
        : width(areaWidth + 2 * margin + 5),  // a pitch wider than the area
          height(areaHeight + 2 * margin),
          pixels(std::size_t(width) * std::size_t(height), untouched) {}
    std::byte* areaOrigin() {
        return reinterpret_cast<std::byte*>(pixels.data() + margin * width + margin);
    }
    std::ptrdiff_t pitch() const { return std::ptrdiff_t(width) * 4; }
    std::uint32_t at(int column, int row) const {
        return pixels[std::size_t(row + margin) * std::size_t(width) +
                      std::size_t(column + margin)];
    }
};

// Whole scales, the sizes between them that full screens give, below 1 x, and above the
// widths the scaler spells out: every pixel of the area is the plain rule's, and nothing
// outside it is written.
TEST(ScreenScaler, EveryAreaPixelIsTheScreenPixelUnderItsCentreAndNothingElseIsWritten) {
    const std::vector<std::uint32_t> screen = numberedScreen();
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{800, 600}, Size{1600, 1200}, Size{2400, 1800}, Size{3200, 2400},
                            Size{1066, 800}, Size{1920, 1440}, Size{2880, 2160}, Size{1866, 1400},
                            Size{1440, 1080}, Size{533, 400}, Size{4300, 3225}, Size{1, 1}}) {
        ScreenScaler scaler;
        scaler.resize(size.width, size.height);
        Window window(size.width, size.height);
        scaler.scaleRows(screen, {0, screenHeight}, window.areaOrigin(), window.pitch());
        int wrong = 0;
        for (int row = -margin; row < size.height + margin; ++row) {
            for (int column = -margin; column < size.width + margin; ++column) {
                const bool inside =
                    row >= 0 && row < size.height && column >= 0 && column < size.width;
                const std::uint32_t want =
                    inside ? plainScaledPixel(screen, size.width, size.height, column, row)
                           : untouched;
                wrong += window.at(column, row) != want;
            }
        }
        EXPECT_EQ(wrong, 0) << size.width << " x " << size.height;
    }
}

// A frame that changed a few rows writes just the window rows they cover, and those rows
// are the ones a whole frame would have written there.
TEST(ScreenScaler, ChangedRowsWriteOnlyTheWindowRowsTheyCover) {
    const std::vector<std::uint32_t> screen = numberedScreen();
    for (const int height : {600, 1200, 1440, 2160, 1400}) {
        const int width = height * 4 / 3;
        ScreenScaler scaler;
        scaler.resize(width, height);
        Window whole(width, height);
        scaler.scaleRows(screen, {0, screenHeight}, whole.areaOrigin(), whole.pitch());
        Window part(width, height);
        const RowRange changed{217, 219};
        const RowRange covered = scaler.areaRows(changed);
        EXPECT_LE(covered.begin, changed.begin * height / screenHeight + 1);
        EXPECT_GE(covered.end, changed.end * height / screenHeight);
        const std::int64_t before = support::allocationCount();
        scaler.scaleRows(screen, changed, part.areaOrigin(), part.pitch());
        EXPECT_EQ(support::allocationCount(), before);
        for (int row = 0; row < height; ++row) {
            const bool written = row >= covered.begin && row < covered.end;
            for (int column = 0; column < width; column += 7) {
                ASSERT_EQ(part.at(column, row), written ? whole.at(column, row) : untouched)
                    << width << " x " << height << " at " << column << ", " << row;
            }
        }
    }
}

}  // namespace
