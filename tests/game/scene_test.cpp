// The first frame of a race, drawn over black, checked at chosen pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "physics.h"
#include "pixel_rules.h"
#include "scene.h"
#include "stages.h"
#include "test_race.h"

namespace {

using test_race::rgb;
using test_race::screenAt;

// The platform's rule for positions: nearest, halves away from zero, after narrowing.
int pixelOf(double v) {
    // The value is narrowed to float first, so one that float moves onto a half is rounded as that
    // half. Thus 2.5 gives 3 and -0.5 gives -1.
    return static_cast<int>(std::lround(static_cast<float>(v)));
}

// The screen's colour after the platform's blend of colour into it at weight/256.
std::uint32_t blendRgb(std::uint32_t screen, std::uint32_t colour, int weight) {
    // The helper takes the screen first, whereas blendChannels takes the drawn colour first.
    // Masking with rgb leaves the alpha byte out of the comparisons.
    return rgb(platform::pixels::blendChannels(colour, screen, weight));
}
// The first background over opaque black, weight 61/256.
std::uint32_t firstBackgroundAt(int column) {
    return blendRgb(0, rgb(test_race::backgroundAt(column)), 61);
}

// Placement numbers giving racers 2 to 12 balloon pictures 1, 2, 3, 4, 5, 1, ...
std::vector<double> placementNumbers() {
    // One number stands alone, then each racer after the first takes two, so twelve racers use 1 +
    // 11 * 2 = 23.
    std::vector<double> numbers{0.5};
    for (int i = 2; i <= startingRacerCount; ++i) {
        numbers.push_back(0.5);
        // The second number of a pair picks the picture. The values 0.1, 0.3, 0.5, 0.7 and 0.9 are
        // the middles of five equal parts, so rounding cannot tip one into its neighbour.
        numbers.push_back(((i - 2) % 5) / 5.0 + 0.1);
    }
    return numbers;
}

class FirstFrameTest : public ::testing::Test {
  protected:
    void TearDown() override {
        releasePictures();
        headless::reset();
    }

    // The frame count must be set after startHeadlessRace, which replaces the race state, and
    // before the step. The status line then shows the time of frame framesBefore + 1.
    static void drawFirstFrame(int framesBefore = 0) {
        const std::vector<double> numbers = placementNumbers();
        test_race::startHeadlessRace(numbers);
        race.frameCount = framesBefore;
        stepPhysics();
        lockScreen();
        drawScene();
        unlockScreen();
    }
};

TEST_F(FirstFrameTest, BackgroundFadesInAtSixtyOneOver256FromTheSecondCopy) {
    drawFirstFrame();
    ASSERT_EQ(race.scrollX, -1600);
    // The gauge reaches column 32 at most, so column 40 is already clear of it. Columns 255 and
    // 256 lie on either side of the green byte's wrap from 255 to 0.
    for (const int column : {40, 255, 256, 400, 799}) {
        EXPECT_EQ(rgb(screenAt(column, 200)), firstBackgroundAt(column)) << "column " << column;
    }
    // The literal checks the blend without going through the helper. Column 400 has green 400 &
    // 255 = 144, and 144 * 61 / 256 = 34.3 is cut to 34.
    EXPECT_EQ(rgb(screenAt(400, 200)), 0x2F220Fu) << "200 shows as 47, 144 as 34, 64 as 15";
}

TEST_F(FirstFrameTest, GaugeLinesRunFromColumnZeroToTheWindForThePlayersDistance) {
    drawFirstFrame();
    const double p = player().x;
    for (const int row : {0, 40, 84, 200, 356, 598}) {
        // A row shows the wind for a racer whose y is 85 less, so row 84 asks for height -1. At no
        // wind the end is 0 and the line is a single pixel.
        const int end = pixelOf(32.0 * windStrength(p, row - 85.0));
        for (const int column : {0, end}) {
            // The white is blended into the faded background, which also fixes the drawing order:
            // background first, gauge over it.
            EXPECT_EQ(rgb(screenAt(column, row)), blendRgb(firstBackgroundAt(column), 0xFFFFFF, 85))
                << "row " << row << " column " << column;
        }
        EXPECT_EQ(rgb(screenAt(end + 1, row)), firstBackgroundAt(end + 1)) << "row " << row;
        EXPECT_EQ(rgb(screenAt(0, row + 1)), firstBackgroundAt(0)) << "odd row " << row + 1;
    }
}

TEST_F(FirstFrameTest, EachRacerHangsItsRopeAndBasketUnderItsBalloon) {
    drawFirstFrame();
    const double p = player().x;
    int racersOnScreen = 0;
    for (int i = 1; i <= startingRacerCount; ++i) {
        const Racer& r = racer(i);
        // The view moves with the player, whose balloon has its left edge at column 100.
        const double left = r.x - p + 100.0;
        const double swing = left + 1.5 * std::cos(r.x / 10.0);
        if (pixelOf(left) + balloonWidth > platform::screenWidth) continue;
        ++racersOnScreen;
        const int pictureIndex = i == 1 ? 0 : (i - 2) % 5 + 1;
        const int top = pixelOf(r.y);
        EXPECT_EQ(rgb(screenAt(pixelOf(left) + 80, top)),
                  rgb(test_race::balloonColour(pictureIndex)))
            << "balloon of racer " << i;
        EXPECT_EQ(rgb(screenAt(pixelOf(left) + 80, top + 170)),
                  rgb(test_race::balloonColour(pictureIndex)))
            << "balloon of racer " << i;
        EXPECT_EQ(rgb(screenAt(pixelOf(left + 80.0), pixelOf(r.y + 171.0))), 0u)
            << "rope top of racer " << i;
        const int basketLeft = pixelOf(swing + 64.0);
        const int basketTop = pixelOf(r.y + 173.0);
        for (const test_race::Point corner : {test_race::Point{basketLeft, basketTop},
                                              test_race::Point{basketLeft + 31, basketTop + 24}}) {
            // The lower corner of a basket may lie below the last row, where screenAt would index
            // past the screen's pixels.
            if (corner.row >= platform::screenHeight) continue;
            EXPECT_EQ(rgb(screenAt(corner.column, corner.row)), rgb(test_race::basketColour))
                << "basket of racer " << i;
        }
        EXPECT_NE(rgb(screenAt(basketLeft - 1, basketTop + 2)), rgb(test_race::basketColour))
            << "left of the basket of racer " << i;
    }
    EXPECT_EQ(racersOnScreen, 4) << "racers 1 to 4 lie wholly on the screen";
}

TEST_F(FirstFrameTest, StatusLineShowsPlaceAndSecondsInWhiteAtTwoTwo) {
    struct Case {
        int framesBefore;
        const char* text;
    };
    const Case table[] = {{0, "Place: 12 / 12 Time: 0"},
                          {89, "Place: 12 / 12 Time: 2"},
                          {150, "Place: 12 / 12 Time: 3"}};
    for (const Case& c : table) {
        // This comes before the frame is drawn because textPixels resets the headless machine and
        // would wipe it.
        const auto expected = test_race::textPixels(2, 2, c.text);
        drawFirstFrame(c.framesBefore);
        EXPECT_EQ(test_race::pixelsOfColour(0xFFFFFFFF, 0, 0, 400, 12), expected) << c.text;
        // The next startHeadlessRace overwrites the picture set, so each round gives back its own
        // pictures first.
        releasePictures();
    }
}

TEST(StatusTimeTest, SecondsRoundHalvesToEven) {
    struct Case {
        int frame;
        int seconds;
    };
    // The time is frame / 60 rounded to the nearest second. Frame 90 is 1.5 and goes up to 2,
    // while frame 150 is 2.5 and stays at 2.
    const Case table[] = {{1, 0},   {30, 0},  {31, 1},  {89, 1},  {90, 2},
                          {150, 2}, {151, 3}, {210, 4}, {270, 4}, {271, 5}};
    for (const Case& c : table) {
        EXPECT_EQ(displayedSeconds(c.frame), c.seconds) << "frame " << c.frame;
    }
}

// A drawing that fails ends the program at once with the step's report.
TEST(DrawingFailureTest, MissingPicturesEndTheProgramWithTheStepsReport) {
#if !GTEST_HAS_DEATH_TEST
    GTEST_SKIP() << "no child process to watch end here";
#else
    // In this style the child starts the test program anew and runs this test up to the watched
    // statement, so the setup below happens there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<double> numbers = placementNumbers();
    test_race::startHeadlessRace(numbers);
    releasePictures();
    // Only the child exits, which lets the parent go on to the second check. The report is matched
    // as a regular expression, hence the escaped parentheses.
    EXPECT_EXIT(drawScene(), ::testing::ExitedWithCode(1),
                "\nAborting due to runtime error 1 \\(illegal function call\\) at line 95 of "
                "balloons\\(\\)\n\n");
    EXPECT_EXIT(drawVictory(), ::testing::ExitedWithCode(1),
                "\nAborting due to runtime error 1 \\(illegal function call\\) at line 119 of "
                "balloons\\(\\)\n\n");
    headless::reset();
#endif
}

}  // namespace
