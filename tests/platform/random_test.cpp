/*
 * Checks how random words become numbers from 0 up to but excluding 1, how the clock's second
 * seeds the generator, and how scripted numbers take precedence over generated ones. Resetting the
 * simulated clock makes seeds, and so whole sequences, repeatable.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "backend.h"
#include "headless.h"
#include "platform.h"
#include "time/random.h"

namespace {

class Random : public ::testing::Test {
  protected:
    void SetUp() override { headless::reset(); }
};

std::array<double, 8> draws() {
    std::array<double, 8> numbers{};
    for (double& number : numbers)
        number = nextRandom();
    return numbers;
}

TEST(RandomWords, TheLargestWordStaysBelowOne) {
    // The top 53 bits, all set, give (2^53 - 1) / 2^53. Converting all 64 bits to a double would
    // round up to 1.0.
    EXPECT_EQ(platform::random::unitInterval(~std::uint64_t{0}), 1.0 - 0x1.0p-53);
    EXPECT_EQ(platform::random::unitInterval(0), 0.0);
    // Every one of the top 53 bits counts.
    EXPECT_EQ(platform::random::unitInterval(std::uint64_t{1} << 11), 0x1.0p-53);
}

TEST_F(Random, SourcesSeededInTheSameSecondAgree) {
    seedRandomFromClock();
    const std::array<double, 8> first = draws();
    // Still within the same second; the further millisecond below completes it.
    platform::backend::sleepNs(999'000'000);
    seedRandomFromClock();
    EXPECT_EQ(draws(), first);
    platform::backend::sleepNs(1'000'000);  // the next second
    seedRandomFromClock();
    EXPECT_NE(draws(), first);
}

TEST_F(Random, NumbersAreNewAndInsideTheUnitInterval) {
    seedRandomFromClock();
    double previous = -1;
    int belowHalf = 0;
    for (int i = 0; i < 10'000; ++i) {
        const double r = nextRandom();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        EXPECT_NE(r, previous);
        previous = r;
        belowHalf += r < 0.5;
    }
    // For 10,000 fair draws the standard deviation is 50, so 300 allows six of them.
    EXPECT_NEAR(belowHalf, 5'000, 300);
}

TEST_F(Random, ScriptedNumbersComeFirstAndEveryDrawIsCounted) {
    seedRandomFromClock();
    const std::array<double, 3> unscripted = {nextRandom(), nextRandom(), nextRandom()};
    headless::reset();
    seedRandomFromClock();
    const std::array<double, 2> script = {0.005, 0.75};
    headless::scriptRandom(script);
    EXPECT_EQ(nextRandom(), 0.005);
    EXPECT_EQ(nextRandom(), 0.75);
    // The script takes no numbers from the generator.
    EXPECT_EQ(nextRandom(), unscripted[0]);
    // Two scripted draws and one generated; those made before the reset do not count.
    EXPECT_EQ(headless::randomDraws(), 3);
}

}  // namespace
