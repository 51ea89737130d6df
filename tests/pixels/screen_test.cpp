/*
 * Exercises the screen's life from opening to closing, together with the two things drawing leaves
 * behind: the range of changed rows and the presenting of the window. Drawing operations widen the
 * range until takeChangedRows hands it over and empties it. Locks are counted, and the window is
 * updated when the count returns to zero. Most tests get an open screen from the fixture; those
 * about presenting and about a closed screen manage it themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "backend.h"
#include "headless.h"
#include "platform.h"
#include "drawing/screen.h"
#include "screen_fixture.h"

namespace pixels_test {
namespace {

using platform::RowRange;

TEST_F(ScreenTest, OpensOpaqueBlackWithEveryRowChanged) {
    const auto pixels = platform::screenPixels();
    ASSERT_EQ(pixels.size(), std::size_t{platform::screenWidth} * platform::screenHeight);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(),
                            [](std::uint32_t p) { return p == 0xFF000000u; }));
    const RowRange rows = platform::takeChangedRows();
    EXPECT_EQ(rows.begin, 0);
    EXPECT_EQ(rows.end, platform::screenHeight);
    // Taking the rows also resets them, so a second take finds nothing.
    EXPECT_TRUE(platform::takeChangedRows().empty());
}

TEST_F(ScreenTest, ReopeningClearsWhatWasDrawn) {
    fillScreen(0xFF123456u);
    platform::closeScreen();
    EXPECT_TRUE(platform::screenPixels().empty());
    platform::openScreen();
    EXPECT_EQ(at(400, 300), 0xFF000000u);
}

TEST_F(ScreenTest, LocksNestAndAnUnmatchedUnlockIsIgnored) {
    // Were this unlock counted as minus one, the two locks below would reach only one and the
    // first unlock would already free the screen.
    unlockScreen();
    EXPECT_FALSE(platform::screenIsLocked());
    lockScreen();
    lockScreen();
    drawLine(0, 0, 5, 0, 0xFFFFFFFFu);  // takes and releases its own lock inside ours
    unlockScreen();
    EXPECT_TRUE(platform::screenIsLocked());
    unlockScreen();
    EXPECT_FALSE(platform::screenIsLocked());
}

// The window shows the screen only when the outermost lock is released, and each drawing
// operation made outside a lock shows itself.
TEST(ScreenPresenting, OnlyTheOutermostUnlockPresents) {
    headless::reset();
    ASSERT_TRUE(platform::backend::openWindow("pixels"));
    platform::openScreen();
    // Counts are compared with this starting value, so presents made while opening do not matter.
    const int before = headless::presentCount();
    lockScreen();
    lockScreen();
    drawLine(0, 0, 5, 0, 0xFFFFFFFFu);
    EXPECT_EQ(drawText(0, 8, "x", 0xFFFFFFFFu), 0);
    unlockScreen();
    EXPECT_EQ(headless::presentCount(), before);
    unlockScreen();
    // Two operations were drawn under the lock, yet they are shown by a single present.
    EXPECT_EQ(headless::presentCount(), before + 1);
    drawLine(0, 0, 5, 0, 0xFFFFFFFFu);
    EXPECT_EQ(headless::presentCount(), before + 2);
    platform::closeScreen();
    lockScreen();
    unlockScreen();  // nothing to show without a screen
    EXPECT_EQ(headless::presentCount(), before + 2);
    headless::reset();
}

// Each operation records exactly the rows it wrote, clipped to the screen.
TEST_F(ScreenTest, EachOperationMarksTheRowsItChanged) {
    TestPicture picture(4, 6);
    picture.fill([](int, int) { return 0xFF112233u; });
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, which is why the picture
        // is passed as an argument.
        void (*draw)(Picture);
        int begin, end;
    };
    // The end row is exclusive. The picture is 6 rows high, so at y = -2 it covers rows -2 to 3,
    // which clip to 0 up to 4. A line includes its last point, so 30 to 33 ends at 34. Text marks
    // the 8 rows of its cell.
    const Case cases[] = {
        {"picture", [](Picture p) { drawPicture(p, 10, 20); }, 20, 26},
        {"blend", [](Picture p) { blendPicture(p, 10, -2, 60); }, 0, 4},
        {"blend at bottom", [](Picture p) { blendPicture(p, 10, 597, 60); }, 597, 600},
        {"line", [](Picture) { drawLine(5, 30, 9, 33, 0xFFFFFFFFu); }, 30, 34},
        {"line cut", [](Picture) { drawLine(5, -30, 5, 2, 0xFFFFFFFFu); }, 0, 3},
        {"text", [](Picture) { drawText(2, 2, "Hi", 0xFFFFFFFFu); }, 2, 10},
        {"off screen", [](Picture p) { drawPicture(p, 900, 20); }, 0, 0},
        {"empty text", [](Picture) { drawText(2, 2, "", 0xFFFFFFFFu); }, 0, 0},
    };
    for (const Case& c : cases) {
        // Discards the rows left by the previous case or by opening, which marks the whole screen
        // and would swamp the first result.
        platform::takeChangedRows();
        c.draw(picture.handle());
        const RowRange rows = platform::takeChangedRows();
        if (c.begin == c.end) {
            EXPECT_TRUE(rows.empty()) << c.what;
        } else {
            EXPECT_EQ(rows.begin, c.begin) << c.what;
            EXPECT_EQ(rows.end, c.end) << c.what;
        }
    }
}

TEST(ClosedScreen, DrawingIsRefusedWithoutAScreen) {
    // Without the fixture no screen is opened here; closing makes sure that none is left over.
    // Pictures can be created without a screen, so the refusals below come from the screen and not
    // from the handle.
    platform::closeScreen();
    TestPicture picture(2, 2);
    EXPECT_EQ(drawPicture(picture.handle(), 0, 0), 1);
    EXPECT_EQ(blendPicture(picture.handle(), 0, 0, 60), 1);
    EXPECT_EQ(drawText(0, 0, "x", 0xFFFFFFFFu), 1);
    drawLine(0, 0, 10, 10, 0xFFFFFFFFu);  // reports nothing, and must not crash
    EXPECT_TRUE(platform::screenPixels().empty());
}

}  // namespace
}  // namespace pixels_test
