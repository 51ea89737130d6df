#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "drawing/draw_support.h"
#include "pixel_rules.h"
#include "platform.h"
#include "screen_fixture.h"
#include "support/drawing_reference.h"

namespace pixels_test {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(PixelPosition, RoundsHalvesAwayFromZeroAndStaysInRange) {
    struct Case {
        float v;
        std::int64_t expected;
    };
    const Case cases[] = {
        {2.5f, 3},
        {-2.5f, -3},
        {-0.4f, 0},
        {0.5f, 1},
        {-0.5f, -1},
        {0.49999997f, 0},
        {1e9f, 1000000000},
        {-1e9f, -1000000000},
        {inf, platform::farAway},
        {-inf, -platform::farAway},
        {3e38f, platform::farAway},
        {nan, platform::farAway},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::pixelPosition(c.v), c.expected) << c.v;
}

// A small picture whose every pixel says where it came from: key pixels of both alpha
// values all over it except in row 3, which holds the near-keys, which are drawn.  It is
// wide enough for every vector width and tail of the blend.
constexpr int pictureWidth = 37;
constexpr int pictureHeight = 5;

std::uint32_t sourcePixel(int x, int y) {
    constexpr std::uint32_t nearKeys[] = {0xFFFF00FEu, 0x80FE00FFu, 0x00FF01FFu};
    if (y == 3 && x % 4 == 0) return nearKeys[x / 4 % 3];
    if (y != 3 && (x + y) % 5 == 0) return keyColour;
    if (y != 3 && (x + y) % 5 == 1) return opaqueKeyColour;
    return 0x40000000u | static_cast<std::uint32_t>(y << 8 | x) * 0x010203u;
}

constexpr std::uint32_t background = 0xFF204060u;

// What the screen must hold after the picture is drawn at the rounded position (px, py),
// copied or blended at opacity 60: everything outside the picture, or under its key
// pixels, untouched.
std::vector<std::uint32_t> expectedScreen(std::int64_t px, std::int64_t py, bool blended) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < pictureHeight; ++y)
        for (int x = 0; x < pictureWidth; ++x)
            pixels.push_back(sourcePixel(x, y));
    const reference::Picture picture{pictureWidth, pictureHeight, pixels};
    std::vector<std::uint32_t> screen(std::size_t{screenWidth} * screenHeight, background);
    const auto x = static_cast<float>(px);
    const auto y = static_cast<float>(py);
    if (blended) {
        reference::blendPicture(screen, picture, x, y, 60);
    } else {
        reference::drawPicture(screen, picture, x, y);
    }
    return screen;
}

class PictureClipping : public ScreenTest {};

// Partly outside on every side and at every corner, rounded onto the screen, far away
// and at positions that are no numbers at all.
TEST_F(PictureClipping, BothOperationsDrawExactlyTheInsidePart) {
    TestPicture picture(pictureWidth, pictureHeight);
    picture.fill(sourcePixel);
    struct Case {
        float x, y;
        std::int64_t px, py;  // the rounded position; off-screen ones need no precision
    };
    const Case cases[] = {
        {10, 20, 10, 20},
        {-3, 1, -3, 1},
        {796, 1, 796, 1},
        {799, 1, 799, 1},
        {50, -2, 50, -2},
        {50, 597, 50, 597},
        {-6, -4, -6, -4},
        {799, 599, 799, 599},
        {-37, 0, -37, 0},
        {-36, 0, -36, 0},
        {-20, 0, -20, 0},
        {780, 0, 780, 0},
        {800, 0, 800, 0},
        {0, -5, 0, -5},
        {0, 600, 0, 600},
        {-2.5f, 3.5f, -3, 4},
        {-0.4f, -0.5f, 0, -1},
        {-1e9f, 0, -1000000000, 0},
        {1e9f, 0, 1000000000, 0},
        {0, -1e9f, 0, -1000000000},
        {0, 1e9f, 0, 1000000000},
        {-inf, 0, -platform::farAway, 0},
        {inf, inf, platform::farAway, platform::farAway},
        {nan, 0, platform::farAway, 0},
        {0, nan, 0, platform::farAway},
    };
    for (const Case& c : cases) {
        fillScreen(background);
        ASSERT_EQ(drawPicture(picture.handle(), c.x, c.y), 0) << c.x << ", " << c.y;
        EXPECT_EQ(screenCopy(), expectedScreen(c.px, c.py, false)) << c.x << ", " << c.y;
        fillScreen(background);
        ASSERT_EQ(blendPicture(picture.handle(), c.x, c.y, 60), 0) << c.x << ", " << c.y;
        EXPECT_EQ(screenCopy(), expectedScreen(c.px, c.py, true)) << c.x << ", " << c.y;
    }
}

TEST_F(PictureClipping, OpacityZeroDrawsNothing) {
    TestPicture picture(pictureWidth, pictureHeight);
    picture.fill(sourcePixel);
    fillScreen(background);
    EXPECT_EQ(blendPicture(picture.handle(), 0, 0, 0), 0);
    EXPECT_EQ(at(2, 0), background);
}

// The background is 1600 wide and laid twice, 1600 apart; together the two copies must
// show background column (x - scroll) mod 1600 at every screen column x.
TEST_F(PictureClipping, TwoWideCopiesCoverTheScreenAtEveryScroll) {
    TestPicture wide(1600, 2);
    const auto columnColour = [](int x) { return 0xFF000000u | static_cast<std::uint32_t>(x + 1); };
    wide.fill([&](int x, int) { return columnColour(x); });
    for (const int scroll : {-1600, -1599, -801, -800, -1}) {
        fillScreen(0xFF000000u);
        ASSERT_EQ(blendPicture(wide.handle(), static_cast<float>(scroll), 0, 255), 0);
        ASSERT_EQ(blendPicture(wide.handle(), static_cast<float>(scroll + 1600), 0, 255), 0);
        // Row 0 is blended while it asks for the lines of row 1; row 1 has no next row.
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < screenWidth; ++x) {
                ASSERT_EQ(at(x, y), columnColour((x - scroll) % 1600))
                    << scroll << " column " << x << " row " << y;
            }
        }
        EXPECT_EQ(at(0, 2), 0xFF000000u);  // the row below the picture
    }
}

// The first frame of the race fades the background in over black.
TEST_F(PictureClipping, BlendedBackgroundFadesInOverBlack) {
    TestPicture picture(2, 1);
    picture.fill([](int x, int) { return x == 0 ? 0xFFFFFFFFu : 0xFFC8C8C8u; });
    ASSERT_EQ(blendPicture(picture.handle(), 0, 0, 60), 0);
    EXPECT_EQ(at(0, 0) & 0xFFFFFFu, 0x3C3C3Cu);  // 255 -> 60
    EXPECT_EQ(at(1, 0) & 0xFFFFFFu, 0x2F2F2Fu);  // 200 -> 47
}

}  // namespace
}  // namespace pixels_test
