// The motion model, one step at a time, on the headless twin's scripted keys and numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "headless.h"
#include "physics.h"
#include "race_state.h"

namespace {

// The race and its pictures are globals, so each test starts by clearing them along with the
// twin's script. Tests that loop over a table clear the race again themselves where speeds or
// targets of the previous case would matter.
class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::reset();
        race = RaceState{};
        pictures = PictureSet{};
    }

    // A field of one racer, the player, so that no random number is drawn.
    static Racer& soloPlayer(double x, double y) {
        // Sets the position and leaves the speeds alone; the returned reference is to the global
        // player, so it shows the results of later steps.
        race.racerCount = 1;
        player().x = x;
        player().y = y;
        return player();
    }

    static void script(const std::vector<double>& values) { headless::scriptRandom(values); }
};

// Every computer racer keeps its target: one number of at least 0.01 each.
std::vector<double> calmFrame() {
    // Eleven numbers serve racers 2 to 12. At 0.5 none falls below the 0.01 that would call for a
    // second draw.
    return std::vector<double>(11, 0.5);
}

double windSpeedAtStart(int number) {
    // Wind counts at the place a racer held before the step: 160 apart from its neighbours, at
    // height 402. Starting from rest, a tenth of it is the whole speed gained without a bounce.
    return 0.1 * windStrength(160.0 * (number - 1), 402.0);
}

TEST_F(PhysicsTest, FirstStepBouncesOnlyThePairsFromFiveSixToElevenTwelve) {
    // One target for the player, then a target and a picture for each of eleven others: 1 + 2 * 11
    // = 23.
    std::vector<double> placement(23, 0.5);
    script(placement);
    placeRacers();
    script(calmFrame());
    stepPhysics();

    // Racers 6 to 11 took +5 from the racer behind and -5 from the one ahead.
    const double impulse[] = {0, 0, 0, 0, 0, -5, 0, 0, 0, 0, 0, 0, +5};
    for (int i = 1; i <= startingRacerCount; ++i) {
        EXPECT_NEAR(racer(i).vx, windSpeedAtStart(i) + impulse[i], 1e-12) << "racer " << i;
    }
    // Fixed numbers as well, because the loop above takes its expected wind from windStrength
    // itself and would not notice a change in it.
    EXPECT_NEAR(racer(5).vx, -4.90014, 5e-6);
    EXPECT_NEAR(racer(12).vx, 5.04822, 5e-6);
    EXPECT_EQ(race.place, 12);
    EXPECT_EQ(race.frameCount, 1);
}

TEST_F(PhysicsTest, ScrollRoundsHalvesToEvenAndWrapsOnlyUpwards) {
    struct Case {
        double playerX;
        int scrollX;
    };
    // The values fit -1600 - 0.3 * playerX, rounded, with 1600 added while the result is below
    // -1600. For 2 that is -1600.6, rounded to -1601 and wrapped to -1; for 10000 it is -4600,
    // wrapped twice to -1400. For -10, -1597 is above the bound and stays.
    const Case table[] = {{0.0, -1600},
                          {1.0, -1600},
                          {2.0, -1},
                          {10000.0, -1400},
                          {-10.0, -1597},
                          // -1604.5 goes to the even -1604, not away from zero
                          {15.0, -4}};
    for (const Case& c : table) {
        soloPlayer(c.playerX, 300.0);
        stepPhysics();
        EXPECT_EQ(race.scrollX, c.scrollX) << "player at x = " << c.playerX;
    }
}

TEST_F(PhysicsTest, HeightLimitsHoldTheBalloonInsideThePlayfield) {
    struct Case {
        double y;
        double limited;
    };
    const Case table[] = {{-99.0, -99.0}, {501.0, 501.0},  {501.5, 501.0},
                          {-99.5, -99.0}, {-500.0, -99.0}, {900.0, 501.0}};
    for (const Case& c : table) {
        Racer& p = soloPlayer(0.0, c.y);
        // With no speed and no key held, the height limit alone can change y.
        p.vy = 0.0;
        stepPhysics();
        EXPECT_EQ(p.y, c.limited) << "from y = " << c.y;
        EXPECT_EQ(p.vy, 0.0) << "the limit never changes the speed";
    }
}

TEST_F(PhysicsTest, BalloonHeldAtTheTopFirstLeavesItInTheFourteenthFrameOfDown) {
    Racer& p = soloPlayer(0.0, startHeight);
    headless::pressKeyAt(headless::nowMs(), scanCodeUp);
    // Each frame keeps 0.95 of the speed and adds -0.5, which settles at -0.5 / 0.05 = -10. 300
    // frames are ample both for that and for reaching the top.
    for (int frame = 0; frame < 300; ++frame)
        stepPhysics();
    ASSERT_EQ(p.y, -99.0);
    ASSERT_NEAR(p.vy, -10.0, 1e-4);

    headless::releaseKeyAt(headless::nowMs(), scanCodeUp);
    stepPhysics();
    EXPECT_EQ(p.y, -99.0) << "released, the balloon keeps rising against the top";
    headless::pressKeyAt(headless::nowMs(), scanCodeDown);
    int firstFrameBelowTop = 0;
    for (int frame = 1; frame <= 20 && firstFrameBelowTop == 0; ++frame) {
        stepPhysics();
        if (p.y > -99.0) firstFrameBelowTop = frame;
    }
    // The released frame leaves vy at -9.5. After n frames of down it is 10 - 19.5 * 0.95^n: about
    // -0.01 for n = 13 and +0.49 for n = 14. Until it turns positive, the limit puts the balloon
    // back at -99.
    EXPECT_EQ(firstFrameBelowTop, 14);
}

TEST_F(PhysicsTest, BothKeysOrNeitherLeaveOnlyTheDamping) {
    Racer& p = soloPlayer(0.0, 300.0);
    p.vy = 4.0;
    stepPhysics();
    EXPECT_DOUBLE_EQ(p.vy, 3.8);
    headless::pressKeyAt(headless::nowMs(), scanCodeUp);
    headless::pressKeyAt(headless::nowMs(), scanCodeDown);
    stepPhysics();
    EXPECT_DOUBLE_EQ(p.vy, 3.8 * 0.95);
}

// Two racers at the same x and height feel the same wind and stay level: they touch, but
// equal x gives no impulse, and a racer level with the player is not ahead of it.
TEST_F(PhysicsTest, RacerLevelWithThePlayerIsNotAheadAndTakesNoImpulse) {
    struct Case {
        double racerX;
        int place;
    };
    // Place is one more than the number of racers with a greater x, so a lead of 0.001 already
    // costs the player a place.
    const Case table[] = {{500.0, 1}, {500.001, 2}, {499.999, 1}};
    for (const Case& c : table) {
        race = RaceState{};
        race.racerCount = 2;
        player().x = 500.0;
        player().y = 300.0;
        racer(2).x = c.racerX;
        racer(2).y = 300.0;
        script({0.5});
        stepPhysics();
        EXPECT_EQ(race.place, c.place) << "racer 2 at x = " << c.racerX;
    }
    // The level case once more, for the speeds.
    race = RaceState{};
    race.racerCount = 2;
    player().x = racer(2).x = 500.0;
    player().y = racer(2).y = 300.0;
    script({0.5});
    stepPhysics();
    // Exact equality is meant: both racers read the wind at the same point, and a bounce would
    // show as a difference of 5.
    const double wind = 0.1 * windStrength(500.0, 300.0);
    EXPECT_EQ(player().vx, wind);
    EXPECT_EQ(racer(2).vx, wind);
}

TEST_F(PhysicsTest, BoxesTouchWithInclusiveEdges) {
    struct Case {
        double dx;
        double dy;
        bool touch;
    };
    // Both distances must be within their limits, 160 across and 171 down; the row with -160.5 and
    // 10 fails on x alone.
    const Case table[] = {{160.0, 0.0, true},   {-160.0, 0.0, true},   {160.001, 0.0, false},
                          {0.0, 171.0, true},   {0.0, -171.0, true},   {0.0, 171.001, false},
                          {160.0, 171.0, true}, {-160.5, 10.0, false}, {0.0, 0.0, true}};
    for (const Case& c : table) {
        Racer a;
        a.x = 1000.0;
        a.y = 200.0;
        Racer b = a;
        b.x += c.dx;
        b.y += c.dy;
        EXPECT_EQ(racersTouch(a, b), c.touch) << "dx " << c.dx << " dy " << c.dy;
        EXPECT_EQ(racersTouch(b, a), c.touch) << "dx " << c.dx << " dy " << c.dy;
    }
}

// The racer under test is tested where it moved, before its height limit; the earlier
// racer where it ended the frame, after its limit.
TEST_F(PhysicsTest, CollisionsSeeTheMovedRacerBeforeItsLimitAndEarlierOnesAfter) {
    struct Case {
        const char* what;
        double playerY;
        double racerY;
        double racerVy;
        bool bounce;
    };
    // Damping comes before the steering push. In the first row -80 becomes -76, then -75.5 with
    // the push down towards target 0, so -200 moves to -275.5. In the second, 501 - 330 = 171 just
    // touches, while an unlimited 700 would be 370 away.
    const Case table[] = {
        // Moved to -275.5, its box ends at -104.5: above the player at the top, although
        // the limit then puts it at -99.
        {"racer above the top misses", -99.0, -200.0, -80.0, false},
        // The player is limited from 700 to 501 first; racer 2 moved to 330 reaches it.
        {"limited player is hit", 700.0, 330.5, 0.0, true},
    };
    for (const Case& c : table) {
        race = RaceState{};
        race.racerCount = 2;
        player().x = 0.0;
        player().y = c.playerY;
        racer(2).x = 100.0;
        racer(2).y = c.racerY;
        racer(2).vy = c.racerVy;
        racer(2).targetY = 0;
        script({0.5});
        stepPhysics();
        const double impulse = c.bounce ? 5.0 : 0.0;
        // The wind is read at the height before the move and before the limit, hence racerY and
        // playerY as given in the table.
        EXPECT_NEAR(racer(2).vx, 0.1 * windStrength(100.0, c.racerY) + impulse, 1e-12) << c.what;
        EXPECT_NEAR(player().vx, 0.1 * windStrength(0.0, c.playerY) - impulse, 1e-12) << c.what;
    }
}

TEST_F(PhysicsTest, ComputerSteeringPushesTowardsTheTargetAndDownOnlyFromAbove) {
    struct Case {
        double y;
        int targetY;
        double vy;
    };
    // Heights grow downwards. A racer exactly at its target is pushed up, so it does not come to
    // rest there.
    const Case table[] = {{100.0, 101, 0.5}, {101.0, 101, -0.5}, {101.5, 101, -0.5}};
    for (const Case& c : table) {
        race = RaceState{};
        race.racerCount = 2;
        player().y = 300.0;
        racer(2).x = 5000.0;
        racer(2).y = c.y;
        racer(2).targetY = c.targetY;
        script({0.5});
        stepPhysics();
        EXPECT_EQ(racer(2).vy, c.vy) << "y " << c.y << " target " << c.targetY;
    }
}

TEST_F(PhysicsTest, EachComputerRacerDrawsOnceAndAgainBelowTheNewTargetChance) {
    struct Case {
        const char* what;
        std::vector<double> numbers;
        int draws;
        int racer3Target;
    };
    // Each 0.0 asks for a new target and the 0.25 after it supplies one: 0.25 * 600 = 150.
    std::vector<double> all;
    for (int i = 0; i < 11; ++i) {
        all.push_back(0.0);
        all.push_back(0.25);
    }
    // In the second row racer 2 takes 0.5, racer 3 takes 0.009 and then 0.999 for its target,
    // floor(599.4) = 599, and the other nine take one each: 1 + 2 + 9 = 12 draws.
    const Case table[] = {
        {"none below", calmFrame(), 11, 77},
        {"racer 3 below",
         {0.5, 0.009, 0.999, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
         12,
         599},
        {"exactly 0.01 is not below",
         {0.5, 0.01, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
         11,
         77},
        {"all below", all, 22, 150},
    };
    for (const Case& c : table) {
        headless::reset();
        race = RaceState{};
        race.racerCount = startingRacerCount;
        for (int i = 2; i <= startingRacerCount; ++i) {
            // Wide spacing keeps the racers from touching, and 77 marks a target that was not
            // replaced.
            racer(i).x = 1000.0 * i;
            racer(i).targetY = 77;
        }
        script(c.numbers);
        stepPhysics();
        EXPECT_EQ(headless::randomDraws(), c.draws) << c.what;
        EXPECT_EQ(racer(3).targetY, c.racer3Target) << c.what;
    }
}

TEST_F(PhysicsTest, StartPlacementDrawsEachTargetBeforeItsPicture) {
    for (int i = 0; i < balloonPictureCount; ++i) {
        pictures.balloonPictures[static_cast<std::size_t>(i)] =
            Picture{static_cast<std::uint32_t>(100 + i)};
    }
    // Racer 1: target only.  Then target and picture for each of racers 2 to 12.
    std::vector<double> numbers{0.999};
    for (int i = 2; i <= startingRacerCount; ++i) {
        // Racer 2 gets target 6 and racer 12 gets 66. Were the picture drawn first, racer 2 would
        // take 0.41 as its target number and end at 246.
        numbers.push_back((i - 1) / 100.0);
        // The added 0.01 keeps five times the number clear of a whole-number edge: for racer 2,
        // 0.41 * 5 = 2.05 picks 2.
        numbers.push_back((i % 5) / 5.0 + 0.01);
    }
    script(numbers);
    placeRacers();

    EXPECT_EQ(headless::randomDraws(), 23);
    EXPECT_EQ(race.racerCount, 12);
    EXPECT_EQ(player().targetY, 599);
    EXPECT_EQ(player().picture, pictures.balloonPictures[0]);
    for (int i = 1; i <= startingRacerCount; ++i) {
        const Racer& r = racer(i);
        EXPECT_EQ(r.x, 160.0 * (i - 1)) << "racer " << i;
        EXPECT_EQ(r.y, 402.0) << "racer " << i;
        EXPECT_EQ(r.vx, 0.0) << "racer " << i;
        EXPECT_EQ(r.vy, 0.0) << "racer " << i;
        if (i == 1) continue;
        EXPECT_EQ(r.targetY, static_cast<int>(std::floor((i - 1) / 100.0 * 600))) << "racer " << i;
        // The + 1 passes over picture 0, which is the player's, so racer 2 has handle 100 + 2 + 1
        // = 103.
        EXPECT_EQ(r.picture.handle, static_cast<std::uint32_t>(100 + i % 5 + 1)) << "racer " << i;
    }
}

}  // namespace
