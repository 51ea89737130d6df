/*
 * Draws text onto a freshly filled screen and compares every pixel with what a separate reference
 * routine paints, so a stray write shows up as surely as a missing one. The usual path is
 * fillScreen(ground), drawText, then screenCopy against expectedScreen. Two tests do without the
 * reference: one spells out glyph bits by hand, the other inspects the font table itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "drawing/font_cp437.h"
#include "platform.h"
#include "screen_fixture.h"
#include "support/drawing_reference.h"

namespace pixels_test {
namespace {

constexpr std::uint32_t ground = 0xFF123456u;

// The screen the text must leave: glyph pixels in the colour by the line rule, every
// other pixel (the rest of each cell included) untouched.
std::vector<std::uint32_t> expectedScreen(std::int64_t left, std::int64_t top,
                                          std::string_view text, std::uint32_t painted) {
    std::vector<std::uint32_t> screen(std::size_t{screenWidth} * screenHeight, ground);
    // The positions are already rounded, and even 1000000000 (512 * 1953125) converts to float
    // exactly, so the reference receives whole numbers.
    reference::drawText(screen, static_cast<float>(left), static_cast<float>(top), text, painted);
    return screen;
}

class Text : public ScreenTest {};

TEST_F(Text, SetsOnlyTheGlyphPixelsOfEachCell) {
    fillScreen(ground);
    ASSERT_EQ(drawText(10, 20, "A0", 0xFFFFFFFFu), 0);
    // 'A' and '0' as the font draws them, cell by cell from (10, 20).
    const std::uint8_t rowsA[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
    const std::uint8_t rowsZero[8] = {0x7C, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0x7C, 0x00};
    // The scan reaches two pixels beyond the 16 by 8 block of cells on every side, to catch writes
    // just outside it.
    for (int y = 18; y < 30; ++y) {
        for (int x = 8; x < 28; ++x) {
            const int cell = (x - 10) / 8;
            const bool inCells = x >= 10 && x < 26 && y >= 20 && y < 28;
            const std::uint8_t bits = !inCells ? 0 : (cell == 0 ? rowsA : rowsZero)[y - 20];
            // The high bit is the leftmost column: at (12, 20) the row is 0x30 and the mask 0x80
            // >> 2 = 0x20, so the pixel is set. Testing inCells first avoids a negative shift
            // count at x = 8 and 9.
            const bool set = inCells && (bits & (0x80 >> ((x - 10) % 8))) != 0;
            ASSERT_EQ(at(x, y), set ? 0xFFFFFFFFu : ground) << x << ", " << y;
        }
    }
}

// A font whose glyphs had all fallen back to the box, or to one shared shape, fails here.
TEST(Font, PrintableCodesHaveGlyphsOfTheirOwnBesideTheBoxOfTheRest) {
    const platform::Glyph box{0xFE, 0x82, 0x82, 0x82, 0x82, 0x82, 0xFE, 0x00};
    const platform::Glyph blank{};
    EXPECT_EQ(platform::fontCp437[0x01], box) << "a code without a glyph of its own";
    EXPECT_EQ(platform::fontCp437[' '], blank);
    for (int code = 0x21; code < 0x7F; ++code) {
        const platform::Glyph& glyph = platform::fontCp437[static_cast<std::size_t>(code)];
        EXPECT_NE(glyph, box) << code;
        EXPECT_NE(glyph, blank) << code;
        // Comparing with lower codes alone still meets each pair once.
        for (int other = 0x21; other < code; ++other) {
            EXPECT_NE(glyph, platform::fontCp437[static_cast<std::size_t>(other)])
                << code << " and " << other;
        }
    }
}

TEST_F(Text, IsCutAtEveryEdgeAndBlendsTranslucentColours) {
    struct Case {
        float x, y;
        std::int64_t left, top;
        std::string_view text;
        std::uint32_t colour, painted;
    };
    // Cells are 8 pixels wide, so at x = -13 the W is wholly outside and the X, at -5, is cut; at
    // x = 790 the X starts at 798 and loses six columns. In the last case alpha 0x55 is one third:
    // 0x12 moves towards 0xFF to 97 exactly, but the expected 0x60 is 96, so the blend's rounding
    // is pinned too.
    const Case cases[] = {
        {2, 2, 2, 2, "Place: 12 / 12 Time: 0", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {344, 240, 344, 240, "YOU'RE WINNER!", 0xFF000000u, 0xFF000000u},
        {-13, 5, -13, 5, "WXYZ", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {790, 5, 790, 5, "WXYZ", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {50, -3, 50, -3, "Hg", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {50, 596, 50, 596, "Hg", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {-2.5f, 0.4f, -3, 0, "#", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {-1e9f, 5, -1000000000, 5, "far", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {5, 1e9f, 5, 1000000000, "far", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {20, 20, 20, 20, "\x01\xDB\xFF", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {20, 20, 20, 20, "gauge", 0x55FFFFFFu, 0xFF60778Eu},
    };
    for (const Case& c : cases) {
        fillScreen(ground);
        ASSERT_EQ(drawText(c.x, c.y, c.text, c.colour), 0) << c.text;
        EXPECT_EQ(screenCopy(), expectedScreen(c.left, c.top, c.text, c.painted)) << c.text;
    }
}

TEST_F(Text, NoStringIsRefusedAndAnEmptyOneDrawsNothing) {
    fillScreen(ground);
    // A default string_view has a null data pointer, while "" has a valid one; both have length 0,
    // so the length cannot tell them apart.
    EXPECT_EQ(drawText(0, 0, std::string_view{}, 0xFFFFFFFFu), 1);
    EXPECT_EQ(drawText(0, 0, "", 0xFFFFFFFFu), 0);
    EXPECT_EQ(screenCopy(), expectedScreen(0, 0, "", 0));
}

// A text as long as memory allows is cut at the screen's edge, not walked to its end.
TEST_F(Text, VeryLongTextStopsAtTheEdge) {
    const std::vector<char> many(1 << 20, 'x');
    fillScreen(ground);
    ASSERT_EQ(drawText(-4, 0, std::string_view(many.data(), many.size()), 0xFFFFFFFFu), 0);
    // 101 characters are enough: from -4, a hundred cells end at 796 and the next one crosses the
    // edge at 800.
    EXPECT_EQ(screenCopy(), expectedScreen(-4, 0, std::string_view(many.data(), 101), 0xFFFFFFFFu));
}

}  // namespace
}  // namespace pixels_test
