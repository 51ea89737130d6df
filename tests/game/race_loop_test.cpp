// The frame cycle and the victory screen on the headless twin.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "physics.h"
#include "scene.h"
#include "stages.h"
#include "support/bmp_builder.h"
#include "test_race.h"

namespace {

using test_race::pixelsOfColour;
using test_race::screenAt;

class RaceLoopTest : public ::testing::Test {
  protected:
    void SetUp() override { test_race::startHeadlessRace(); }
    void TearDown() override {
        releasePictures();
        headless::reset();
    }

    // Puts the player so far ahead that the first step wins the race.
    static void leadTheField() { player().x = 10000.0; }
};

TEST_F(RaceLoopTest, EscapeQueuedBehindOtherKeysEndsTheRaceThatManyFramesLater) {
    struct Case {
        std::vector<std::string> before;
    };
    const Case table[] = {{{}}, {{"\xffH"}}, {{"\xffH", "\xffH", "\xffP", "a"}}};
    for (const Case& c : table) {
        test_race::startHeadlessRace();
        for (const std::string& key : c.before)
            headless::typeKeyAt(0, key);
        headless::typeKeyAt(0, "\x1b");
        runRace();
        EXPECT_EQ(race.frameCount, static_cast<int>(c.before.size()) + 1)
            << c.before.size() << " keys before Escape";
        EXPECT_FALSE(raceWon());
        // The last frame was drawn and the window shows all of it.
        const auto shown = headless::shownPixels();
        const auto screen = platform::screenPixels();
        ASSERT_EQ(shown.size(), screen.size());
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), screen.begin(),
                               [](std::uint32_t a, std::uint32_t b) {
                                   return test_race::rgb(a) == test_race::rgb(b);
                               }));
        EXPECT_GE(headless::presentCount(), race.frameCount);
        EXPECT_NE(test_race::rgb(screenAt(400, 100)), 0u) << "the background was laid";
        releasePictures();
    }
}

TEST_F(RaceLoopTest, CloseRequestDoesNotEndTheRace) {
    headless::requestCloseAt(0);
    headless::typeKeyAt(0, "\x1b");
    runRace();
    EXPECT_EQ(race.frameCount, 2) << "the close request took one frame's key";
}

TEST_F(RaceLoopTest, WinningFrameWithEscapeStillShowsTheVictory) {
    leadTheField();
    headless::typeKeyAt(0, "\x1b");
    runRace();
    EXPECT_EQ(race.frameCount, 1);
    EXPECT_TRUE(raceWon());
}

TEST_F(RaceLoopTest, WinningFrameTakesOneKeyFromTheBuffer) {
    leadTheField();
    headless::typeKeyAt(0, "a");
    headless::typeKeyAt(0, "b");
    runRace();
    EXPECT_EQ(nextKey(), "b");
}

TEST_F(RaceLoopTest, VictoryWaitsForAKeyAfterThePauseAndDiscardsThoseDuringIt) {
    struct Case {
        const char* what;
        bool closeRequest;
    };
    const Case table[] = {{"a typed key", false}, {"a close request", true}};
    for (const Case& c : table) {
        test_race::startHeadlessRace();
        leadTheField();
        runRace();
        ASSERT_TRUE(raceWon());
        const std::int64_t victoryStart = headless::nowMs();
        headless::typeKeyAt(victoryStart + 100, "x");
        headless::typeKeyAt(victoryStart + 1900, "\x1b");
        const std::int64_t lateKey = victoryStart + 2600;
        if (c.closeRequest) {
            headless::requestCloseAt(lateKey);
        } else {
            headless::typeKeyAt(lateKey, "y");
        }
        showVictory();
        EXPECT_GE(headless::nowMs(), lateKey) << c.what << " ends the wait, the earlier keys not";
        EXPECT_LT(headless::nowMs(), lateKey + 200) << c.what;
        releasePictures();
    }
}

// A scripted race: the player seeks the strongest wind in the upper rows, preferring the
// nearer of two strong heights; the computer's balloons are given targets in the calmest
// rows below.  Each frame is scripted once, at its first key query.
//
// The wind |sin(x / 1000 + y / 100)| is strongest where the sine's argument is a quarter
// turn plus whole half turns and calm where it is whole half turns, so the script looks at
// those few heights and the ends of its rows instead of trying every row.
struct ScriptedRace {
    static constexpr int playerHighest = -99;
    static constexpr int playerLowest = 320;
    static constexpr int opponentsHighest = 300;
    static constexpr int opponentsLowest = 599;
    int scriptedFrame = 0;
    bool upHeld = false;
    bool downHeld = false;

    // Calls visit(y) for each height y from highest to lowest (a row number, so highest <=
    // lowest) at which the wind's argument at course position x is phase plus whole half
    // turns, and for the two ends.
    template <class Visit>
    static void visitHeightsOfPhase(double x, double phase, double highest, double lowest,
                                    Visit visit) {
        constexpr double halfTurnRows = 100.0 * std::numbers::pi;
        const double some = 100.0 * phase - x / 10.0;
        visit(highest);
        for (double y = some + std::ceil((highest - some) / halfTurnRows) * halfTurnRows;
             y <= lowest; y += halfTurnRows) {
            visit(y);
        }
        visit(lowest);
    }

    void hold(int scanCode, bool& held, bool wanted) {
        if (held == wanted) return;
        held = wanted;
        if (wanted) {
            headless::pressKeyAt(headless::nowMs(), scanCode);
        } else {
            headless::releaseKeyAt(headless::nowMs(), scanCode);
        }
    }

    void steerPlayer() {
        const Racer& p = player();
        double bestY = p.y;
        double bestScore = -1.0;
        visitHeightsOfPhase(p.x, std::numbers::pi / 2, playerHighest, playerLowest,
                            [&](double y) {
                                const double score =
                                    windStrength(p.x, y) - 0.0003 * std::abs(y - p.y);
                                if (score > bestScore) {
                                    bestScore = score;
                                    bestY = y;
                                }
                            });
        const double heading = p.y + 8.0 * p.vy;
        hold(scanCodeUp, upHeld, heading > bestY + 2.0);
        hold(scanCodeDown, downHeld, heading < bestY - 2.0);
    }

    static void calmTheOpponents() {
        std::vector<double> numbers;
        for (int i = 2; i <= race.racerCount; ++i) {
            const Racer& r = racer(i);
            double calmest = opponentsHighest;
            visitHeightsOfPhase(r.x, 0.0, opponentsHighest, opponentsLowest, [&](double y) {
                if (windStrength(r.x, y) < windStrength(r.x, calmest)) calmest = y;
            });
            numbers.push_back(0.0);  // below the new-target chance
            numbers.push_back((std::round(calmest) + 0.5) / 600.0);
        }
        headless::scriptRandom(numbers);
    }

    void onPump() {
        if (race.frameCount == scriptedFrame) return;
        scriptedFrame = race.frameCount;
        steerPlayer();
        calmTheOpponents();
    }
};

TEST_F(RaceLoopTest, PlayerSeekingTheStrongestWindWinsAndSeesTheTrophy) {
    const auto victoryGlyphs = test_race::textPixels(victoryTextX, victoryTextY, victoryText);
    test_race::startHeadlessRace();
    constexpr int giveUpAfterFrames = 5000;
    ScriptedRace script;
    headless::onPump([&script] {
        script.onPump();
        if (race.frameCount == giveUpAfterFrames) headless::typeKeyAt(headless::nowMs(), "\x1b");
    });
    runRace();
    headless::onPump({});
    ASSERT_TRUE(raceWon()) << "no win in " << race.frameCount << " frames";

    // Where the trophy has the key colour, the last frame of the race stays.
    const std::uint32_t besideTheCup = screenAt(trophyX + 2, trophyY + 100);
    headless::typeKeyAt(headless::nowMs() + 3000, "q");
    showVictory();
    EXPECT_EQ(screenAt(trophyX + 2, trophyY + 100), besideTheCup);
    for (const test_race::Point corner :
         {test_race::Point{trophyX + test_race::trophyKeyColumns, trophyY},
          test_race::Point{trophyX + trophyWidth - 1, trophyY + trophyHeight - 1}}) {
        EXPECT_EQ(test_race::rgb(screenAt(corner.column, corner.row)),
                  test_race::rgb(test_race::trophyColour));
    }
    EXPECT_EQ(pixelsOfColour(victoryTextColour, victoryTextX - 8, victoryTextY - 8,
                             static_cast<int>(victoryText.size()) * 8 + 16, 24),
              victoryGlyphs);
    const auto shown = headless::shownPixels();
    EXPECT_EQ(
        shown[static_cast<std::size_t>((trophyY + 20) * platform::screenWidth + trophyX + 100)] &
            0xFFFFFF,
        test_race::rgb(test_race::trophyColour))
        << "the trophy reached the window without a lock";
}

// Each file fills its own picture, created at the size the geometry needs whatever the
// file's size; the start placement follows.
TEST(StartUpTest, LoadsEachFileIntoItsPictureAndPlacesTheRacers) {
    headless::reset();
    race = RaceState{};
    pictures = PictureSet{};
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("balloons-start-up-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (std::uint32_t i = 0; i < pictureFiles.size(); ++i) {
        const std::uint32_t pixel[] = {0xFF000010u + i};
        test_bmp::writeFile((folder / pictureFiles[i].fileName).string(),
                            test_bmp::rgb24(1, 1, pixel).bytes());
    }
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    startUp();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);

    const auto& balloons = pictures.balloonPictures;
    // In the order of the files.
    const Picture loaded[] = {pictures.backgroundPicture,
                              balloons[0],
                              balloons[1],
                              balloons[2],
                              balloons[3],
                              balloons[4],
                              balloons[5],
                              pictures.basketPicture,
                              pictures.trophyPicture};
    for (std::uint32_t i = 0; i < pictureFiles.size(); ++i) {
        const PictureFile& file = pictureFiles[i];
        const platform::PictureView view = platform::pictureView(loaded[i]);
        ASSERT_EQ(view.width, file.width) << file.fileName;
        ASSERT_EQ(view.height, file.height) << file.fileName;
        EXPECT_EQ(view.pixels[0], 0xFF000010u + i) << file.fileName;
        EXPECT_EQ(view.pixels[1], opaqueKeyColour) << file.fileName << " beyond the file's image";
    }
    EXPECT_EQ(race.racerCount, 12);
    EXPECT_EQ(racer(12).x, 1760.0);
    EXPECT_EQ(headless::randomDraws(), 23);
    releasePictures();
    headless::reset();
}

}  // namespace
