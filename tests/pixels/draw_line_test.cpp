/*
 * Checks which pixels drawLine sets and what colour it gives them. Short lines are compared with
 * pixel lists written out by hand, and lines that leave the screen with a reference that walks the
 * whole line and keeps the visible part. Other tests cover translucent colours, far, infinite and
 * NaN ends, and ends so distant that the arithmetic outgrows 64 bits. Most tests fill the screen
 * with one colour, draw, and collect the changed pixels in row-major order, so expected lists in
 * another order are sorted before the comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "pixel_rules.h"
#include "platform.h"
#include "screen_fixture.h"
#include "support/drawing_reference.h"

namespace pixels_test {
namespace {

using Point = std::pair<int, int>;
using Points = std::vector<Point>;

constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t white = 0xFFFFFFFFu;

// The pixels that differ from black, in row-major order.
Points nonBlackPixels(std::span<const std::uint32_t> pixels) {
    Points points;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The whole word is compared, alpha byte included, so the screen must have been filled
        // with exactly this black beforehand.
        if (pixels[i] != black) {
            points.emplace_back(static_cast<int>(i % screenWidth),
                                static_cast<int>(i / screenWidth));
        }
    }
    return points;
}

Points drawnPixels() {
    return nonBlackPixels(platform::screenPixels());
}

// A point is (column, row), so the pairs are swapped for comparing: row first, then column, the
// order in which nonBlackPixels finds them.
Points sorted(Points points) {
    std::sort(points.begin(), points.end(), [](Point a, Point b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
    });
    return points;
}

class LinePixels : public ScreenTest {};

TEST_F(LinePixels, FollowBresenhamFromTheFirstEnd) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        Points expected;
    };
    // Ends are rounded to whole pixels first, so 2.5 to -0.4 runs from 3 to 0. When the line
    // passes exactly halfway between two pixels, it steps on towards its second end. From (0, 0)
    // to (4, 1) column 2 is therefore in row 1, but from (4, 1) to (0, 0) it is in row 0. This is
    // why the direction matters.
    const Case cases[] = {
        {"equal ends", 5, 5, 5, 5, {{5, 5}}},
        {"horizontal", 3, 4, 7, 4, {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}}},
        {"horizontal backwards", 7, 4, 3, 4, {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}}},
        {"vertical upwards", 2, 9, 2, 6, {{2, 6}, {2, 7}, {2, 8}, {2, 9}}},
        {"diagonal", 10, 10, 7, 7, {{7, 7}, {8, 8}, {9, 9}, {10, 10}}},
        {"shallow right down", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {"shallow left up", 4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {"shallow left down", 4, 0, 0, 1, {{4, 0}, {3, 0}, {2, 1}, {1, 1}, {0, 1}}},
        {"shallow right up", 0, 1, 4, 0, {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 0}}},
        {"steep down right", 0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
        {"steep up left", 1, 4, 0, 0, {{1, 4}, {1, 3}, {0, 2}, {0, 1}, {0, 0}}},
        {"steep down left", 1, 0, 0, 4, {{1, 0}, {1, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {"steep up right", 0, 4, 1, 0, {{0, 4}, {0, 3}, {1, 2}, {1, 1}, {1, 0}}},
        {"five by two", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {"rope, lower end one right", 100, 10, 101, 12, {{100, 10}, {101, 11}, {101, 12}}},
        {"rope, ends rounded", 180.4f, 20, 181.2f, 22, {{180, 20}, {181, 21}, {181, 22}}},
        {"ends rounded", 2.5f, 0, -0.4f, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    };
    for (const Case& c : cases) {
        fillScreen(black);
        drawLine(c.x1, c.y1, c.x2, c.y2, white);
        EXPECT_EQ(drawnPixels(), sorted(c.expected)) << c.what;
    }
}

// Drawn twice, a half-transparent pixel would come out brighter than drawn once.
TEST_F(LinePixels, ChangeEveryPixelOnce) {
    struct Case {
        float x1, y1, x2, y2;
    };
    // All ends are whole and on the screen, so nothing is rounded or cut and the pixel count is
    // the longer distance plus one. For (3, 200) to (300, 7) that is 297 + 1 = 298.
    for (const Case c : {Case{0, 0, 0, 0}, Case{3, 200, 300, 7}, Case{500, 10, 20, 590},
                         Case{799, 0, 0, 599}, Case{10, 10, 10, 500}, Case{700, 3, 8, 3}}) {
        fillScreen(black);
        drawLine(c.x1, c.y1, c.x2, c.y2, 0x80FFFFFFu);
        const Points drawn = drawnPixels();
        const auto longer = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
        EXPECT_EQ(drawn.size(), static_cast<std::size_t>(longer) + 1);
        // White at weight 128 over black gives 255 * 128 / 256 = 127, or 0x7F. A second pass over
        // the same pixel would raise it to 191.
        for (const Point& p : drawn)
            ASSERT_EQ(at(p.first, p.second), 0xFF7F7F7Fu);
    }
}

TEST_F(LinePixels, TranslucentColoursBlendWithWeightAlphaOver256) {
    struct Case {
        std::uint32_t screen, colour, expected;
    };
    // Alpha 0x55 is weight 85, so white over 100 adds 155 * 85 / 256 = 51 and gives 151, or 0x97.
    // Alpha 255 is not treated as weight 255: the colour replaces the pixel whole, including the
    // screen's alpha byte.
    const Case cases[] = {
        {0xFF000000u, 0x55FFFFFFu, 0xFF545454u},  // the gauge over black
        {0xFF646464u, 0x55FFFFFFu, 0xFF979797u},  // over 100
        {0xFFFFFFFFu, 0x55FFFFFFu, 0xFFFFFFFFu},  // over white
        {0x12C80000u, 0x80000000u, 0x12640000u},  // the screen's alpha byte is kept
        {0xFF123456u, 0x00FFFFFFu, 0xFF123456u},  // no alpha, no change
        {0x00123456u, 0xFF000000u, 0xFF000000u},  // opaque takes the colour
    };
    for (const Case& c : cases) {
        fillScreen(c.screen);
        // A line with equal ends still sets one pixel, which is enough to see the blend.
        drawLine(0, 0, 0, 0, c.colour);
        EXPECT_EQ(at(0, 0), c.expected) << std::hex << c.colour;
    }
}

// A row of the gauge is blended a whole span at a time: every screen byte under every
// alpha must still come out as the rule says.
TEST_F(LinePixels, TranslucentSpansMatchTheRuleOverEveryScreenByte) {
    // Alpha 255 is left out because an opaque line copies its colour and does not follow the blend
    // rule.
    for (std::uint32_t alpha = 0; alpha < 255; ++alpha) {
        // The colour changes along with alpha. The product stays below 2^24 even at 254, so it
        // cannot disturb the alpha byte above it.
        const std::uint32_t colour = alpha << 24 | (0x3C96F0u ^ alpha * 0x010203u);
        std::vector<std::uint32_t> before(screenWidth);
        for (std::uint32_t x = 0; x < screenWidth; ++x) {
            const std::uint32_t v = x % 256;
            // The 800 columns run through all 256 values of v three times and more. Each channel
            // then sees every byte: green in reverse, and blue in a scattered order, since 77 is
            // odd and the product modulo 256 repeats no value.
            before[x] = (x * 0x9E3779B9u & 0xFF000000u) | v << 16 | (255 - v) << 8 | (v * 77 % 256);
        }
        std::copy(before.begin(), before.end(), platform::screenPixels().begin());
        // The line runs right to left with both ends off the screen, so its visible part is the
        // full row 0 that was just filled.
        drawLine(screenWidth + 5.0f, 0, -5.0f, 0, colour);
        for (int x = 0; x < screenWidth; ++x) {
            // For lines the weight is alpha itself, not alpha + 1 as in the picture tests, so
            // alpha 0 leaves the screen as it was.
            ASSERT_EQ(at(x, 0),
                      platform::pixels::blendChannels(colour, before[static_cast<std::size_t>(x)],
                                                      static_cast<int>(alpha)))
                << "alpha " << alpha << " column " << x;
        }
    }
}

// The whole line's walk, keeping the pixels on the screen: what the cut line must show.
Points insidePartOfWholeLine(int x1, int y1, int x2, int y2) {
    std::vector<std::uint32_t> screen(std::size_t{screenWidth} * screenHeight, black);
    reference::drawLine(screen, static_cast<float>(x1), static_cast<float>(y1),
                        static_cast<float>(x2), static_cast<float>(y2), white);
    return nonBlackPixels(screen);
}

TEST_F(LinePixels, CutLinesKeepTheInsidePartOfTheWholeLine) {
    struct Case {
        int x1, y1, x2, y2;
    };
    // Starting afresh from the point where a line enters the screen would shift some of its steps,
    // so slopes from nearly flat to nearly upright are tried. The first two pairs run the same
    // line both ways. The line from (799, 599) shows only the corner pixel, and the one from (-1,
    // -1) shows nothing.
    const Case cases[] = {
        {-50, -30, 830, 620},    {830, 620, -50, -30},    {-5000, 300, 5000, 313},
        {5000, 313, -5000, 300}, {403, -3000, 397, 3000}, {799, 599, 900, 700},
        {-10, 7, 810, 5},        {-300, 700, 900, -77},   {-1, -1, -100, -50},
        {100, 599, 120, 650},    {-7, 300, 3, 295},       {790, -20, 805, 40},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    std::mt19937 random(2024);
    // The range reaches far past all four edges of the 800 by 600 screen, so lines can cross it,
    // end inside it or miss it.
    std::uniform_int_distribution<int> coordinate(-2500, 3300);
    for (int i = 0; i < 30; ++i) {
        all.push_back(
            {coordinate(random), coordinate(random), coordinate(random), coordinate(random)});
    }
    for (const Case& c : all) {
        fillScreen(black);
        drawLine(static_cast<float>(c.x1), static_cast<float>(c.y1), static_cast<float>(c.x2),
                 static_cast<float>(c.y2), white);
        // The ends are printed on failure, which matters for the random lines because they appear
        // nowhere in the table.
        EXPECT_EQ(drawnPixels(), insidePartOfWholeLine(c.x1, c.y1, c.x2, c.y2))
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(LinePixels, FarEndsAreCutWithoutOverflow) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    Points row5, column5, diagonal;
    for (int x = 0; x < screenWidth; ++x)
        row5.emplace_back(x, 5);
    for (int y = 0; y < screenHeight; ++y)
        column5.emplace_back(5, y);
    // The diagonal stops with the last row, since the screen is wider than it is high.
    for (int i = 0; i < screenHeight; ++i)
        diagonal.emplace_back(i, i);
    struct Case {
        float x1, y1, x2, y2;
        Points expected;
    };
    // With ends at -1e9 and 1e9 the distance is 2e9, and doubling it already exceeds 32 bits.
    // Infinite ends must act like very distant ones, while a NaN in any coordinate must draw
    // nothing.
    const Case cases[] = {
        {-1e9f, 5, 1e9f, 5, row5},    {1e9f, 5, -1e9f, 5, row5},
        {5, -1e9f, 5, 1e9f, column5}, {-1e9f, -1e9f, 1e9f, 1e9f, diagonal},
        {-inf, 5, inf, 5, row5},      {-1e9f, 1e9f, -1e9f, -1e9f, {}},
        {nan, 5, 10, 5, {}},          {0, 0, 10, nan, {}},
    };
    for (const Case& c : cases) {
        fillScreen(black);
        drawLine(c.x1, c.y1, c.x2, c.y2, white);
        EXPECT_EQ(drawnPixels(), sorted(c.expected))
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

// Ends near the farthest position that counts, where the walk's products reach 2^80.  The
// line from (-a, -b) to (a, b), with a = 2^40 - 2^17 and b = 3 * 2^37 (exact as floats, and
// not so round that products cut to 64 bits come out right), has at distance n from the
// origin along its long axis the short-axis position floor((2 * b * n + a) / (2 * a)).
TEST_F(LinePixels, LinesBetweenFarEndsStayExact) {
    constexpr std::int64_t a = (std::int64_t{1} << 40) - (std::int64_t{1} << 17);
    constexpr std::int64_t b = 3 * (std::int64_t{1} << 37);
    // The slope b / a is slightly over 3/8, so at n = 4 the line lies just above 1.5 and the
    // result is 2. No column falls exactly halfway, which is why both directions share one
    // expected list. These products stay small enough for 64 bits because n is below 800.
    const auto shortOf = [](std::int64_t n) { return static_cast<int>((2 * b * n + a) / (2 * a)); };
    Points shallow, steep;
    for (int x = 0; x < screenWidth; ++x)
        shallow.emplace_back(x, shortOf(x));
    for (int y = 0; y < screenHeight; ++y)
        steep.emplace_back(shortOf(y), y);
    // Both values fit in a float's 24 significant bits, so the conversion loses nothing and the
    // line tested is the one the formula describes.
    constexpr auto fa = static_cast<float>(a);
    constexpr auto fb = static_cast<float>(b);
    struct Case {
        float x1, y1, x2, y2;
        const Points& expected;
    };
    // The steep case swaps the axes, so the same formula gives the column for each row.
    const Case cases[] = {
        {-fa, -fb, fa, fb, shallow},
        {fa, fb, -fa, -fb, shallow},
        {-fb, -fa, fb, fa, steep},
    };
    for (const Case& c : cases) {
        fillScreen(black);
        drawLine(c.x1, c.y1, c.x2, c.y2, white);
        EXPECT_EQ(drawnPixels(), sorted(c.expected))
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

}  // namespace
}  // namespace pixels_test
