#include "presenting/screen_reducer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "support/allocation_count.h"

namespace {

using platform::screenHeight;
using platform::screenWidth;
using platform::presenting::ScreenReducer;

// Every screen pixel different from its neighbours in all three colours, its top byte
// anything.
std::vector<std::uint32_t> numberedScreen() {
    std::vector<std::uint32_t> screen(std::size_t{screenWidth} * screenHeight);
    for (std::size_t i = 0; i < screen.size(); ++i)
        screen[i] = std::uint32_t(i) * 2654435761u;
    return screen;
}

// The screen's mean over the exact box of picture pixel (column, row), each screen pixel
// weighed by the part of it inside the box, in one colour (shift 16, 8 or 0).
double exactMean(const std::vector<std::uint32_t>& screen, int width, int height, int column,
                 int row, int shift) {
    const double stepX = double(screenWidth) / width;
    const double stepY = double(screenHeight) / height;
    const double fromX = column * stepX;
    const double fromY = row * stepY;
    double sum = 0;
    for (int y = int(fromY); y < fromY + stepY && y < screenHeight; ++y) {
        const double high = std::min(fromY + stepY, y + 1.0) - std::max(fromY, double(y));
        for (int x = int(fromX); x < fromX + stepX && x < screenWidth; ++x) {
            const double wide = std::min(fromX + stepX, x + 1.0) - std::max(fromX, double(x));
            sum += wide * high * double((screen[std::size_t(y) * screenWidth + std::size_t(x)] >> shift) & 0xFFu);
        }
    }
    return sum / (stepX * stepY);
}

// Each picture pixel within two levels of the exact mean of the screen pixels it covers,
// at sizes that meet the screen's pixels at whole and at odd fractions, the phone's among
// them: the box's edges lie on 1/256ths of a screen pixel, which on a screen of colours as
// unlike as these moves a mean by about a level, and the result is rounded.
TEST(ScreenReducer, EachPixelIsTheMeanOfTheScreenUnderIt) {
    const std::vector<std::uint32_t> screen = numberedScreen();
    ScreenReducer reducer;
    std::vector<std::uint32_t> picture(screen.size());
    for (const auto& [width, height] : {std::pair{400, 300}, {390, 293}, {500, 375}, {799, 599},
                                       {123, 77}, {1, 1}}) {
        reducer.resize(width, height);
        ASSERT_EQ(reducer.width(), width);
        ASSERT_EQ(reducer.height(), height);
        reducer.reduce(screen, picture);
        int worst = 0;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                const std::uint32_t got = picture[std::size_t(row) * std::size_t(width) + std::size_t(column)];
                ASSERT_EQ(got >> 24, 0xFFu) << width << " x " << height;
                for (const int shift : {16, 8, 0}) {
                    const double want = exactMean(screen, width, height, column, row, shift);
                    worst = std::max(worst, int(std::ceil(std::abs(double((got >> shift) & 0xFFu) - want))));
                }
            }
        }
        EXPECT_LE(worst, 2) << width << " x " << height;
    }
}

// A line one pixel thin keeps its share in every picture row it crosses: half of its
// brightness at half the size, where picking pixels would drop every other row of it.
TEST(ScreenReducer, OnePixelLineKeepsItsShare) {
    std::vector<std::uint32_t> screen(std::size_t{screenWidth} * screenHeight, 0xFF000000u);
    for (int x = 0; x < screenWidth; ++x)
        screen[std::size_t(301) * screenWidth + std::size_t(x)] = 0xFFFFFFFFu;
    ScreenReducer reducer;
    std::vector<std::uint32_t> picture(screen.size());
    reducer.resize(screenWidth / 2, screenHeight / 2);
    reducer.reduce(screen, picture);
    for (int row = 0; row < screenHeight / 2; ++row) {
        const std::uint32_t want = row == 150 ? 0xFF808080u : 0xFF000000u;
        EXPECT_EQ(picture[std::size_t(row) * (screenWidth / 2) + 7], want) << "row " << row;
    }
}

// Sizes outside 1 .. the screen's are clamped, and reducing allocates nothing.
TEST(ScreenReducer, ClampsItsSizeAndAllocatesNothing) {
    const std::vector<std::uint32_t> screen = numberedScreen();
    std::vector<std::uint32_t> picture(screen.size());
    ScreenReducer reducer;
    reducer.resize(0, 5000);
    EXPECT_EQ(reducer.width(), 1);
    EXPECT_EQ(reducer.height(), screenHeight);
    reducer.resize(390, 293);
    const std::int64_t before = support::allocationCount();
    reducer.reduce(screen, picture);
    EXPECT_EQ(support::allocationCount(), before);
}

}  // namespace
